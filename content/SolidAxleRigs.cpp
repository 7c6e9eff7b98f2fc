/*
 * Builds the visible bones and meshes of beam-axle suspensions and links them to the rig classes
 * that pose them. Each public builder starts a rig, measures its axle from the wheel mounts, lays
 * out a frame at the axle's centre, then adds beam, hubs, springs, rails and shocks before the
 * wheels. The order matters: wheels are drawn under knuckles or carriers that must exist by then,
 * and rods are stretched between bones already placed. Both rear builders share one routine per
 * axle, while the front has its own loop because its wheels hang on steered knuckles.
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
#include "vehicle/suspension/SolidAxleDoubleRearSuspension.h"
#include "vehicle/suspension/SolidAxleFrontSuspension.h"
#include "vehicle/suspension/SolidAxleRearSuspension.h"

#include <cmath>
#include <string>

using namespace engine;
using namespace RigParts;

namespace {

// Where one axle's two wheels stand at rest, and the frame of the axle's bones.
struct AxleLayout
{
    // Hub centres with the suspension hanging down by the full travel, in the same coordinates as
    // the spec's mounts. Parts are placed from these two points, so a change here moves the whole
    // axle.
    Vector3 left;
    Vector3 right;
    float track = 0.0f;
    float length = 0.0f;
    float wheelWidth = 0.0f;
    float radius = 0.0f;

    // Offsets count from the left hub, not from the middle: with the left hub at x = -0.8 and a
    // track of 1.6, an across of 0.8 lands on the centre line.
    Vector3 at(float across, float up, float along) const { return {left.x + across, left.y + up, left.z + along}; }
    Vector3 centre() const { return (left + right) * 0.5f; }
};

// Reads two neighbouring slots, left wheel first, so firstSlot + 1 must exist too. The order gives
// the track its sign: hubs at x = -0.8 and 0.8 give 1.6, while swapped slots would give -1.6 and
// turn every offset scaled by the track outwards.
AxleLayout layout(const VehicleSpec& spec, const RigSpec& rig, size_t firstSlot)
{
    AxleLayout a;
    const Vector3 drop(0.0f, spec.travel, 0.0f);
    a.left = spec.mounts[static_cast<size_t>(rig.wheels[firstSlot])] - drop;
    a.right = spec.mounts[static_cast<size_t>(rig.wheels[firstSlot + 1])] - drop;
    a.track = a.right.x - a.left.x;
    a.length = spec.bodySize.z;
    a.wheelWidth = spec.wheelWidth;
    a.radius = spec.wheelRadius;
    return a;
}

// The beam: a tube from the left hub to the right one, with the differential housing off centre.
Transform* beam(Transform* frame, const std::string& name, const AxleLayout& a, float housing)
{
    // Facing right makes the bone's local z run across the vehicle, so the tube grows from the
    // left hub to the right one. The housing sits 0.42 of the way along: 0.672 from the left hub
    // on a track of 1.6. The driveshaft targets use the same 0.42 and must move with it.
    Transform* t = bone(frame, name, a.left, Vector3::right());
    rod(t, a.track, 0.06f, Dark);
    mesh(t, PrimitiveMeshes::sphere(housing, 12), Dark, {0.0f, 0.0f, a.track * 0.42f});
    return t;
}

// A hub turned to face along the axle, so its forward is the beam's line.
Transform* hub(Transform* frame, const std::string& name, const Vector3& at, bool front)
{
    // Front hubs face right along the beam, while rear hubs face back. Children are placed by
    // position afterwards, so the choice sets the axes a hub turns about and not where its parts
    // stand.
    return bone(frame, name, at, front ? Vector3::right() : Vector3::back());
}

// A leaf spring: a stack of three leaves along the vehicle that rides on its marker on the axle.
Transform* leafSpring(Transform* frame, const std::string& name, const Vector3& at)
{
    Transform* t = bone(frame, name, at);
    for (int leaf = 0; leaf < 3; ++leaf) {
        // The leaves shorten downwards, 1.1, 0.85 and 0.6 long. Each lies 0.028 below the last and
        // is 0.025 thick, which leaves a gap of 0.003 and keeps their faces from touching.
        const float length = 1.1f - 0.25f * static_cast<float>(leaf);
        mesh(t, PrimitiveMeshes::cube({0.07f, 0.025f, length}), Spring, {0.0f, 0.02f - 0.028f * leaf, 0.0f});
    }
    return t;
}

// A frame rail over the axle with its two ends and a leaf mount hanging under each end.
struct Rail
{
    // Pointers to bones inside the hierarchy, handed back so that the caller can store them in its
    // own wheel type; front and rear wheels name these fields differently.
    Transform* frame;
    Transform* bracket;
    Transform* frontEnd;
    Transform* rearEnd;
    Transform* frontMount;
    Transform* rearMount;
};

Rail rail(Transform* parent, const std::string& side, const Vector3& at)
{
    Rail r{};
    // Frame and bracket are siblings under one anchor at the same point, so either can be moved
    // without dragging the other along.
    Transform* anchor = bone(parent, "FrameSide" + side, at);
    r.frame = bone(anchor, "Frame" + side, at);
    mesh(r.frame, PrimitiveMeshes::cube({0.08f, 0.14f, 1.4f}), Dark);
    r.bracket = bone(anchor, "SpringBracket" + side, at);
    mesh(r.bracket, PrimitiveMeshes::cube({0.1f, 0.08f, 0.12f}), Steel, {0.0f, -0.06f, 0.0f});
    // The ends and mounts sit in frames with z up and y backwards, as their offsets are given.
    Transform* frontAnchor = upFrame(r.frame, "FrameFrontAnchor" + side, at + Vector3(0.0f, 0.0f, 0.55f));
    // The two ends stand 0.55 before and behind the rail's centre, 0.15 short of the tips of the
    // 1.4 long box. Each mount is a child of its end and follows when that end is moved.
    Transform* rearAnchor = upFrame(r.frame, "FrameRearAnchor" + side, at + Vector3(0.0f, 0.0f, -0.55f));
    r.frontEnd = child(frontAnchor, "FrameFront" + side);
    r.rearEnd = child(rearAnchor, "FrameRear" + side);
    r.frontMount = child(r.frontEnd, "FrontLeafMount" + side);
    r.rearMount = child(r.rearEnd, "RearLeafMount" + side);
    for (Transform* mount : {r.frontMount, r.rearMount})
        mesh(mount, PrimitiveMeshes::cube({0.05f, 0.05f, 0.14f}), Steel, {0.0f, 0.0f, -0.07f}, {90.0f, 0.0f, 0.0f});
    return r;
}

// Both arrays are indexed by slot and carry no length, so each needs at least as many entries as
// the rig has wheels: two for a single axle, four for the double one. Holders are returned in slot
// order for the caller to hand out to its wheels.
void fillWheels(Suspension& rig, const VehicleSpec& spec, const RigSpec& rigSpec, Transform* const* drawnUnder,
                Transform** holders)
{
    for (size_t slot = 0; slot < rigSpec.wheels.size(); ++slot)
        holders[slot] = addWheel(rig, spec, rigSpec.wheels[slot], slot, drawnUnder[slot]).colliderHolder;
}

// One leaf-spring rear axle: the beam, hubs with rear-steering carriers and brake disks, leaf springs on markers of
// the beam, frame rails with their mounts, and shocks from the frame down to the beam.
struct RearAxle
{
    // The carriers are kept, left then right, because the wheels are added later and have to hang
    // under them to turn with rear steering.
    Transform* beam = nullptr;
    Transform* carriers[2] = {};
};

// The axle text is added to the bone names: the double rig passes "" and "2", giving "DummyL" and
// "DummyL2" under the same frame. The sides array must hold the left wheel first, as the loop
// takes its side from the index.
RearAxle rearAxle(Transform* frame, const AxleLayout& a, const std::string& beamName, const std::string& axle,
                  SolidAxleRearWheel* const* sides)
{
    RearAxle parts;
    // Distance from the wheel's centre to just inside its inner face: a wheel 0.3 wide gives 0.15
    // + 0.06 = 0.21.
    const float inset = a.wheelWidth * 0.5f + 0.06f;
    parts.beam = beam(frame, beamName, a, 0.16f);
    for (int s = 0; s < 2; ++s) {
        SolidAxleRearWheel& w = *sides[s];
        const std::string n = (s == 0 ? "L" : "R") + axle;
        // Sign that points from a hub towards the middle of the vehicle, so one set of offsets
        // serves both sides.
        const float in = s == 0 ? 1.0f : -1.0f;
        const Vector3 c = s == 0 ? a.left : a.right;
        w.Dummy = hub(frame, "Dummy" + n, c, false);
        // The hub carrier turns about the vertical of a z-up mount for rear steering.
        Transform* mount = upFrame(w.Dummy.get(), "SteeringMount" + n, c);
        // Brake disk and wheel hang under this bone and turn with it; the axle stub below hangs on
        // the hub and does not.
        w.SteeringAxle = upFrame(mount, "SteeringAxle" + n, c);
        parts.carriers[s] = w.SteeringAxle.get();
        w.BrakeDisk = bone(w.SteeringAxle.get(), "BrakeDisk" + n, c + Vector3(in * inset, 0.0f, 0.0f));
        disk(w.BrakeDisk.get(), a.radius * 0.45f, 0, Steel);
        w.Axle = bone(w.Dummy.get(), "Axle" + n, c + Vector3(in * inset, 0.0f, 0.0f));
        mesh(w.Axle.get(), PrimitiveMeshes::cylinder(0.08f, 0.06f, 10), Dark, {}, {0.0f, 0.0f, 90.0f});
        // The marker belongs to the beam and moves with it, but the spring itself hangs on the
        // frame. The marker has to be made first, since the spring starts at its position.
        w.LeafSpringPos = bone(parts.beam, "LeafSpringPos" + n, c + Vector3(in * 0.3f, 0.08f, 0.0f));
        w.LeafSpringBone = leafSpring(frame, "LeafSpring" + n, w.LeafSpringPos->position());
        // The rail stands at the spring's distance from the hub, 0.28 above the axle line and so
        // 0.2 above the spring marker.
        const Rail r = rail(frame, n, {c.x + in * 0.3f, c.y + 0.28f, c.z});
        w.Frame = r.frame;
        w.SpringBracket = r.bracket;
        w.FrontFrame = r.frontEnd;
        w.RearFrame = r.rearEnd;
        w.FrontLeafMount = r.frontMount;
        w.RearLeafMount = r.rearMount;
        w.LeafMount = r.frontMount;
        // The upper shock mount sits in a z-up frame so "Shocks height" lifts it.
        Transform* shockAnchor = upFrame(frame, "ShockAnchor" + n, c + Vector3(in * 0.45f, 0.42f, -0.14f));
        const Shock shock =
            addShock(shockAnchor, parts.beam, shockAnchor->position(), c + Vector3(in * 0.45f, 0.0f, -0.1f), n);
        // Puts the upper mount exactly at its anchor's origin, so that a height set on it counts
        // from there.
        shock.ups->setLocalPosition({});
        fitShock(w, shock);
    }
    return parts;
}

} // namespace

namespace SolidAxleRigs {

// Needs the left and right wheel in slots 0 and 1. The rig reference returned is the one started
// here, with its bones filled in.
Suspension& front(GameObject& object, const VehicleSpec& spec, const RigSpec& rigSpec)
{
    auto& rig = startRig<SolidAxleFrontSuspension>(object, spec, rigSpec, Side::Front);
    Transform* root = object.transform();
    const AxleLayout a = layout(spec, rigSpec, 0);
    Transform* frame = upFrame(root, "Armature", a.centre());
    const float inset = a.wheelWidth * 0.5f + 0.06f;

    // Made before the loop because the spring markers, perches and lower shock mounts are attached
    // to it.
    rig.FrontAxleDummy = beam(frame, "FrontAxleDummy", a, 0.14f);
    SolidAxleFrontWheel* sides[] = {&rig.FLWheel, &rig.FRWheel};
    Transform* knuckles[2] = {};
    for (int s = 0; s < 2; ++s) {
        SolidAxleFrontWheel& w = *sides[s];
        const std::string n = s == 0 ? "L" : "R";
        const float in = s == 0 ? 1.0f : -1.0f;
        const Vector3 c = s == 0 ? a.left : a.right;
        w.Dummy = hub(frame, "Dummy" + n, c, true);
        // The knuckle turns about the vertical of a z-up mount on the hub.
        Transform* mount = upFrame(w.Dummy.get(), "KnuckleMount" + n, c);
        w.Knuckle = bone(mount, "Knuckle" + n, c);
        // The turn comes before anything is attached, as turning the knuckle later would swing its
        // disk, tie rod and wheel away from their places. The steel block is then offset along the
        // knuckle's own z.
        w.Knuckle->setLocalEulerAngles({0.0f, 90.0f, 90.0f});
        knuckles[s] = w.Knuckle.get();
        mesh(w.Knuckle.get(), PrimitiveMeshes::cube({0.1f, 0.22f, 0.08f}), Steel, {0.0f, 0.0f, in * inset});
        w.BrakeDisk = bone(w.Knuckle.get(), "BrakeDisk" + n, c + Vector3(in * inset, 0.0f, 0.0f), Vector3::right());
        disk(w.BrakeDisk.get(), a.radius * 0.45f, 2, Steel);
        // The tie rod's joint stands behind and slightly below the hub. Being on the knuckle, it
        // swings sideways as the wheel steers.
        w.TieRodBone = bone(w.Knuckle.get(), "TieRodBone" + n, c + Vector3(in * (inset + 0.06f), -0.05f, -0.22f));
        w.Driveshaft = bone(w.Dummy.get(), "Driveshaft" + n, c + Vector3(in * 0.2f, 0.0f, 0.0f), Vector3::right());
        mesh(w.Driveshaft.get(), PrimitiveMeshes::cube({0.04f, 0.04f, 0.2f}), Steel);
        w.Axle = bone(w.Dummy.get(), "Axle" + n, c + Vector3(in * inset, 0.0f, 0.0f));
        mesh(w.Axle.get(), PrimitiveMeshes::cylinder(0.07f, 0.06f, 10), Dark, {}, {0.0f, 0.0f, 90.0f});
        w.LeafSpringPos = bone(rig.FrontAxleDummy.get(), "LeafSpringPos" + n, c + Vector3(in * 0.3f, 0.07f, 0.0f));
        w.LeafSpringBone = leafSpring(frame, "LeafSpring" + n, w.LeafSpringPos->position());
        // The perch gets a z-up parent on the beam, so it rides with the axle while keeping its
        // own upright axes.
        Transform* perchAnchor = upFrame(rig.FrontAxleDummy.get(), "PerchAnchor" + n, w.LeafSpringPos->position());
        w.Perch = bone(perchAnchor, "Perch" + n, perchAnchor->position());
        mesh(w.Perch.get(), PrimitiveMeshes::cube({0.1f, 0.1f, 0.03f}), Steel);
        const Rail r = rail(frame, n, {c.x + in * 0.3f, c.y + 0.28f, c.z});
        w.Frame = r.frame;
        w.SpringBracket = r.bracket;
        w.FrameFront = r.frontEnd;
        w.FrameRear = r.rearEnd;
        w.FrontLeafMount = r.frontMount;
        w.RearLeafMount = r.rearMount;
        const Shock shock = addShock(frame, rig.FrontAxleDummy.get(), c + Vector3(in * 0.42f, 0.42f, 0.12f),
                                     c + Vector3(in * 0.42f, 0.0f, 0.12f), n);
        fitShock(w, shock, false);
    }
    // Waits until after the loop, because the rod spans from the left joint to the right one and
    // both must be in place.
    rodTo(rig.FLWheel.TieRodBone.get(), *rig.FRWheel.TieRodBone, 0.025f, Steel);
    // Wheels hang under the knuckles rather than the hubs, so steering a knuckle carries its wheel
    // round.
    Transform* wheelParents[] = {knuckles[0], knuckles[1]};
    Transform* holders[2] = {};
    fillWheels(rig, spec, rigSpec, wheelParents, holders);
    rig.FLWheel.WheelColliderHolder = holders[0];
    rig.FRWheel.WheelColliderHolder = holders[1];

    // Steering: a rack on the frame slides across, a drag link runs from it to the left knuckle.
    Transform* rackAnchor = bone(frame, "RackAnchor", a.at(0.45f, 0.25f, 0.3f), Vector3::right());
    // The rack has an anchor of its own at the same spot, so it starts with no offset and a slide
    // can be measured from there.
    rig.SteeringRack = bone(rackAnchor, "SteeringRack", rackAnchor->position(), Vector3::right());
    mesh(rig.SteeringRack.get(), PrimitiveMeshes::cube({0.12f, 0.12f, 0.16f}), Dark);
    rig.TieRodStart = bone(rig.SteeringRack.get(), "TieRodStart", rackAnchor->position());
    // The drag link has one end on the sliding rack and the other on the steered knuckle, so each
    // end follows its own part.
    rig.TieRodEnd = bone(knuckles[0], "TieRodEnd", a.at(inset + 0.12f, 0.06f, -0.2f));
    rodTo(rig.TieRodEnd.get(), *rig.TieRodStart, 0.022f, Steel);
    // The track bar runs from the frame on the right down to the axle on the left.
    rig.TrackBarStart = bone(frame, "TrackBarStart", a.at(a.track - 0.35f, 0.22f, -0.12f));
    // On a track of 1.6 the bar runs from 1.25 to 0.35 across and drops 0.22. The frame end stays
    // put while the other moves with the axle.
    rig.TrackBarEnd = bone(rig.FrontAxleDummy.get(), "TrackBarEnd", a.at(0.35f, 0.0f, -0.12f));
    rodTo(rig.TrackBarStart.get(), *rig.TrackBarEnd, 0.025f, Red);
    // The driveshaft from the transfer case back in the middle to the differential.
    rig.DriveshaftTarget = bone(rig.FrontAxleDummy.get(), "DriveshaftTarget", a.at(a.track * 0.42f, 0.0f, -0.12f));
    // The end bone is a child at the very same point as the start; the shaft is drawn from it to
    // the target on the beam.
    rig.DriveshaftStart = bone(frame, "DriveshaftStart", a.at(a.track * 0.45f, 0.15f, -1.2f), Vector3::right());
    rig.DriveshaftEnd = bone(rig.DriveshaftStart.get(), "DriveshaftEnd", rig.DriveshaftStart->position());
    rodTo(rig.DriveshaftEnd.get(), *rig.DriveshaftTarget, 0.035f, Steel);
    mesh(rig.DriveshaftEnd.get(), PrimitiveMeshes::cube({0.09f, 0.02f, 0.02f}), Red, {0.0f, 0.0f, 0.3f});
    // Comes after the loop that fits the shocks, and handles one wheel's list at a time with the
    // group number from the rig's controls.
    for (SolidAxleFrontWheel* w : sides)
        SolidAxle::showShocks({&w->Shocks}, w->Shocks.size(), rig.Controls.ShocksGroup.IntValue);
    return rig;
}

// Unlike the front there is no rack or tie rod; steering, where used, turns the carriers that the
// shared axle routine returns.
Suspension& rear(GameObject& object, const VehicleSpec& spec, const RigSpec& rigSpec)
{
    auto& rig = startRig<SolidAxleRearSuspension>(object, spec, rigSpec, Side::Rear);
    const AxleLayout a = layout(spec, rigSpec, 0);
    Transform* frame = upFrame(object.transform(), "Armature", a.centre());
    SolidAxleRearWheel* sides[] = {&rig.RLWheel, &rig.RRWheel};
    const RearAxle axle = rearAxle(frame, a, "RearAxleDummy", "", sides);
    rig.RearAxleDummy = axle.beam;
    Transform* holders[2] = {};
    fillWheels(rig, spec, rigSpec, axle.carriers, holders);
    rig.RLWheel.WheelColliderHolder = holders[0];
    rig.RRWheel.WheelColliderHolder = holders[1];

    rig.TrackBarStart = bone(frame, "TrackBarStart", a.at(0.35f, 0.22f, 0.14f));
    // Mirrors the front bar: it starts on the frame at the left, ends on the axle at the right and
    // lies ahead of the beam instead of behind it.
    rig.TrackBarEnd = bone(axle.beam, "TrackBarEnd", a.at(a.track - 0.35f, 0.0f, 0.14f));
    rodTo(rig.TrackBarStart.get(), *rig.TrackBarEnd, 0.025f, Red);
    rig.DriveshaftTarget = bone(axle.beam, "DriveshaftTarget", a.at(a.track * 0.42f, 0.0f, 0.15f));
    // The shaft starts 1.4 ahead of the axle and faces back, towards a target 0.15 ahead of the
    // beam.
    rig.DriveshaftStart = bone(frame, "DriveshaftStart", a.at(a.track * 0.45f, 0.15f, 1.4f), Vector3::back());
    rig.DriveshaftEnd = bone(rig.DriveshaftStart.get(), "DriveshaftEnd", rig.DriveshaftStart->position());
    rodTo(rig.DriveshaftEnd.get(), *rig.DriveshaftTarget, 0.04f, Steel);
    mesh(rig.DriveshaftEnd.get(), PrimitiveMeshes::cube({0.1f, 0.02f, 0.02f}), Red, {0.0f, 0.0f, 0.4f});
    return rig;
}

// Needs four wheels: slots 0 and 1 are the first axle, 2 and 3 the second, left before right in
// each.
Suspension& doubleRear(GameObject& object, const VehicleSpec& spec, const RigSpec& rigSpec)
{
    auto& rig = startRig<SolidAxleDoubleRearSuspension>(object, spec, rigSpec, Side::Rear);
    const AxleLayout first = layout(spec, rigSpec, 0);
    const AxleLayout second = layout(spec, rigSpec, 2);
    // One frame midway between the axles holds the parts of both.
    Transform* frame = upFrame(object.transform(), "Armature", (first.centre() + second.centre()) * 0.5f);
    SolidAxleRearWheel* firstSides[] = {&rig.RLWheel, &rig.RRWheel};
    SolidAxleRearWheel* secondSides[] = {&rig.RRLWheel, &rig.RRRWheel};
    const RearAxle one = rearAxle(frame, first, "RearAxleDummy", "", firstSides);
    const RearAxle two = rearAxle(frame, second, "RearRearAxleDummy", "2", secondSides);
    rig.RearAxleDummy = one.beam;
    rig.RearRearAxleDummy = two.beam;
    // This list and the wheel list below both follow slot order. Changing one alone would draw a
    // wheel on one corner and give its collider holder to another.
    Transform* drawnUnder[] = {one.carriers[0], one.carriers[1], two.carriers[0], two.carriers[1]};
    Transform* holders[4] = {};
    fillWheels(rig, spec, rigSpec, drawnUnder, holders);
    SolidAxleRearWheel* all[] = {&rig.RLWheel, &rig.RRWheel, &rig.RRLWheel, &rig.RRRWheel};
    for (size_t i = 0; i < 4; ++i)
        all[i]->WheelColliderHolder = holders[i];

    // The driveshaft runs back to the first axle, then a shaft in two halves joins it to the second.
    const float mid = first.track * 0.42f;
    // The same distance from the left hub is used on both axles, so the joining shaft runs
    // straight back when their left hubs share an x.
    rig.DriveshaftTarget = bone(one.beam, "DriveshaftTarget", first.at(mid, 0.0f, 0.15f));
    rig.DriveshaftStart = bone(frame, "DriveshaftStart", first.at(first.track * 0.45f, 0.15f, 1.4f), Vector3::back());
    rig.DriveshaftEnd = bone(rig.DriveshaftStart.get(), "DriveshaftEnd", rig.DriveshaftStart->position());
    rodTo(rig.DriveshaftEnd.get(), *rig.DriveshaftTarget, 0.04f, Steel);
    rig.Driveshaft3rdStart = bone(one.beam, "Driveshaft3rdStart", first.at(mid, 0.0f, -0.15f), Vector3::back());
    rig.Driveshaft3rdEnd = bone(rig.Driveshaft3rdStart.get(), "Driveshaft3rdEnd", rig.Driveshaft3rdStart->position());
    rig.DriveshaftConnectingStart =
        bone(two.beam, "DriveshaftConnectingStart", second.at(mid, 0.0f, 0.15f), Vector3::forward());
    rig.DriveshaftConnectingEnd =
        bone(rig.DriveshaftConnectingStart.get(), "DriveshaftConnectingEnd", rig.DriveshaftConnectingStart->position());
    // Each half covers half the gap: axles 1.3 apart leave 1.3 - 0.15 - 0.15 = 1.0 between the
    // ends, so both rods are 0.5 long.
    const float half =
        Vector3::distance(rig.Driveshaft3rdEnd->position(), rig.DriveshaftConnectingEnd->position()) * 0.5f;
    for (Transform* end : {rig.Driveshaft3rdEnd.get(), rig.DriveshaftConnectingEnd.get()})
        rod(end, half, 0.035f, Steel);
    // The halves are drawn along their bones first and then turned to face each other, so they
    // meet in the middle. Aiming only turns the bones, so the length measured above still holds.
    SolidAxle::aimAt(rig.Driveshaft3rdEnd.get(), rig.DriveshaftConnectingEnd.get(), Vector3::up());
    SolidAxle::aimAt(rig.DriveshaftConnectingEnd.get(), rig.Driveshaft3rdEnd.get(), Vector3::up());
    return rig;
}

} // namespace SolidAxleRigs
