/*
 * Builds three solid-axle suspension rigs from bones and simple meshes: a linked front, a linked
 * rear, and a crawler axle that serves at either end. A builder starts its rig, takes the wheel
 * positions from layoutOf, raises an armature frame, hangs the beam bone on it, adds the parts of
 * both sides and attaches the wheels last. The bones it makes go into the rig's fields, which is
 * how the suspension code finds them. The linked rigs share linkedCommon, while the crawler lays
 * out its own arms, steering and driveshafts.
 */
#include "content/SolidAxleRigs.h"

#include "content/RigParts.h"
#include "content/VehicleBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/PrimitiveMeshes.h"
#include "vehicle/physics/WheelComponent.h"
#include "vehicle/suspension/AssetFrontSuspension.h"
#include "vehicle/suspension/AssetRearSuspension.h"
#include "vehicle/suspension/CrawlerSolidAxleSuspension.h"

#include <string>

using namespace engine;
using namespace RigParts;

namespace {

// The axle's measurements, which the builders use in place of the raw vehicle spec. Side 0 is the
// left wheel and side 1 the right one, the same order as the wheel slots.
struct Layout
{
    Vector3 left;
    Vector3 right;
    float track = 0.0f;
    float inset = 0.0f;
    float radius = 0.0f;

    // Counts across from the left wheel, not from the middle of the axle. With a track of 1.6,
    // at(track * 0.42f, 0.12f, 0) lies 0.672 to the right of the left wheel and 0.12 above it.
    Vector3 at(float across, float up, float along) const { return {left.x + across, left.y + up, left.z + along}; }
    Vector3 centre() const { return (left + right) * 0.5f; }
    Vector3 side(int s) const { return s == 0 ? left : right; }
};

// Expects rig.wheels to name the left wheel first and both entries to be valid indices into
// spec.mounts. With the two swapped the track would turn negative, and parts placed by a share of
// it would fall outside the axle.
Layout layoutOf(const VehicleSpec& spec, const RigSpec& rig)
{
    Layout a;
    const Vector3 drop(0.0f, spec.travel, 0.0f);
    // The mounts are lowered by the full travel before anything is measured, so the rig is built
    // around the lowered wheels. A mount at height 0.9 with a travel of 0.25 puts the axle at
    // 0.65.
    a.left = spec.mounts[static_cast<size_t>(rig.wheels[0])] - drop;
    a.right = spec.mounts[static_cast<size_t>(rig.wheels[1])] - drop;
    a.track = a.right.x - a.left.x;
    // Distance from the wheel's centre inwards to the brake and axle parts: half the tyre's width
    // plus 0.06 of clearance. A wheel 0.3 wide gives 0.21.
    a.inset = spec.wheelWidth * 0.5f + 0.06f;
    a.radius = spec.wheelRadius;
    return a;
}

// The regular axle is a slim tube with a centred housing, the Rockwell a heavy tube with its housing high and off
// centre; both hang on the beam, which itself draws nothing.
void axleModels(Transform* beam, const Layout& a, Transform*& regular, Transform*& rockwell)
{
    // The bone sits at the left wheel and looks to the vehicle's right, so its z runs along the
    // axle. That is why the tube needs just the track as its length, and why the housing is placed
    // by a share of the track in z.
    regular = bone(beam, "RegularAxle", a.left, Vector3::right());
    rod(regular, a.track, 0.055f, Dark);
    mesh(regular, PrimitiveMeshes::sphere(0.15f, 12), Dark, {0.0f, 0.0f, a.track * 0.5f});
    rockwell = bone(beam, "RockwellAxle", a.left, Vector3::right());
    rod(rockwell, a.track, 0.08f, Steel);
    mesh(rockwell, PrimitiveMeshes::cube({0.32f, 0.3f, 0.3f}), Steel, {0.0f, 0.12f, a.track * 0.42f});
}

// Fills the wheel physics of both slots with the drawn wheels under the given bones.
void wheels(Suspension& rig, const VehicleSpec& spec, const RigSpec& rigSpec, Transform* left, Transform* right,
            SolidAxle::BoneRef& leftHolder, SolidAxle::BoneRef& rightHolder)
{
    // The slot numbers 0 and 1 must stay in step with left and right. The collider holders go back
    // through the reference parameters because the two wheel fields have different names in each
    // rig type.
    leftHolder = addWheel(rig, spec, rigSpec.wheels[0], 0, left).colliderHolder;
    rightHolder = addWheel(rig, spec, rigSpec.wheels[1], 1, right).colliderHolder;
}

// What the two link-located rigs share: beam, axle and brake models, arms, track bar, middle frames and the
// driveshaft with its pinion and middle shafts.
template <class Rig, class Wheel>
void linkedCommon(Rig& rig, Transform* frame, Transform* beam, const Layout& a, Wheel* const* sides, float along)
{
    // Expects the caller to have made the beam and filled the wheels' sides. The value of along is
    // -1 for the front axle and 1 for the rear, so an offset multiplied by it points from the axle
    // towards the middle of the vehicle.
    Transform* regular = nullptr;
    Transform* rockwell = nullptr;
    axleModels(beam, a, regular, rockwell);
    rig.RegularAxle = regular;
    rig.RockwellAxle = rockwell;
    rig.RegularBrake = bone(beam, "RegularBrake", a.at(a.track * 0.5f, 0.0f, 0.0f));
    rig.PinionBrake = bone(beam, "PinionBrake", a.at(a.track * 0.5f, 0.0f, along * 0.25f));
    mesh(rig.PinionBrake.get(), PrimitiveMeshes::cylinder(0.1f, 0.03f, 12), Red, {}, {90.0f, 0.0f, 0.0f});
    // The rig starts out with the regular axle: its model and brake are shown, the Rockwell model
    // and the pinion brake hidden. A change to this starting choice must also move DriveshaftEnd
    // below, which is placed at the regular axle's position.
    rig.RegularBrake->gameObject()->setActive(true);
    rig.PinionBrake->gameObject()->setActive(false);
    rockwell->gameObject()->setActive(false);

    // The arms run forward (or back) from the axle to the frame; the group shows or hides them together.
    Transform* arms = child(frame, "ControlArms");
    rig.ControlArms = arms;
    for (int s = 0; s < 2; ++s) {
        Wheel& w = *sides[s];
        // Mirrors the sideways offsets so that they point inwards on both sides: 0.35 is added to
        // the left wheel's x and taken from the right wheel's.
        const float in = s == 0 ? 1.0f : -1.0f;
        const Vector3 c = a.side(s);
        w.ControlArmStart = bone(arms, std::string("ControlArmStart") + (s == 0 ? "L" : "R"),
                                 c + Vector3(in * 0.35f, 0.12f, along * 0.95f));
        w.ControlArmEnd = bone(beam, std::string("ControlArmEnd") + (s == 0 ? "L" : "R"),
                               c + Vector3(in * 0.35f, -0.02f, along * 0.08f));
        // The arm's start hangs under the frame and its end under the beam, so the two ends move
        // apart or together as the axle travels.
        rodTo(w.ControlArmStart.get(), *w.ControlArmEnd, 0.03f, Steel);
    }
    // The bar crosses the vehicle, from the frame near the right wheel down to the beam near the
    // left one. With a track of 1.6 it runs from 1.3 to 0.3 across. The minus before along puts it
    // on the far side of the axle from the control arms.
    rig.TrackBarStart = bone(frame, "TrackBarStart", a.at(a.track - 0.3f, 0.2f, -along * 0.12f));
    rig.TrackBarEnd = bone(beam, "TrackBarEnd", a.at(0.3f, 0.0f, -along * 0.12f));
    rodTo(rig.TrackBarStart.get(), *rig.TrackBarEnd, 0.025f, Red);
    Transform* frames[2] = {};
    for (int s = 0; s < 2; ++s) {
        Transform* anchor = bone(frame, std::string("MiddleFrameSide") + (s == 0 ? "L" : "R"),
                                 a.side(s) + Vector3((s == 0 ? 1.0f : -1.0f) * 0.3f, 0.3f, 0.0f));
        // The anchor takes the position beside the wheel, and the rig is given the child below it,
        // so the child can be moved relative to a fixed place on the frame.
        frames[s] = child(anchor, std::string("MiddleFrame") + (s == 0 ? "L" : "R"));
        mesh(frames[s], PrimitiveMeshes::cube({0.08f, 0.12f, 1.0f}), Dark);
    }
    rig.MiddleFrameL = frames[0];
    rig.MiddleFrameR = frames[1];

    rig.DriveshaftStartRegularAxlePos =
        bone(beam, "DriveshaftStartRegularAxlePos", a.at(a.track * 0.5f, 0.0f, along * 0.15f));
    // The 0.42 and 0.12 repeat the place of the Rockwell housing in axleModels. Move both
    // together, or the shaft will miss the housing.
    rig.DrivehsaftStartRockwellAxlePos =
        bone(beam, "DrivehsaftStartRockwellAxlePos", a.at(a.track * 0.42f, 0.12f, along * 0.18f));
    rig.DriveshaftStart = bone(frame, "DriveshaftStart", a.at(a.track * 0.48f, 0.18f, along * 1.3f));
    // Reads the position of the bone made just above, so that one has to exist first. The shaft's
    // end rides on the beam and its start on the frame.
    rig.DriveshaftEnd = bone(beam, "DriveshaftEnd", rig.DriveshaftStartRegularAxlePos->position());
    rodTo(rig.DriveshaftEnd.get(), *rig.DriveshaftStart, 0.035f, Steel);
    mesh(rig.DriveshaftEnd.get(), PrimitiveMeshes::cube({0.09f, 0.02f, 0.02f}), Red, {0.0f, 0.0f, 0.3f});
    rig.PinionShaft = bone(beam, "PinionShaft", a.at(a.track * 0.5f, 0.0f, along * 0.1f), Vector3::right());
    rig.MiddleDriveshaft = bone(beam, "MiddleDriveshaft", a.at(a.track * 0.3f, 0.0f, 0.0f), Vector3::right());
    mesh(rig.MiddleDriveshaft.get(), PrimitiveMeshes::cube({0.05f, 0.05f, 0.2f}), Steel);
}

} // namespace

