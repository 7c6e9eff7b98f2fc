/*
 * Hands touches and the scroll wheel to widgets at frame start, and draws the canvases when the
 * graphics layer asks. Hit-testing and drawing both go through walk, so they agree on order and
 * clipping; raycast simply reads the list from its end. A touch lives in captures_ from press to
 * release, keyed by finger id, and move and release take their widgets from that entry. Both
 * onFrameStart and draw rebuild the layout before they walk the tree.
 */
#include "platform/ui/UiSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiPainter.h"

#include <algorithm>
#include <functional>

namespace engine {

namespace {

// The system constructed last. A destructor clears it only if it still points to that instance, so
// a newer system stays current when an older one goes.
UiSystem* currentSystem = nullptr;

// The upright box around the four corners, so a rotated rectangle counts with its whole enclosing
// box: corners (0,5), (5,10), (10,5), (5,0) give 0..10 on both axes.
Rect screenBounds(RectTransform& r)
{
    const auto c = r.worldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect::minMaxRect(x0, y0, x1, y1);
}

// Rectangles that do not overlap give an empty one, never a negative size: x ranges 0..10 and
// 20..30 make x0 = 20 and x1 = 10, and the last max turns that into 20..20.
Rect intersect(const Rect& a, const Rect& b)
{
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return Rect::minMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

bool insideClip(const Rect& clip, const Vector2& p)
{
    return p.x >= clip.xMin() && p.x <= clip.xMax() && p.y >= clip.yMin() && p.y <= clip.yMax();
}

// Visits the active objects of a canvas in drawing order, with the clip their RectMasks make.
void walk(GameObject& object, Rect clip, bool clipped, const std::function<void(GameObject&, const Rect&, bool)>& visit)
{
    // Returning here leaves out the whole subtree, not just this object.
    if (!object.activeInHierarchy())
        return;
    // The visit comes before this object's own mask is applied, so a mask clips its descendants
    // but not the graphics on its own object.
    visit(object, clip, clipped);
    const RectMask* mask = object.getComponent<RectMask>();
    if (mask && mask->isActiveAndEnabled())
        if (RectTransform* r = object.getComponent<RectTransform>()) {
            const Rect bounds = screenBounds(*r);
            // Nested masks can only narrow the clip. The first one replaces it outright, because
            // the starting Rect means nothing while clipped is false.
            clip = clipped ? intersect(clip, bounds) : bounds;
            clipped = true;
        }
    // clip and clipped are by-value parameters, so what this mask changed reaches the children and
    // is gone again for this object's siblings.
    Transform* t = object.transform();
    for (int i = 0; i < t->childCount(); ++i)
        walk(*t->child(i)->gameObject(), clip, clipped, visit);
}

// The nearest enabled handler of that kind, from the object up through its parents.
Component* handlerFor(GameObject* object, PointerEventKind kind)
{
    for (Transform* t = object ? object->transform() : nullptr; t; t = t->parent())
        for (int i = 0; i < t->gameObject()->componentCount(); ++i) {
            Component* c = t->gameObject()->component(i);
            const auto* h = dynamic_cast<PointerHandler*>(c);
            // A component that does not take this kind is passed over and the search climbs on.
            // VirtualButtonControl takes down and up only, so a drag that starts on it goes to the
            // nearest ancestor with DragKind.
            if (h && c->isActiveAndEnabled() && (h->pointerEvents() & kind))
                return c;
        }
    return nullptr;
}

// Checks a captured component again at each event, since earlier handlers or game code may have
// disabled it after the press; the caller then gets null and skips the call.
PointerHandler* asHandler(const Ref<Component>& ref)
{
    Component* c = ref.get();
    return c && c->isActiveAndEnabled() ? dynamic_cast<PointerHandler*>(c) : nullptr;
}

std::vector<Dropdown*> expandedDropdowns()
{
    std::vector<Dropdown*> result;
    if (!Dropdown::anyExpanded())
        return result;
    for (Dropdown* d : GameObject::findObjectsOfType<Dropdown>())
        if (d->isExpanded())
            result.push_back(d);
    return result;
}

} // namespace

UiSystem::UiSystem()
{
    currentSystem = this;
}

// Undoes attach. The drawer's lambda holds this, so it has to be removed before the object is
// gone; the checks allow for a runtime or graphics that ended first.
UiSystem::~UiSystem()
{
    if (attached_ && Runtime::exists())
        Runtime::current().removeHook(this);
    if (drawer_)
        if (Graphics* graphics = Graphics::current())
            graphics->ui().removeDrawer(drawer_);
    if (currentSystem == this)
        currentSystem = nullptr;
}

UiSystem* UiSystem::current()
{
    return currentSystem;
}

void UiSystem::attach()
{
    // Each half has its own guard, so attach can be called again: a call made before graphics
    // exist joins the runtime, and a later one adds the drawer without a second hook.
    if (!attached_ && Runtime::exists()) {
        Runtime::current().addHook(this, hookOrder);
        attached_ = true;
    }
    Graphics* graphics = Graphics::current();
    if (!drawer_ && graphics) {
        UiLayer& layer = graphics->ui();
        drawer_ = layer.addDrawer([this, &layer, graphics](ImDrawList& list, float, float height) {
            UiPainter painter(list, height, layer.regularFont(), layer.boldFont(),
                              [graphics](const Texture2D& t) { return graphics->backend().uiTexture(t); });
            draw(painter);
        });
    }
}

// Lists the enabled graphics from back to front with the clip that applies to each. The pointers
// are raw, so the list is meant for immediate use and is built afresh for each raycast.
std::vector<UiSystem::Target> UiSystem::targets()
{
    std::vector<Target> result;
    for (Canvas* canvas : Canvas::drawingOrder())
        walk(*canvas->gameObject(), Rect(), false, [&](GameObject& o, const Rect& clip, bool clipped) {
            for (Graphic* g : o.getComponents<Graphic>())
                if (g->isActiveAndEnabled())
                    result.push_back(Target{g, clip, clipped});
        });
    return result;
}

GameObject* UiSystem::raycast(const Vector2& point)
{
    const std::vector<Target> list = targets();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Graphic* g = it->graphic;
        // A graphic that fails a test does not stop the search; the ones beneath it still get
        // their chance.
        if (!g->raycastTarget || (it->clipped && !insideClip(it->clip, point)))
            continue;
        if (!CanvasGroup::blocksRaycastsAt(*g->gameObject()))
            continue;
        RectTransform* r = g->rectTransform();
        if (r && r->containsScreenPoint(point))
            return g->gameObject();
    }
    return nullptr;
}

void UiSystem::onFrameStart(int)
{
    // Layout comes first so that the hit tests below use this frame's rectangles.
    LayoutGroup::rebuildAll();
    InputField::updateFocused();
    dispatchTouches();
    dispatchScroll();
}

void UiSystem::dispatchTouches()
{
    // A local copy, so nothing a handler does to the input can change the list while it is walked
    // and then compared with captures_.
    const std::vector<Touch> touches = Input::touches();
    for (const Touch& t : touches) {
        switch (t.phase) {
        case TouchPhase::Began:
            press(t.fingerId, t.position);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            move(t.fingerId, t.position, t.deltaPosition);
            break;
        case TouchPhase::Ended:
            release(t.fingerId, t.position, false);
            break;
        case TouchPhase::Canceled:
            release(t.fingerId, t.position, true);
            break;
        }
    }
    // A finger that vanished without an end (the input system was replaced) lets go of its widget.
    for (auto it = captures_.begin(); it != captures_.end();) {
        const bool present =
            std::any_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == it->first; });
        it = present ? std::next(it) : captures_.erase(it);
    }
}

