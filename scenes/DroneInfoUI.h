#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <string>

class DroneController;
namespace engine {
class CanvasGroup;
}

// The name tag over another player's drone, made by the HUD. The HUD writes alpha every frame; the tag goes with its
// drone.
class DroneInfoUI : public engine::Component
{
public:
    std::string PlayerName;
    engine::Ref<DroneController> myDrone;
    engine::Ref<engine::CanvasGroup> myCanvasGroup;
    float alpha = 1.0f;

    void Populate(const std::string& name, DroneController* drone);
    void onUpdate() override;
};
