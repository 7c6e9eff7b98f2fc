#pragma once

#include "platform/core/Object.h"
#include "platform/core/Services.h"
#include "platform/core/Vector3.h"

#include <string>
#include <vector>

class VehicleNetView;
namespace engine {
class GameObject;
}

// What the vehicle layer asks of the multiplayer rooms: each vehicle's network view (whose it is, its owner's
// name, the calls that tell the other players of lights, drone, trailer and load), the room's vehicles, the
// capture-the-flag teams and the word that the player's vehicle is ready. Provided by the multiplayer layer as its
// objects start; without it (and in what a provider does not override) there are no views, no teams and nothing to
// tell.
class MultiplayerServices
{
public:
    virtual ~MultiplayerServices() = default;

    static MultiplayerServices* get() { return engine::Service<MultiplayerServices>::get(); }

    // The network view on a vehicle's root; none on a vehicle without one.
    virtual engine::Ref<VehicleNetView> NetViewOf(const engine::GameObject& vehicle) const { return nullptr; }
    // The view is the local player's; false without a view.
    virtual bool IsMine(const engine::Ref<VehicleNetView>& view) const { return false; }
    // The view's component is on; false without a view.
    virtual bool NetViewEnabled(const engine::Ref<VehicleNetView>& view) const { return false; }
    virtual std::string OwnerName(const engine::Ref<VehicleNetView>& view) const { return std::string(); }
    // The steering angle last received for a remote copy; 0 without a view.
    virtual float LastSteeringAngle(const engine::Ref<VehicleNetView>& view) const { return 0.0f; }
    // Where every vehicle with a network view stands.
    virtual std::vector<engine::Vector3> NetViewPositions() const { return {}; }
    // A vehicle turned into a carried dummy loses its views and its ramming check.
    virtual void RemoveNetView(engine::GameObject& vehicle) {}

    // In a room now.
    virtual bool InRoom() const { return false; }
    // The trailer replicas of the room's players, in the room's order of views, with whether that player's trailer
    // carries its own vehicle.
    struct PlayerTrailer
    {
        engine::Ref<VehicleNetView> owner;
        engine::Ref<engine::GameObject> trailer;
        bool carOnTrailer = false;
    };
    virtual std::vector<PlayerTrailer> PlayersTrailers() const { return {}; }
    // The trailer replica of a player's view; none without.
    virtual engine::Ref<engine::GameObject> TrailerOf(const engine::Ref<VehicleNetView>& view) const { return nullptr; }

    // Riding another player's trailer, through the player's own view: the ask, the trailer owner's answers to the
    // last ask it got, and the word to everyone that the player rides (or left) the trailer of that view (none when
    // its player is gone).
    virtual void SendTraileringRequest(const engine::Ref<VehicleNetView>& view,
                                       const engine::Ref<VehicleNetView>& trailerOwner)
    {
    }
    virtual void AcceptTraileringRequest(const engine::Ref<VehicleNetView>& view) {}
    virtual void DeclineTraierlingRequest(const engine::Ref<VehicleNetView>& view) {}
    virtual void TellEveryoneImOnTrailer(const engine::Ref<VehicleNetView>& view,
                                         const engine::Ref<VehicleNetView>& trailerOwner)
    {
    }
    virtual void TellEveryoneImOuttaTrailer(const engine::Ref<VehicleNetView>& view,
                                            const engine::Ref<VehicleNetView>& trailerOwner)
    {
    }

    // Told to the other players through the player's own view.
    virtual void SendLightsChangingEvent(const engine::Ref<VehicleNetView>& view, int lightsState) {}
    virtual void SpawnDrone(const engine::Ref<VehicleNetView>& view, int droneID) {}
    virtual void SendDroneModeChanged(const engine::Ref<VehicleNetView>& view, bool droneMode) {}
    virtual void SpawnTrailer(const engine::Ref<VehicleNetView>& view, const std::string& trailerName) {}
    virtual void SpawnTraileredCar(const engine::Ref<VehicleNetView>& view, const std::string& record) {}

    // The local player's capture-the-flag team, published to the room; the other players of the room in a team.
    virtual void SetLocalTeam(int team) {}
    virtual int PlayersInTeam(int team) const { return 0; }
    // The player's vehicle has loaded: the room's lists of players are rebuilt.
    virtual void PlayerVehicleLoaded() {}
};
