/*
 * Turns touches, or the device's tilt, into values of a named virtual axis. Pointer events and the
 * per-frame update all end in write, which updates the axis held since onEnable.
 */
#include "platform/ui/VirtualAxisControl.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualInput.h"
#include "platform/ui/RectTransform.h"

namespace engine {

void VirtualAxisControl::write(float value)
{
    // A name changed after enabling takes effect at the next write.
    if (!axis_ || axis_->name() != axisName) {
        VirtualInput::releaseAxis(axis_);
        axis_ = VirtualInput::holdAxis(axisName);
    }
    axis_->update(value);
}

void VirtualAxisControl::slideTo(const PointerEventData& e)
{
    RectTransform* r = gameObject()->getComponent<RectTransform>();
    Vector2 f;
    // With the default range of -1..1, a finger three quarters of the way along gives 0.5. When no
    // fraction can be found, the axis keeps its last value.
    if (r && r->screenToFraction(e.position, f))
        write(math::lerp(minValue, maxValue, mode == AxisControlMode::SlideVertical ? f.y : f.x));
}

void VirtualAxisControl::onPointerDown(const PointerEventData& e)
{
    if (mode == AxisControlMode::Hold)
        write(heldValue);
    else if (mode != AxisControlMode::Tilt)
        slideTo(e);
}

void VirtualAxisControl::onDrag(const PointerEventData& e)
{
    if (mode == AxisControlMode::SlideVertical || mode == AxisControlMode::SlideHorizontal)
        slideTo(e);
}

void VirtualAxisControl::onPointerUp(const PointerEventData&)
{
    // In tilt mode onUpdate drives the axis, so a lifting finger must not zero it.
    if (mode != AxisControlMode::Tilt)
        write(0.0f);
}

void VirtualAxisControl::onEnable()
{
    axis_ = VirtualInput::holdAxis(axisName);
}

void VirtualAxisControl::onDisable()
{
    VirtualInput::releaseAxis(axis_);
    axis_.reset();
}

void VirtualAxisControl::onUpdate()
{
    if (mode == AxisControlMode::Tilt)
        write(math::clamp(Input::acceleration().x * sensitivity, minValue, maxValue));
}

} // namespace engine
