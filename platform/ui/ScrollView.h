#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector2.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiEvent.h"

namespace engine {

class RectTransform;
class Scrollbar;

// Moves a content rectangle inside a viewport (clipped by a RectMask on the viewport) by dragging or the wheel,
// kept so the content always covers the viewport; a content smaller than the viewport sits at its top-left.
// Normalised positions run 0..1: vertical 0 is the bottom of the content, 1 its top; horizontal 0 its left.
class ScrollView : public Component, public PointerHandler
{
public:
    UiEvent<Vector2> onValueChanged;
    Ref<RectTransform> content;
    // None: the scroll view's own rectangle.
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    // UI units per wheel notch.
    float scrollSensitivity = 20.0f;
    // Bars that show the position and move the content when the player moves them (checked after each frame's
    // updates).
    Ref<Scrollbar> horizontalScrollbar;
    Ref<Scrollbar> verticalScrollbar;

    float verticalNormalizedPosition();
    void setVerticalNormalizedPosition(float value);
    float horizontalNormalizedPosition();
    void setHorizontalNormalizedPosition(float value);

    unsigned pointerEvents() const override { return BeginDragKind | DragKind | EndDragKind | ScrollKind; }
    void onBeginDrag(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;
    void onScroll(const PointerEventData& e) override;
    void onLateUpdate() override;

private:
    RectTransform* view() const;
    // Content edges in the viewport's space: x/y min, x/y max.
    bool bounds(Vector2& contentMin, Vector2& contentMax, Vector2& viewMin, Vector2& viewMax);
    float normalized(int axis);
    void setNormalized(int axis, float value);
    void moveContent(const Vector2& offset);
    void clampContent();
    float canvasScale() const;

    void syncScrollbar(Scrollbar* bar, int axis, float& shown);

    float shownHorizontal_ = -1.0f;
    float shownVertical_ = -1.0f;
    Vector2 dragStartContent_;
    Vector2 dragStartPointer_;
};

} // namespace engine
