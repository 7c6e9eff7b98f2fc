/*
 * Keeps the on-screen handles and the size circle in step with the objects being edited. World
 * anchors beside the stamp, prop, checkpoint or mud stamp are projected through the camera into
 * the handles' parent space. The size circle is shrunk where it would leave the screen, by finding
 * the screen border in that direction and casting it back onto the ground. Prop handles use the
 * circle's radius, so they move inwards with it.
 */
#include "editor/LevelEditorUI.h"

#include "editor/LevelEditor.h"
#include "maps/Prop.h"
#include "platform/core/Device.h"
#include "platform/core/GameObject.h"
#include "platform/core/Plane.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Projector.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/CircleDrawer.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

// Margin in pixels kept free along each screen edge, used by both the visibility test and the
// border search, so that a border point counts as on screen.
constexpr float kInset = 20.0f;
constexpr float kSlack = 0.01f;

// A vector on the ground plane, of unit length, or zero when nothing is left of it.
Vector3 flat(const Vector3& v)
{
    const Vector3 h(v.x, 0.0f, v.z);
    const float length = h.magnitude();
    return length > 1e-5f ? h / length : Vector3::zero();
}

// Vectors shorter than 1e-5 become zero instead of being divided by a length near zero.
Vector3 unit(const Vector3& v)
{
    const float length = v.magnitude();
    return length > 1e-5f ? v / length : Vector3::zero();
}

float screenWidth()
{
    return static_cast<float>(Device::screenWidth());
}

float screenHeight()
{
    return static_cast<float>(Device::screenHeight());
}

bool shown(const Ref<RectTransform>& handle)
{
    return handle && handle->gameObject()->activeInHierarchy();
}

} // namespace

// On a 1920 by 1080 screen, x from 20 to 1900 and y from 20 to 1060 pass, limits included.
bool LevelEditorUI::PosWithinScreen(const Vector3& screenPos)
{
    return screenPos.x >= kInset && screenPos.x <= screenWidth() - kInset && screenPos.y >= kInset &&
           screenPos.y <= screenHeight() - kInset;
}

// Measured to the real screen edges, without the inset. The result is negative for a point outside
// the screen and is capped at 10000.
float LevelEditorUI::GetMinEdgeDistance(const Vector3& pos)
{
    return std::min({pos.x, screenWidth() - pos.x, pos.y, screenHeight() - pos.y, 10000.0f});
}

// Treats both lines as endless: the intersection may lie behind linePoint1 or beyond either
// vector. On failure the intersection is set to zero.
bool LevelEditorUI::LineLineIntersection(Vector3& intersection, const Vector3& linePoint1, const Vector3& lineVec1,
                                         const Vector3& linePoint2, const Vector3& lineVec2)
{
    const Vector3 w = linePoint2 - linePoint1;
    const Vector3 n = Vector3::cross(lineVec1, lineVec2);
    const float n2 = Vector3::dot(n, n);
    // The first test requires the lines to share a plane, the second rejects parallel ones, whose
    // cross product is near zero and would spoil the division by n2.
    if (std::abs(Vector3::dot(w, n)) < 0.0001f && n2 > 0.0001f) {
        // s is the position along lineVec1. From (0, 0) along (10, 0), against a line through (4,
        // -5) along (0, 10), n is (0, 0, 100) and s is 4000 / 10000 = 0.4, giving (4, 0).
        const float s = Vector3::dot(Vector3::cross(w, lineVec2), n) / n2;
        intersection = linePoint1 + lineVec1 * s;
        return true;
    }
    intersection = Vector3::zero();
    return false;
}

