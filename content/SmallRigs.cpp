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
#include "vehicle/suspension/DirtBikeSuspension.h"
#include "vehicle/suspension/RigKit.h"
#include "vehicle/suspension/RipsawSuspension.h"

#include <string>

using namespace engine;
using namespace RigParts;

namespace {

// The rig's own tuning values are the template's springs, so a saved vehicle drives as it was built.
void takeSprings(SuspensionControls& controls, const VehicleSpec& spec)
{
    controls.Travel.FloatValue = spec.travel;
    controls.Stiffness.FloatValue = spec.spring;
    controls.Damping.FloatValue = spec.damper;
}

template <class Rig> Rig& rigOn(GameObject& object, const RigSpec& rig, Side side)
{
    auto* r = object.addComponent<Rig>();
    r->SuspensionName = rig.name;
    r->side = side;
    return *r;
}

// A tread: a dark band with its own material, the one the rig scrolls.
MeshRenderer* tread(Transform* parent, const std::string& name, const Vector3& at, const Vector3& size)
{
    GameObject* o = GameObject::create(name, parent);
    o->transform()->setPosition(at);
    o->addComponent<MeshFilter>()->mesh = PrimitiveMeshes::cube(size);
    auto material = std::make_shared<Material>("Tread");
    material->setColor({0.1f, 0.1f, 0.1f});
    return o->addComponent<MeshRenderer>(material);
}

} // namespace

