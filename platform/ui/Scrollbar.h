#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/SlideDirection.h"
#include "platform/ui/UiEvent.h"

namespace engine {

using ScrollbarDirection = SlideDirection;

// A bar with a handle whose place is a value in 0..1 and whose length is size (the part of the content in view).
// A touch or drag along the bar moves the handle there. The value is clamped; its change event fires on every
// change, whether the player or code made it.
class Scrollbar : public Selectable
{
public:
    UiEvent<float> onValueChanged;
    Ref<RectTransform> handleRect;
    ScrollbarDirection direction = ScrollbarDirection::BottomToTop;

    float value() const { return value_; }
    void setValue(float value);
    void setValueWithoutNotify(float value);
    float size() const { return size_; }
    void setSize(float size);

    unsigned pointerEvents() const override { return Selectable::pointerEvents() | DragKind | BeginDragKind; }
    float dragThreshold() const override { return 0.0f; }
    void onPointerDown(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;
    void onEnable() override { updateVisuals(); }

private:
    void set(float value, bool notify);
    void setFromScreen(const Vector2& point);
    void updateVisuals();

    float value_ = 0.0f;
    float size_ = 0.2f;
};

} // namespace engine
