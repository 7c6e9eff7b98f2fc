/*
 * Keeps a scroll bar's value and handle in step. Touches and drags become a fraction of the bar,
 * then a value, which passes through the same clamp as values set by code. A change moves the
 * handle before listeners hear of it, so they see the bar already updated.
 */
#include "platform/ui/Scrollbar.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/ui/RectTransform.h"

namespace engine {

void Scrollbar::set(float value, bool notify)
{
    const float v = math::clamp01(value);
    if (v == value_)
        return;
    value_ = v;
    updateVisuals();
    if (notify)
        onValueChanged.invoke(v);
}

void Scrollbar::setValue(float value)
{
    set(value, true);
}

void Scrollbar::setValueWithoutNotify(float value)
{
    set(value, false);
}

void Scrollbar::setSize(float size)
{
    size_ = math::clamp01(size);
    updateVisuals();
}

void Scrollbar::setFromScreen(const Vector2& point)
{
    RectTransform* r = rectTransform();
    Vector2 f;
    // A handle that fills the bar has no travel, and the division below would be by zero.
    if (!r || size_ >= 1.0f || !r->screenToFraction(point, f))
        return;
    // The finger holds the handle's middle.
    float t = ((isHorizontal(direction) ? f.x : f.y) - size_ * 0.5f) / (1.0f - size_);
    if (isReversed(direction))
        t = 1.0f - t;
    setValue(t);
}

void Scrollbar::onPointerDown(const PointerEventData& e)
{
    Selectable::onPointerDown(e);
    if (isInteractable())
        setFromScreen(e.position);
}

void Scrollbar::onDrag(const PointerEventData& e)
{
    if (isInteractable())
        setFromScreen(e.position);
}

void Scrollbar::updateVisuals()
{
    RectTransform* handle = handleRect.get();
    if (!handle)
        return;
    // The handle travels only the part it does not cover: value 0.5 with size 0.2 starts at 0.4
    // and ends at 0.6.
    const float start = (isReversed(direction) ? 1.0f - value_ : value_) * (1.0f - size_);
    if (isHorizontal(direction))
        handle->setAnchors({start, 0.0f}, {start + size_, 1.0f});
    else
        handle->setAnchors({0.0f, start}, {1.0f, start + size_});
}

} // namespace engine
