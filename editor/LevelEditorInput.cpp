/*
 * Turns touches and on-screen buttons into camera motion, drag flags and edits, depending on the
 * current level creation step. DoInput sets flags such as movingStamp and drawingPath, and
 * DoCamera reads those two to leave the finger to the edit. OnTouchTap decides what a tap does and
 * hands the taps it has no use for to catchTap, which may switch the step to that of the prop or
 * mud stamp it finds. Drags are measured from lastTouchPos and lastRaycastPos, so
 * CatchLastRaycastPos has to run when a button goes down, before the first drag step.
 */
#include "editor/LevelEditor.h"

#include "maps/LevelEditorTools.h"
#include "maps/PlayerRoute.h"
#include "maps/Prop.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Projector.h"
#include "platform/terrain/Terrain.h"

using namespace engine;
namespace Tools = LevelEditorTools;

namespace {

constexpr const char* DragX = "Drag X";
constexpr const char* DragY = "Drag Y";
constexpr const char* Zoom = "Zoom";

// An axis that does not exist reads as 0, so DoCamera can add it without a check.
float axis(const char* name)
{
    return VirtualInput::axisExists(name) ? VirtualInput::getAxis(name) : 0.0f;
}

// The depth is 0, so the difference of two such points moves a handle only across the screen.
Vector3 screenOf(const Touch& t)
{
    return {t.position.x, t.position.y, 0.0f};
}

// The prop of a hit collider, on its object or the nearest ancestor.
Prop* propOf(const RaycastHit& hit)
{
    Transform* t = hit.collider ? hit.collider->transform() : nullptr;
    // The walk starts at the collider's own object and ends past the root; a hit without a
    // collider skips it.
    for (; t; t = t->parent())
        if (Prop* prop = t->gameObject()->getComponent<Prop>())
            return prop;
    return nullptr;
}

} // namespace

void LevelEditor::InitializeCamera()
{
    mainCamera = Camera::main();
    if (Terrain* t = terrain()) {
        // The terrain's position is its corner, so half the size is added: a corner at (0, 0, 0)
        // and a size of (1000, 200, 1000) give (500, 100, 500). DoCamera later replaces the height
        // with that of the ground.
        const Vector3 centre = t->getPosition() + t->terrainData()->size() * 0.5f;
        cameraTarget_TargetPos = centre;
        if (cameraTarget)
            cameraTarget->setPosition(centre);
    }
    // Current and target values are set together, so the camera does not glide in from older ones.
    camY = camYTarget = 45.0f;
    distance = distanceTarget = maxDistance;
}

void LevelEditor::DoCamera()
{
    // Only the input is skipped during these edits; the easing below still runs, so a motion
    // already begun comes to its end.
    if (!movingStamp && !drawingPath) {
        if (Input::touchCount() == 2) {
            camXTarget += axis(DragX) * rotateSensevitity;
            camYTarget -= axis(DragY) * rotateSensevitity;
            distanceTarget -= axis(Zoom) * zoomSensevitity;
        } else if (mainCamera) {
            // Panning grows with the distance, against the finger, so the ground follows it.
            const float k = moveSensevitity * distanceTarget / -50.0f;
            // The forward direction is flattened and normalised, so a steep pitch neither pushes
            // the target into the ground nor slows the pan. The pitch limit of 89 degrees keeps
            // the flat part from vanishing.
            Vector3 forward = mainCamera->transform()->forward();
            forward.y = 0.0f;
            cameraTarget_TargetPos += mainCamera->transform()->right() * (axis(DragX) * k);
            cameraTarget_TargetPos += forward.normalized() * (axis(DragY) * k);
        }
    }
    distanceTarget = std::clamp(distanceTarget, minDistance, maxDistance);
    // The step is the share of the remaining gap closed in this frame. At 0.02 s it is 0.1, so a
    // distance of 50 with a target of 40 becomes 49. The clamp keeps a frame longer than 0.2 s
    // from overshooting.
    const float step = math::clamp01(Time::frameTime() * 5.0f);
    distance += (distanceTarget - distance) * step;
    // The pitch stays short of straight down, where lookAt would have no clear up direction.
    camYTarget = std::clamp(camYTarget, 1.0f, 89.0f);
    if (!cameraTarget)
        return;
    // The height is sampled under the point's current place, not under the one it is heading for,
    // so it follows the ground passed on the way.
    if (Terrain* t = terrain())
        cameraTarget_TargetPos.y = t->sampleHeight(cameraTarget->position());
    const float follow = math::clamp01(Time::frameTime() * 8.0f);
    cameraTarget->setPosition(Vector3::lerp(cameraTarget->position(), cameraTarget_TargetPos, follow));
    camX += (camXTarget - camX) * follow;
    camY += (camYTarget - camY) * follow;
    if (mainCamera) {
        Transform* eye = mainCamera->transform();
        // The eye sits at the given distance from the target, turned by pitch and yaw. With camY
        // 45 and distance 100 it is about 71 units away both across the ground and in height.
        eye->setPosition(cameraTarget->position() + Quaternion::euler(camY, camX, 0.0f) * Vector3(0, 0, -distance));
        eye->lookAt(cameraTarget->position());
    }
}

