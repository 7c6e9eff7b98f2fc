/*
 * Assembles suspension rigs out of transforms, primitive meshes and wheel components. Bones are
 * placed in world space and meshes hang on them with local offsets, so a mesh follows whatever
 * later moves its bone. addWheel and addShock combine these steps and return pointers for a rig
 * builder to wire up. Link directions and lengths are measured once, so both ends must already
 * stand in place.
 */
#include "content/RigParts.h"

#include "content/VehicleBuilder.h"
#include "content/WheelModels.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "vehicle/physics/WheelComponent.h"
#include "vehicle/suspension/Suspension.h"

#include <vector>

using namespace engine;

namespace RigParts {

Transform* bone(Transform* parent, const std::string& name, const Vector3& at, const Vector3& forward,
                const Vector3& up)
{
    // Parented first and then placed in world space, so a shifted or turned parent does not
    // displace the bone.
    Transform* t = GameObject::create(name, parent)->transform();
    t->setPosition(at);
    t->setRotation(Quaternion::lookRotation(forward, up));
    return t;
}

Transform* child(Transform* parent, const std::string& name)
{
    return GameObject::create(name, parent)->transform();
}

Transform* upFrame(Transform* parent, const std::string& name, const Vector3& at)
{
    return bone(parent, name, at, Vector3::up(), Vector3::back());
}

void mesh(Transform* bone, std::shared_ptr<Mesh> shape, const Color& color, const Vector3& at, const Vector3& euler)
{
    GameObject* o = GameObject::create(bone->gameObject()->name() + "Mesh", bone);
    o->transform()->setLocalPosition(at);
    o->transform()->setLocalRotation(Quaternion::euler(euler));
    o->addComponent<MeshFilter>()->mesh = std::move(shape);
    auto paint = std::make_shared<Material>(o->name());
    paint->setColor(color);
    o->addComponent<MeshRenderer>(paint);
}

// The cylinder stands along y about its centre. A quarter turn about x lays it on the bone's z,
// and the half-length shift starts it at the bone: a 0.6 rod is centred at 0.3.
void rod(Transform* bone, float length, float radius, const Color& color)
{
    mesh(bone, PrimitiveMeshes::cylinder(radius, length, 10), color, {0.0f, 0.0f, length * 0.5f}, {90.0f, 0.0f, 0.0f});
}

// The length is fixed here, so a target that moves later does not stretch the rod.
void rodTo(Transform* bone, const Transform& target, float radius, const Color& color)
{
    bone->setRotation(Quaternion::lookRotation(target.position() - bone->position(), Vector3::up()));
    rod(bone, Vector3::distance(bone->position(), target.position()), radius, color);
}

// An axis other than 0 or 2 leaves the cylinder along y. With radius 0.2 the bolt is a 0.06 cube,
// 0.14 from the centre.
void disk(Transform* bone, float radius, int axis, const Color& color)
{
    const Vector3 turn = axis == 0 ? Vector3(0.0f, 0.0f, 90.0f) : axis == 2 ? Vector3(90.0f, 0.0f, 0.0f) : Vector3();
    mesh(bone, PrimitiveMeshes::cylinder(radius, 0.03f, 12), color, {}, turn);
    Vector3 bolt = axis == 1 ? Vector3(radius * 0.7f, 0.0f, 0.0f) : Vector3(0.0f, radius * 0.7f, 0.0f);
    if (axis == 1)
        bolt = Vector3(0.0f, 0.0f, radius * 0.7f);
    mesh(bone, PrimitiveMeshes::cube(Vector3::one() * radius * 0.3f), Red, bolt);
}

// mountIndex picks the place from spec.mounts, unchecked, while slot numbers the object names, so
// the two may differ. A call appends one entry each to wheelColliders, Raycasters and
// WheelHolders, which keeps an index on the same wheel in all three.
Wheel addWheel(Suspension& rig, const VehicleSpec& spec, int mountIndex, size_t slot, Transform* drawnUnder)
{
    Transform* rigT = rig.transform();
    const Vector3 mount = spec.mounts[static_cast<size_t>(mountIndex)];
    const std::string index = std::to_string(slot);
    Wheel wheel;
    // The holder's own parent stands at the mount, so "Axis width" moves the wheel out from where it was built.
    Transform* side = bone(rigT, "WheelColliderMount" + index, mount);
    wheel.colliderHolder = bone(side, "WheelColliderHolder" + index, mount);
    GameObject* pivot = GameObject::create("WheelMount" + index, wheel.colliderHolder);
    GameObject* wheelObject = GameObject::create("Wheel" + index, pivot->transform());
    auto* wc = wheelObject->addComponent<CustomVP::WheelComponent>();
    wc->wheelRadius = spec.wheelRadius;
    wc->wheelMass = spec.wheelMass;
    wc->setSuspensionLength(spec.travel);
    wc->spring = spec.spring;
    wc->damper = spec.damper;
    wheel.component = wc;
    rig.wheelColliders.emplace_back(wc);
    rig.Raycasters.emplace_back(bone(rigT, "Raycaster" + index, mount));

    // The drawn wheel starts at full droop: a mount at height 0.25 with travel 0.4 puts its centre
    // at -0.15.
    const Vector3 centre = mount - Vector3(0.0f, spec.travel, 0.0f);
    wheel.wheelHolder = bone(drawnUnder, "WheelHolder" + index, centre);
    // The wheel models are built at one size; the holder fits them to this vehicle.
    wheel.wheelHolder->setLocalScale({spec.wheelWidth / WheelModels::Width, spec.wheelRadius / WheelModels::Radius,
                                      spec.wheelRadius / WheelModels::Radius});
    wc->VisualWheel = wheel.wheelHolder;
    rig.WheelHolders.emplace_back(wheel.wheelHolder);
    return wheel;
}

// The halves look at each other from opposite ends, so top and bottom must differ. Body and rod
// each span 0.6 of the distance: 0.5 apart, both are 0.3 long and overlap by 0.1.
Shock addShock(Transform* frame, Transform* axle, const Vector3& top, const Vector3& bottom, const std::string& suffix)
{
    Shock shock;
    shock.ups = bone(frame, "ShockUps" + suffix, top, bottom - top);
    shock.downs = bone(axle, "ShockDowns" + suffix, bottom, top - bottom);
    const float reach = Vector3::distance(top, bottom);
    const Color colors[] = {Color(0.9f, 0.75f, 0.1f), Color(0.15f, 0.35f, 0.8f), Color(0.85f, 0.3f, 0.1f)};
    for (int model = 0; model < 3; ++model) {
        GameObject* body = GameObject::create("Shock" + std::to_string(model), shock.ups);
        Transform* t = body->transform();
        t->setLocalPosition({0.0f, 0.0f, 0.0f});
        mesh(t, PrimitiveMeshes::cylinder(0.04f + 0.012f * static_cast<float>(model), reach * 0.6f, 10), colors[model],
             {0.0f, 0.0f, reach * 0.3f}, {90.0f, 0.0f, 0.0f});
        shock.models.push_back(body);
    }
    rod(shock.downs, reach * 0.6f, 0.018f, Chrome);
    return shock;
}

} // namespace RigParts
