/*
 * Builds suspension rigs for tracked, two-wheeled, quad, side-by-side and monster vehicles from
 * bones, primitive meshes and shocks. Apart from ripsawRear, which adds only a component, the
 * SmallRigs functions work out the wheel positions from the spec's mounts and travel, hang bones
 * for the moving parts and store them in the rig's fields. Positions of parents and children are
 * worked out in the same space, so the parent chosen for a bone decides what carries it. Parts
 * that are aimed at or measured from another part are created after it, and ChangeShocks, where
 * called, follows the fitting of the shocks.
 */
#include "content/SmallRigs.h"

#include "content/RigParts.h"
#include "content/VehicleBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "vehicle/physics/TankWheelCollider.h"
#include "vehicle/physics/WheelComponent.h"
#include "vehicle/suspension/ATVRearSuspension.h"
#include "vehicle/suspension/ATVSuspension.h"
#include "vehicle/suspension/DirtBikeSuspension.h"
#include "vehicle/suspension/MonsterSuspension.h"
#include "vehicle/suspension/RigKit.h"
#include "vehicle/suspension/RipsawSuspension.h"
#include "vehicle/suspension/SnowBikeSuspension.h"
#include "vehicle/suspension/UTVSuspension.h"

#include <cmath>
#include <string>

using namespace engine;
using namespace RigParts;

namespace {

// A tread: a dark band with its own material, the one the rig scrolls.
// A two-wheeler's front end: the wheel's centre at the top of its travel below the mount, and the steering head
// `toHead` above it that carries the rake; the fork turns in the head about their shared axis, its forward down the
// steering axis to the centre.
struct Fork
{
    // The length runs from the head down to this centre, so the callers can size the fork's tubes
    // by it.
    Vector3 centre;
    float length = 0.0f;
};

// A two-wheeler's wheel centre: the top of its travel below the rig's one mount.
Vector3 wheelCentre(const VehicleSpec& spec, const RigSpec& rig)
{
    // With a mount at height 0.4 and a travel of 0.3, the centre lies at 0.1.
    return spec.mounts[static_cast<size_t>(rig.wheels[0])] - Vector3(0.0f, spec.travel, 0.0f);
}

// The one wheel of a two-wheeler's rig, drawn under the bone; the rig places and spins it itself.
void ownWheel(Suspension& r, const VehicleSpec& spec, const RigSpec& rig, Transform* drawnUnder)
{
    // The wheel is created like any other, then its component's VisualWheel is emptied, which
    // leaves the drawn wheel to the rig.
    addWheel(r, spec, rig.wheels[0], 0, drawnUnder).component->VisualWheel = Ref<Transform>();
}

// Works for rigs that have a `fork` field, which it fills. `toHead` sets both rake and length: (0,
// 0.85, -0.3) puts the head 0.3 behind the axle and makes the fork about 0.90 long.
template <class Rig> Fork rakedFork(Rig& r, const VehicleSpec& spec, const RigSpec& rig, const Vector3& toHead)
{
    Transform* rigT = r.transform();
    const Vector3 centre = wheelCentre(spec, rig);
    const Vector3 head = centre + toHead;
    // The fork points mostly downward, so forward serves as its second axis; up would lie almost
    // along the fork.
    Transform* steeringHead = bone(rigT, "SteeringHead", head, centre - head, Vector3::forward());
    // Same point and same directions as its parent, so the fork rests without any turn of its own,
    // and steering is a turn away from that.
    r.fork = bone(steeringHead, "Fork", head, centre - head, Vector3::forward());
    return {centre, Vector3::distance(head, centre)};
}

MeshRenderer* tread(Transform* parent, const std::string& name, const Vector3& at, const Vector3& size)
{
    GameObject* o = GameObject::create(name, parent);
    o->transform()->setPosition(at);
    o->addComponent<MeshFilter>()->mesh = PrimitiveMeshes::cube(size);
    // A new material on each call, so the texture on one track can move without the other's.
    auto material = std::make_shared<Material>("Tread");
    material->setColor({0.1f, 0.1f, 0.1f});
    return o->addComponent<MeshRenderer>(material);
}

} // namespace