// Pressing a button starts a drag by setting its flag and catching the finger's position;
// releasing it clears the flag. Removing and applying act on release.
void LevelEditor::DoInput()
{
    auto down = [](const char* b) { return VirtualInput::buttonExists(b) && VirtualInput::getButtonDown(b); };
    auto up = [](const char* b) { return VirtualInput::buttonExists(b) && VirtualInput::getButtonUp(b); };
    if (down(MoveStampButton)) {
        movingStamp = true;
        CatchLastRaycastPos();
    }
    if (up(MoveStampButton))
        movingStamp = false;
    if (down(SizeStampButton)) {
        sizingStamp = true;
        CatchLastRaycastPos();
        // This is a point on the stamp's rim. SizeStamp drags it and reads both size and rotation
        // from it, so sizing starts from the present size instead of jumping to the finger. A
        // stamp at (10, 0, 10) with up (0, 0, 1) and size 5 gives (10, 0, 15).
        if (stampProjector)
            stampLookPos = stampPosition + stampProjector->transform()->up() * stampProjector->orthographicSize;
    }
    if (up(SizeStampButton))
        sizingStamp = false;
    if (up(RemoveStampButton)) {
        ChangeStampState(StampState::NotPlaced);
        CancelModPreviewChanges();
    }
    if (up(RemovePathButton))
        RemovePath();
    if (down(MovePropButton)) {
        movingProp = true;
        CatchLastRaycastPos();
    }
    if (up(MovePropButton))
        movingProp = false;
    if (down(SizePropButton)) {
        sizingProp = true;
        // The prop's rim point takes in its scale and its own multiplier: circleRadius 1, scale 2
        // and multiplier 1.5 put it 3 units ahead of the prop.
        if (Prop* p = PlacedProp.get())
            placedPropLookPos = p->transform()->position() + p->transform()->forward() * circleRadius *
                                                                 p->transform()->localScale().x *
                                                                 p->circleDrawerSizeMultiplier;
        CatchLastRaycastPos();
    }
    if (up(SizePropButton))
        sizingProp = false;
    if (down(LiftPropButton)) {
        liftingProp = true;
        CatchLastRaycastPos();
    }
    if (up(LiftPropButton))
        liftingProp = false;
    if (up(ApplyCheckpointButton))
        ApplyCheckpoint();
    if (up(RemoveCheckpointButton))
        RemoveCheckpoint();
    if (down(MoveCheckpointButton)) {
        movingCheckpoint = true;
        CatchLastRaycastPos();
    }
    if (up(MoveCheckpointButton))
        movingCheckpoint = false;
    if (down(MoveMudStampButton)) {
        movingMudStamp = true;
        CatchLastRaycastPos();
    }
    if (up(MoveMudStampButton))
        movingMudStamp = false;
    if (down(SizeMudStampButton)) {
        sizingMudStamp = true;
        CatchLastRaycastPos();
        if (CustomVP::MudStamp* m = SelectedMudStamp())
            if (m->stampIndicator)
                mudStampLookPos = m->stampPosition + m->stampIndicator->transform()->forward() * m->stampSize;
    }
    if (up(SizeMudStampButton))
        sizingMudStamp = false;
    if (up(RemoveMudStampButton))
        RemoveMudStamp();
    if (up(ApplyMudStampButton))
        ApplyMudStamp();
    // Worked out anew on each call, so it drops as soon as the drag ends or the path leaves the
    // Drawing state.
    drawingPath = draggingScreen && levelCreationStep == LevelCreationStep::Modifying &&
                  terrainModType == TerrainModifyingType::Path && pathState == PathState::Drawing;
}