namespace SolidAxleRigs {

Suspension& linkedFront(GameObject& object, const VehicleSpec& spec, const RigSpec& rigSpec)
{
    // The steps below depend on each other: the beam must exist before the shocks are hung on it,
    // both knuckles before the tie rods, and the arms group before DoControlArmsHiding is called.
    auto& rig = startRig<AssetFrontSuspension>(object, spec, rigSpec, Side::Front);
    const Layout a = layoutOf(spec, rigSpec);
    Transform* frame = upFrame(object.transform(), "Armature", a.centre());
    rig.FrontAxleDummy = bone(frame, "FrontAxleDummy", a.left, Vector3::right());
    AssetFrontWheel* sides[] = {&rig.FLWheel, &rig.FRWheel};
    Transform* knuckles[2] = {};
    for (int s = 0; s < 2; ++s) {
        AssetFrontWheel& w = *sides[s];
        const std::string n = s == 0 ? "L" : "R";
        const float in = s == 0 ? 1.0f : -1.0f;
        const Vector3 c = a.side(s);
        // Facing the vehicle's left, so the tilt is measured against the line to the right wheel.
        w.Dummy = bone(frame, "Dummy" + n, c, Vector3::left());
        // The knuckle turns about the vertical of a mount with the vehicle's axes.
        Transform* mount = bone(w.Dummy.get(), "KnuckleMount" + n, c);
        w.Knuckle = bone(mount, "Knuckle" + n, c);
        // A quarter turn about the vertical points the knuckle's z to the vehicle's right. The
        // block's offset in local z is therefore an offset across the vehicle, and it lands at the
        // same inset as the brake disk.
        w.Knuckle->setLocalEulerAngles({0.0f, 90.0f, 0.0f});
        knuckles[s] = w.Knuckle.get();
        mesh(w.Knuckle.get(), PrimitiveMeshes::cube({0.08f, 0.24f, 0.1f}), Steel, {0.0f, 0.0f, in * a.inset});
        w.BrakeDisk = bone(w.Knuckle.get(), "BrakeDisk" + n, c + Vector3(in * a.inset, 0.0f, 0.0f), Vector3::right());
        // The axis number must name the bone's axis that lies across the vehicle. It is 2 here
        // because this bone looks to the right; the rear rig passes 0 and the crawler 1, as their
        // disk bones are turned differently.
        disk(w.BrakeDisk.get(), a.radius * 0.45f, 2, Steel);
        w.Joint = bone(w.Dummy.get(), "Joint" + n, c + Vector3(in * (a.inset + 0.08f), 0.0f, 0.0f), Vector3::right());
        mesh(w.Joint.get(), PrimitiveMeshes::cube({0.1f, 0.1f, 0.04f}), Chrome);
        w.Axle = bone(w.Dummy.get(), "Axle" + n, c + Vector3(in * a.inset, 0.0f, 0.0f));
        w.ConnectingTieRodBone = bone(w.Knuckle.get(), "ConnectingTieRodBone" + n, c + Vector3(in * 0.2f, 0.0f, 0.2f));
        // The anchor and the shock's top are given the same point, so change both together. The
        // top sits 0.43 above the lower end, which rides on the axle beam.
        const Shock shock =
            addShock(bone(frame, "ShockAnchor" + n, c + Vector3(in * 0.4f, 0.45f, -0.12f)), rig.FrontAxleDummy.get(),
                     c + Vector3(in * 0.4f, 0.45f, -0.12f), c + Vector3(in * 0.4f, 0.02f, -0.1f), n);
        shock.ups->setLocalPosition({});
        fitShock(w, shock);
    }
    // Waits until the loop is done because it joins the left knuckle to the right one, and both
    // bones must exist.
    rodTo(rig.FLWheel.ConnectingTieRodBone.get(), *rig.FRWheel.ConnectingTieRodBone, 0.025f, Steel);
    rig.TieRodStart = bone(knuckles[0], "TieRodStart", a.at(0.25f, 0.1f, -0.18f));
    rig.TieRodEnd = bone(frame, "TieRodEnd", a.at(a.track * 0.75f, 0.2f, -0.25f));
    rodTo(rig.TieRodStart.get(), *rig.TieRodEnd, 0.022f, Steel);
    // The block is 0.16 tall and hangs 0.08 below its bone, so its middle is at 0.28 - 0.08 = 0.2,
    // the height of TieRodEnd.
    rig.SteeringRod = bone(frame, "SteeringRod", a.at(a.track * 0.75f, 0.28f, -0.25f));
    mesh(rig.SteeringRod.get(), PrimitiveMeshes::cube({0.05f, 0.16f, 0.05f}), Dark, {0.0f, -0.08f, 0.0f});
    AssetFrontWheel* const* ptrs = sides;
    linkedCommon(rig, frame, rig.FrontAxleDummy.get(), a, ptrs, -1.0f);
    wheels(rig, spec, rigSpec, knuckles[0], knuckles[1], rig.FLWheel.WheelColliderHolder,
           rig.FRWheel.WheelColliderHolder);
    // This axle shows the arms that locate it.
    rig.Controls.ShowArms.IntValue = 1;
    // Has to follow both the new ShowArms value and linkedCommon, which assigns the ControlArms
    // group.
    rig.DoControlArmsHiding();
    return rig;
}

Suspension& linkedRear(GameObject& object, const VehicleSpec& spec, const RigSpec& rigSpec)
{
    auto& rig = startRig<AssetRearSuspension>(object, spec, rigSpec, Side::Rear);
    const Layout a = layoutOf(spec, rigSpec);
    Transform* frame = upFrame(object.transform(), "Armature", a.centre());
    rig.RearAxleDummy = bone(frame, "RearAxleDummy", a.left, Vector3::right());
    AssetRearWheel* sides[] = {&rig.RLWheel, &rig.RRWheel};
    Transform* carriers[2] = {};
    for (int s = 0; s < 2; ++s) {
        AssetRearWheel& w = *sides[s];
        const std::string n = s == 0 ? "L" : "R";
        const float in = s == 0 ? 1.0f : -1.0f;
        const Vector3 c = a.side(s);
        // Facing backwards, so minus its right is the line to the right wheel.
        w.Dummy = bone(frame, "Dummy" + n, c, Vector3::back());
        Transform* mount = bone(w.Dummy.get(), "SteeringMount" + n, c);
        w.SteeringAxis = bone(mount, "SteeringAxis" + n, c);
        carriers[s] = w.SteeringAxis.get();
        w.BrakeDisk = bone(w.SteeringAxis.get(), "BrakeDisk" + n, c + Vector3(in * a.inset, 0.0f, 0.0f));
        // This disk bone keeps the vehicle's axes, so the axis across the vehicle is x, number 0.
        disk(w.BrakeDisk.get(), a.radius * 0.45f, 0, Steel);
        w.Axle = bone(w.Dummy.get(), "Axle" + n, c + Vector3(in * a.inset, 0.0f, 0.0f));
        const Shock shock =
            addShock(bone(frame, "ShockAnchor" + n, c + Vector3(in * 0.4f, 0.45f, 0.12f)), rig.RearAxleDummy.get(),
                     c + Vector3(in * 0.4f, 0.45f, 0.12f), c + Vector3(in * 0.4f, 0.02f, 0.1f), n);
        shock.ups->setLocalPosition({});
        fitShock(w, shock);
    }
    AssetRearWheel* const* ptrs = sides;
    // The 1.0 sends the arms and driveshaft forward from the rear axle; the front rig passes -1.0
    // to send them backwards.
    linkedCommon(rig, frame, rig.RearAxleDummy.get(), a, ptrs, 1.0f);
    wheels(rig, spec, rigSpec, carriers[0], carriers[1], rig.RLWheel.WheelColliderHolder,
           rig.RRWheel.WheelColliderHolder);
    return rig;
}

Suspension& crawler(GameObject& object, const VehicleSpec& spec, const RigSpec& rigSpec)
{
    // Whether the axle steers decides which end it is built for. The steering parts are made in
    // both cases, and along mirrors their fore and aft offsets.
    const bool front = rigSpec.steers;
    auto& rig = startRig<CrawlerSolidAxleSuspension>(object, spec, rigSpec, front ? Side::Front : Side::Rear);
    rig.SuspensionSide = front ? Side::Front : Side::Rear;
    const float along = front ? -1.0f : 1.0f;
    const Layout a = layoutOf(spec, rigSpec);
    Transform* frame = upFrame(object.transform(), "Armature", a.centre());
    rig.AxleDummy = bone(frame, "AxleDummy", a.left, Vector3::right());
    Transform* regular = nullptr;
    Transform* rockwell = nullptr;
    axleModels(rig.AxleDummy.get(), a, regular, rockwell);
    rig.RegularAxle = regular;
    rig.RockwellAxle = rockwell;
    rockwell->gameObject()->setActive(false);
    rig.RegularBrake = bone(rig.AxleDummy.get(), "RegularBrake", a.at(a.track * 0.5f, 0.0f, 0.0f));
    rig.PinionBrake = bone(rig.AxleDummy.get(), "PinionBrake", a.at(a.track * 0.5f, 0.0f, along * 0.25f));
    mesh(rig.PinionBrake.get(), PrimitiveMeshes::cylinder(0.1f, 0.03f, 12), Red, {}, {90.0f, 0.0f, 0.0f});
    rig.PinionBrake->gameObject()->setActive(false);

    CrawlerSolidAxleWheel* sides[] = {&rig.LWheel, &rig.RWheel};
    Transform* knuckles[2] = {};
    for (int s = 0; s < 2; ++s) {
        CrawlerSolidAxleWheel& w = *sides[s];
        const std::string n = s == 0 ? "L" : "R";
        const float in = s == 0 ? 1.0f : -1.0f;
        const Vector3 c = a.side(s);
        w.Dummy = bone(frame, "Dummy" + n, c);
        // The knuckle turns about the z of a z-up mount.
        Transform* mount = upFrame(w.Dummy.get(), "KnuckleMount" + n, c);
        w.Knuckle = upFrame(mount, "Knuckle" + n, c);
        knuckles[s] = w.Knuckle.get();
        // The block's tall side, 0.26, is given in z because z is the vertical in this frame. Its
        // sideways offset can stay in x.
        mesh(w.Knuckle.get(), PrimitiveMeshes::cube({0.08f, 0.1f, 0.26f}), Steel, {in * a.inset, 0.0f, 0.0f});
        // Disks and joints spin about their own y, laid across the vehicle.
        w.BrakeDisk = bone(w.Knuckle.get(), "BrakeDisk" + n, c + Vector3(in * a.inset, 0.0f, 0.0f), Vector3::up(),
                           Vector3::right());
        disk(w.BrakeDisk.get(), a.radius * 0.4f, 1, Steel);
        w.Joint = bone(w.Dummy.get(), "Joint" + n, c + Vector3(in * (a.inset + 0.08f), 0.0f, 0.0f), Vector3::up(),
                       Vector3::right());
        mesh(w.Joint.get(), PrimitiveMeshes::cube({0.1f, 0.04f, 0.1f}), Chrome);
        w.Axle =
            bone(w.Dummy.get(), "Axle" + n, c + Vector3(in * a.inset, 0.0f, 0.0f), Vector3::up(), Vector3::right());
        w.TieRod = bone(w.Knuckle.get(), "TieRod" + n, c + Vector3(in * 0.2f, 0.05f, along * 0.2f));
        w.ArmStart = bone(frame, "ArmStart" + n, c + Vector3(in * 0.3f, 0.15f, along * 0.9f));
        w.ArmEnd = bone(rig.AxleDummy.get(), "ArmEnd" + n, c + Vector3(in * 0.3f, -0.05f, along * 0.05f));
        rodTo(w.ArmStart.get(), *w.ArmEnd, 0.035f, Red);
        // The shock's ends share the same sideways and lengthwise offsets, so it starts upright,
        // 0.53 long, on the side of the axle away from the arms. It hangs straight on the frame,
        // without the extra anchor of the linked rigs.
        const Shock shock = addShock(frame, rig.AxleDummy.get(), c + Vector3(in * 0.38f, 0.55f, -along * 0.1f),
                                     c + Vector3(in * 0.38f, 0.02f, -along * 0.1f), n);
        fitShock(w, shock);
    }
    rodTo(rig.LWheel.TieRod.get(), *rig.RWheel.TieRod, 0.025f, Steel);
    // The rack slides across on the frame; the steering rod runs from it to the left knuckle.
    Transform* rackAnchor = bone(frame, "RackAnchor", a.at(a.track * 0.4f, 0.3f, along * 0.3f));
    rig.SteeringRack = child(rackAnchor, "SteeringRack");
    mesh(rig.SteeringRack.get(), PrimitiveMeshes::cube({0.3f, 0.08f, 0.08f}), Dark);
    // Parented to the rack, so it follows the rack's slide, while the other end of the rod follows
    // the left knuckle.
    rig.SteeringRodStart = bone(rig.SteeringRack.get(), "SteeringRodStart", rackAnchor->position());
    rig.SteeringRodEnd = bone(knuckles[0], "SteeringRodEnd", a.at(0.3f, 0.08f, along * 0.22f));
    rodTo(rig.SteeringRodStart.get(), *rig.SteeringRodEnd, 0.022f, Steel);

    // Regular chain: one half from the transfer case, one from the pinion, meeting in the middle.
    const Vector3 pinion = a.at(a.track * 0.5f, 0.0f, along * 0.2f);
    const Vector3 transfer = a.at(a.track * 0.5f, 0.25f, along * 1.4f);
    // The two start bones face each other along the vehicle, and each end bone sits at the same
    // point as its own start. Turning an end bone therefore swings its half of the shaft about the
    // joint.
    rig.RegularDriveshaft1Start = bone(frame, "RegularDriveshaft1Start", transfer, -along * Vector3::forward());
    rig.RegularDriveshaft1End = bone(rig.RegularDriveshaft1Start.get(), "RegularDriveshaft1End", transfer);
    rig.RegularDriveshaft2Start =
        bone(rig.AxleDummy.get(), "RegularDriveshaft2Start", pinion, along * Vector3::forward());
    rig.RegularDriveshaft2End = bone(rig.RegularDriveshaft2Start.get(), "RegularDriveshaft2End", pinion);
    // Each half covers half of the straight gap. The points lie 0.25 apart in height and 1.2 in
    // length, so the gap is about 1.226 and each half about 0.613.
    const float half = Vector3::distance(transfer, pinion) * 0.5f;
    for (Transform* end : {rig.RegularDriveshaft1End.get(), rig.RegularDriveshaft2End.get()})
        rod(end, half, 0.035f, Steel);
    // Both ends are aimed at each other after the rods are attached, so the halves lie on one line
    // and meet at its midpoint.
    SolidAxle::aimAt(rig.RegularDriveshaft1End.get(), rig.RegularDriveshaft2End.get(), Vector3::up());
    SolidAxle::aimAt(rig.RegularDriveshaft2End.get(), rig.RegularDriveshaft1End.get(), Vector3::up());
    // The Rockwell chain is posed too, drawn with its axle model.
    const Vector3 high = a.at(a.track * 0.42f, 0.12f, along * 0.2f);
    // Starts at the same share of the track and the same height as the Rockwell housing in
    // axleModels, so the two must be changed together.
    rig.RockwellShaft = bone(rig.AxleDummy.get(), "RockwellShaft", high, along * Vector3::forward());
    rig.RockwellDriveshaft1End = bone(rig.RockwellShaft.get(), "RockwellDriveshaft1End", high);
    rig.RockwellDriveshaft2Start = bone(frame, "RockwellDriveshaft2Start", transfer, -along * Vector3::forward());
    rig.RockwellDriveshaft2End = bone(rig.RockwellDriveshaft2Start.get(), "RockwellDriveshaft2End", transfer);

    wheels(rig, spec, rigSpec, knuckles[0], knuckles[1], rig.LWheel.WheelColliderHolder,
           rig.RWheel.WheelColliderHolder);
    return rig;
}

} // namespace SolidAxleRigs