namespace SmallRigs {

// Builds both tracks at once. The four wheel indices of the rig mark the corners, front left,
// front right, rear left and rear right, and the road wheels are spread evenly between front and
// rear on each side. Left is finished before right, so the rig's per-wheel lists hold the left
// track's entries first and share one index order.
Suspension& ripsaw(GameObject& object, const VehicleSpec& spec, const RigSpec& rig)
{
    auto& r = startRig<RipsawSuspension>(object, spec, rig, Side::Front);
    r.SuspensionSide = Side::Front;
    r.DontLoadWheels = true;
    Transform* rigT = r.transform();
    const float radius = spec.wheelRadius;
    const float armLength = 0.45f;
    const int perTrack = RoadWheelsPerTrack;
    // The vehicle's weight shared evenly over the road wheels of both tracks: 1000 kg on five
    // wheels a side gives 981 N each.
    const float load = spec.mass * 9.81f / static_cast<float>(2 * perTrack);
    std::vector<Ref<Transform>> sideWheels[2];
    for (int sideIndex = 0; sideIndex < 2; ++sideIndex) {
        // The side picks the front mount, and the side plus two the rear one on the same track.
        const Vector3 front = spec.mounts[static_cast<size_t>(rig.wheels[static_cast<size_t>(sideIndex)])];
        const Vector3 rear = spec.mounts[static_cast<size_t>(rig.wheels[static_cast<size_t>(sideIndex + 2)])];
        const std::string sideName = sideIndex == 0 ? "L" : "R";
        const float outward = sideIndex == 0 ? -1.0f : 1.0f;
        Transform* lowRun = upFrame(rigT, "TrackBottom" + sideName, {front.x, 0.0f, 0.0f});
        // The gap between neighbouring road wheels: five of them over 2.4 m stand 0.6 m apart. A
        // track needs at least two, as the division here shows.
        const float spacing = (front.z - rear.z) / static_cast<float>(perTrack - 1);
        for (int i = 0; i < perTrack; ++i) {
            const std::string index = sideName + std::to_string(i);
            const float t = static_cast<float>(i) / static_cast<float>(perTrack - 1);
            // The first wheel stands on the front mount and the last on the rear one.
            const Vector3 mount = front + (rear - front) * t;
            GameObject* roadObject = GameObject::create("RoadWheel" + index, rigT);
            roadObject->transform()->setLocalPosition(mount);
            auto* road = roadObject->addComponent<TankWheelCollider>();
            road->wheelRadius = radius;
            road->wheelMass = spec.wheelMass;
            road->suspensionLength = spec.travel;
            road->suspensionSpring = spec.spring;
            road->suspensionDamper = spec.damper;
            road->constantDownforce = load;
            r.tankWheelColliders.emplace_back(road);
            // One ray origin per collider, at the same mount and in the same order.
            r.Raycasters.emplace_back(bone(rigT, "Raycaster" + index, mount));

            // The wheel is drawn halfway through its travel, which leaves room to move either way.
            const Vector3 centre = mount - Vector3(0.0f, spec.travel * 0.5f, 0.0f);
            // The pivot lies ahead of the wheel, so the arm trails.
            const Vector3 pivot = mount + Vector3(0.0f, 0.05f, armLength);
            Transform* arm = bone(rigT, "Arm" + index, pivot, centre - pivot);
            mesh(arm, PrimitiveMeshes::cube({0.07f, 0.07f, armLength}), Steel,
                 {outward * 0.1f, 0.0f, armLength * 0.5f});
            // Placed by the arm's length along its direction, not at the centre itself. With a
            // travel of 0.2 the centre is 0.474 from the pivot, so the wheel sits about 0.024
            // short of it, exactly at the arm's drawn end.
            Transform* wheel = bone(arm, "Wheel" + index, pivot + (centre - pivot).normalized() * armLength);
            // Undoes the tilt taken over from the arm, so the wheel's local x lies along its axle,
            // the axis the disk is drawn about.
            wheel->setRotation(Quaternion::identity());
            disk(wheel, radius, 0, Dark);
            // The cylinder's length runs along its y, and the quarter turn about z lays it across
            // the vehicle.
            mesh(wheel, PrimitiveMeshes::cylinder(radius * 0.55f, 0.26f, 12), Steel, {}, {0.0f, 0.0f, 90.0f});
            sideWheels[sideIndex].emplace_back(wheel);

            // The segment lies level with the wheel's lowest point, under the frame of the lower
            // run and not under the arm, so the arm's swing doesn't tilt it.
            Transform* segment = bone(lowRun, "TrackSegment" + index, {mount.x, centre.y - radius, mount.z});
            segment->setLocalRotation(Quaternion::identity());
            // Five percent of the spacing stays open between segments: at 0.6 apart each is 0.57
            // long.
            mesh(segment, PrimitiveMeshes::cube({0.42f, spacing * 0.95f, 0.06f}), Dark);
            // Wheel, arm and segment of one station go in together, at the same index as its
            // collider and ray origin.
            r.wheels.push_back({wheel, arm, segment});

            // The upper end hangs from the rig and the lower one from the arm, 60% of the way
            // along it, so the shock works as the arm swings. Both ends sit 0.22 inboard of the
            // wheel.
            Shock shock = addShock(rigT, arm, mount + Vector3(outward * -0.22f, 0.45f, armLength * 0.2f),
                                   pivot + (centre - pivot).normalized() * (armLength * 0.6f) +
                                       Vector3(outward * -0.22f, 0.0f, 0.0f),
                                   index);
            // Of the shock models just the first is shown.
            RigKit::showOnly(std::vector<Ref<GameObject>>(shock.models.begin(), shock.models.end()), 0);
            r.shockUps.emplace_back(shock.ups);
            r.shockDowns.emplace_back(shock.downs);
        }
        // The sprocket drives the tread at the front, raised; the idler turns it at the back.
        const float top = front.y + 0.15f;
        Transform* sprocket = bone(rigT, "Sprocket" + sideName, {front.x, top, front.z + armLength + radius});
        disk(sprocket, radius * 1.1f, 0, Steel);
        Transform* idler = bone(rigT, "Idler" + sideName, {rear.x, top - 0.05f, rear.z - radius});
        disk(idler, radius, 0, Steel);
        // Sprocket and idler go ahead of the road wheels in the list, so each side starts with
        // these two.
        sideWheels[sideIndex].insert(sideWheels[sideIndex].begin(), {sprocket, idler});
        // Exactly the distance from sprocket to idler. With mounts at 1.2 and -1.2 and a radius of
        // 0.25, they stand at 1.9 and -1.45, so the tread is 3.35 long and centred at 0.225.
        const float length = front.z - rear.z + armLength + 2.0f * radius;
        MeshRenderer* upper =
            tread(rigT, "Track" + sideName, {front.x, top + radius, (front.z + armLength + rear.z) * 0.5f},
                  {0.45f, 0.06f, length});
        (sideIndex == 0 ? r.leftTrackMesh : r.rightTrackMesh) = upper;
    }
    // Joins the sides into one list: the left sprocket, idler and road wheels, then the right
    // ones.
    for (const auto& side : sideWheels)
        r.visualWheels.insert(r.visualWheels.end(), side.begin(), side.end());
    return r;
}

// The front rig has already built the running gear of all four corners, so this one adds no bones
// or meshes. It doesn't go through startRig, and therefore sets its name and side itself.
Suspension& ripsawRear(GameObject& object, const VehicleSpec&, const RigSpec& rig)
{
    auto& r = *object.addComponent<RipsawRearSuspension>();
    r.SuspensionName = rig.name;
    r.side = Side::Rear;
    r.DontLoadWheels = true;
    return r;
}

Suspension& dirtBikeFront(GameObject& object, const VehicleSpec& spec, const RigSpec& rig)
{
    auto& r = startRig<DirtBikeFrontSuspension>(object, spec, rig, Side::Front);
    r.DirtBikeWheels = true;
    Transform* rigT = r.transform();
    // Raked back from the axle up to the head.
    const auto [centre, length] = rakedFork(r, spec, rig, {0.0f, 0.85f, -0.3f});
    // The two tubes stand 0.09 either side of the fork's axis. Each is 0.55 of the fork's length,
    // centred at 0.3 of it, and so runs from just below the head to 0.575. The quarter turn about
    // x lays the cylinder along the fork's forward.
    for (float x : {-0.09f, 0.09f}) {
        mesh(r.fork.get(), PrimitiveMeshes::cylinder(0.03f, length * 0.55f, 10), Chrome, {x, 0.0f, length * 0.3f},
             {90.0f, 0.0f, 0.0f});
    }
    mesh(r.fork.get(), PrimitiveMeshes::cube({0.24f, 0.05f, 0.08f}), Steel);
    // The bar across the top, turned from the cylinder's y to the fork's x.
    mesh(r.fork.get(), PrimitiveMeshes::cylinder(0.015f, 0.75f, 8), Dark, {0.0f, 0.08f, -0.1f}, {0.0f, 0.0f, 90.0f});
    // The hub hangs from the fork, so it and the wheel drawn under it turn with the steering.
    r.Hub = bone(r.fork.get(), "Hub", centre);
    for (float x : {-0.09f, 0.09f})
        mesh(r.Hub.get(), PrimitiveMeshes::cylinder(0.04f, length * 0.45f, 10), Dark, {x, 0.0f, 0.0f},
             {0.0f, 0.0f, 0.0f});
    // Starts at the hub's position but hangs from the rig itself, so the fork doesn't carry it.
    r.Dummy = bone(rigT, "Dummy", centre);
    ownWheel(r, spec, rig, r.Hub.get());
    return r;
}

Suspension& dirtBikeRear(GameObject& object, const VehicleSpec& spec, const RigSpec& rig)
{
    auto& r = startRig<DirtBikeRearSuspension>(object, spec, rig, Side::Rear);
    r.DirtBikeWheels = true;
    Transform* rigT = r.transform();
    const Vector3 centre = wheelCentre(spec, rig);
    // The swing arm's pivot lies 0.55 ahead of the axle and 0.15 above it, which makes the arm
    // about 0.57 long.
    const Vector3 pivot = centre + Vector3(0.0f, 0.15f, 0.55f);
    r.Body = bone(rigT, "Frame", pivot);
    r.Arm = bone(rigT, "Arm", pivot, centre - pivot);
    const float armLength = Vector3::distance(pivot, centre);
    // Each beam is shifted forward by half its length, because the cube is centred on its origin;
    // it then reaches from the pivot to the axle.
    for (float x : {-0.08f, 0.08f})
        mesh(r.Arm.get(), PrimitiveMeshes::cube({0.04f, 0.06f, armLength}), Steel, {x, 0.0f, armLength * 0.5f});
    r.Dummy = bone(rigT, "Dummy", centre);
    // Drawn under the dummy and not under the arm, so the arm's tilt isn't handed down to the
    // wheel.
    ownWheel(r, spec, rig, r.Dummy.get());
    const Vector3 top = pivot + Vector3(0.0f, 0.45f, 0.05f);
    // The lower end sits 35% of the way along the arm, so it moves about a third as far as the
    // axle.
    const Vector3 bottom = pivot + (centre - pivot) * 0.35f;
    Shock shock = addShock(rigT, r.Arm.get(), top, bottom, "");
    fitShock(r, shock, false);
    // Comes after fitShock, which assigns the shock parts to the rig.
    r.ChangeShocks();
    return r;
}

} // namespace SmallRigs

