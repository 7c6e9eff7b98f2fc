/*
 * Tells who controls a networked object, runs arriving calls by handler name and passes outgoing
 * ones to the RealtimeClient. Creation and destruction keep the client's table of views in step
 * with the scene. A view created before it has an id is not registered here; whoever sets the id
 * later must register it, as RealtimeClient::Instantiate does.
 */
#include "platform/net/NetworkView.h"

namespace engine {

bool NetworkView::IsMine() const
{
    const RealtimeClient* client = RealtimeClient::existing();
    if (!client || !client->InRoom())
        return true;
    // An object without an owner is run by the master client, so exactly that one copy counts as
    // its own.
    return ownerActor == 0 ? client->IsMasterClient() : ownerActor == client->LocalActorNumber();
}

const RealtimePlayer* NetworkView::Owner() const
{
    const RealtimeClient* client = RealtimeClient::existing();
    return client ? client->Player(ownerActor) : nullptr;
}

bool NetworkView::receive(const std::string& method, const RpcArgs& args, const RpcInfo& info)
{
    auto it = handlers_.find(method);
    if (it == handlers_.end())
        return false;
    // Copied: a handler may register others or destroy this view.
    const Handler handler = it->second;
    handler(args, info);
    return true;
}

void NetworkView::RPC(const std::string& method, wire::RpcTarget target, std::vector<wire::Value> args)
{
    RealtimeClient::current().sendRpc(*this, method, target, 0, args);
}

void NetworkView::RPC(const std::string& method, int actorNumber, std::vector<wire::Value> args)
{
    RealtimeClient::current().sendRpc(*this, method, wire::RpcTarget::Player, actorNumber, args);
}

void NetworkView::onCreate()
{
    if (viewID != 0)
        RealtimeClient::current().registerView(*this);
}

void NetworkView::onDestroy()
{
    if (RealtimeClient* client = RealtimeClient::existing())
        client->unregisterView(*this);
}

} // namespace engine
