/*
 * Answers the vehicle code's multiplayer questions by handing each one to a network view, the
 * realtime client or MultiplayerManager; it keeps no state of its own. The calls about one vehicle
 * take the reference that NetViewOf returns, and an empty reference is a legal argument: questions
 * then give a neutral answer and commands do nothing, so vehicles without a view need no separate
 * path. The questions about the room look up the existing client and treat its absence as being
 * outside a room.
 */
#include "multiplayer/MultiplayerProvider.h"

#include "multiplayer/MultiplayerManager.h"
#include "multiplayer/RammingChecker.h"
#include "multiplayer/RigidbodyNetView.h"
#include "multiplayer/VehicleNetView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/net/NetworkView.h"
#include "platform/net/RealtimeClient.h"

#include <memory>

void MultiplayerProvider::Provide()
{
    engine::Service<MultiplayerServices>::provideOnce([] { return std::make_unique<MultiplayerProvider>(); });
}

engine::Ref<VehicleNetView> MultiplayerProvider::NetViewOf(const engine::GameObject& vehicle) const
{
    return vehicle.getComponent<VehicleNetView>();
}

bool MultiplayerProvider::IsMine(const engine::Ref<VehicleNetView>& view) const
{
    // An empty view counts as not mine. NetworkMovement::mine() decides the other way: there a
    // vehicle without a NetworkView belongs to this player.
    return view && view->IsMine();
}

bool MultiplayerProvider::NetViewEnabled(const engine::Ref<VehicleNetView>& view) const
{
    // False for a missing view as well as for a disabled one; callers that must tell them apart
    // have to test the reference.
    return view && view->enabled();
}

std::string MultiplayerProvider::OwnerName(const engine::Ref<VehicleNetView>& view) const
{
    return view ? view->ownerName : std::string();
}

float MultiplayerProvider::LastSteeringAngle(const engine::Ref<VehicleNetView>& view) const
{
    // Zero is also a real steering angle, so the result alone does not show that the view is
    // missing.
    return view ? view->lastSteeringAngle : 0.0f;
}

std::vector<engine::Vector3> MultiplayerProvider::NetViewPositions() const
{
    std::vector<engine::Vector3> positions;
    // Searches the objects by type instead of asking the client, so it does not depend on being in
    // a room, and this player's own vehicle is not filtered out.
    for (const VehicleNetView* view : engine::GameObject::findObjectsOfType<VehicleNetView>())
        positions.push_back(view->transform()->position());
    return positions;
}

void MultiplayerProvider::RemoveNetView(engine::GameObject& vehicle)
{
    // RammingChecker has to go with the views, because it reports through the VehicleNetView it
    // looked up in its onStart.
    vehicle.removeComponent<VehicleNetView>();
    vehicle.removeComponent<RigidbodyNetView>();
    vehicle.removeComponent<engine::NetworkView>();
    vehicle.removeComponent<RammingChecker>();
}

bool MultiplayerProvider::InRoom() const
{
    const engine::RealtimeClient* client = engine::RealtimeClient::existing();
    return client && client->InRoom();
}

std::vector<MultiplayerServices::PlayerTrailer> MultiplayerProvider::PlayersTrailers() const
{
    // Gets one entry for each view that has both a VehicleNetView and a trailer; the flag tells
    // whether that trailer already carries a car. Ownership is not tested, so a caller that wants
    // only other players' trailers must ask IsMine.
    std::vector<PlayerTrailer> trailers;
    const engine::RealtimeClient* client = engine::RealtimeClient::existing();
    if (!client || !client->InRoom())
        return trailers;
    // The room's views as the client holds them now: a player who just left has none.
    for (engine::NetworkView* view : client->AllViews())
        if (VehicleNetView* player = view->gameObject()->getComponent<VehicleNetView>(); player && player->trailer)
            trailers.push_back({player, player->trailer, static_cast<bool>(player->carOnTrailer)});
    return trailers;
}

