/*
 * Maps between a finger's place on the slider, a fraction 0..1 and a value in the range. Finger
 * input and code both end in one setter that clamps, stores, redraws and then notifies. Range and
 * mode changes run the stored value through that setter again.
 */
#include "platform/ui/Slider.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace engine {

float Slider::clampValue(float v) const
{
    // The ends may be given in either order, so a range from 10 down to 0 still clamps to 0..10.
    float c = math::clamp(v, std::min(min_, max_), std::max(min_, max_));
    if (whole_)
        c = std::nearbyint(c);
    return c;
}

void Slider::set(float v, bool notify)
{
    const float c = clampValue(v);
    if (c == value_)
        return;
    // Stored before the event fires, so a listener that sets the value again starts from the new
    // one.
    value_ = c;
    updateVisuals();
    if (notify)
        onValueChanged.invoke(c);
}

void Slider::setValue(float value)
{
    set(value, true);
}

void Slider::setValueWithoutNotify(float value)
{
    set(value, false);
}

float Slider::normalizedValue() const
{
    // An empty range has no fraction, so it counts as its start.
    return min_ == max_ ? 0.0f : math::inverseLerp(min_, max_, value_);
}

void Slider::setNormalizedValue(float t)
{
    setValue(math::lerp(min_, max_, t));
}

void Slider::setMinValue(float v)
{
    if (v == min_)
        return;
    min_ = v;
    set(value_, true);
    updateVisuals();
}

void Slider::setMaxValue(float v)
{
    if (v == max_)
        return;
    max_ = v;
    set(value_, true);
    // Needed even when the value stays: 5 in 0..10 sits at 0.5, but in 0..20 at 0.25.
    updateVisuals();
}

void Slider::setWholeNumbers(bool whole)
{
    if (whole == whole_)
        return;
    whole_ = whole;
    set(value_, true);
    updateVisuals();
}

void Slider::setFromScreen(const Vector2& point)
{
    RectTransform* r = rectTransform();
    Vector2 f;
    if (!r || !r->screenToFraction(point, f))
        return;
    float t = isHorizontal(direction) ? f.x : f.y;
    if (isReversed(direction))
        t = 1.0f - t;
    setNormalizedValue(math::clamp01(t));
}

void Slider::onPointerDown(const PointerEventData& e)
{
    Selectable::onPointerDown(e);
    if (isInteractable())
        setFromScreen(e.position);
}

void Slider::onDrag(const PointerEventData& e)
{
    if (isInteractable())
        setFromScreen(e.position);
}

void Slider::updateVisuals()
{
    const float t = normalizedValue();
    const bool reversed = isReversed(direction);
    const bool horizontal = isHorizontal(direction);
    const auto along = [&](float a, float across) { return horizontal ? Vector2(a, across) : Vector2(across, a); };
    if (RectTransform* fill = fillRect.get()) {
        // Reversed, the fill grows from the far end: at t 0.3 it covers 0.7 to 1.
        const float a = reversed ? 1.0f - t : 0.0f, b = reversed ? 1.0f : t;
        fill->setAnchors(along(a, 0.0f), along(b, 1.0f));
    }
    if (RectTransform* handle = handleRect.get()) {
        const float at = reversed ? 1.0f - t : t;
        handle->setAnchors(along(at, 0.0f), along(at, 1.0f));
    }
}

} // namespace engine