namespace {

// Where one axle's two wheels stand at rest.
struct Axle
{
    // The left wheel is the rig's first index and the right its second.
    Vector3 left;
    Vector3 right;
    float track = 0.0f;
    Vector3 middle() const { return (left + right) * 0.5f; }
};

Axle axleOf(const VehicleSpec& spec, const RigSpec& rig)
{
    // Both centres hang one travel below their mounts, as for the two-wheelers.
    const Vector3 drop(0.0f, spec.travel, 0.0f);
    Axle a;
    a.left = spec.mounts[static_cast<size_t>(rig.wheels[0])] - drop;
    a.right = spec.mounts[static_cast<size_t>(rig.wheels[1])] - drop;
    // Positive as long as the left mount has the smaller x: mounts at -0.95 and 0.95 give 1.9.
    a.track = a.right.x - a.left.x;
    return a;
}

// The side-by-side's lower front arms, pivot to ball joint.
constexpr float UTVArmLength = 0.4f;

// A frame whose y points right and z up, the space the quads' wishbones, racks and perches move in.
Transform* acrossFrame(Transform* parent, const std::string& name, const Vector3& at)
{
    return bone(parent, name, at, Vector3::up(), Vector3::right());
}

// A quad's rear rig with its axle body from the left wheel to the right.
template <class Rig> Rig& quadRear(GameObject& object, const VehicleSpec& spec, const RigSpec& rig, const Axle& a)
{
    auto& r = startRig<Rig>(object, spec, rig, Side::Rear);
    r.ATVWheels = true;
    // The axle body starts at the left hub and faces right, so a rod as long as the track ends at
    // the right hub.
    r.RearAxleDummy = bone(r.transform(), "RearAxleDummy", a.left, Vector3::right());
    rod(r.RearAxleDummy.get(), a.track, 0.04f, Dark);
    return r;
}

// A quad or side-by-side corner's brake disk just inside the hub and its wheel (0 left, 1 right), both on the bone
// that carries the hub.
template <class Corner>
void brakeAndWheel(Suspension& r, Corner& w, Transform* carrier, const VehicleSpec& spec, const RigSpec& rig,
                   const Vector3& hubAt, int s)
{
    // The outward direction along x; its negative moves a part inboard on either side.
    const float out = s == 0 ? -1.0f : 1.0f;
    w.BrakeDisk = bone(carrier, std::string("BrakeDisk") + (s == 0 ? "L" : "R"),
                       hubAt + Vector3(-out * 0.1f, 0.0f, 0.0f), Vector3::forward(), Vector3::right());
    // The bone was created with its up pointing right, so the disk is drawn about local axis 1 to
    // face along the axle.
    disk(w.BrakeDisk.get(), spec.wheelRadius * 0.45f, 1, Steel);
    // The wheel is drawn under the carrier, so it follows that bone's steering and travel; the
    // corner keeps the collider's holder.
    w.WheelColliderHolder =
        addWheel(r, spec, rig.wheels[static_cast<size_t>(s)], static_cast<size_t>(s), carrier).colliderHolder;
}

// One rear wheel of a quad (0 left, 1 right): the dummy that follows it, the axle's end across the axle body, and
// the wheel drawn under the dummy.
struct QuadRearWheel
{
    Transform* dummy = nullptr;
    Transform* axleEnd = nullptr;
    Transform* colliderHolder = nullptr;
};

// Needs r.RearAxleDummy, which quadRear creates, because the axle end hangs from it.
template <class Rig>
QuadRearWheel quadRearWheel(Rig& r, const VehicleSpec& spec, const RigSpec& rig, const Axle& a, int s,
                            const std::string& endName)
{
    const std::string n = s == 0 ? "L" : "R";
    const Vector3 hubAt = s == 0 ? a.left : a.right;
    QuadRearWheel w;
    // The dummy hangs from the rig, not the axle body, so it can follow its own wheel.
    w.dummy = bone(r.transform(), "Dummy" + n, hubAt);
    // The mount gives the axle end a parent with y to the right, so moving the end along its local
    // y slides it across the vehicle.
    Transform* mount = acrossFrame(r.RearAxleDummy.get(), endName + "Mount" + n, hubAt);
    w.axleEnd = bone(mount, endName + n, hubAt);
    mesh(w.axleEnd, PrimitiveMeshes::cube({0.1f, 0.1f, 0.1f}), Steel);
    w.colliderHolder =
        addWheel(r, spec, rig.wheels[static_cast<size_t>(s)], static_cast<size_t>(s), w.dummy).colliderHolder;
    return w;
}

} // namespace

