/*
 * Builds three suspension rigs bone by bone: a long-armed front, a trailing-arm rear with one
 * solid axle, and a second front with shorter arms. A builder starts its component with startRig,
 * finds the wheels' rest centres, then hangs bones and drawn parts on a frame and stores them in
 * the component's fields. Wheels are added in a last loop, because addWheel needs the knuckle or
 * axle bone made before it. Slot 0 is the left wheel and slot 1 the right. Points from the spec
 * are used as world positions unchanged, so the vehicle must stand unturned at the origin while it
 * is built.
 */
#include "content/IndependentRigs.h"

#include "content/RigParts.h"
#include "content/VehicleBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/PrimitiveMeshes.h"
#include "vehicle/physics/WheelComponent.h"
#include "vehicle/suspension/FordAFrontSuspension.h"
#include "vehicle/suspension/TrophyFrontSuspension.h"
#include "vehicle/suspension/TrophyRearSuspension.h"

#include <string>

using namespace engine;
using namespace RigParts;

namespace {

// A wheel's centre with the suspension hanging its whole travel below the mount: a mount at y 0
// with travel 0.3 gives y -0.3. The slot must exist in rigSpec.wheels, and the number found there
// must be a valid index into spec.mounts; neither is checked.
Vector3 restCentre(const VehicleSpec& spec, const RigSpec& rigSpec, size_t slot)
{
    return spec.mounts[static_cast<size_t>(rigSpec.wheels[slot])] - Vector3(0.0f, spec.travel, 0.0f);
}

} // namespace

