#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

// The driving scene's vehicle loader, reached through Instance; none in scenes without one. While the player flies
// the drone (droneMode) the vehicle stands parked.
class VehicleLoader : public engine::Component
{
public:
    static inline engine::Ref<VehicleLoader> Instance;

    bool droneMode = false;

    // Whether the player flies the drone; false without a loader.
    static bool InDroneMode();

    void onCreate() override;
    void onDestroy() override;
};
