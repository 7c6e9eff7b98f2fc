// The weather's remote calls of the vehicle view.
//
// Design: calls go only through a view its sender owns, so the master answers a joiner on its own view and every
// player, as the answer names the joiner's view, jumps to the master's weather. Decisions and answers are taken only
// from the room's master client; anyone else's are dropped.
#include "multiplayer/VehicleNetView.h"

#include "platform/net/RealtimeClient.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/services/DrivingSceneServices.h"

#include <cstdint>

using namespace engine;
using wire::RpcTarget;

namespace {

constexpr const char* ChangeWeatherRPC = "ChangeWeatherRPC";
constexpr const char* RequestCurrentWeatherRPC = "RequestCurrentWeatherRPC";
constexpr const char* SendCurrentWeatherResponseRPC = "SendCurrentWeatherResponseRPC";

bool fromMaster(const RpcInfo& info)
{
    const RealtimeClient* client = RealtimeClient::existing();
    return client && client->InRoom() && info.sender == client->MasterClientActor();
}

} // namespace

VehicleNetView* VehicleNetView::LocalPlayerView()
{
    RealtimeClient* client = RealtimeClient::existing();
    if (!client || !client->InRoom())
        return nullptr;
    // The loader is one per process; several games under test each have their own client.
    if (VehicleLoader* loader = VehicleLoader::Instance.get())
        if (VehicleNetView* own = loader->playerTView.get())
            if (NetworkView* view = own->netView(); view && client->FindView(view->viewID) == view)
                return own;
    for (NetworkView* view : client->AllViews())
        if (view->IsMine())
            if (auto* own = view->gameObject()->getComponent<VehicleNetView>())
                return own;
    return nullptr;
}

void VehicleNetView::ChangeWeather(bool rainy)
{
    if (NetworkView* view = netView(); view && IsMine())
        view->RPC(ChangeWeatherRPC, RpcTarget::All, {rainy});
}

void VehicleNetView::RequestCurrentWeather()
{
    if (NetworkView* view = netView(); view && IsMine())
        view->RPC(RequestCurrentWeatherRPC, RpcTarget::All, {std::int64_t{view->viewID}});
}

void VehicleNetView::SendCurrentWeatherResponse(bool rainy, int requesterViewID)
{
    if (NetworkView* view = netView(); view && IsMine())
        view->RPC(SendCurrentWeatherResponseRPC, RpcTarget::All, {rainy, std::int64_t{requesterViewID}});
}

void VehicleNetView::registerWeatherCalls(NetworkView& view)
{
    view.registerRpc(ChangeWeatherRPC, [](const RpcArgs& args, const RpcInfo& info) {
        const std::optional<bool> rainy = args.getBool(0);
        if (DrivingSceneServices* scene = DrivingSceneServices::get(); scene && rainy && fromMaster(info))
            scene->SetRainy(*rainy);
    });
    view.registerRpc(RequestCurrentWeatherRPC, [this](const RpcArgs& args, const RpcInfo& info) {
        const RealtimeClient* client = RealtimeClient::existing();
        const std::optional<int> requester = args.getInt(0);
        // A player asks on its own view, for its own view.
        if (!client || !client->IsMasterClient() || !requester || !netView() || *requester != netView()->viewID)
            return;
        const DrivingSceneServices* scene = DrivingSceneServices::get();
        const std::optional<bool> rainy = scene ? scene->Rainy() : std::nullopt;
        if (VehicleNetView* own = LocalPlayerView(); own && rainy)
            own->SendCurrentWeatherResponse(*rainy, *requester);
    });
    view.registerRpc(SendCurrentWeatherResponseRPC, [](const RpcArgs& args, const RpcInfo& info) {
        const std::optional<bool> rainy = args.getBool(0);
        const std::optional<int> requester = args.getInt(1);
        const RealtimeClient* client = RealtimeClient::existing();
        if (!rainy || !requester || !fromMaster(info) || !client->FindView(*requester))
            return;
        if (DrivingSceneServices* scene = DrivingSceneServices::get())
            scene->ChangeWeatherImmediately(*rainy);
    });
}