namespace SmallRigs {

// Serves both ends of the vehicle: the front version is chosen by whether the rig steers. A solid
// axle body carries both sides, and links, shocks and a driveshaft join it to the rig.
Suspension& monster(GameObject& object, const VehicleSpec& spec, const RigSpec& rig)
{
    const bool front = rig.steers;
    auto& r = startRig<MonsterSuspension>(object, spec, rig, front ? Side::Front : Side::Rear);
    r.SuspensionSide = front ? Side::Front : Side::Rear;
    Transform* rigT = r.transform();
    const Axle a = axleOf(spec, rig);
    const float radius = spec.wheelRadius;
    // Laid from the left hub towards the right, so positions along the axle are distances on its
    // local z, and half the track is the middle.
    r.AxleDummy = bone(rigT, "AxleDummy", a.left, Vector3::right());
    rod(r.AxleDummy.get(), a.track, 0.08f, Dark);
    mesh(r.AxleDummy.get(), PrimitiveMeshes::sphere(0.22f, 12), Dark, {0.0f, 0.0f, a.track * 0.5f});
    MonsterWheel* sides[2] = {&r.LWheel, &r.RWheel};
    // Points from the axle towards the vehicle's middle: backward at the front, forward at the
    // rear. The links, tie rod ends, shock tops and driveshaft use it, so one layout serves both
    // ends mirrored.
    const float along = front ? -1.0f : 1.0f;
    for (int s = 0; s < 2; ++s) {
        MonsterWheel& w = *sides[s];
        const Vector3 hubAt = s == 0 ? a.left : a.right;
        const float out = s == 0 ? -1.0f : 1.0f;
        const std::string n = s == 0 ? "L" : "R";
        // Forward points outward on either side, so the same negative z offset moves a part
        // inboard left and right.
        Transform* axleSide = bone(r.AxleDummy.get(), "AxleSide" + n, hubAt, Vector3::right() * out);
        w.AxleEnd = bone(axleSide, "AxleEnd" + n, hubAt);
        mesh(w.AxleEnd.get(), PrimitiveMeshes::cube({0.18f, 0.18f, 0.12f}), Steel);
        // The knuckle is a separate bone from the axle end, so it can turn while the axle end
        // stays with the axle.
        w.Knuckle = bone(axleSide, "Knuckle" + n, hubAt, Vector3::right() * out);
        mesh(w.Knuckle.get(), PrimitiveMeshes::cube({0.12f, 0.3f, 0.1f}), Steel, {0.0f, 0.0f, -0.12f});
        w.BrakeDisk =
            bone(w.Knuckle.get(), "BrakeDisk" + n, hubAt - Vector3(out * 0.18f, 0.0f, 0.0f), Vector3::right() * out);
        // Here the bone's forward lies along the axle, so the disk is drawn about axis 2.
        disk(w.BrakeDisk.get(), radius * 0.4f, 2, Steel);
        // Hangs from the axle side, not the knuckle, so steering doesn't carry it along.
        w.Joint = bone(axleSide, "Joint" + n, hubAt - Vector3(out * 0.3f, 0.0f, 0.0f), Vector3::right() * out);
        mesh(w.Joint.get(), PrimitiveMeshes::cube({0.1f, 0.1f, 0.1f}), Chrome);
        w.TieRodEnd = bone(w.Knuckle.get(), "TieRodEnd" + n, hubAt + Vector3(-out * 0.12f, 0.0f, along * 0.25f),
                           Vector3::right() * -out);
        // One rod joins both knuckles, so just the left side draws it. Each end sits 0.12 inboard,
        // which takes 0.24 off the track: 2.0 leaves 1.76.
        if (s == 0)
            rod(w.TieRodEnd.get(), a.track - 0.24f, 0.025f, Chrome);
        w.Dummy = bone(rigT, "Dummy" + n, hubAt);
        // The link starts on the rig, 1.0 towards the vehicle's middle, and ends on the axle. Its
        // two ends therefore have different parents and move apart or swing as the axle travels.
        w.ArmStart = bone(rigT, "ArmStart" + n, hubAt + Vector3(-out * 0.25f, 0.05f, along * 1.0f));
        w.ArmEnd = bone(axleSide, "ArmEnd" + n, hubAt + Vector3(-out * 0.25f, -0.1f, 0.0f));
        // Drawn after both ends exist, as the rod is measured from one to the other.
        rodTo(w.ArmStart.get(), *w.ArmEnd, 0.04f, Steel);
        // A second link above the first and further inboard, built the same way.
        w.SupportArmStart = bone(rigT, "SupportArmStart" + n, hubAt + Vector3(-out * 0.45f, 0.35f, along * 0.8f));
        w.SupportArmEnd = bone(axleSide, "SupportArmEnd" + n, hubAt + Vector3(-out * 0.45f, 0.2f, 0.0f));
        rodTo(w.SupportArmStart.get(), *w.SupportArmEnd, 0.03f, Steel);
        // The top is held by the rig and the bottom by the axle side, so the axle's travel works
        // the shock.
        const Shock shock = addShock(rigT, axleSide, hubAt + Vector3(-out * 0.35f, 0.9f, along * 0.15f),
                                     hubAt + Vector3(-out * 0.35f, 0.05f, 0.0f), n);
        fitShock(w, shock, false);
        // Drawn under the knuckle, so the wheel steers with it.
        const Wheel wheel =
            addWheel(r, spec, rig.wheels[static_cast<size_t>(s)], static_cast<size_t>(s), w.Knuckle.get());
        w.WheelColliderHolder = wheel.colliderHolder;
    }
    // Both sides start on the same shock model, the first one.
    RigKit::showOnly(r.RWheel.Shocks, 0);
    RigKit::showOnly(r.LWheel.Shocks, 0);
    // Starts 1.1 towards the vehicle's middle and half a metre above the axle; minus `along` turns
    // it to face the axle at either end.
    r.DriveshaftStart =
        bone(rigT, "DriveshaftStart", a.middle() + Vector3(0.0f, 0.5f, along * 1.1f), Vector3::forward() * -along);
    r.DriveshaftLookPos = bone(r.AxleDummy.get(), "DriveshaftLookPos", a.middle());
    // A child at the start's own position, so the shaft's rod can be aimed at the axle apart from
    // the start bone's facing.
    r.DriveshaftEnd = bone(r.DriveshaftStart.get(), "DriveshaftEnd", a.middle() + Vector3(0.0f, 0.5f, along * 1.1f));
    rodTo(r.DriveshaftEnd.get(), *r.DriveshaftLookPos, 0.04f, Chrome);
    return r;
}

Suspension& atvFront(GameObject& object, const VehicleSpec& spec, const RigSpec& rig)
{
    // True just when the name begins with "Drag"; the word elsewhere in the name doesn't count.
    const bool drag = rig.name.rfind("Drag", 0) == 0;
    // The two front rigs differ in component type only. Both are handled through their shared base
    // from here on, so the same bones serve either.
    ATVFrontSuspension* r =
        drag ? static_cast<ATVFrontSuspension*>(&startRig<DragATVFrontSuspension>(object, spec, rig, Side::Front))
             : &startRig<YamahaATVFrontSuspension>(object, spec, rig, Side::Front);
    r->ATVWheels = true;
    Transform* rigT = r->transform();
    const Axle a = axleOf(spec, rig);
    const Vector3 mid = a.middle();
    Transform* rackFrame = acrossFrame(rigT, "RackFrame", mid + Vector3(0.0f, 0.05f, -0.12f));
    // Made before the loop, since each side's tie rod is measured to it.
    r->SteeringRack = bone(rackFrame, "SteeringRack", mid + Vector3(0.0f, 0.05f, -0.12f));
    mesh(r->SteeringRack.get(), PrimitiveMeshes::cube({0.35f, 0.05f, 0.05f}), Dark);
    for (int s = 0; s < 2; ++s) {
        YamahaATVFrontWheel& w = s == 0 ? r->FLWheel : r->FRWheel;
        const Vector3 hubAt = s == 0 ? a.left : a.right;
        const float out = s == 0 ? -1.0f : 1.0f;
        const std::string n = s == 0 ? "L" : "R";
        // The inner pivots stay 0.12 from the centre line whatever the track, so a wider axle gets
        // longer arms, not a wider frame.
        const Vector3 inner = Vector3(out * 0.12f, hubAt.y, hubAt.z);
        Transform* frameMount = acrossFrame(rigT, "FrameMount" + n, inner);
        w.Frame = bone(frameMount, "Frame" + n, inner, Vector3::up(), Vector3::right());
        Transform* perchMount = acrossFrame(rigT, "PerchMount" + n, inner + Vector3(0.0f, 0.45f, 0.0f));
        w.Perch = bone(perchMount, "Perch" + n, inner + Vector3(0.0f, 0.45f, 0.0f));
        // The lower ball joint, 0.14 inboard of the hub and 0.08 below. With the hub at x = 0.55
        // it lies at 0.41, which makes the lower arm 0.29 long.
        const Vector3 lowerOut = hubAt + Vector3(-out * 0.14f, -0.08f, 0.0f);
        Transform* lowerFrame = acrossFrame(w.Frame.get(), "LowerFrame" + n, inner + Vector3(0.0f, -0.08f, 0.0f));
        w.LowerArm = bone(lowerFrame, "LowerArm" + n, inner + Vector3(0.0f, -0.08f, 0.0f), lowerOut - inner);
        rod(w.LowerArm.get(), Vector3::distance(inner + Vector3(0.0f, -0.08f, 0.0f), lowerOut), 0.025f, Red);
        // Marks the arm's outer end and moves with it, while the knuckle below hangs from its own
        // frame on the rig and isn't tilted by the arm.
        w.KnucklePosition = bone(w.LowerArm.get(), "KnucklePosition" + n, lowerOut);
        Transform* knuckleFrame = upFrame(rigT, "KnuckleFrame" + n, lowerOut);
        w.Knuckle = bone(knuckleFrame, "Knuckle" + n, lowerOut);
        // Clears the knuckle's own turn, so at rest it lies along the axes of its frame.
        w.Knuckle->setLocalRotation(Quaternion::identity());
        mesh(w.Knuckle.get(), PrimitiveMeshes::cube({0.06f, 0.06f, 0.22f}), Steel, {0.0f, 0.0f, 0.1f});
        // The upper ball joint is part of the knuckle, 0.2 above the lower one, so it follows the
        // knuckle as it moves.
        w.UpperArmTarget = bone(w.Knuckle.get(), "UpperArmTarget" + n, lowerOut + Vector3(0.0f, 0.2f, 0.0f));
        // Aimed at the target's actual position, so the target has to be placed first.
        w.UpperArm = bone(w.Frame.get(), "UpperArm" + n, inner + Vector3(0.0f, 0.14f, 0.0f),
                          w.UpperArmTarget->position() - (inner + Vector3(0.0f, 0.14f, 0.0f)));
        rod(w.UpperArm.get(), Vector3::distance(inner + Vector3(0.0f, 0.14f, 0.0f), w.UpperArmTarget->position()),
            0.02f, Red);
        Transform* dummyFrame = upFrame(rigT, "DummyFrame" + n, hubAt);
        w.Dummy = bone(dummyFrame, "Dummy" + n, lowerOut);
        w.TieRod = bone(w.Knuckle.get(), "TieRod" + n, lowerOut + Vector3(0.0f, 0.05f, -0.12f));
        // The rod is drawn from the knuckle to the middle of the rack, which hangs from the rig.
        rodTo(w.TieRod.get(), *r->SteeringRack, 0.012f, Chrome);
        // The top hangs from the perch and the bottom from the lower arm, 70% of the way out.
        const Shock shock = addShock(w.Perch.get(), w.LowerArm.get(), inner + Vector3(0.0f, 0.45f, 0.0f),
                                     inner + (lowerOut - inner) * 0.7f + Vector3(0.0f, -0.08f, 0.0f), n);
        fitShock(w, shock, false);
        // Disk and wheel hang from the knuckle, so both steer.
        brakeAndWheel(*r, w, w.Knuckle.get(), spec, rig, hubAt, s);
    }
    r->ChangeShocks();
    return *r;
}

// Builds one of two rear ends, chosen by the same name prefix as in atvFront. Both share the axle
// body from quadRear and the per-wheel parts from quadRearWheel, but they hold that axle with
// different arms, drive parts and shocks.
Suspension& atvRear(GameObject& object, const VehicleSpec& spec, const RigSpec& rig)
{
    Transform* rigT = object.transform();
    const Axle a = axleOf(spec, rig);
    const Vector3 mid = a.middle();
    // The arms' pivot, 0.55 ahead of the axle and 0.12 above it, about 0.56 away.
    const Vector3 pivot = mid + Vector3(0.0f, 0.12f, 0.55f);
    if (rig.name.rfind("Drag", 0) == 0) {
        auto& r = quadRear<DragATVRearSuspension>(object, spec, rig, a);
        r.RearAxleTarget = bone(rigT, "RearAxleTarget", a.left + Vector3(0.0f, 1.0f, 0.0f));
        // Hangs from the axle body at its middle, so it travels with the axle.
        r.RotationAxle = bone(r.RearAxleDummy.get(), "RotationAxle", mid);
        disk(r.RotationAxle.get(), 0.12f, 0, Red);
        // Holder and mount share one position, so the holder rests at a zero offset and its
        // movement reads as a change from there.
        Transform* holderMount = bone(rigT, "RearAxleHolderMount", mid);
        r.RearAxleHolder = bone(holderMount, "RearAxleHolder", mid);
        mesh(r.RearAxleHolder.get(), PrimitiveMeshes::cube({0.3f, 0.12f, 0.12f}), Steel);
        Transform* armsMount = bone(rigT, "RearArmsMount", pivot);
        // Faces the middle of the axle, so a rod of the pivot's distance ends exactly there.
        r.RearArmsStart = bone(armsMount, "RearArmsStart", pivot, mid - pivot);
        rod(r.RearArmsStart.get(), Vector3::distance(pivot, mid), 0.03f, Steel);
        // The shaft lies 0.12 to the right of the middle and faces back; its three nested bones
        // share one point and direction, so the lower ones start with no offset or turn.
        r.DriveshaftStart = bone(rigT, "DriveshaftStart", pivot + Vector3(0.12f, 0.0f, 0.0f), Vector3::back());
        Transform* shaftMount =
            bone(r.DriveshaftStart.get(), "DriveshaftMount", pivot + Vector3(0.12f, 0.0f, 0.0f), Vector3::back());
        r.DriveshaftEnd = bone(shaftMount, "DriveshaftEnd", pivot + Vector3(0.12f, 0.0f, 0.0f), Vector3::back());
        rod(r.DriveshaftEnd.get(), 0.5f, 0.025f, Chrome);
        // A single shock in the middle, held by the rig above and the axle body below.
        const Shock shock = addShock(rigT, r.RearAxleDummy.get(), mid + Vector3(0.0f, 0.5f, 0.2f),
                                     mid + Vector3(0.0f, 0.05f, 0.0f), "");
        fitShock(r, shock, false);
        // Both dummies and axle ends come from the shared helper; they are only copied into this
        // rig's own wheel type.
        for (int s = 0; s < 2; ++s) {
            DragATVRearWheel& w = s == 0 ? r.RLWheel : r.RRWheel;
            const QuadRearWheel wheel = quadRearWheel(r, spec, rig, a, s, "AxleEnd");
            w.Dummy = wheel.dummy;
            w.AxleEnd = wheel.axleEnd;
            w.WheelColliderHolder = wheel.colliderHolder;
        }
        r.ChangeShocks();
        return r;
    }
    auto& r = quadRear<YamahaATVRearSuspension>(object, spec, rig, a);
    // The up axis points right, so the disk is drawn about axis 1; it sits 0.12 right of the
    // middle.
    r.RearAxle =
        bone(r.RearAxleDummy.get(), "RearAxle", mid + Vector3(0.12f, 0.0f, 0.0f), Vector3::forward(), Vector3::right());
    disk(r.RearAxle.get(), 0.13f, 1, Red);
    Transform* targetFrame = bone(r.RearAxleDummy.get(), "RearArmTargetFrame", mid);
    // Lies on the axle body at the point where the arm's end bone rests, so the two coincide until
    // something moves.
    r.RearArmTarget = bone(targetFrame, "RearArmTarget", mid);
    r.RearArm = bone(rigT, "RearArm", pivot, mid - pivot, Vector3::up());
    // Two beams 0.12 either side, moved forward by half their length to reach from the pivot to
    // the axle.
    for (float x : {-0.12f, 0.12f})
        mesh(r.RearArm.get(), PrimitiveMeshes::cube({0.04f, 0.06f, Vector3::distance(pivot, mid)}), Steel,
             {x, 0.0f, Vector3::distance(pivot, mid) * 0.5f});
    r.RearArmEndBone = bone(r.RearArm.get(), "RearArmEnd", mid);
    // This shock is built by hand and not with addShock: its upper bone faces down from the rig
    // and its lower one up from the axle body.
    Transform* shockMount = bone(rigT, "ShockMount", mid + Vector3(0.0f, 0.5f, 0.25f));
    r.ShockUp = bone(shockMount, "ShockUp", mid + Vector3(0.0f, 0.5f, 0.25f), Vector3::down());
    r.ShockDown = bone(r.RearAxleDummy.get(), "ShockDown", mid + Vector3(0.0f, 0.05f, 0.1f), Vector3::up());
    // The height between the two shock mounts, 0.5 less 0.05. Body and rod each take 0.6 of it,
    // 0.27, so together they overlap by 0.09 at rest.
    const float reach = 0.45f;
    const Color colors[] = {Color(0.9f, 0.75f, 0.1f), Color(0.15f, 0.35f, 0.8f)};
    // Two bodies in the same place, the second thicker, 0.052 against 0.04, and in another colour;
    // their order in r.Shocks is their model number.
    for (int model = 0; model < 2; ++model) {
        GameObject* body = GameObject::create("Shock" + std::to_string(model), r.ShockUp.get());
        mesh(body->transform(), PrimitiveMeshes::cylinder(0.04f + 0.012f * static_cast<float>(model), reach * 0.6f, 10),
             colors[model], {0.0f, 0.0f, reach * 0.3f}, {90.0f, 0.0f, 0.0f});
        r.Shocks.emplace_back(body);
    }
    rod(r.ShockDown.get(), reach * 0.6f, 0.018f, Chrome);
    for (int s = 0; s < 2; ++s) {
        YamahaATVRearWheel& w = s == 0 ? r.RLWheel : r.RRWheel;
        const QuadRearWheel wheel = quadRearWheel(r, spec, rig, a, s, "AxleBone");
        w.Dummy = wheel.dummy;
        w.AxleBone = wheel.axleEnd;
    }
    // Comes after the loop above has filled r.Shocks.
    r.ChangeShocks();
    return r;
}

Suspension& snowBikeFront(GameObject& object, const VehicleSpec& spec, const RigSpec& rig)
{
    auto& r = startRig<SnowBikeFrontSuspension>(object, spec, rig, Side::Front);
    r.DontLoadWheels = true;
    const auto [centre, length] = rakedFork(r, spec, rig, {0.0f, 0.8f, -0.35f});
    // A single tube on the fork's axis, from the head to 0.6 of the way down.
    mesh(r.fork.get(), PrimitiveMeshes::cylinder(0.035f, length * 0.6f, 10), Chrome, {0.0f, 0.0f, length * 0.3f},
         {90.0f, 0.0f, 0.0f});
    mesh(r.fork.get(), PrimitiveMeshes::cylinder(0.015f, 0.8f, 8), Dark, {0.0f, 0.08f, -0.1f}, {0.0f, 0.0f, 90.0f});
    // The hub turns with the fork, and the ski and the drawn wheel hang from it.
    r.hub = bone(r.fork.get(), "Hub", centre);
    mesh(r.hub.get(), PrimitiveMeshes::cube({0.08f, 0.12f, 0.18f}), Steel);
    // The ski's forward is its ground normal: the plate lies across it, its length along the bone's up.
    r.ski = bone(r.hub.get(), "Ski", centre - Vector3(0.0f, spec.wheelRadius * 0.9f, 0.0f), Vector3::up(),
                 Vector3::forward());
    // In the ski's own axes: 0.22 wide, 1.1 long on y and 0.03 thick on z.
    mesh(r.ski.get(), PrimitiveMeshes::cube({0.22f, 1.1f, 0.03f}), Dark);
    // The turned-up tip: centred at 0.62, just past the plate's end at 0.55, raised by 0.06 and
    // tilted by 30 degrees. Its inner end reaches back to about 0.51, so no gap shows.
    mesh(r.ski.get(), PrimitiveMeshes::cube({0.22f, 0.25f, 0.03f}), Dark, {0.0f, 0.62f, 0.06f}, {-30.0f, 0.0f, 0.0f});
    ownWheel(r, spec, rig, r.hub.get());
    return r;
}

Suspension& snowBikeRear(GameObject& object, const VehicleSpec& spec, const RigSpec& rig)
{
    auto& r = startRig<SnowBikeRearSuspension>(object, spec, rig, Side::Rear);
    r.DontLoadWheels = true;
    Transform* rigT = r.transform();
    const Vector3 centre = wheelCentre(spec, rig);
    r.wheel = bone(rigT, "DriveWheel", centre + Vector3(0.0f, 0.25f, 0.55f));
    disk(r.wheel.get(), 0.16f, 0, Steel);
    // The same drop as the track bottom's below the wheel centre; change the two together.
    r.offset = -spec.wheelRadius;
    r.trackBottom =
        bone(rigT, "TrackBottom", centre - Vector3(0.0f, spec.wheelRadius, 0.0f), Vector3::up(), Vector3::forward());
    // Hangs from the track bottom, whose y points forward and z up. The box is 0.12 thick and
    // raised by 0.06, so its underside lies in the plane of that bone, and it is shifted 0.2
    // forward.
    GameObject* tread = GameObject::create("Tread", r.trackBottom.get());
    tread->transform()->setLocalPosition({0.0f, 0.2f, 0.06f});
    tread->addComponent<MeshFilter>()->mesh = PrimitiveMeshes::cube({0.38f, 1.5f, 0.12f});
    // The tread has its own material, and the rig keeps its renderer, so changing the texture
    // offset affects no other mesh.
    auto material = std::make_shared<Material>("Tread");
    material->setColor({0.08f, 0.08f, 0.08f});
    r.renderer = tread->addComponent<MeshRenderer>(material);
    r.offsetSpeed = 0.002f;
    // One shock either side of the middle. The upper halves hang from the rig and the lower ones
    // from the track bottom, and both lists are filled in step, so equal indices make a pair.
    for (float x : {-0.12f, 0.12f}) {
        Transform* ups = bone(rigT, "ShockUps", centre + Vector3(x, 0.45f, 0.35f));
        Transform* downs =
            bone(r.trackBottom.get(), "ShockDowns", centre + Vector3(x, -spec.wheelRadius + 0.1f, -0.1f));
        rod(ups, 0.3f, 0.035f, Spring);
        rod(downs, 0.3f, 0.015f, Chrome);
        r.ShockUps.emplace_back(ups);
        r.ShockDowns.emplace_back(downs);
    }
    // Drawn under the rig's own transform, so neither the drive wheel nor the track carries it.
    ownWheel(r, spec, rig, rigT);
    return r;
}

Suspension& utvFront(GameObject& object, const VehicleSpec& spec, const RigSpec& rig)
{
    auto& r = startRig<UTVFrontSuspension>(object, spec, rig, Side::Front);
    Transform* rigT = r.transform();
    const Axle a = axleOf(spec, rig);
    const Vector3 mid = a.middle();
    Transform* rackFrame = acrossFrame(rigT, "RackFrame", mid + Vector3(0.0f, 0.0f, -0.15f));
    // At the height of the wheel centres and 0.15 behind them, the same as the tie rods' outer
    // ends, so these lie level at rest.
    r.SteeringRack = bone(rackFrame, "SteeringRack", mid + Vector3(0.0f, 0.0f, -0.15f));
    mesh(r.SteeringRack.get(), PrimitiveMeshes::cube({0.5f, 0.05f, 0.05f}), Dark);
    for (int s = 0; s < 2; ++s) {
        UTVFrontWheel& w = s == 0 ? r.FLWheel : r.FRWheel;
        const Vector3 hubAt = s == 0 ? a.left : a.right;
        const float out = s == 0 ? -1.0f : 1.0f;
        const std::string n = s == 0 ? "L" : "R";
        // The lower arm's end rides 0.36 below the wheel centre along the arm frame's vertical; the arm is as long
        // as the rig's stock "Axis width", which places its end.
        const Vector3 inner(out * (std::fabs(hubAt.x) - 0.16f - UTVArmLength), hubAt.y - 0.36f, hubAt.z);
        // The arm's outer end stands 0.16 inboard of the hub. With the hub at x = 0.75 the arm
        // runs from 0.19 to 0.59, the full 0.4.
        const Vector3 outer = hubAt + Vector3(-out * 0.16f, -0.36f, 0.0f);
        Transform* armFrame = acrossFrame(rigT, "LowerArmFrame" + n, inner);
        w.LowerArmStart = bone(armFrame, "LowerArmStart" + n, inner, outer - inner);
        rod(w.LowerArmStart.get(), Vector3::distance(inner, outer), 0.03f, Red);
        w.LowerArmEnd = bone(w.LowerArmStart.get(), "LowerArmEnd" + n, outer);
        // Both passes write this one setting; the arm length doesn't depend on the track, so they
        // agree. It has to match the drawn arm, since the setting places the arm's end.
        r.Controls.AxisWidth.FloatValue = Vector3::distance(inner, outer);
        // Back up by 0.36 from the arm's end, which is the height of the wheel centre and the
        // place where the knuckle rests.
        w.KnucklePosition = bone(w.LowerArmEnd.get(), "KnucklePosition" + n, outer + Vector3(0.0f, 0.36f, 0.0f));
        Transform* knuckleFrame = upFrame(rigT, "KnuckleFrame" + n, hubAt);
        // Hangs from an upright frame on the rig and not from the arm, so the arm's swing doesn't
        // tilt it.
        w.Knuckle = bone(knuckleFrame, "Knuckle" + n, hubAt + Vector3(-out * 0.16f, 0.0f, 0.0f));
        w.Knuckle->setLocalRotation(Quaternion::identity());
        mesh(w.Knuckle.get(), PrimitiveMeshes::cube({0.07f, 0.07f, 0.4f}), Steel);
        w.UpperArmTarget =
            bone(w.Knuckle.get(), "UpperArmTarget" + n, w.Knuckle->position() + Vector3(0.0f, 0.2f, 0.0f));
        // The inner end is at the same height as the target on the knuckle, so the upper arm lies
        // level at rest; with the hub at 0.75 it is 0.34 long.
        const Vector3 upperInner(out * 0.25f, hubAt.y + 0.2f, hubAt.z);
        w.UpperArmStart = bone(rigT, "UpperArmStart" + n, upperInner, w.UpperArmTarget->position() - upperInner);
        rod(w.UpperArmStart.get(), Vector3::distance(upperInner, w.UpperArmTarget->position()), 0.025f, Red);
        w.UpperArmEnd = bone(w.UpperArmStart.get(), "UpperArmEnd" + n, w.UpperArmTarget->position());
        w.TieRod = bone(w.Knuckle.get(), "TieRod" + n, w.Knuckle->position() + Vector3(0.0f, 0.0f, -0.15f));
        rodTo(w.TieRod.get(), *r.SteeringRack, 0.015f, Chrome);
        // Held by the rig above the upper arm's pivot and by the lower arm three quarters of the
        // way out, so it moves about three quarters as far as the arm's end.
        const Shock shock = addShock(rigT, w.LowerArmStart.get(), upperInner + Vector3(0.0f, 0.35f, 0.05f),
                                     inner + (outer - inner) * 0.75f, n);
        fitShock(w, shock, false);
        // Needs the knuckle, which carries the brake disk and the wheel and so steers both.
        brakeAndWheel(r, w, w.Knuckle.get(), spec, rig, hubAt, s);
    }
    r.ChangeShocks();
    return r;
}

Suspension& utvRear(GameObject& object, const VehicleSpec& spec, const RigSpec& rig)
{
    auto& r = startRig<UTVRearSuspension>(object, spec, rig, Side::Rear);
    Transform* rigT = r.transform();
    const Axle a = axleOf(spec, rig);
    for (int s = 0; s < 2; ++s) {
        UTVRearWheel& w = s == 0 ? r.RLWheel : r.RRWheel;
        const Vector3 hubAt = s == 0 ? a.left : a.right;
        const float out = s == 0 ? -1.0f : 1.0f;
        const std::string n = s == 0 ? "L" : "R";
        // The hub takes the dummy's height: both hang from mounts at the same place.
        w.Dummy = bone(bone(rigT, "DummyMount" + n, hubAt), "Dummy" + n, hubAt);
        Transform* hubMount = bone(rigT, "HubMount" + n, hubAt);
        // The hub rests at no offset from its mount, so its local height is simply its travel from
        // rest.
        w.Hub = bone(hubMount, "Hub" + n, hubAt);
        mesh(w.Hub.get(), PrimitiveMeshes::cube({0.12f, 0.22f, 0.22f}), Steel);
        // The trailing arm starts on the rig, 0.9 ahead of the hub and 0.35 inboard, and ends on
        // the hub. Its ends have different parents, so its direction changes as the hub rises.
        w.ArmStart = bone(rigT, "ArmStart" + n, hubAt + Vector3(-out * 0.35f, 0.05f, 0.9f));
        w.ArmEnd = bone(w.Hub.get(), "ArmEnd" + n, hubAt + Vector3(-out * 0.2f, 0.0f, 0.0f));
        rodTo(w.ArmStart.get(), *w.ArmEnd, 0.04f, Red);
        // Shares the arm end's position and parent, so the bracket drawn here stays at the end of
        // the arm.
        w.ArmMount = bone(w.Hub.get(), "ArmMount" + n, hubAt + Vector3(-out * 0.2f, 0.0f, 0.0f));
        mesh(w.ArmMount.get(), PrimitiveMeshes::cube({0.08f, 0.08f, 0.08f}), Dark);
        // The lower end hangs from the hub itself and not from an arm, so it moves as far as the
        // wheel does.
        const Shock shock = addShock(rigT, w.Hub.get(), hubAt + Vector3(-out * 0.3f, 0.55f, 0.1f),
                                     hubAt + Vector3(-out * 0.18f, 0.05f, 0.0f), n);
        fitShock(w, shock, false);
        // The hub is the carrier here, so disk and wheel rise and fall with it.
        brakeAndWheel(r, w, w.Hub.get(), spec, rig, hubAt, s);
    }
    r.ChangeShocks();
    return r;
}

} // namespace SmallRigs
