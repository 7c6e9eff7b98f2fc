/*
 * Creates, moves, turns, scales, lifts, copies and removes props, one held prop at a time.
 * PlacedProp is the held object and selectedPropID is the dictionary entry that the next placement
 * clones. Selecting comes first, then PlaceProp makes the copy; the drag methods change it and go
 * back through PlaceProp, which settles rotation, height and snapping. Move and size drags measure
 * from lastRaycastPos, so both store their new hit there.
 */
#include "editor/LevelEditor.h"

#include "maps/LevelEditorTools.h"
#include "maps/Prop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/terrain/Terrain.h"

#include <algorithm>
#include <cmath>

using namespace engine;
namespace Tools = LevelEditorTools;

void LevelEditor::SelectProp(int propID)
{
    selectedPropID = propID;
    ChangePropState(PropPlacementState::Selected);
    OnSelectedPropChanged.raise();
}

// Any state but Placed lets go of the held prop: its highlight goes off and the reference is
// cleared, but the object stays in the scene.
void LevelEditor::ChangePropState(PropPlacementState state)
{
    propState = state;
    if (state != PropPlacementState::Placed) {
        if (Prop* p = PlacedProp.get())
            p->Highlight(false);
        PlacedProp = nullptr;
    }
    OnPropStateChanged.raise();
}

// Clones the selected prop only when none is held; otherwise it settles the held one again. Unless
// a snap fixes it, the height is the ground plus currentLift: ground 12 and lift 1.5 give y 13.5.
void LevelEditor::PlaceProp(const Vector3& point)
{
    Terrain* t = terrain();
    if (!t || !editorResources)
        return;
    propState = PropPlacementState::Placed;
    if (!PlacedProp) {
        if (selectedPropID < 0 || static_cast<std::size_t>(selectedPropID) >= editorResources->propsDictionary.size())
            return;
        const GameObject* original = editorResources->propsDictionary[static_cast<std::size_t>(selectedPropID)].get();
        if (!original)
            return;
        GameObject* copy =
            GameObject::instantiate(*original, point, original->transform()->rotation(), Tools::PropsParent());
        PlacedProp = copy->getComponent<Prop>();
        if (!PlacedProp)
            return;
        PlacedProp->propID = selectedPropID;
    }
    Prop& prop = *PlacedProp;
    prop.Highlight(true);
    Transform* pt = prop.transform();
    const float h = t->sampleHeight(point);
    const float l = prop.currentLift;
    if (alignBySlope) {
        Tools::AlignByNormal(*t, pt, prop.frontSupport.get(), prop.rearSupport.get());
    } else {
        // Without y only the heading is left, so the prop stands upright. One facing straight up
        // or down has no heading and keeps its rotation.
        Vector3 forward = pt->forward();
        forward.y = 0.0f;
        if (forward.sqrMagnitude() > 1e-10f)
            pt->setRotation(Quaternion::lookRotation(forward.normalized(), Vector3::up()));
    }
    // A prop snapped in position keeps the height of the snap. Snapping runs again after the move
    // because the first call worked at the old position.
    float y = h + l;
    if (prop.DoSnapping() && prop.snapPosition)
        y = pt->position().y;
    pt->setPosition({point.x, y, point.z});
    prop.DoSnapping();
}

void LevelEditor::CatchProp(Prop* prop)
{
    PlacedProp = prop;
    prop->Highlight(true);
    selectedPropID = prop->propID;
    OnSelectedPropChanged.raise();
    propState = PropPlacementState::Placed;
    OnPropStateChanged.raise();
}

void LevelEditor::MoveProp()
{
    Prop* prop = PlacedProp.get();
    const Vector3 p = dragFinger(nullptr);
    Vector3 hit;
    if (!prop || p.sqrMagnitude() < 1e-10f || !terrainRay(p, hit, 100000.0f))
        return;
    // The prop moves by as much as the ground hit did, so it does not jump to the finger: a hit
    // going from x 10 to 12 takes a prop from x 50 to 52.
    PlaceProp(prop->transform()->position() + (hit - lastRaycastPos));
    lastRaycastPos = hit;
}