engine::Ref<engine::GameObject> MultiplayerProvider::TrailerOf(const engine::Ref<VehicleNetView>& view) const
{
    return view ? view->trailer : nullptr;
}

void MultiplayerProvider::SendTraileringRequest(const engine::Ref<VehicleNetView>& view,
                                                const engine::Ref<VehicleNetView>& trailerOwner)
{
    // Both references are needed, since the owner is dereferenced for the call.
    if (view && trailerOwner)
        view->SendTraileringRequest(*trailerOwner);
}

void MultiplayerProvider::AcceptTraileringRequest(const engine::Ref<VehicleNetView>& view)
{
    if (view)
        view->AcceptTraileringRequest();
}

void MultiplayerProvider::DeclineTraierlingRequest(const engine::Ref<VehicleNetView>& view)
{
    if (view)
        view->DeclineTraierlingRequest();
}

namespace {

// The view's network ID, or -1 when either the vehicle view or its NetworkView is missing, so the
// trailer messages below can still be sent without an owner.
int viewIdOf(const engine::Ref<VehicleNetView>& view)
{
    const engine::NetworkView* net = view ? view->netView() : nullptr;
    return net ? net->viewID : -1;
}

} // namespace

void MultiplayerProvider::TellEveryoneImOnTrailer(const engine::Ref<VehicleNetView>& view,
                                                  const engine::Ref<VehicleNetView>& trailerOwner)
{
    // Boarding needs both sides, unlike leaving, which needs only the rider.
    if (!view || !trailerOwner)
        return;
    // The rider's own view streams its height over the replica it stands on.
    view->trailerImOn = trailerOwner->trailer ? trailerOwner->trailer->transform() : nullptr;
    // Sent even when the owner has no trailer here; trailerImOn is then null, but the others still
    // learn the owner's ID.
    view->TellEveryoneImOnTrailer(viewIdOf(trailerOwner));
}

void MultiplayerProvider::TellEveryoneImOuttaTrailer(const engine::Ref<VehicleNetView>& view,
                                                     const engine::Ref<VehicleNetView>& trailerOwner)
{
    if (!view)
        return;
    // The rider is released even if trailerOwner is empty; the message then carries -1 as the
    // owner's ID.
    view->trailerImOn = nullptr;
    view->TellEveryoneImOuttaTrailer(viewIdOf(trailerOwner));
}

void MultiplayerProvider::SendLightsChangingEvent(const engine::Ref<VehicleNetView>& view, int lightsState)
{
    if (view)
        view->SendLightsChangingEvent(lightsState);
}

void MultiplayerProvider::SpawnDrone(const engine::Ref<VehicleNetView>& view, int droneID)
{
    if (view)
        view->SpawnDrone(droneID);
}

void MultiplayerProvider::SendDroneModeChanged(const engine::Ref<VehicleNetView>& view, bool droneMode)
{
    if (view)
        view->SendDroneModeChanged(droneMode);
}

void MultiplayerProvider::SpawnTrailer(const engine::Ref<VehicleNetView>& view, const std::string& trailerName)
{
    if (view)
        view->SpawnTrailer(trailerName);
}

void MultiplayerProvider::SpawnTraileredCar(const engine::Ref<VehicleNetView>& view, const std::string& record)
{
    if (view)
        view->SpawnTraileredCar(record);
}

void MultiplayerProvider::SetLocalTeam(int team)
{
    MultiplayerManager::SetLocalTeam(team);
}

int MultiplayerProvider::PlayersInTeam(int team) const
{
    return MultiplayerManager::PlayersInTeam(team);
}

void MultiplayerProvider::PlayerVehicleLoaded()
{
    // Readiness is kept on the manager instance, so without one there is nothing to mark and the
    // player list is left as it is.
    if (MultiplayerManager* manager = MultiplayerManager::Instance()) {
        manager->TotallyReady = true;
        MultiplayerManager::RefreshCurrentPlayers();
    }
}
