#pragma once

#include "platform/physics/PhysicsMaterial.h"
#include "vehicle/physics/VehicleLayer.h"

#include <memory>
#include <string>

namespace engine {
class SphereCollider;
class Transform;
} // namespace engine

namespace CustomVP {

// The spheres the wheel models put on a vehicle: protectors that keep the body off the ground where a wheel stands
// and the trailer's bump stops. They lie on the vehicles' own layer, so no wheel sweep finds them, and have no
// friction or bounce, so they never hold the vehicle back.
namespace WheelSpheres {

// A new "ZeroFriction" material: no bounce, no static or dynamic friction.
std::shared_ptr<engine::PhysicsMaterial>
zeroFriction(engine::PhysicsMaterialCombine bounceCombine = engine::PhysicsMaterialCombine::Average);

// A sphere collider on a new object under parent (or at the root without one), at local zero, on the layer.
engine::SphereCollider* create(const std::string& name, engine::Transform* parent, float radius,
                               std::shared_ptr<engine::PhysicsMaterial> material);

} // namespace WheelSpheres

} // namespace CustomVP