// Expects an origin inside the inset area, so that the edges picked by the sign of dir lie ahead
// of it. Returns zero when no edge is hit, which callers must test for.
Vector3 LevelEditorUI::ProjectVectorOnScreenBorders(const Vector3& origin, const Vector3& dir)
{
    const float w = screenWidth(), h = screenHeight();
    const Vector3 from(origin.x, origin.y, 0.0f);
    const Vector3 along(dir.x * 10000.0f, dir.y * 10000.0f, 0.0f);
    const struct
    {
        bool tried;
        Vector3 point, edge;
    } edges[] = {{dir.y < 0, {kInset, kInset, 0}, {w, 0, 0}},
                 {dir.x < 0, {kInset, kInset, 0}, {0, h, 0}},
                 {dir.y > 0, {kInset, h - kInset, 0}, {w, 0, 0}},
                 {dir.x > 0, {w - kInset, kInset, 0}, {0, h, 0}}};
    // A diagonal direction tries two edges, and the bounds test rejects a hit beyond a corner. At
    // 1920 by 1080, from (960, 540) along (0.6, 0.8), the top edge is met at (1350, 1060), which
    // lies within bounds and is returned.
    for (const auto& edge : edges) {
        Vector3 hit;
        // A point on an edge may land a rounding error outside it.
        if (edge.tried && LineLineIntersection(hit, from, along, edge.point, edge.edge) &&
            hit.x >= kInset - kSlack && hit.x <= w - kInset + kSlack && hit.y >= kInset - kSlack &&
            hit.y <= h - kInset + kSlack)
            return hit;
    }
    return Vector3::zero();
}

// A held handle is skipped because the finger is moving it; placing it here as well would pull it
// back to its anchor.
void LevelEditorUI::placeHandle(const Ref<RectTransform>& handle, const Vector3& anchor, bool held)
{
    if (!shown(handle) || held || !mainCamera)
        return;
    const Vector3 screen = mainCamera->worldToScreenPoint(anchor);
    // A point behind the camera has no usable screen position, so the handle stays where it was.
    if (screen.z <= 0.0f)
        return;
    Transform* t = handle->transform();
    // The parent has to be up to date before its transform converts the screen point into local
    // coordinates.
    if (RectTransform* parent = handle->parentRect())
        parent->syncToRoot();
    const Vector3 local = t->parent() ? t->parent()->inverseTransformPoint({screen.x, screen.y, 0.0f})
                                      : Vector3(screen.x, screen.y, 0.0f);
    handle->setLocalPosition({local.x, local.y, 0.0f});
}

void LevelEditorUI::placeText(const Ref<Text>& text, const Vector3& anchor)
{
    if (!text)
        return;
    placeHandle(Ref<RectTransform>(text->gameObject()->getComponent<RectTransform>()), anchor, false);
}

void LevelEditorUI::PlaceHandles()
{
    if (!mainCamera)
        mainCamera = Camera::main();
    LevelEditor& e = editor();
    if (Projector* projector = e.stampProjector.get()) {
        // The size and remove handles sit on opposite edges of the projection. With up at (0, 0,
        // 1) and an orthographic size of 35, they are 35 units either side of the stamp along z.
        const Vector3 u = projector->transform()->up() * projector->orthographicSize;
        placeHandle(moveStampButton, e.stampPosition, e.movingStamp);
        placeHandle(sizeStampButton, e.stampPosition + u, e.sizingStamp);
        placeHandle(removeStampButton, e.stampPosition - u, false);
    }
    placeHandle(removePathButton, e.lastPathPoint, false);
    const float r = circleDrawer ? circleDrawer->radius : currentCircleDrawerRadius;
    if (Prop* prop = e.PlacedProp.get()) {
        const Transform* t = prop->transform();
        const Vector3 p = t->position();
        // Directions are flattened so that a tilted prop keeps its handles level with its
        // position. An axis pointing straight up flattens to zero, which puts its handle on the
        // centre.
        placeHandle(movePropButton, p + flat(t->right()) * r, e.movingProp);
        placeHandle(sizePropButton, p + flat(t->forward()) * r, e.sizingProp);
        placeHandle(removePropButton, p - flat(t->forward()) * r, false);
        placeHandle(liftPropButton, p - flat(t->right()) * r, e.liftingProp);
        placeText(scaleValueText, p);
    }
    if (Transform* checkpoint = e.SelectedCheckpoint()) {
        const Vector3 p = checkpoint->position();
        // The distance of 20 matches the checkpoint radius in UpdateSizeCircle; change them
        // together to keep the handles on the circle.
        placeHandle(moveCheckpointButton, p + flat(checkpoint->right()) * 20.0f, e.movingCheckpoint);
        placeHandle(removeCheckpointButton, p - flat(checkpoint->right()) * 20.0f, false);
        placeHandle(applyCheckpointButton, p + flat(checkpoint->forward()) * 20.0f, false);
    }
    // The indicator supplies only the directions, while centre and distance come from the stamp's
    // own data.
    if (CustomVP::MudStamp* mud = e.SelectedMudStamp(); mud && mud->stampIndicator) {
        const Transform* indicator = mud->stampIndicator->transform();
        const Vector3 p = mud->stampPosition;
        const float s = mud->stampSize;
        placeHandle(moveMudStampButton, p + flat(indicator->right()) * s, e.movingMudStamp);
        placeHandle(sizeMudStampButton, p + flat(indicator->forward()) * s, e.sizingMudStamp);
        placeHandle(removeMudStampButton, p + flat(-indicator->right()) * s, false);
        placeHandle(applyMudStampButton, p + flat(-indicator->forward()) * s, false);
    }
}