namespace IndependentRigs {

// Two level wishbones a side hold a knuckle between them. The frame, both arms and the knuckle are
// separate branches, tied by marker bones at the joints, so a joint moved here has to move for the
// arm, the knuckle and the marker alike.
Suspension& trophyFront(GameObject& object, const VehicleSpec& spec, const RigSpec& rigSpec)
{
    auto& rig = startRig<TrophyFrontSuspension>(object, spec, rigSpec, Side::Front);
    Transform* root = object.transform();
    const Vector3 centres[] = {restCentre(spec, rigSpec, 0), restCentre(spec, rigSpec, 1)};
    const Vector3 middle = (centres[0] + centres[1]) * 0.5f;
    // Puts the joints 0.06 inboard of the tyre's inner face: a 0.3 wide wheel gives 0.21 from its
    // centre.
    const float inset = spec.wheelWidth * 0.5f + 0.06f;
    // Long arms: the upper link is 1.95 times the knuckle's height, level at rest like the lower one.
    const float knuckleTall = 0.28f;
    const float upperArm = 1.95f * knuckleTall;
    // The arms come to 0.546 and 0.626. The outer joints stand in one vertical line, so the lower
    // arm's pivot lies 0.08 further inboard than the upper one's.
    const float lowerArm = upperArm + 0.08f;
    Transform* frame = upFrame(root, "Armature", middle);
    Transform* rackAnchor = bone(frame, "RackAnchor", middle + Vector3(0.0f, -0.05f, -0.25f));
    rig.SteeringRack = child(rackAnchor, "SteeringRack");
    mesh(rig.SteeringRack.get(), PrimitiveMeshes::cube({0.6f, 0.07f, 0.07f}), Dark);

    TrophyFrontWheel* sides[] = {&rig.FLWheel, &rig.FRWheel};
    Transform* knuckles[2] = {};
    for (int s = 0; s < 2; ++s) {
        TrophyFrontWheel& w = *sides[s];
        const std::string n = s == 0 ? "L" : "R";
        // Sign of x towards the car's middle. The left wheel is at the smaller x, so its inboard
        // offsets are positive; wheels listed right to left would send the arms outwards.
        const float in = s == 0 ? 1.0f : -1.0f;
        const Vector3 out = s == 0 ? Vector3::left() : Vector3::right();
        const Vector3 c = centres[s];
        const Vector3 lowerJoint = c + Vector3(in * inset, -0.12f, 0.0f);
        // The joints end up 0.12 below and 0.16 above the wheel's centre.
        const Vector3 upperJoint = lowerJoint + Vector3(0.0f, knuckleTall, 0.0f);
        Transform* anchor = upFrame(frame, "FrameAnchor" + n, lowerJoint);
        w.FrameBone = child(anchor, "FrameBone" + n);
        Transform* lowerMount =
            bone(w.FrameBone.get(), "LowerMount" + n, lowerJoint + Vector3(in * lowerArm, 0.0f, 0.0f), out);
        w.LowerWishbone = bone(lowerMount, "LowerWishbone" + n, lowerMount->position(), out);
        // The bone's z points outwards from the pivot, so a box as long as the arm, shifted by
        // half that length, reaches exactly from the pivot to the joint.
        mesh(w.LowerWishbone.get(), PrimitiveMeshes::cube({0.34f, 0.035f, lowerArm}), Red,
             {0.0f, 0.0f, lowerArm * 0.5f});
        // Rides on the lower arm and so marks where the arm carries the knuckle's foot, while the
        // knuckle itself hangs from FrameBone.
        w.KnucklePos = bone(w.LowerWishbone.get(), "KnucklePos" + n, lowerJoint);
        Transform* upperMount =
            bone(w.FrameBone.get(), "UpperMount" + n, upperJoint + Vector3(in * upperArm, 0.0f, 0.0f), out);
        w.UpperWishbone = bone(upperMount, "UpperWishbone" + n, upperMount->position(), out);
        mesh(w.UpperWishbone.get(), PrimitiveMeshes::cube({0.26f, 0.03f, upperArm}), Red,
             {0.0f, 0.0f, upperArm * 0.5f});
        w.Dummy = child(w.FrameBone.get(), "Dummy" + n);
        w.Knuckle = upFrame(w.FrameBone.get(), "Knuckle" + n, lowerJoint);
        knuckles[s] = w.Knuckle.get();
        mesh(w.Knuckle.get(), PrimitiveMeshes::cube({0.06f, 0.08f, knuckleTall}), Chrome,
             {0.0f, 0.0f, knuckleTall * 0.5f});
        w.UpperWishboneTarget = bone(w.Knuckle.get(), "UpperWishboneTarget" + n, upperJoint);
        w.BrakeDisk = bone(w.Knuckle.get(), "BrakeDisk" + n, c + Vector3(in * (inset - 0.05f), 0.0f, 0.0f));
        disk(w.BrakeDisk.get(), spec.wheelRadius * 0.45f, 0, Steel);
        w.TieRodEndBone = bone(w.Knuckle.get(), "TieRodEnd" + n, lowerJoint + Vector3(0.0f, 0.08f, -0.2f));
        // The rack is 0.6 wide, so 0.3 either way is its end: x -0.3 on the left, 0.3 on the
        // right. As a child of the rack, the rod's start slides with it.
        w.TieRodStartBone =
            bone(rig.SteeringRack.get(), "TieRodStart" + n, middle + Vector3(-in * 0.3f, -0.05f, -0.25f));
        rodTo(w.TieRodStartBone.get(), *w.TieRodEndBone, 0.02f, Steel);
        Transform* perchAnchor =
            upFrame(w.FrameBone.get(), "PerchAnchor" + n, upperJoint + Vector3(in * 0.28f, 0.4f, 0.0f));
        w.PerchBone = child(perchAnchor, "Perch" + n);
        // The top stays on the perch and the foot rides on the lower arm, 0.2 in from the joint,
        // so the arm's swing changes the shock's length.
        const Shock shock = addShock(w.PerchBone.get(), w.LowerWishbone.get(), perchAnchor->position(),
                                     lowerJoint + Vector3(in * 0.2f, 0.03f, 0.0f), n);
        fitShock(w, shock);
    }
    for (int s = 0; s < 2; ++s)
        sides[s]->WheelColliderHolder =
            addWheel(rig, spec, rigSpec.wheels[static_cast<size_t>(s)], static_cast<size_t>(s), knuckles[s])
                .colliderHolder;
    return rig;
}

// The order of the steps matters: the Dummy bones and the axle come first, since the second loop
// hangs the steering mounts, arm targets and track bar ends on them.
Suspension& trophyRear(GameObject& object, const VehicleSpec& spec, const RigSpec& rigSpec)
{
    auto& rig = startRig<TrophyRearSuspension>(object, spec, rigSpec, Side::Rear);
    Transform* root = object.transform();
    // The rig's up runs back along the trailing arms, so an arm at rest points along it.
    root->setLocalRotation(Quaternion::euler(-90.0f, 0.0f, 0.0f));
    const Vector3 centres[] = {restCentre(spec, rigSpec, 0), restCentre(spec, rigSpec, 1)};
    const Vector3 middle = (centres[0] + centres[1]) * 0.5f;
    const float track = centres[1].x - centres[0].x;
    const float inset = spec.wheelWidth * 0.5f + 0.06f;
    // Shared with the suspension class. The pivot's place and the drawn arm's length both use it,
    // so the arm ends at TrailingArmTarget at rest.
    const float reach = TrophyRearSuspension::ArmReach;
    Transform* frame = upFrame(root, "Armature", middle);

    RearTrophyWheel* sides[] = {&rig.RLWheel, &rig.RRWheel};
    for (int s = 0; s < 2; ++s) {
        RearTrophyWheel& w = *sides[s];
        const std::string n = s == 0 ? "L" : "R";
        w.Dummy = child(frame, "Dummy" + n);
        w.Dummy->setPosition(centres[s]);
        w.Helper = child(frame, "Helper" + n);
        w.Helper->setPosition(centres[s]);
    }
    rig.RearAxleDummy = child(frame, "RearAxleDummy");
    rig.RearAxleDummy->setPosition(centres[0]);
    // Turns z to the right from the left wheel's centre. A rod of length track then ends at the
    // right wheel, and half of track puts the sphere in the middle: 0.85 along for a track of 1.7.
    rig.RearAxleDummy->setRotation(Quaternion::lookRotation(Vector3::right(), Vector3::up()));
    rod(rig.RearAxleDummy.get(), track, 0.065f, Dark);
    mesh(rig.RearAxleDummy.get(), PrimitiveMeshes::sphere(0.17f, 12), Dark, {0.0f, 0.0f, track * 0.5f});
    rig.RearAxleLeft = bone(rig.RearAxleDummy.get(), "RearAxleLeft", centres[0]);
    rig.RearAxleRight = bone(rig.RearAxleDummy.get(), "RearAxleRight", centres[1]);

    Transform* carriers[2] = {};
    for (int s = 0; s < 2; ++s) {
        RearTrophyWheel& w = *sides[s];
        const std::string n = s == 0 ? "L" : "R";
        const float in = s == 0 ? 1.0f : -1.0f;
        const Vector3 c = centres[s];
        Transform* mount = bone(w.Dummy.get(), "SteeringMount" + n, c);
        w.SteeringAxle = bone(mount, "SteeringAxle" + n, c);
        carriers[s] = w.SteeringAxle.get();
        w.BrakeDisk = bone(w.SteeringAxle.get(), "BrakeDisk" + n, c + Vector3(in * inset, 0.0f, 0.0f));
        disk(w.BrakeDisk.get(), spec.wheelRadius * 0.45f, 0, Steel);
        // A long trailing arm from a pivot ahead of the axle back to the hub.
        const Vector3 pivot = c + Vector3(in * 0.35f, 0.1f, reach);
        Transform* armAnchor = bone(frame, "TrailingArmAnchor" + n, pivot);
        w.TrailingArmMount = child(armAnchor, "TrailingArmMount" + n);
        w.TrailingArm = bone(w.TrailingArmMount.get(), "TrailingArm" + n, pivot, Vector3::back());
        w.TrailingArmTarget = bone(w.Dummy.get(), "TrailingArmTarget" + n, c + Vector3(in * 0.35f, 0.1f, 0.0f));
        mesh(w.TrailingArm.get(), PrimitiveMeshes::cube({0.08f, 0.14f, reach}), Red, {0.0f, 0.0f, reach * 0.5f});
        w.TrackBarStartBone = bone(frame, "TrackBarStart" + n, c + Vector3(in * 0.55f, 0.25f, -0.15f));
        w.TrackBarEndBone = bone(rig.RearAxleDummy.get(), "TrackBarEnd" + n, c + Vector3(in * 0.15f, 0.0f, -0.15f));
        // Drawn from the axle's end up to the frame, the reverse of the tie rods, which run from
        // start to end.
        rodTo(w.TrackBarEndBone.get(), *w.TrackBarStartBone, 0.022f, Steel);
        Transform* shockAnchor = upFrame(frame, "ShockAnchor" + n, c + Vector3(in * 0.4f, 0.5f, 0.15f));
        const Shock shock = addShock(shockAnchor, w.TrailingArm.get(), shockAnchor->position(),
                                     c + Vector3(in * 0.35f, 0.12f, 0.15f), n);
        // ShockAnchor already stands at the shock's top, so the upper part needs no offset of its
        // own.
        shock.ups->setLocalPosition({});
        fitShock(w, shock);
    }
    rig.DriveshaftTarget = bone(rig.RearAxleDummy.get(), "DriveshaftTarget", middle + Vector3(0.0f, 0.0f, 0.2f));
    rig.DriveshaftStart = bone(frame, "DriveshaftStart", middle + Vector3(0.0f, 0.2f, 1.5f), Vector3::back());
    rig.Driveshaft = child(rig.DriveshaftStart.get(), "Driveshaft");
    // The start is fixed to the frame and the target rides on the axle, so the shaft has to follow
    // the axle's movement.
    rodTo(rig.Driveshaft.get(), *rig.DriveshaftTarget, 0.04f, Steel);

    for (int s = 0; s < 2; ++s) {
        sides[s]->WheelColliderHolder =
            addWheel(rig, spec, rigSpec.wheels[static_cast<size_t>(s)], static_cast<size_t>(s), carriers[s])
                .colliderHolder;
        // Each ray origin hangs at rest in a mount of its own, so the arms' swing moves it from there.
        Transform* origin = rig.Raycasters[static_cast<size_t>(s)].get();
        // The mount is made at the origin's own position and the reparenting keeps the world
        // place, which leaves the origin with a zero local position at rest.
        Transform* originMount = bone(root, "RaycasterMount" + std::to_string(s), origin->position());
        origin->setParent(originMount, true);
    }
    // Keep this last: the bones, wheels and ray mounts must all be in their rest places by now.
    rig.TakeRestPose();
    return rig;
}

} // namespace IndependentRigs

