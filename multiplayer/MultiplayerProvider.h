#pragma once

#include "vehicle/services/MultiplayerServices.h"

// The multiplayer layer's side of MultiplayerServices: the vehicles' network views, the room's teams and the
// multiplayer manager's word that the player's vehicle is ready.
class MultiplayerProvider final : public MultiplayerServices
{
public:
    // Provides this runtime's multiplayer services unless it has them; the network views and the multiplayer manager
    // call this as they are made.
    static void Provide();

    engine::Ref<VehicleNetView> NetViewOf(const engine::GameObject& vehicle) const override;
    bool IsMine(const engine::Ref<VehicleNetView>& view) const override;
    bool NetViewEnabled(const engine::Ref<VehicleNetView>& view) const override;
    std::string OwnerName(const engine::Ref<VehicleNetView>& view) const override;
    float LastSteeringAngle(const engine::Ref<VehicleNetView>& view) const override;
    std::vector<engine::Vector3> NetViewPositions() const override;
    void RemoveNetView(engine::GameObject& vehicle) override;

    bool InRoom() const override;
    std::vector<PlayerTrailer> PlayersTrailers() const override;
    engine::Ref<engine::GameObject> TrailerOf(const engine::Ref<VehicleNetView>& view) const override;
    void SendTraileringRequest(const engine::Ref<VehicleNetView>& view,
                               const engine::Ref<VehicleNetView>& trailerOwner) override;
    void AcceptTraileringRequest(const engine::Ref<VehicleNetView>& view) override;
    void DeclineTraierlingRequest(const engine::Ref<VehicleNetView>& view) override;
    void TellEveryoneImOnTrailer(const engine::Ref<VehicleNetView>& view,
                                 const engine::Ref<VehicleNetView>& trailerOwner) override;
    void TellEveryoneImOuttaTrailer(const engine::Ref<VehicleNetView>& view,
                                    const engine::Ref<VehicleNetView>& trailerOwner) override;

    void SendLightsChangingEvent(const engine::Ref<VehicleNetView>& view, int lightsState) override;
    void SpawnDrone(const engine::Ref<VehicleNetView>& view, int droneID) override;
    void SendDroneModeChanged(const engine::Ref<VehicleNetView>& view, bool droneMode) override;
    void SpawnTrailer(const engine::Ref<VehicleNetView>& view, const std::string& trailerName) override;
    void SpawnTraileredCar(const engine::Ref<VehicleNetView>& view, const std::string& record) override;

    void SetLocalTeam(int team) override;
    int PlayersInTeam(int team) const override;
    void PlayerVehicleLoaded() override;
};