// Tests the ground collider alone, so props in front of the ground do not block the ray. On a miss
// hit keeps its old value, so callers must check the result. The parameter maxDistance hides the
// camera limit of the same name.
bool LevelEditor::terrainRay(const Vector3& screen, Vector3& hit, float maxDistance) const
{
    Collider* ground = terCollider();
    if (!ground || !mainCamera)
        return false;
    const Ray ray = mainCamera->screenPointToRay({screen.x, screen.y});
    RaycastHit h;
    if (!ground->raycast(ray.origin, ray.direction, h, maxDistance))
        return false;
    hit = h.point;
    return true;
}

// Sets the two anchors that the next drag step measures from. Without it the first step would
// include the jump from where the previous drag ended.
void LevelEditor::CatchLastRaycastPos()
{
    if (Input::touchCount() != 1)
        return;
    lastTouchPos = screenOf(Input::getTouch(0));
    Vector3 hit;
    if (terrainRay(lastTouchPos, hit))
        lastRaycastPos = hit;
}

// Moves the handle, if there is one, by the finger's screen motion since the last call: from (100,
// 200) to (110, 195) is (10, -5). A zero result means there is not exactly one finger, which
// MoveStamp and SizeStamp test for.
Vector3 LevelEditor::dragFinger(Transform* handle)
{
    if (Input::touchCount() != 1)
        return Vector3::zero();
    const Vector3 p = screenOf(Input::getTouch(0));
    if (handle)
        handle->setPosition(handle->position() + (p - lastTouchPos));
    lastTouchPos = p;
    return p;
}

