#pragma once

#include "platform/core/FrameHook.h"
#include "platform/core/Object.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"
#include "platform/ui/PointerHandler.h"

#include <map>
#include <vector>

namespace engine {

class Component;
class Graphic;
class GameObject;
class UiPainter;

// Runs the UI: at frame start (after input) it hands each touch to the widgets, and at draw time it draws every
// canvas through the graphics layer's UI draw lists.
//
// Touches: a touch that goes down is hit-tested against the graphics, topmost first (later canvas, then later in
// the tree), skipping those under a canvas group that lets touches through and those clipped away by a RectMask.
// The widgets that take its down, click and drags are found once, from the graphic hit up through its parents,
// and keep the touch until it lifts: drags and the up go to them wherever the finger moves, and the click fires
// only if the finger lifts over the same click handler and no other widget took the touch as a drag. Raw touches stay
// readable through Input for game code. Events arrive during the frame's start, so widgets writing virtual buttons are
// seen by readers next frame.
class UiSystem : public FrameHook
{
public:
    static constexpr int hookOrder = 160;

    UiSystem();
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    static UiSystem* current();
    // Joins the current runtime, and the graphics layer's UI drawing when there is one.
    void attach();

    // The object of the topmost graphic that touches hit at the screen point, or none.
    GameObject* raycast(const Vector2& point);
    // Whether the point lies on a widget that takes touches.
    bool isPointerOverUi(const Vector2& point) { return raycast(point) != nullptr; }
    // Whether the finger is down on a widget (captured by it) now.
    bool isCaptured(int pointerId) const { return captures_.contains(pointerId); }

    void onFrameStart(int frame) override;
    // Draws every canvas, then any open drop-down list over them.
    void draw(UiPainter& painter);

private:
    struct Capture
    {
        Ref<GameObject> hit;
        Ref<Component> press;
        Ref<Component> click;
        Ref<Component> drag;
        Vector2 pressPosition;
        bool dragging = false;
        bool consumed = false;
    };
    struct Target
    {
        Graphic* graphic;
        Rect clip;
        bool clipped;
    };

    std::vector<Target> targets();
    void dispatchTouches();
    void dispatchScroll();
    void press(int pointerId, const Vector2& position);
    void move(int pointerId, const Vector2& position, const Vector2& delta);
    void release(int pointerId, const Vector2& position, bool canceled);

    std::map<int, Capture> captures_;
    int drawer_ = 0;
    bool attached_ = false;
};

} // namespace engine