void UiSystem::press(int pointerId, const Vector2& position)
{
    Capture capture;
    capture.pressPosition = position;
    // An open drop-down list takes the next touch: an item chooses, anywhere else closes it.
    const std::vector<Dropdown*> open = expandedDropdowns();
    if (!open.empty()) {
        for (Dropdown* d : open)
            d->touchList(position);
        // The entry is stored even though no widget gets it: isCaptured reports the finger, and
        // move and release ignore it, so the touch that closes a list cannot also click what lies
        // underneath.
        capture.consumed = true;
        captures_[pointerId] = capture;
        return;
    }
    GameObject* hit = raycast(position);
    capture.hit = hit;
    // The three may be different components: for a button inside a scrolling list, press and click
    // can find the button while drag finds the list.
    capture.press = handlerFor(hit, PointerDownKind);
    capture.click = handlerFor(hit, PointerClickKind);
    capture.drag = handlerFor(hit, DragKind);
    // Stored before the handler runs, so isCaptured is already true inside onPointerDown.
    captures_[pointerId] = capture;
    if (PointerHandler* h = asHandler(capture.press))
        h->onPointerDown(PointerEventData{pointerId, position, {}, position, hit, {}, false});
}

void UiSystem::move(int pointerId, const Vector2& position, const Vector2& delta)
{
    const auto it = captures_.find(pointerId);
    // A resting finger arrives here too, with a zero delta, and sends nothing.
    if (it == captures_.end() || it->second.consumed || delta == Vector2::zero())
        return;
    Capture& c = it->second;
    PointerHandler* drag = asHandler(c.drag);
    if (!drag)
        return;
    PointerEventData data{pointerId, position, delta, c.pressPosition, c.hit.get(), {}, c.dragging};
    // The distance is measured from the press point, not from the last move. With a threshold of
    // 10, three moves of 4 in one direction give 4, 8 and 12, so the drag starts at the third.
    if (!c.dragging && Vector2::distance(position, c.pressPosition) >= drag->dragThreshold()) {
        c.dragging = true;
        data.dragging = true;
        if (Component* begin = handlerFor(c.hit.get(), BeginDragKind); begin == c.drag.get())
            drag->onBeginDrag(data);
        // A drag taken by another widget (a list scrolled by a finger that went down on one of its buttons) lets go
        // of the pressed one, which then neither stays pressed nor clicks.
        if (c.press.get() != c.drag.get()) {
            if (PointerHandler* pressed = asHandler(c.press))
                pressed->onPointerUp(data);
            // With press cleared, release cannot send a second onPointerUp to the widget that was
            // just let go.
            c.press = nullptr;
            c.click = nullptr;
        }
    }
    // The move that starts the drag gets here as well, so onBeginDrag is followed at once by an
    // onDrag with the same data.
    if (c.dragging)
        drag->onDrag(data);
}

