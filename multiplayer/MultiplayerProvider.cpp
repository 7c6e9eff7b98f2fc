#include "multiplayer/MultiplayerProvider.h"

#include "multiplayer/MultiplayerManager.h"
#include "multiplayer/VehicleNetView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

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
    return view && view->IsMine();
}

bool MultiplayerProvider::NetViewEnabled(const engine::Ref<VehicleNetView>& view) const
{
    return view && view->enabled();
}

std::string MultiplayerProvider::OwnerName(const engine::Ref<VehicleNetView>& view) const
{
    return view ? view->ownerName : std::string();
}

float MultiplayerProvider::LastSteeringAngle(const engine::Ref<VehicleNetView>& view) const
{
    return view ? view->lastSteeringAngle : 0.0f;
}

std::vector<engine::Vector3> MultiplayerProvider::NetViewPositions() const
{
    std::vector<engine::Vector3> positions;
    for (const VehicleNetView* view : engine::GameObject::findObjectsOfType<VehicleNetView>())
        positions.push_back(view->transform()->position());
    return positions;
}

void MultiplayerProvider::RemoveNetView(engine::GameObject& vehicle)
{
    vehicle.removeComponent<VehicleNetView>();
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
    if (MultiplayerManager* manager = MultiplayerManager::Instance()) {
        manager->TotallyReady = true;
        MultiplayerManager::RefreshCurrentPlayers();
    }
}