void LevelEditor::SizeProp()
{
    Prop* prop = PlacedProp.get();
    const Vector3 p = dragFinger(nullptr);
    Vector3 hit;
    if (!prop || p.sqrMagnitude() < 1e-10f || !terrainRay(p, hit))
        return;
    const Vector3 d = hit - lastRaycastPos;
    placedPropLookPos += Vector3(d.x, 0.0f, d.z);
    Transform* pt = prop->transform();
    const Vector3 look = placedPropLookPos - pt->position();
    if (look.sqrMagnitude() > 1e-10f)
        pt->setRotation(Quaternion::lookRotation(look, pt->up()));
    const float ratio =
        std::clamp(look.magnitude() / circleRadius / prop->circleDrawerSizeMultiplier, prop->minScale, prop->maxScale);
    // The scale moves in tenths of the default scale, halves to the even tenth.
    const float c = std::nearbyint(ratio / prop->defaultScale * 10.0f) / 10.0f;
    // With defaultScale 2 and ratio 2.5, 12.5 tenths round to 12, so c is 1.2 and the scale 2.4.
    // Listeners get c, not the scale.
    pt->setLocalScale(Vector3::one() * (prop->defaultScale * c));
    OnPlacedObjectScaleChanged.raise(c);
    lastRaycastPos = hit;
    PlaceProp(pt->position());
}

void LevelEditor::LiftProp()
{
    Prop* prop = PlacedProp.get();
    if (!prop || Input::touchCount() != 1)
        return;
    const Vector3 before = lastTouchPos;
    const Vector3 p = dragFinger(nullptr);
    const Vector3 d = p - before;
    // The whole drag length counts and y gives only the sign: a step of (3, 4) lifts by 5 times
    // liftSensevitity.
    prop->currentLift = std::clamp(prop->currentLift + (d.y >= 0.0f ? 1.0f : -1.0f) * d.magnitude() * liftSensevitity,
                                   prop->minLift, prop->maxLift);
    PlaceProp(prop->transform()->position());
}

void LevelEditor::ResetPropScale()
{
    if (Prop* prop = PlacedProp.get()) {
        prop->transform()->setLocalScale(Vector3::one() * prop->defaultScale);
        OnPlacedObjectScaleChanged.raise(1.0f);
    }
}

void LevelEditor::SetAlignBySlope(bool align)
{
    alignBySlope = align;
    if (Prop* prop = PlacedProp.get())
        PlaceProp(prop->transform()->position());
}

void LevelEditor::RemoveProp()
{
    Prop* prop = PlacedProp.get();
    if (!prop)
        return;
    prop->ResetSnapping();
    // Cleared before the object is destroyed, so ChangePropState finds no prop to unhighlight.
    // SelectProp leaves the state at Selected, hence the second state change.
    PlacedProp = nullptr;
    GameObject::destroyImmediate(prop->gameObject());
    SelectProp(-1);
    ChangePropState(PropPlacementState::NotSelected);
}

void LevelEditor::ApplyProp()
{
    if (Prop* prop = PlacedProp.get())
        prop->Highlight(false);
    ChangePropState(PropPlacementState::NotSelected);
    selectedPropID = -1;
    OnSelectedPropChanged.raise();
}

void LevelEditor::ResetSelectedProp()
{
    selectedPropID = -1;
    OnSelectedPropChanged.raise();
}

void LevelEditor::DuplicateProp()
{
    Prop* old = PlacedProp.get();
    if (!old)
        return;
    // The old prop's values are read now, because ApplyProp lets go of it and PlaceProp then fills
    // PlacedProp with the copy.
    const int kind = old->propID;
    const bool extra0 = old->extra0Enabled, extra1 = old->extra1Enabled;
    const float lift = old->currentLift;
    Transform* ot = old->transform();
    const Vector3 scale = ot->localScale();
    const Quaternion rotation = ot->rotation();
    const Vector3 target = ot->position() + ot->forward() * 20.0f;
    SnapPoint* free = old->ClosestFreeSnapPoint(target);
    const int index = free ? old->GetSuitableSnapPointID(*free) : -1;
    const Vector3 freeAt = free && free->transform ? free->transform->position() : Vector3::zero();
    ApplyProp();
    SelectProp(kind);
    PlaceProp(target);
    Prop* copy = PlacedProp.get();
    if (!copy)
        return;
    copy->Initialize();
    copy->currentLift = lift;
    copy->transform()->setLocalScale(scale);
    copy->transform()->setRotation(rotation);
    copy->ToggleExtra0(extra0);
    copy->ToggleExtra1(extra1);
    // Scale and rotation come first because they move the snap points. The copy then shifts by the
    // gap between the points: 30 against 27 on x moves it by 3.
    if (index >= 0 && static_cast<std::size_t>(index) < copy->snapPoints.size() &&
        copy->snapPoints[static_cast<std::size_t>(index)].transform)
        copy->transform()->setPosition(
            copy->transform()->position() +
            (freeAt - copy->snapPoints[static_cast<std::size_t>(index)].transform->position()));
    // Places the copy again because its lift was set after the first placement. The state change
    // then raises the event that PlaceProp does not.
    PlaceProp(copy->transform()->position());
    ChangePropState(PropPlacementState::Placed);
}
