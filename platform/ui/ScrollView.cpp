/*
 * Moves a content rectangle behind a viewport by drag, wheel, scrollbar or normalized position.
 * Both rectangles are compared in the viewport's own space by bounds(), and the other calculations
 * build on its result. After each of these moves clampContent() brings the content back within its
 * limits, and then listeners are told the new position. Scrollbars are reconciled in
 * onLateUpdate(), where a bar changed since the last look drives the content and otherwise follows
 * it.
 */
#include "platform/ui/ScrollView.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"

namespace engine {

namespace {

float component(const Vector2& v, int axis)
{
    return axis == 0 ? v.x : v.y;
}

} // namespace

RectTransform* ScrollView::view() const
{
    if (RectTransform* v = viewport.get())
        return v;
    return gameObject()->getComponent<RectTransform>();
}

float ScrollView::canvasScale() const
{
    RectTransform* v = view();
    if (!v)
        return 1.0f;
    const auto c = v->worldCorners();
    const float w = v->rect().width;
    // Length of the bottom edge in world space over its local width: 600 pixels across a width of
    // 300 give 2. A view without width gives 1, so callers can divide by the result.
    return w > 0.0f ? (c[3] - c[0]).magnitude() / w : 1.0f;
}

bool ScrollView::bounds(Vector2& contentMin, Vector2& contentMax, Vector2& viewMin, Vector2& viewMax)
{
    RectTransform* c = content.get();
    RectTransform* v = view();
    if (!c || !v)
        return false;
    c->syncToRoot();
    v->syncToRoot();
    const Rect cr = c->rect(), vr = v->rect();
    const Vector3 lo = v->transform()->inverseTransformPoint(c->transform()->transformPoint({cr.xMin(), cr.yMin(), 0}));
    const Vector3 hi = v->transform()->inverseTransformPoint(c->transform()->transformPoint({cr.xMax(), cr.yMax(), 0}));
    // Sorted again because a rotated or mirrored content can swap its corners in the viewport's
    // space.
    contentMin = {std::min(lo.x, hi.x), std::min(lo.y, hi.y)};
    contentMax = {std::max(lo.x, hi.x), std::max(lo.y, hi.y)};
    viewMin = vr.min();
    viewMax = vr.max();
    return true;
}

float ScrollView::normalized(int axis)
{
    Vector2 cMin, cMax, vMin, vMax;
    if (!bounds(cMin, cMax, vMin, vMax))
        return 0.0f;
    const float hidden =
        (component(cMax, axis) - component(cMin, axis)) - (component(vMax, axis) - component(vMin, axis));
    // Content that fits has no range to divide by, so the answer is one end or the other.
    if (hidden <= 0.0f)
        return component(vMin, axis) > component(cMin, axis) ? 1.0f : 0.0f;
    // With a view from 0 to 400 and content from -150 to 850, 600 is hidden and the result is 150
    // / 600 = 0.25. On the vertical axis 0 shows the bottom and 1 the top.
    return (component(vMin, axis) - component(cMin, axis)) / hidden;
}

void ScrollView::setNormalized(int axis, float value)
{
    Vector2 cMin, cMax, vMin, vMax;
    if (!bounds(cMin, cMax, vMin, vMax))
        return;
    const float hidden =
        (component(cMax, axis) - component(cMin, axis)) - (component(vMax, axis) - component(vMin, axis));
    // The inverse of normalized(): 0.25 with 600 hidden puts the content's lower edge 150 below
    // the view's. Content that fits is aligned to that edge here, then placed by clampContent().
    const float wantedMin = component(vMin, axis) - math::clamp01(value) * std::max(hidden, 0.0f);
    const float shift = wantedMin - component(cMin, axis);
    moveContent(axis == 0 ? Vector2(shift, 0.0f) : Vector2(0.0f, shift));
    clampContent();
    onValueChanged.invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

float ScrollView::verticalNormalizedPosition()
{
    return normalized(1);
}
void ScrollView::setVerticalNormalizedPosition(float value)
{
    setNormalized(1, value);
}
float ScrollView::horizontalNormalizedPosition()
{
    return normalized(0);
}
void ScrollView::setHorizontalNormalizedPosition(float value)
{
    setNormalized(0, value);
}

// The offset counts in the space of the content's parent. Offsets measured by bounds() are in the
// viewport's space, so the two agree when the content is a direct, unscaled child of the viewport.
void ScrollView::moveContent(const Vector2& offset)
{
    if (RectTransform* c = content.get())
        c->setAnchoredPosition(c->anchoredPosition() + offset);
}

void ScrollView::clampContent()
{
    Vector2 cMin, cMax, vMin, vMax;
    if (!bounds(cMin, cMax, vMin, vMax))
        return;
    // Larger content can leave at most one side per axis uncovered, so one correction is enough:
    // with a view from 0 to 400 and content from -700 to 300, y shifts by 100.
    Vector2 shift;
    // Horizontal: keep the left edge in place when the content is narrower, else cover the viewport.
    if (cMax.x - cMin.x <= vMax.x - vMin.x)
        shift.x = vMin.x - cMin.x;
    else if (cMin.x > vMin.x)
        shift.x = vMin.x - cMin.x;
    else if (cMax.x < vMax.x)
        shift.x = vMax.x - cMax.x;
    // Vertical: the top edge, likewise.
    if (cMax.y - cMin.y <= vMax.y - vMin.y)
        shift.y = vMax.y - cMax.y;
    else if (cMax.y < vMax.y)
        shift.y = vMax.y - cMax.y;
    else if (cMin.y > vMin.y)
        shift.y = vMin.y - cMin.y;
    if (shift != Vector2::zero())
        moveContent(shift);
}

void ScrollView::onBeginDrag(const PointerEventData& e)
{
    if (RectTransform* c = content.get())
        dragStartContent_ = c->anchoredPosition();
    // The current position is used, not the press position, so the content does not jump by the
    // distance that started the drag.
    dragStartPointer_ = e.position;
}

void ScrollView::onDrag(const PointerEventData& e)
{
    RectTransform* c = content.get();
    if (!c)
        return;
    // Measured from the start of the drag, not added up per event, so after a pull past the end
    // the content is back under the finger when it returns. Pixels become layout units: 100 pixels
    // at scale 2 move it by 50.
    const Vector2 moved = (e.position - dragStartPointer_) / canvasScale();
    c->setAnchoredPosition(dragStartContent_ + Vector2(horizontal ? moved.x : 0.0f, vertical ? moved.y : 0.0f));
    clampContent();
    onValueChanged.invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

void ScrollView::onScroll(const PointerEventData& e)
{
    // The wheel turned away from the player shows what lies above.
    const Vector2 step = e.scrollDelta * scrollSensitivity;
    // Sensitivity is in layout units per notch, so it is not divided by the canvas scale.
    moveContent({horizontal ? step.x : 0.0f, vertical ? -step.y : 0.0f});
    clampContent();
    onValueChanged.invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

void ScrollView::syncScrollbar(Scrollbar* bar, int axis, float& shown)
{
    if (!bar)
        return;
    // A bar the player moved since the last look moves the content; otherwise the bar follows the content.
    if (shown >= 0.0f && bar->value() != shown)
        setNormalized(axis, bar->value());
    Vector2 cMin, cMax, vMin, vMax;
    if (bounds(cMin, cMax, vMin, vMax)) {
        const float contentSize = component(cMax, axis) - component(cMin, axis);
        const float viewSize = component(vMax, axis) - component(vMin, axis);
        // The handle shows the visible share: a view of 400 over content of 1000 gives 0.4.
        bar->setSize(contentSize > 0.0f ? math::clamp01(viewSize / contentSize) : 1.0f);
    }
    bar->setValueWithoutNotify(normalized(axis));
    // Read back from the bar, not taken from normalized(), so that a value the bar adjusts is not
    // mistaken for a move by the player next time.
    shown = bar->value();
}

void ScrollView::onLateUpdate()
{
    syncScrollbar(horizontalScrollbar.get(), 0, shownHorizontal_);
    syncScrollbar(verticalScrollbar.get(), 1, shownVertical_);
}

} // namespace engine
