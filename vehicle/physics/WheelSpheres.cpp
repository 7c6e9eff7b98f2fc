/*
 * Builds sphere colliders, each on an object of its own, and a material without friction or bounce
 * to give them.
 */
#include "vehicle/physics/WheelSpheres.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/SphereCollider.h"

using namespace engine;

namespace CustomVP::WheelSpheres {

std::shared_ptr<PhysicsMaterial> zeroFriction(PhysicsMaterialCombine bounceCombine)
{
    auto material = std::make_shared<PhysicsMaterial>("ZeroFriction");
    material->bounciness = 0.0f;
    material->dynamicFriction = 0.0f;
    material->staticFriction = 0.0f;
    // With zero bounciness here, the combine mode decides how much of the other surface's bounce
    // remains in a contact.
    material->bounceCombine = bounceCombine;
    return material;
}

SphereCollider* create(const std::string& name, Transform* parent, float radius,
                       std::shared_ptr<PhysicsMaterial> material)
{
    GameObject* object = GameObject::create(name, parent);
    object->transform()->setLocalPosition(Vector3::zero());
    // Set before the collider is added, so the sphere is never on the object's initial layer.
    object->setLayer(VehicleLayer);
    auto* sphere = object->addComponent<SphereCollider>();
    sphere->setRadius(radius);
    sphere->setSharedMaterial(std::move(material));
    return sphere;
}

} // namespace CustomVP::WheelSpheres
