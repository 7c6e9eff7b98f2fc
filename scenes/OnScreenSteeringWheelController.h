#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector2.h"
#include "platform/ui/PointerHandler.h"

#include <memory>

namespace engine {
class RectTransform;
class VirtualAxis;
} // namespace engine

// The on-screen steering wheel of the steering-wheel control scheme, on the wheel image. The finger turns it around
// its centre, clockwise to the right on either half; released, it springs back to straight ahead. Every frame it
// turns the image to the wheel angle and writes angle / lock into the virtual axis "Horizontal".
//
// Design: the centre is measured again at every touch-down rather than once at start, so a wheel moved by a new
// screen size or orientation still turns around where it is drawn.
class OnScreenSteeringWheelController : public engine::Component, public engine::PointerHandler
{
public:
    // Touches this close to the centre (pixels) do not turn the wheel: the angle there is all noise.
    static constexpr float DeadZone = 20.0f;

    engine::Ref<engine::RectTransform> rect;
    engine::Vector2 centerPoint;
    float maximumSteeringAngle = 200.0f;
    float wheelReleasedSpeed = 200.0f;
    float wheelAngle = 0.0f;
    float wheelPrevAngle = 0.0f;
    bool wheelBeingHeld = false;

    // wheelAngle / maximumSteeringAngle, -1..1.
    float GetClampedValue() const;
    void PressEvent(const engine::Vector2& position);
    void DragEvent(const engine::Vector2& position);
    void ReleaseEvent(const engine::Vector2& position);

    unsigned pointerEvents() const override;
    float dragThreshold() const override { return 0.0f; }
    void onPointerDown(const engine::PointerEventData& e) override { PressEvent(e.position); }
    void onDrag(const engine::PointerEventData& e) override { DragEvent(e.position); }
    void onPointerUp(const engine::PointerEventData& e) override { ReleaseEvent(e.position); }

    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onUpdate() override;

private:
    void measureCenter();
    // Degrees between screen-up and the line from the centre to the touch, 0..180.
    float touchAngle(const engine::Vector2& position) const;

    std::shared_ptr<engine::VirtualAxis> m_SteerAxis;
};