void LevelEditorUI::UpdateSizeCircle()
{
    CircleDrawer* drawer = circleDrawer.get();
    if (!drawer || !drawer->gameObject()->activeInHierarchy() || !mainCamera)
        return;
    LevelEditor& e = editor();
    // Starts from the base radius and not from the drawer's last one, so shrinking does not build
    // up from call to call. A base of 10, a scale of 1.5 and a multiplier of 2 give 30.
    float b = currentCircleDrawerRadius;
    const Transform* target = nullptr;
    if (e.levelCreationStep == LevelCreationStep::PlacingObjects && e.PlacedProp) {
        target = e.PlacedProp->transform();
        b *= target->localScale().x * e.PlacedProp->circleDrawerSizeMultiplier;
    } else if (e.levelCreationStep == LevelCreationStep::PlacingRoutes && e.SelectedCheckpoint()) {
        target = e.SelectedCheckpoint();
        b = 20.0f;
    }
    if (!target)
        return;
    const Vector3 position = target->position();
    drawer->transform()->setPosition(position);

    const Vector3 centre = mainCamera->worldToScreenPoint(position);
    const Vector3 ways[] = {target->forward(), -target->forward(), target->right(), -target->right()};
    directions.clear();
    for (const Vector3& way : ways) {
        const Vector3 edge = mainCamera->worldToScreenPoint(position + way * b);
        // The screen direction is taken from a point one unit away, since the circle's far edge
        // may lie behind the camera and project to a misleading place.
        if (!PosWithinScreen(edge))
            directions.push_back(unit(mainCamera->worldToScreenPoint(position + flat(way)) - centre));
    }
    // The border search needs a centre inside the inset area. Otherwise the circle keeps its
    // previous radius, though it has already been moved.
    if (!PosWithinScreen(centre))
        return;
    const Plane ground(Vector3::up(), position);
    for (const Vector3& d : directions) {
        const Vector3 border = ProjectVectorOnScreenBorders(centre, d);
        float enter = 0.0f;
        if (border == Vector3::zero() || !ground.raycast(mainCamera->screenPointToRay({border.x, border.y}), enter))
            continue;
        const Vector3 meeting = mainCamera->screenPointToRay({border.x, border.y}).getPoint(enter);
        // The nearest border wins: a radius of 30 with borders met 18 and 25 units away becomes
        // 18.
        b = std::min(b, Vector3::distance(meeting, position));
    }
    // The minimum is applied last, so it holds even where the circle then reaches past the border.
    drawer->radius = std::max(b, circleDrawerMinRadius);
}
