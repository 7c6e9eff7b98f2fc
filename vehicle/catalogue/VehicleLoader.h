#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class EngineController;
namespace CustomVP {
class CarController1;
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

    void onCreate() override;
    void onDestroy() override;
};
