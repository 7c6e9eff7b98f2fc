/*
 * Turns anchors, pivot, anchored position and size delta into rectangles, local positions and
 * screen points. Sizes come from rect(), which asks the parent's rect() in turn up to a root
 * canvas or the screen. Positions go through sync(), which reconciles the anchored position with
 * the transform, and syncToRoot() does so for the whole chain before corners or hits are worked
 * out. During a drawing pass, results are kept per node and marked with a global pass number, so
 * every setter must call layoutChanged() before it reads or changes anything.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/Device.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

#include <vector>

namespace engine {

namespace {

Vector2 lerp2(const Vector2& a, const Vector2& b, const Vector2& t)
{
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

Vector2 screenSize()
{
    return {static_cast<float>(Device::screenWidth()), static_cast<float>(Device::screenHeight())};
}

// A canvas whose parent has a RectTransform is not a root: it is laid out like an ordinary node.
Canvas* rootCanvasOf(const RectTransform& r)
{
    return r.parentRect() ? nullptr : r.gameObject()->getComponent<Canvas>();
}

// The drawing pass under way (0: none); every pass and every layout change in one gets a new number.
unsigned frozenPass = 0;
unsigned lastPass = 0;

} // namespace

RectTransform::Frozen::Frozen()
{
    // Numbers keep counting up across passes, so a result marked in an earlier pass does not match
    // the new one. Zero is kept for "no pass" and is never accepted as a match.
    frozenPass = ++lastPass;
}

RectTransform::Frozen::~Frozen()
{
    frozenPass = 0;
}

void RectTransform::layoutChanged()
{
    // A new number makes the marks of all nodes stale at once, without visiting them.
    if (frozenPass != 0)
        frozenPass = ++lastPass;
}

void RectTransform::setAnchorMin(const Vector2& v)
{
    // The order matters here and in the other setters that sync twice. The first sync() takes over
    // a local position the game set directly, measured from the old reference point; the second
    // writes the position that follows from the new values. Without the first, that position would
    // be measured from the new reference and give a wrong anchored position.
    layoutChanged();
    sync();
    anchorMin_ = v;
    sync();
}

void RectTransform::setAnchorMax(const Vector2& v)
{
    layoutChanged();
    sync();
    anchorMax_ = v;
    sync();
}

void RectTransform::setAnchors(const Vector2& min, const Vector2& max)
{
    layoutChanged();
    sync();
    anchorMin_ = min;
    anchorMax_ = max;
    sync();
}

void RectTransform::setPivot(const Vector2& v)
{
    layoutChanged();
    sync();
    pivot_ = v;
    sync();
}

Vector2 RectTransform::anchoredPosition()
{
    sync();
    return anchoredPosition_;
}

void RectTransform::setAnchoredPosition(const Vector2& p)
{
    layoutChanged();
    sync();
    anchoredPosition_ = p;
    sync();
}

void RectTransform::setSizeDelta(const Vector2& s)
{
    layoutChanged();
    // No sync() is needed: the reference point depends on the parent, the anchors and the pivot,
    // not on this node's size.
    sizeDelta_ = s;
}

void RectTransform::setSize(const Vector2& size)
{
    layoutChanged();
    const Vector2 span = Vector2::scale(anchorMax_ - anchorMin_, parentSize());
    // With anchors 0 and 1 in a parent 800 wide, a wanted width of 300 gives a size delta of -500.
    sizeDelta_ = size - span;
}

void RectTransform::setLocalPosition(const Vector3& p)
{
    layoutChanged();
    sync();
    transform()->setLocalPosition(p);
    sync();
}

Vector3 RectTransform::localPosition()
{
    sync();
    return transform()->localPosition();
}

RectTransform* RectTransform::parentRect() const
{
    const Transform* parent = transform()->parent();
    return parent ? parent->gameObject()->getComponent<RectTransform>() : nullptr;
}

Vector2 RectTransform::parentSize() const
{
    if (const RectTransform* parent = parentRect())
        return parent->rect().size();
    return screenSize();
}

Rect RectTransform::parentLocalRect() const
{
    if (const RectTransform* parent = parentRect())
        return parent->rect();
    return Rect({0.0f, 0.0f}, screenSize());
}

Rect RectTransform::rect() const
{
    if (frozenPass != 0 && rectPass_ == frozenPass)
        return keptRect_;
    Rect r;
    if (const Canvas* canvas = rootCanvasOf(*this)) {
        const Vector2 size = canvas->size();
        r = Rect(size * -0.5f, size);
    } else {
        const Vector2 size = Vector2::scale(anchorMax_ - anchorMin_, parentSize()) + sizeDelta_;
        // Pivot (0, 1) and size 100 by 40 give x from 0 to 100 and y from -40 to 0.
        r = Rect(Vector2(-pivot_.x * size.x, -pivot_.y * size.y), size);
    }
    keptRect_ = r;
    rectPass_ = frozenPass;
    return r;
}

// The point in the parent's space from which the anchored position is measured. For a parent
// spanning x -100 to 100, anchors 0 and 0.5 give -100 and 0, and a pivot of 0.5 picks -50.
Vector2 RectTransform::anchorReference() const
{
    const Rect parent = parentLocalRect();
    const Vector2 lo = parent.min() + Vector2::scale(anchorMin_, parent.size());
    const Vector2 hi = parent.min() + Vector2::scale(anchorMax_, parent.size());
    return lerp2(lo, hi, pivot_);
}

void RectTransform::sync()
{
    Transform* t = transform();
    if (const Canvas* canvas = rootCanvasOf(*this)) {
        const Vector2 screen = screenSize();
        const float s = canvas->scale();
        // An overlay covers the screen wherever its object hangs in the scene.
        t->setPosition({screen.x * 0.5f, screen.y * 0.5f, 0.0f});
        t->setRotation(Quaternion::identity());
        t->setLocalScale({s, s, 1.0f});
        return;
    }
    const Vector3 local = t->localPosition();
    const Vector2 reference = anchorReference();
    // A local position that differs from the last one written was set from outside. With reference
    // 50 and anchored 10, 60 was written; if the game then sets 75, anchored becomes 25. If only
    // the reference moves to 70, the local position still equals 60, anchored stays 10 and 80 is
    // written. Before the first write there is nothing to compare with, so the anchored position
    // wins.
    if (everWritten_ && (local.x != written_.x || local.y != written_.y))
        anchoredPosition_ = Vector2(local.x, local.y) - reference;
    written_ = reference + anchoredPosition_;
    everWritten_ = true;
    t->setLocalPosition({written_.x, written_.y, local.z});
}

void RectTransform::syncToRoot()
{
    std::vector<RectTransform*> chain;
    for (RectTransform* r = this; r; r = r->parentRect())
        chain.push_back(r);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->sync();
}

std::array<Vector3, 4> RectTransform::worldCorners()
{
    if (frozenPass != 0 && cornersPass_ == frozenPass)
        return keptCorners_;
    syncToRoot();
    const Rect r = rect();
    const Transform* t = transform();
    keptCorners_ = {t->transformPoint({r.xMin(), r.yMin(), 0.0f}), t->transformPoint({r.xMin(), r.yMax(), 0.0f}),
                    t->transformPoint({r.xMax(), r.yMax(), 0.0f}), t->transformPoint({r.xMax(), r.yMin(), 0.0f})};
    cornersPass_ = frozenPass;
    return keptCorners_;
}

bool RectTransform::containsScreenPoint(const Vector2& point)
{
    Vector2 f;
    // Edges count as inside, so a widget's own corner points hit it.
    return screenToFraction(point, f) && f.x >= 0.0f && f.x <= 1.0f && f.y >= 0.0f && f.y <= 1.0f;
}

bool RectTransform::screenToFraction(const Vector2& point, Vector2& fraction)
{
    syncToRoot();
    const Vector3 local = transform()->inverseTransformPoint({point.x, point.y, 0.0f});
    const Rect r = rect();
    if (r.width <= 0.0f || r.height <= 0.0f)
        return false;
    fraction = {(local.x - r.xMin()) / r.width, (local.y - r.yMin()) / r.height};
    return true;
}

Vector2 RectTransform::screenCenter()
{
    const auto c = worldCorners();
    // Opposite corners are averaged, which gives the centre under rotation too.
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

} // namespace engine
