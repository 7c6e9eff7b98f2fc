#pragma once

#include "platform/core/Vector2.h"

namespace engine {

class GameObject;

// One touch (or the mouse, finger 0) as the UI hands it to a widget. Positions are screen pixels, y up.
struct PointerEventData
{
    int pointerId = 0;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    // The widget object the touch went down on (the graphic hit), or none.
    GameObject* pressedObject = nullptr;
    // Wheel notches, for scroll events.
    Vector2 scrollDelta;
    bool dragging = false;
};

enum PointerEventKind : unsigned
{
    PointerDownKind = 1u << 0,
    PointerUpKind = 1u << 1,
    PointerClickKind = 1u << 2,
    BeginDragKind = 1u << 3,
    DragKind = 1u << 4,
    EndDragKind = 1u << 5,
    ScrollKind = 1u << 6,
};

// Implemented by widget components that take touches. A touch goes to the nearest object, from the graphic hit
// up through its parents, whose handler takes that kind of event; the object that took the down keeps the touch
// (its up and drags) until it lifts, wherever it moves.
class PointerHandler
{
public:
    virtual ~PointerHandler() = default;

    // The PointerEventKind flags this handler takes.
    virtual unsigned pointerEvents() const = 0;
    // Drags start only after the touch moved this far from where it went down (pixels).
    virtual float dragThreshold() const { return 10.0f; }

    virtual void onPointerDown(const PointerEventData&) {}
    virtual void onPointerUp(const PointerEventData&) {}
    virtual void onPointerClick(const PointerEventData&) {}
    virtual void onBeginDrag(const PointerEventData&) {}
    virtual void onDrag(const PointerEventData&) {}
    virtual void onEndDrag(const PointerEventData&) {}
    virtual void onScroll(const PointerEventData&) {}
};

} // namespace engine
