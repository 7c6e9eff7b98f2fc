#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/RuntimeRef.h"
#include "platform/core/Vector3.h"
#include "platform/ui/PointerHandler.h"

#include <memory>
#include <string>

namespace engine {
class VirtualAxis;
}

// The on-screen stick the drone flies with, on the stick image of the HUD's drone panel. The finger moves the stick
// within a circle of MovementRange percent of the screen width around its rest place; released, it springs back.
// Every frame the offset is written into "Horizontal" and "Vertical" (-1..1 at the rim, times AxisMultiplier).
class DroneJoystick : public engine::Component, public engine::PointerHandler
{
public:
    static inline engine::RuntimeRef<DroneJoystick> Instance;

    int MovementRange = 5;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";
    float AxisMultiplier = 1.0f;
    engine::Vector3 m_StartPos;
    bool dragging = false;

    // The stick's reach in pixels: MovementRange percent of the screen width.
    float relativeMovementRange() const;

    unsigned pointerEvents() const override;
    float dragThreshold() const override { return 0.0f; }
    void onPointerDown(const engine::PointerEventData& e) override;
    void onDrag(const engine::PointerEventData& e) override;
    void onPointerUp(const engine::PointerEventData& e) override;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    void letGo();

    std::shared_ptr<engine::VirtualAxis> m_HorizontalVirtualAxis;
    std::shared_ptr<engine::VirtualAxis> m_VerticalVirtualAxis;
};
