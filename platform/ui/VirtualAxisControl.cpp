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
    if (!axis_ || axis_->name() != axisName)
        axis_ = VirtualInput::takeAxis(axisName);
    axis_->update(value);
}

void VirtualAxisControl::slideTo(const PointerEventData& e)
{
    RectTransform* r = gameObject()->getComponent<RectTransform>();
    if (!r)
        return;
    r->syncToRoot();
    const Vector3 local = transform()->inverseTransformPoint({e.position.x, e.position.y, 0.0f});
    const Rect rect = r->rect();
    const bool vertical = mode == AxisControlMode::SlideVertical;
    const float span = vertical ? rect.height : rect.width;
    if (span <= 0.0f)
        return;
    const float t = vertical ? (local.y - rect.yMin()) / span : (local.x - rect.xMin()) / span;
    write(math::lerp(minValue, maxValue, t));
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
    if (mode != AxisControlMode::Tilt)
        write(0.0f);
}

void VirtualAxisControl::onEnable()
{
    axis_ = VirtualInput::takeAxis(axisName);
}

void VirtualAxisControl::onDisable()
{
    if (axis_)
        axis_->update(0.0f);
    VirtualInput::unregisterAxis(axisName);
    axis_.reset();
}

void VirtualAxisControl::onUpdate()
{
    if (mode == AxisControlMode::Tilt)
        write(math::clamp(Input::acceleration().x * sensitivity, minValue, maxValue));
}

} // namespace engine
