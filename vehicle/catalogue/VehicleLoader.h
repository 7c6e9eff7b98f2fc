#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

#include <vector>

class EngineController;
namespace CustomVP {
class CarController1;
}
namespace engine {
class Transform;
}

// The driving scene's vehicle loader, reached through Instance; none in scenes without one. While the player flies
// the drone (droneMode) the vehicle stands parked.
class VehicleLoader : public engine::Component
{
public:
    static inline engine::Ref<VehicleLoader> Instance;

    bool droneMode = false;

    // The player's spawned vehicle and its parts, written only by the loader; none before the spawn.
    engine::Ref<engine::GameObject> playerVehicle;
    engine::Ref<CustomVP::CarController1> playerCarController;
    engine::Ref<EngineController> playerEngine;

    // Whether the player flies the drone; false without a loader.
    static bool InDroneMode();

    // Where vehicles start and respawn.
    std::vector<engine::Ref<engine::Transform>> SpawnPoints;
    // A player-made map is loaded; the map editor's test drive.
    bool customMap = false;
    bool levelEditor = false;

    // A random spawn point with no player's vehicle within 10 m, else a random one of all; none without points.
    engine::Transform* GetAvailableSpawnPoint() const;

    void onCreate() override;
    void onDestroy() override;
};
