#include "content/IndependentRigs.h"

#include "content/RigParts.h"
#include "content/VehicleBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/PrimitiveMeshes.h"
#include "vehicle/suspension/IBeamFrontSuspension.h"

#include <string>

using namespace engine;
using namespace RigParts;

namespace IndependentRigs {

// Each beam pivots on the far side of the frame and ends in its knuckle. The knuckle hangs from the beam in a mount
// whose z is the steering axis and whose y runs back along the rig: turning it about y undoes the beam's tilt (and
// the rig's measured camber is exactly that tilt), turning it about z steers. The beam's own mount has its y along
// the rig's forward too, so the beam's tilt reads as its yaw there and its pitch is left to the trailing arm's small
// set-back: the knuckle's (0, camber, steer - pitch) then stands the wheel upright and steers it.
Suspension& iBeamFront(GameObject& object, const VehicleSpec& spec, const RigSpec& rigSpec)
{
    auto& rig = startRig<IBeamFrontSuspension>(object, spec, rigSpec, Side::Front);
    Transform* root = object.transform();
    const Vector3 centres[] = {spec.mounts[static_cast<size_t>(rigSpec.wheels[0])] - Vector3(0.0f, spec.travel, 0.0f),
                               spec.mounts[static_cast<size_t>(rigSpec.wheels[1])] - Vector3(0.0f, spec.travel, 0.0f)};
    const Vector3 middle = (centres[0] + centres[1]) * 0.5f;
    const float inset = spec.wheelWidth * 0.5f + 0.06f;
    Transform* frame = bone(root, "Armature", middle);
    Transform* rackAnchor = bone(frame, "RackAnchor", middle + Vector3(0.0f, 0.1f, -0.3f));
    rig.SteeringRackMovingPart = child(rackAnchor, "SteeringRack");
    mesh(rig.SteeringRackMovingPart.get(), PrimitiveMeshes::cube({0.12f, 0.1f, 0.16f}), Dark);

    FrontIBeamWheel* sides[] = {&rig.FLWheel, &rig.FRWheel};
    Transform* knuckles[2] = {};
    for (int s = 0; s < 2; ++s) {
        FrontIBeamWheel& w = *sides[s];
        const std::string n = s == 0 ? "L" : "R";
        const float in = s == 0 ? 1.0f : -1.0f;
        const Vector3 out = s == 0 ? Vector3::left() : Vector3::right();
        const Vector3 c = centres[s];
        const Vector3 joint = c + Vector3(in * inset, 0.0f, 0.0f);
        // The beams cross: the left one pivots right of the middle, drawn a little ahead of the right one.
        const Vector3 pivot = Vector3(middle.x - in * 0.22f, c.y, c.z);
        const float beam = Vector3::distance(pivot, joint);
        Transform* frameAnchor = bone(frame, "FrameAnchor" + n, pivot);
        w.FrameBone = child(frameAnchor, "FrameBone" + n);
        Transform* armMount = bone(w.FrameBone.get(), "ArmMount" + n, pivot, out, Vector3::forward());
        w.Arm = bone(armMount, "Arm" + n, pivot, out);
        mesh(w.Arm.get(), PrimitiveMeshes::cube({0.07f, 0.16f, beam}), Red, {0.05f, 0.0f, beam * 0.5f});
        Transform* dummyFrame = upFrame(w.FrameBone.get(), "DummyFrame" + n, joint);
        w.Dummy = child(dummyFrame, "Dummy" + n);
        w.CamberMeasurer = bone(w.Arm.get(), "CamberMeasurer" + n, joint);
        Transform* knuckleMount = upFrame(w.Arm.get(), "KnuckleMount" + n, joint);
        w.Knuckle = child(knuckleMount, "Knuckle" + n);
        knuckles[s] = w.Knuckle.get();
        mesh(w.Knuckle.get(), PrimitiveMeshes::cube({0.07f, 0.08f, 0.26f}), Chrome);
        w.BrakeDisk = bone(w.Knuckle.get(), "BrakeDisk" + n, c + Vector3(in * (inset - 0.05f), 0.0f, 0.0f),
                           s == 0 ? Vector3::left() : Vector3::forward());
        disk(w.BrakeDisk.get(), spec.wheelRadius * 0.45f, s == 0 ? 2 : 0, Steel);

        // The radius arm runs forward from its frame mount behind the axle to the beam's outer end.
        const Vector3 armPivot = joint + Vector3(in * 0.12f, -0.08f, -0.95f);
        Transform* trailingAnchor = bone(frame, "TrailingArmAnchor" + n, armPivot);
        w.TrailingArmMountBone = child(trailingAnchor, "TrailingArmMount" + n);
        w.TrailingArmTarget = bone(w.Arm.get(), "TrailingArmTarget" + n, joint + Vector3(in * 0.12f, -0.08f, 0.0f));
        w.TrailingArm = bone(w.TrailingArmMountBone.get(), "TrailingArm" + n, armPivot);
        rodTo(w.TrailingArm.get(), *w.TrailingArmTarget, 0.03f, Steel);

        // Steering: a brace each side turns with the wheel, the tie rod runs from it to the knuckle's arm, and the
        // rail joins the two braces.
        Transform* braceAnchor = bone(frame, "SteeringBraceAnchor" + n, middle + Vector3(-in * 0.32f, 0.05f, -0.22f));
        w.SteeringBrace = child(braceAnchor, "SteeringBrace" + n);
        mesh(w.SteeringBrace.get(), PrimitiveMeshes::cube({0.05f, 0.05f, 0.12f}), Dark);
        w.TieRodStartBone = bone(w.SteeringBrace.get(), "TieRodStart" + n, braceAnchor->position());
        w.TieRodEndBone = bone(w.Knuckle.get(), "TieRodEnd" + n, joint + Vector3(0.0f, 0.05f, -0.22f));
        rodTo(w.TieRodStartBone.get(), *w.TieRodEndBone, 0.02f, Steel);
        (s == 0 ? rig.SteeringRailLBone : rig.SteeringRailRBone) =
            bone(w.SteeringBrace.get(), "SteeringRail" + n, braceAnchor->position() + Vector3(0.0f, 0.0f, 0.06f));

        Transform* perchAnchor = upFrame(w.FrameBone.get(), "PerchAnchor" + n, joint + Vector3(in * 0.1f, 0.5f, 0.05f));
        w.PerchBone = child(perchAnchor, "Perch" + n);
        const Shock shock = addShock(w.PerchBone.get(), w.Arm.get(), perchAnchor->position(),
                                     joint + Vector3(in * 0.1f, 0.06f, 0.05f), n);
        fitShock(w, shock);
    }
    rodTo(rig.SteeringRailLBone.get(), *rig.SteeringRailRBone, 0.018f, Steel);
    for (int s = 0; s < 2; ++s)
        sides[s]->WheelColliderHolder =
            addWheel(rig, spec, rigSpec.wheels[static_cast<size_t>(s)], static_cast<size_t>(s), knuckles[s])
                .colliderHolder;
    return rig;
}

} // namespace IndependentRigs
