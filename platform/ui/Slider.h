#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/SlideDirection.h"
#include "platform/ui/UiEvent.h"

namespace engine {

using SliderDirection = SlideDirection;

// A value between min and max that the player sets by touching or dragging along the slider. The value is always
// clamped (and rounded to a whole number, halves to even, when wholeNumbers is on); its change event fires on every
// change, whether the player or code made it, also from inside its own listeners. Changing the range or whole-number
// mode re-applies the rule to the value.
class Slider : public Selectable
{
public:
    UiEvent<float> onValueChanged;
    // Stretched from the start to the value; the handle sits at the value.
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;

    float value() const { return value_; }
    void setValue(float value);
    void setValueWithoutNotify(float value);
    float normalizedValue() const;
    void setNormalizedValue(float t);
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void setMinValue(float v);
    void setMaxValue(float v);
    bool wholeNumbers() const { return whole_; }
    void setWholeNumbers(bool whole);

    unsigned pointerEvents() const override { return Selectable::pointerEvents() | DragKind | BeginDragKind; }
    float dragThreshold() const override { return 0.0f; }
    void onPointerDown(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;
    void onEnable() override { updateVisuals(); }

private:
    float clampValue(float v) const;
    void set(float v, bool notify);
    void setFromScreen(const Vector2& point);
    void updateVisuals();

    float value_ = 0.0f;
    float min_ = 0.0f;
    float max_ = 1.0f;
    bool whole_ = false;
};

} // namespace engine
