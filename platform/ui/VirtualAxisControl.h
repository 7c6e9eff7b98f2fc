#pragma once

#include "platform/core/Component.h"
#include "platform/ui/PointerHandler.h"

#include <memory>
#include <string>

namespace engine {

class VirtualAxis;

enum class AxisControlMode
{
    // Writes heldValue while a finger is on it (an arrow or a pedal).
    Hold,
    // Writes the finger's place along the control, from minValue at the bottom (or left) to maxValue at the top
    // (or right): the slide accelerator.
    SlideVertical,
    SlideHorizontal,
    // Writes the device tilt's x times sensitivity, clamped to minValue..maxValue, every frame (the tilt panel).
    Tilt
};

// An on-screen control of a virtual axis. It holds the axis registered under its name (or registers one) while
// enabled, writes 0 when the finger lifts, and lets go when disabled; the name goes when its last holder lets go.
class VirtualAxisControl : public Component, public PointerHandler
{
public:
    std::string axisName = "Horizontal";
    AxisControlMode mode = AxisControlMode::Hold;
    float heldValue = 1.0f;
    float minValue = -1.0f;
    float maxValue = 1.0f;
    float sensitivity = 1.0f;

    const std::shared_ptr<VirtualAxis>& axis() const { return axis_; }

    unsigned pointerEvents() const override { return PointerDownKind | PointerUpKind | DragKind | BeginDragKind; }
    float dragThreshold() const override { return 0.0f; }
    void onPointerDown(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;
    void onPointerUp(const PointerEventData& e) override;
    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

private:
    void write(float value);
    void slideTo(const PointerEventData& e);

    std::shared_ptr<VirtualAxis> axis_;
};

} // namespace engine
