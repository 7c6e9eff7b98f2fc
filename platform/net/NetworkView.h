#pragma once

#include "platform/core/Component.h"
#include "platform/net/NetStream.h"
#include "platform/net/RealtimeClient.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

// A component that takes part in its object's network stream.
class StreamObserver
{
public:
    virtual ~StreamObserver() = default;
    // Writing on the owner's copy, reading on every other copy.
    virtual void OnSerializeView(NetStream& stream) = 0;
};

// The realtime service's view of a networked object: its id in the room, its owner, the components whose values
// go in its stream (in order) and the remote calls it answers by name.
class NetworkView : public Component
{
public:
    using Handler = std::function<void(const RpcArgs&, const RpcInfo&)>;

    int viewID = 0;
    // The owner's actor number; 0 for an object nobody in a room owns (outside a room every object is the local
    // player's).
    int ownerActor = 0;
    std::vector<Ref<Component>> observed;

    bool IsMine() const;
    // The owner's player record in the room; none outside one or when the owner left.
    const RealtimePlayer* Owner() const;

    // Handlers by method name; a component registers its own when it is created.
    void registerRpc(const std::string& method, Handler handler) { handlers_[method] = std::move(handler); }
    // Runs the handler of a call that arrived; false when the view has none of that name.
    bool receive(const std::string& method, const RpcArgs& args, const RpcInfo& info);

    void RPC(const std::string& method, wire::RpcTarget target, std::vector<wire::Value> args = {});
    // To the one player with that actor number.
    void RPC(const std::string& method, int actorNumber, std::vector<wire::Value> args = {});

    void onCreate() override;
    void onDestroy() override;

private:
    std::map<std::string, Handler> handlers_;
};

} // namespace engine
