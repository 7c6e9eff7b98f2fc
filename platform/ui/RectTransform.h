#pragma once

#include "platform/core/Component.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

#include <array>

namespace engine {

// The layout of a UI node inside its parent's rectangle: anchors (fractions of the parent), pivot (fraction of
// its own size), anchored position (pivot offset from the anchor reference point) and size delta (size beyond the
// anchors' span). Rotation and scale are the game object's transform; on an overlay canvas world space is screen
// pixels with y up.
//
// Design: the anchored position is kept here and written into the transform's local position whenever the layout
// is read, so a changed screen size moves anchored widgets; a local position the game sets on the transform
// directly is taken over as the new anchored position at the next read.
class RectTransform final : public Component
{
public:
    RectTransform() = default;

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    void setAnchorMin(const Vector2& v);
    void setAnchorMax(const Vector2& v);
    void setAnchors(const Vector2& min, const Vector2& max);
    void setPivot(const Vector2& v);

    Vector2 anchoredPosition();
    void setAnchoredPosition(const Vector2& p);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(const Vector2& s);
    // Sets the size delta so the rectangle has this size.
    void setSize(const Vector2& size);
    void setLocalPosition(const Vector3& p);
    Vector3 localPosition();

    // The rectangle in its own space: the pivot is at (0, 0).
    Rect rect() const;
    // Bottom-left, top-left, top-right, bottom-right, in world space (screen pixels on an overlay canvas).
    std::array<Vector3, 4> worldCorners();
    // Whether a screen point falls inside the rectangle, rotation and scale included.
    bool containsScreenPoint(const Vector2& point);
    // Where a screen point lies across the rectangle, rotation and scale included: (0, 0) at its bottom-left
    // corner, (1, 1) at its top-right, beyond those outside it. False when the rectangle has no width or height.
    bool screenToFraction(const Vector2& point, Vector2& fraction);
    // The screen point at the rectangle's centre.
    Vector2 screenCenter();

    // The parent's rectangle node, or none at a canvas root.
    RectTransform* parentRect() const;
    // Writes the anchored positions of this node's parents and itself into their transforms.
    void syncToRoot();

    // While the interface is drawn nothing in it moves: in that time each node's rectangle and corners are worked
    // out once, not once for every child and graphic that asks. Any layout change made meanwhile starts afresh.
    class Frozen
    {
    public:
        Frozen();
        ~Frozen();
        Frozen(const Frozen&) = delete;
        Frozen& operator=(const Frozen&) = delete;
    };

private:
    // Drops every rectangle and corner kept during a drawing.
    static void layoutChanged();

    Vector2 parentSize() const;
    Rect parentLocalRect() const;
    Vector2 anchorReference() const;
    void sync();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100.0f, 100.0f};
    Vector2 written_;
    bool everWritten_ = false;
    // What rect() and worldCorners() gave in the drawing pass they are marked with.
    mutable Rect keptRect_;
    mutable unsigned rectPass_ = 0;
    std::array<Vector3, 4> keptCorners_{};
    unsigned cornersPass_ = 0;
};

} // namespace engine