namespace SmallRigs {

Suspension& ripsaw(GameObject& object, const VehicleSpec& spec, const RigSpec& rig)
{
    auto& r = rigOn<RipsawSuspension>(object, rig, Side::Front);
    r.SuspensionSide = Side::Front;
    r.DontLoadWheels = true;
    takeSprings(r.Controls, spec);
    Transform* rigT = r.transform();
    const float radius = spec.wheelRadius;
    const float armLength = 0.45f;
    const int perTrack = RoadWheelsPerTrack;
    const float load = spec.mass * 9.81f / static_cast<float>(2 * perTrack);
    std::vector<Ref<Transform>> sideWheels[2];
    for (int sideIndex = 0; sideIndex < 2; ++sideIndex) {
        const Vector3 front = spec.mounts[static_cast<size_t>(rig.wheels[static_cast<size_t>(sideIndex)])];
        const Vector3 rear = spec.mounts[static_cast<size_t>(rig.wheels[static_cast<size_t>(sideIndex + 2)])];
        const std::string sideName = sideIndex == 0 ? "L" : "R";
        const float outward = sideIndex == 0 ? -1.0f : 1.0f;
        Transform* lowRun = upFrame(rigT, "TrackBottom" + sideName, {front.x, 0.0f, 0.0f});
        const float spacing = (front.z - rear.z) / static_cast<float>(perTrack - 1);
        for (int i = 0; i < perTrack; ++i) {
            const std::string index = sideName + std::to_string(i);
            const float t = static_cast<float>(i) / static_cast<float>(perTrack - 1);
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
            r.Raycasters.emplace_back(bone(rigT, "Raycaster" + index, mount));

            const Vector3 centre = mount - Vector3(0.0f, spec.travel * 0.5f, 0.0f);
            const Vector3 pivot = mount + Vector3(0.0f, 0.05f, armLength);
            Transform* arm = bone(rigT, "Arm" + index, pivot, centre - pivot);
            mesh(arm, PrimitiveMeshes::cube({0.07f, 0.07f, armLength}), Steel,
                 {outward * 0.1f, 0.0f, armLength * 0.5f});
            Transform* wheel = bone(arm, "Wheel" + index, pivot + (centre - pivot).normalized() * armLength);
            wheel->setRotation(Quaternion::identity());
            disk(wheel, radius, 0, Dark);
            mesh(wheel, PrimitiveMeshes::cylinder(radius * 0.55f, 0.26f, 12), Steel, {}, {0.0f, 0.0f, 90.0f});
            sideWheels[sideIndex].emplace_back(wheel);

            Transform* segment = bone(lowRun, "TrackSegment" + index, {mount.x, centre.y - radius, mount.z});
            segment->setLocalRotation(Quaternion::identity());
            mesh(segment, PrimitiveMeshes::cube({0.42f, spacing * 0.95f, 0.06f}), Dark);
            r.wheels.push_back({wheel, arm, segment});

            Shock shock = addShock(rigT, arm, mount + Vector3(outward * -0.22f, 0.45f, armLength * 0.2f),
                                   pivot + (centre - pivot).normalized() * (armLength * 0.6f) +
                                       Vector3(outward * -0.22f, 0.0f, 0.0f),
                                   index);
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
        sideWheels[sideIndex].insert(sideWheels[sideIndex].begin(), {sprocket, idler});
        const float length = front.z - rear.z + armLength + 2.0f * radius;
        MeshRenderer* upper =
            tread(rigT, "Track" + sideName, {front.x, top + radius, (front.z + armLength + rear.z) * 0.5f},
                  {0.45f, 0.06f, length});
        (sideIndex == 0 ? r.leftTrackMesh : r.rightTrackMesh) = upper;
    }
    for (const auto& side : sideWheels)
        r.visualWheels.insert(r.visualWheels.end(), side.begin(), side.end());
    return r;
}

Suspension& ripsawRear(GameObject& object, const VehicleSpec&, const RigSpec& rig)
{
    auto& r = rigOn<RipsawRearSuspension>(object, rig, Side::Rear);
    r.DontLoadWheels = true;
    return r;
}

Suspension& dirtBikeFront(GameObject& object, const VehicleSpec& spec, const RigSpec& rig)
{
    auto& r = rigOn<DirtBikeFrontSuspension>(object, rig, Side::Front);
    r.DirtBikeWheels = true;
    takeSprings(r.Controls, spec);
    Transform* rigT = r.transform();
    const Vector3 mount = spec.mounts[static_cast<size_t>(rig.wheels[0])];
    const Vector3 centre = mount - Vector3(0.0f, spec.travel, 0.0f);
    // The fork's forward is the steering axis, raked back from the axle up to the head.
    const Vector3 head = centre + Vector3(0.0f, 0.85f, -0.3f);
    r.fork = bone(rigT, "Fork", head, centre - head, Vector3::forward());
    const float length = Vector3::distance(head, centre);
    for (float x : {-0.09f, 0.09f}) {
        mesh(r.fork.get(), PrimitiveMeshes::cylinder(0.03f, length * 0.55f, 10), Chrome, {x, 0.0f, length * 0.3f},
             {90.0f, 0.0f, 0.0f});
    }
    mesh(r.fork.get(), PrimitiveMeshes::cube({0.24f, 0.05f, 0.08f}), Steel);
    mesh(r.fork.get(), PrimitiveMeshes::cylinder(0.015f, 0.75f, 8), Dark, {0.0f, 0.08f, -0.1f}, {0.0f, 0.0f, 90.0f});
    r.Hub = bone(r.fork.get(), "Hub", centre);
    for (float x : {-0.09f, 0.09f})
        mesh(r.Hub.get(), PrimitiveMeshes::cylinder(0.04f, length * 0.45f, 10), Dark, {x, 0.0f, 0.0f},
             {0.0f, 0.0f, 0.0f});
    r.Dummy = bone(rigT, "Dummy", centre);
    const Wheel wheel = addWheel(r, spec, rig.wheels[0], 0, r.Hub.get());
    // The rig places and spins the wheel along the fork.
    wheel.component->VisualWheel = Ref<Transform>();
    return r;
}

Suspension& dirtBikeRear(GameObject& object, const VehicleSpec& spec, const RigSpec& rig)
{
    auto& r = rigOn<DirtBikeRearSuspension>(object, rig, Side::Rear);
    r.DirtBikeWheels = true;
    takeSprings(r.Controls, spec);
    Transform* rigT = r.transform();
    const Vector3 mount = spec.mounts[static_cast<size_t>(rig.wheels[0])];
    const Vector3 centre = mount - Vector3(0.0f, spec.travel, 0.0f);
    const Vector3 pivot = centre + Vector3(0.0f, 0.15f, 0.55f);
    r.Body = bone(rigT, "Frame", pivot);
    r.Arm = bone(rigT, "Arm", pivot, centre - pivot);
    const float armLength = Vector3::distance(pivot, centre);
    for (float x : {-0.08f, 0.08f})
        mesh(r.Arm.get(), PrimitiveMeshes::cube({0.04f, 0.06f, armLength}), Steel, {x, 0.0f, armLength * 0.5f});
    r.Dummy = bone(rigT, "Dummy", centre);
    const Wheel wheel = addWheel(r, spec, rig.wheels[0], 0, r.Dummy.get());
    wheel.component->VisualWheel = Ref<Transform>();
    const Vector3 top = pivot + Vector3(0.0f, 0.45f, 0.05f);
    const Vector3 bottom = pivot + (centre - pivot) * 0.35f;
    Shock shock = addShock(rigT, r.Arm.get(), top, bottom, "");
    r.ShockUps = shock.ups;
    r.ShockDowns = shock.downs;
    for (GameObject* model : shock.models)
        r.Shocks.emplace_back(model);
    r.ChangeShocks();
    return r;
}

} // namespace SmallRigs