void LevelEditor::OnTouchTap(const Vector3& screenPos, bool fingerMoved, bool doubleTap)
{
    if (!mainCamera)
        return;
    const Ray ray = mainCamera->screenPointToRay({screenPos.x, screenPos.y});
    RaycastHit anyHit;
    // This ray can hit any object, so props and waypoints can be put on top of others, while
    // stamps and mud use terrainRay and land on the ground.
    const bool anyRay = Physics::raycast(ray, anyHit, Physics::Infinity, Physics::AllLayers);
    Vector3 ground;
    switch (levelCreationStep) {
    case LevelCreationStep::Modifying:
        if (terrainModType == TerrainModifyingType::Stamp) {
            if (fingerMoved)
                return;
            if (stampState == StampState::NotPlaced && terrainRay(screenPos, ground)) {
                PlaceStamp(ground);
                return;
            }
            return catchTap(screenPos);
        }
        // This tap only arms the drawing; the points come from DrawPath while the finger drags.
        // The next call in the Drawing state ends the path, whether or not the finger moved.
        if (pathState == PathState::NotDrawn && !fingerMoved) {
            ChangePathState(PathState::Drawing);
            return;
        }
        if (pathState == PathState::Drawing) {
            // A path begins with its first point twice, so fewer than three positions means that
            // no further point was added and there is nothing to keep.
            if (pathPositions.size() < 3)
                RemovePath();
            else
                ChangePathState(PathState::FinishedDrawing);
            return;
        }
        return catchTap(screenPos);
    case LevelCreationStep::PlacingObjects:
        if (fingerMoved)
            return;
        if (propState == PropPlacementState::Selected && !PlacedProp && anyRay) {
            PlaceProp(anyHit.point);
            if (Prop* p = PlacedProp.get()) {
                p->ToggleExtra0(false);
                p->ToggleExtra1(false);
            }
            ChangePropState(PropPlacementState::Placed);
            return;
        }
        // Every hit along the ray is tried, so a prop can be picked even when another object is in
        // front of it.
        for (const RaycastHit& h :
             Physics::raycastAll(ray.origin, ray.direction, Physics::Infinity, Physics::AllLayers))
            if (Prop* p = propOf(h))
                return takeProp(p);
        return catchTap(screenPos);
    case LevelCreationStep::PlacingRoutes:
        if (routeCreationStep != RouteCreationStep::Selected)
            return catchTap(screenPos);
        if (fingerMoved || !anyRay)
            return;
        if (doubleTap) {
            AddRouteWaypoint(anyHit.point);
            return;
        }
        for (Transform* t = anyHit.collider ? anyHit.collider->transform() : nullptr; t; t = t->parent())
            if (auto* checkpoint = t->gameObject()->getComponent<PlayerRouteCheckpoint>()) {
                SelectCheckpoint(checkpoint->checkpointID);
                return;
            }
        return;
    case LevelCreationStep::AddingMud:
        if (fingerMoved)
            return;
        // The selected stamp is left out, so a tap on it goes on to the double tap check or to
        // catchTap.
        if (anyRay && anyHit.collider)
            for (std::size_t i = 0; i < mudStamps.size(); ++i)
                if (static_cast<int>(i) != selectedMudStampID && mudStamps[i].stampIndicator &&
                    anyHit.collider->transform()->isChildOf(mudStamps[i].stampIndicator->transform())) {
                    SelectMudStamp(static_cast<int>(i));
                    return;
                }
        if (doubleTap && terrainRay(screenPos, ground)) {
            AddMudStamp(ground);
            return;
        }
        return catchTap(screenPos);
    default:
        if (!fingerMoved)
            catchTap(screenPos);
        return;
    }
}

// Relies on the caller having checked mainCamera, as OnTouchTap does. All hits are searched for
// props before any is tested for mud, so a prop wins over a mud indicator wherever the two lie on
// the ray.
void LevelEditor::catchTap(const Vector3& screenPos)
{
    const Ray ray = mainCamera->screenPointToRay({screenPos.x, screenPos.y});
    const std::vector<RaycastHit> hits =
        Physics::raycastAll(ray.origin, ray.direction, Physics::Infinity, Physics::AllLayers);
    for (const RaycastHit& h : hits)
        if (Prop* p = propOf(h))
            return takeProp(p);
    for (const RaycastHit& h : hits)
        for (std::size_t i = 0; i < mudStamps.size(); ++i)
            if (h.collider && mudStamps[i].stampIndicator &&
                h.collider->transform()->isChildOf(mudStamps[i].stampIndicator->transform())) {
                ChangeLevelCreationStep(LevelCreationStep::AddingMud);
                SelectMudStamp(static_cast<int>(i));
                return;
            }
}

void LevelEditor::takeProp(Prop* prop)
{
    // A generated extra object becomes a placed prop, and the map no longer generates it.
    if (prop->transform()->parent() == Tools::ExtraObjectsParent()) {
        // The ID is stored before the tag that holds it is destroyed. Without the tag the object
        // can no longer be taken for a generated one.
        if (ExtraObject* tag = prop->gameObject()->getComponent<ExtraObject>()) {
            ignoredExtraObjectIDs.push_back(tag->ID);
            GameObject::destroyImmediate(tag);
        }
        prop->transform()->setParent(Tools::PropsParent(), true);
    }
    ChangeLevelCreationStep(LevelCreationStep::PlacingObjects);
    CatchProp(prop);
}