void UiSystem::release(int pointerId, const Vector2& position, bool canceled)
{
    const auto it = captures_.find(pointerId);
    if (it == captures_.end())
        return;
    // Copied and erased before any handler runs, so handlers already see the finger as free and
    // cannot disturb the data used below.
    const Capture c = it->second;
    captures_.erase(it);
    if (c.consumed)
        return;
    PointerEventData data{pointerId, position, {}, c.pressPosition, c.hit.get(), {}, c.dragging};
    if (PointerHandler* h = asHandler(c.press))
        h->onPointerUp(data);
    if (!canceled && c.click)
        if (handlerFor(raycast(position), PointerClickKind) == c.click.get())
            if (PointerHandler* h = asHandler(c.click))
                h->onPointerClick(data);
    if (c.dragging)
        if (PointerHandler* h = asHandler(c.drag); h && handlerFor(c.hit.get(), EndDragKind) == c.drag.get())
            h->onEndDrag(data);
}

void UiSystem::dispatchScroll()
{
    const Vector2 wheel = Input::mouseScrollDelta();
    if (wheel == Vector2::zero())
        return;
    const Vector2 at = Input::mousePosition();
    GameObject* hit = raycast(at);
    // The wheel has no capture: each event goes to whatever lies under the mouse now, with pointer
    // id -1 in place of a finger.
    if (auto* h = dynamic_cast<PointerHandler*>(handlerFor(hit, ScrollKind)))
        h->onScroll(PointerEventData{-1, at, {}, at, hit, wheel, false});
}

void UiSystem::draw(UiPainter& painter)
{
    // Repeated here because game code may have changed the tree since onFrameStart.
    LayoutGroup::rebuildAll();
    // Created after the layout pass and held to the end of the function, so it spans both the
    // canvases and the open lists.
    const RectTransform::Frozen frozen;
    for (Canvas* canvas : Canvas::drawingOrder()) {
        walk(*canvas->gameObject(), Rect(), false, [&](GameObject& o, const Rect& clip, bool clipped) {
            // The clip is pushed and popped around one object, not its subtree, because walk
            // already passes each object the intersection of all masks above it.
            if (clipped)
                painter.pushClip(clip);
            for (int i = 0; i < o.componentCount(); ++i)
                if (Graphic* g = GameObject::as<Graphic>(o.component(i)); g && g->isActiveAndEnabled())
                    g->draw(painter);
            if (clipped)
                painter.popClip();
        });
    }
    for (Dropdown* d : expandedDropdowns())
        d->drawList(painter);
}

} // namespace engine
