/*
 * Builds a driven double wishbone front suspension as a tree of bones with simple meshes, in its
 * resting pose, and stores the bones in the suspension's fields. Positions are worked out from the
 * two wheel mounts, the travel and the wheel width. The frame and steering rack come first, then
 * both sides in one mirrored loop, then the parts in the middle, and finally the wheels, which
 * need the finished knuckles. What hangs under a bone moves with it, so the choice of parent
 * decides which parts steer, pitch or stay with the frame.
 */
#include "content/IndependentRigs.h"

#include "content/RigParts.h"
#include "content/VehicleBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/PrimitiveMeshes.h"
#include "vehicle/physics/WheelComponent.h"
#include "vehicle/suspension/IndependentFrontSuspension.h"

#include <string>

using namespace engine;
using namespace RigParts;

namespace IndependentRigs {

Suspension& doubleWishbone(GameObject& object, const VehicleSpec& spec, const RigSpec& rigSpec)
{
    auto& rig = startRig<IndependentFrontSuspension>(object, spec, rigSpec, Side::Front);
    // A four-by-four: the front drivetrain is fitted and drives.
    rig.Controls.AWD.IntValue = 1;
    Transform* root = object.transform();
    // The wheel centres are taken a full travel below the mounts: with a travel of 0.2 m the rig
    // is built with its wheels 0.2 m lower.
    const Vector3 drop(0.0f, spec.travel, 0.0f);
    // The order matters: the first wheel is built as the left side and the second as the right.
    const Vector3 centres[] = {spec.mounts[static_cast<size_t>(rigSpec.wheels[0])] - drop,
                               spec.mounts[static_cast<size_t>(rigSpec.wheels[1])] - drop};
    const Vector3 middle = (centres[0] + centres[1]) * 0.5f;
    // Distance from the wheel centre inwards to the ball joints, which keeps them 0.06 m clear of
    // the wheel's inner face. A wheel 0.3 m wide gives 0.21.
    const float inset = spec.wheelWidth * 0.5f + 0.06f;
    // The lower ball joint sits under the wheel centre; the upper link is 0.32 m long and level at rest.
    const float knuckleHeight = 0.12f;
    const float knuckleTall = 0.3f;
    // Longer than the 0.32 m upper arm. With both level at rest, the shorter one pulls the top of
    // the knuckle inwards faster as the wheel rises, so the wheel leans in.
    const float lowerArm = 0.42f;

    // Carries the differential, the inner shafts and the driveshaft. The outer shaft bones hang on
    // the knuckles instead, because they have to follow the wheels.
    GameObject* drivetrain = GameObject::create("FrontDrivetrain", root);
    rig.FrontDrivetrain = drivetrain;
    Transform* frame = upFrame(root, "Armature", middle);
    Transform* rackAnchor = bone(frame, "RackAnchor", middle + Vector3(0.0f, 0.02f, -0.25f), Vector3::right());
    rig.SteeringRack = child(rackAnchor, "SteeringRack");
    mesh(rig.SteeringRack.get(), PrimitiveMeshes::cube({0.07f, 0.07f, 0.6f}), Dark);

    IndependentFrontWheel* sides[] = {&rig.FLWheel, &rig.FRWheel};
    Transform* knuckles[2] = {};
    for (int s = 0; s < 2; ++s) {
        IndependentFrontWheel& w = *sides[s];
        const std::string n = s == 0 ? "L" : "R";
        // Sign of the direction from the wheel towards the middle: +1 on the left, where x is
        // negative, and -1 on the right. Multiplying sideways offsets by it mirrors one set of
        // numbers.
        const float in = s == 0 ? 1.0f : -1.0f;
        const Vector3 out = s == 0 ? Vector3::left() : Vector3::right();
        const Vector3 c = centres[s];
        const Vector3 lowerJoint = c + Vector3(in * inset, -knuckleHeight, 0.0f);
        const Vector3 upperJoint = lowerJoint + Vector3(0.0f, knuckleTall, 0.0f);
        w.KnuckleHeight = knuckleHeight;

        // Bone positions are given in the same space as the mounts, whatever the parent; mesh
        // offsets, by contrast, are in the bone's own axes.
        Transform* anchor = upFrame(frame, "FrameAnchor" + n, lowerJoint);
        w.Frame = child(anchor, "Frame" + n);
        mesh(w.Frame.get(), PrimitiveMeshes::cube({0.08f, 0.9f, 0.12f}), Dark,
             {in * (lowerArm + 0.05f), 0.0f, knuckleTall * 0.5f});
        // The arms pitch in mounts that face outwards, so a level arm reads 0.
        Transform* lowerMount =
            bone(w.Frame.get(), "LowerMount" + n, lowerJoint + Vector3(in * lowerArm, 0.0f, 0.0f), out);
        w.LowerWishbone = bone(lowerMount, "LowerWishbone" + n, lowerMount->position(), out);
        mesh(w.LowerWishbone.get(), PrimitiveMeshes::cube({0.3f, 0.03f, lowerArm}), Steel,
             {0.0f, 0.0f, lowerArm * 0.5f});
        // Rides on the outer end of the lower arm and so marks where the ball joint goes as the
        // arm pitches. The knuckle itself hangs from the frame, so the arm's pitch doesn't tilt
        // it.
        w.KnucklePos = bone(w.LowerWishbone.get(), "KnucklePos" + n, lowerJoint);
        Transform* upperMount =
            bone(w.Frame.get(), "UpperMount" + n, upperJoint + Vector3(in * 0.32f, 0.0f, 0.0f), out);
        // The length 0.32 appears in the mount's offset, in the mesh and, halved, in the mesh's
        // position. They must change together for the arm to end at the upper joint.
        w.UpperWishbone = bone(upperMount, "UpperWishbone" + n, upperMount->position(), out);
        mesh(w.UpperWishbone.get(), PrimitiveMeshes::cube({0.24f, 0.03f, 0.32f}), Steel, {0.0f, 0.0f, 0.16f});
        w.Dummy = child(w.Frame.get(), "Dummy" + n);
        // The knuckle tilts about the vehicle's length and steers about its own z.
        w.Knuckle = upFrame(w.Frame.get(), "Knuckle" + n, lowerJoint);
        knuckles[s] = w.Knuckle.get();
        mesh(w.Knuckle.get(), PrimitiveMeshes::cube({0.06f, 0.08f, knuckleTall}), Chrome,
             {0.0f, 0.0f, knuckleTall * 0.5f});
        // Sits on the top of the knuckle, the point the upper arm has to meet when the knuckle
        // moves.
        w.UpperWishboneTarget = bone(w.Knuckle.get(), "UpperWishboneTarget" + n, upperJoint);
        // Placed 0.01 m inside the wheel's inner face, whatever the width. Both sides face right,
        // so the disc's z axis lies along the axle.
        w.BrakeDisk =
            bone(w.Knuckle.get(), "BrakeDisk" + n, c + Vector3(in * (inset - 0.05f), 0.0f, 0.0f), Vector3::right());
        disk(w.BrakeDisk.get(), spec.wheelRadius * 0.45f, 2, Steel);
        w.TieRodEnd = bone(w.Knuckle.get(), "TieRodEnd" + n, lowerJoint + Vector3(0.0f, 0.1f, -0.2f));
        // The rack mesh is 0.6 m long, so 0.3 from the middle is its end. The rod starts on the
        // rack and ends on the knuckle, behind the steering axis.
        w.TieRodStart = bone(rig.SteeringRack.get(), "TieRodStart" + n, middle + Vector3(-in * 0.3f, 0.02f, -0.25f));
        rodTo(w.TieRodStart.get(), *w.TieRodEnd, 0.02f, Steel);

        // The driveshaft runs from the differential out to the hub.
        Transform* outerAnchor =
            bone(w.Knuckle.get(), "OuterShaftAnchor" + n, c + Vector3(in * (inset + 0.02f), 0.0f, 0.0f));
        Transform* innerAnchor =
            bone(drivetrain->transform(), "InnerShaftAnchor" + n, middle + Vector3(-in * 0.18f, 0.0f, 0.0f));
        w.OuterDriveshaftStartBone = child(outerAnchor, "OuterDriveshaftStart" + n);
        w.InnerDriveshaftStartBone = child(innerAnchor, "InnerDriveshaftStart" + n);
        w.OuterDriveshaftEndBone = child(w.OuterDriveshaftStartBone.get(), "OuterDriveshaftEnd" + n);
        w.InnerDriveshaftEndBone = child(w.InnerDriveshaftStartBone.get(), "InnerDriveshaftEnd" + n);
        // Aim before drawing: the end bone is a child of the start bone and takes over its
        // direction, so the rod then points at the hub. Its length is the distance between the two
        // in the resting pose.
        RigKit::aim(*w.InnerDriveshaftStartBone, *w.OuterDriveshaftStartBone, Vector3::up());
        rod(w.InnerDriveshaftEndBone.get(),
            Vector3::distance(w.InnerDriveshaftStartBone->position(), w.OuterDriveshaftStartBone->position()), 0.03f,
            Steel);

        Transform* perchAnchor =
            upFrame(w.Frame.get(), "PerchAnchor" + n, upperJoint + Vector3(in * 0.2f, 0.35f, 0.0f));
        w.PerchBone = child(perchAnchor, "Perch" + n);
        mesh(w.PerchBone.get(), PrimitiveMeshes::cylinder(0.07f, 0.02f, 10), Steel);
        // The upper end stays with the frame and the lower one rides on the lower arm, so arm
        // movement changes the shock's length. At rest the ends are 0.3 + 0.35 - 0.03 = 0.62 m
        // apart in height.
        const Shock shock = addShock(w.PerchBone.get(), w.LowerWishbone.get(), perchAnchor->position(),
                                     lowerJoint + Vector3(in * 0.16f, 0.03f, 0.08f), n);
        fitShock(w, shock);
    }
    mesh(drivetrain->transform(), PrimitiveMeshes::cube({0.3f, 0.25f, 0.3f}), Dark, middle);
    // The target is on the rear face of the 0.3 m deep differential, and the shaft comes to it
    // from 1.3 m behind the axle and 0.2 m higher.
    rig.DriveshaftTarget = bone(drivetrain->transform(), "DriveshaftTarget", middle + Vector3(0.0f, 0.0f, -0.15f));
    rig.DriveshaftStart = bone(drivetrain->transform(), "DriveshaftStart", middle + Vector3(0.0f, 0.2f, -1.3f));
    rig.DriveshaftEnd = child(rig.DriveshaftStart.get(), "DriveshaftEnd");
    rodTo(rig.DriveshaftEnd.get(), *rig.DriveshaftTarget, 0.035f, Steel);

    // The wheels are attached to the knuckles, so they steer and tilt with them. The holder that
    // comes back goes to the same side's record.
    for (int s = 0; s < 2; ++s) {
        const Wheel wheel =
            addWheel(rig, spec, rigSpec.wheels[static_cast<size_t>(s)], static_cast<size_t>(s), knuckles[s]);
        sides[s]->WheelCollidersHolder = wheel.colliderHolder;
    }
    return rig;
}

} // namespace IndependentRigs