namespace IndependentRigs {

// The knuckles hang from a frame of their own beside the one for the arms, and the steering
// differs by side: only the left knuckle is linked to the rack.
Suspension& fordAFront(GameObject& object, const VehicleSpec& spec, const RigSpec& rigSpec)
{
    auto& rig = startRig<FordAFrontSuspension>(object, spec, rigSpec, Side::Front);
    Transform* root = object.transform();
    const Vector3 centres[] = {restCentre(spec, rigSpec, 0), restCentre(spec, rigSpec, 1)};
    const Vector3 middle = (centres[0] + centres[1]) * 0.5f;
    const float inset = spec.wheelWidth * 0.5f + 0.05f;
    Transform* frame = bone(root, "Frame", middle);
    Transform* upright = upFrame(root, "KnuckleFrame", middle);
    // The drag link from the steering box runs along the car and pushes the left knuckle's arm.
    Transform* rackAnchor = bone(frame, "RackAnchor", middle + Vector3(-0.35f, 0.25f, -0.6f));
    rig.SteeringRack = child(rackAnchor, "SteeringRack");
    mesh(rig.SteeringRack.get(), PrimitiveMeshes::cube({0.06f, 0.12f, 0.1f}), Dark);
    FordAFrontWheel* sides[] = {&rig.FLWheel, &rig.FRWheel};
    Transform* knuckles[2] = {};
    for (int s = 0; s < 2; ++s) {
        FordAFrontWheel& w = *sides[s];
        const std::string n = s == 0 ? "L" : "R";
        const float in = s == 0 ? 1.0f : -1.0f;
        const Vector3 c = centres[s];
        const Vector3 joint = c + Vector3(in * inset, -0.08f, 0.0f);
        const Vector3 pivot = joint + Vector3(in * 0.5f, 0.0f, 0.0f);
        w.LowerArmStart = bone(frame, "LowerArmStart" + n, pivot, s == 0 ? Vector3::left() : Vector3::right());
        // The 0.5 length matches the pivot's distance from the joint and 0.25 is its half; change
        // all three together or the arm misses the joint.
        mesh(w.LowerArmStart.get(), PrimitiveMeshes::cube({0.05f, 0.05f, 0.5f}), Chrome, {0.0f, 0.0f, 0.25f});
        w.KnucklePos = bone(w.LowerArmStart.get(), "KnucklePos" + n, joint);
        Transform* endAnchor = bone(w.LowerArmStart.get(), "LowerArmEndAnchor" + n, joint);
        w.LowerArmEnd = child(endAnchor, "LowerArmEnd" + n);
        w.Dummy = child(frame, "Dummy" + n);
        w.Dummy->setPosition(joint);
        w.Knuckle = upFrame(upright, "Knuckle" + n, joint);
        knuckles[s] = w.Knuckle.get();
        mesh(w.Knuckle.get(), PrimitiveMeshes::cube({0.05f, 0.06f, 0.26f}), Chrome, {0.0f, 0.0f, 0.13f});
        w.BrakeDisk =
            bone(w.Knuckle.get(), "BrakeDisk" + n, c + Vector3(in * (inset - 0.04f), 0.0f, 0.0f), Vector3::right());
        disk(w.BrakeDisk.get(), spec.wheelRadius * 0.5f, 2, Chrome);
        // At the top of the 0.26 tall knuckle. The arm's inner end is 0.3 above the joint, so the
        // arm rises 0.04 towards the frame.
        w.UpperArmEnd = bone(w.Knuckle.get(), "UpperArmEnd" + n, joint + Vector3(0.0f, 0.26f, 0.0f));
        w.UpperArmStart = bone(frame, "UpperArmStart" + n, joint + Vector3(in * 0.42f, 0.3f, 0.0f));
        rodTo(w.UpperArmStart.get(), *w.UpperArmEnd, 0.025f, Chrome);
        w.TieRodEndBone = bone(w.Knuckle.get(), "TieRodEnd" + n, joint + Vector3(in * 0.05f, 0.05f, -0.18f));
        // The left rod starts at the rack. The right one starts on the frame at the car's middle,
        // at the height and depth of its knuckle end (-0.08 + 0.05 = -0.03, and -0.18), so it lies
        // level straight across.
        w.TieRodStartBone = bone(s == 0 ? rig.SteeringRack.get() : frame, "TieRodStart" + n,
                                 s == 0 ? rackAnchor->position() : middle + Vector3(0.0f, -0.03f, -0.18f));
        rodTo(w.TieRodStartBone.get(), *w.TieRodEndBone, 0.02f, Chrome);
        // The foot sits 0.2 in from the joint on the 0.5 arm, so it moves about three fifths as
        // far as the joint does.
        const Shock shock = addShock(frame, w.LowerArmStart.get(), joint + Vector3(in * 0.25f, 0.45f, 0.05f),
                                     joint + Vector3(in * 0.2f, 0.02f, 0.05f), n);
        fitShock(w, shock);
    }
    for (int s = 0; s < 2; ++s)
        sides[s]->WheelColliderHolder =
            addWheel(rig, spec, rigSpec.wheels[static_cast<size_t>(s)], static_cast<size_t>(s), knuckles[s])
                .colliderHolder;
    return rig;
}

} // namespace IndependentRigs
