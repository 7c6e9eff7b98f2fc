#pragma once

#include "content/VehicleBuilder.h"
#include "platform/core/Color.h"
#include "platform/core/GameObject.h"
#include "platform/core/Vector3.h"
#include "vehicle/suspension/SolidAxleSuspension.h"
#include "vehicle/suspension/SuspensionValue.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Mesh;
class Transform;
} // namespace engine

namespace CustomVP {
class WheelComponent;
}

class Suspension;
struct VehicleSpec;

// Building blocks of the rig templates: bones placed in the vehicle's space, the meshes that show them, and the
// wheel physics a rig carries. Rig templates are built with the rig object at the vehicle's origin, so a world point
// here is a point in the vehicle's space.
namespace RigParts {

inline const engine::Color Steel{0.32f, 0.32f, 0.34f};
inline const engine::Color Dark{0.12f, 0.12f, 0.13f};
inline const engine::Color Spring{0.55f, 0.5f, 0.2f};
inline const engine::Color Red{0.75f, 0.1f, 0.1f};
inline const engine::Color Chrome{0.8f, 0.8f, 0.82f};

// A bone at the point, facing forward with up near the hint (the vehicle's own axes by default).
engine::Transform* bone(engine::Transform* parent, const std::string& name, const engine::Vector3& at,
                        const engine::Vector3& forward = engine::Vector3::forward(),
                        const engine::Vector3& up = engine::Vector3::up());
// A bone at its parent's origin with its parent's axes.
engine::Transform* child(engine::Transform* parent, const std::string& name);
// Adds the rig to its object with the template's springs as its own values, so the rig writes back what the wheels
// were built with.
template <class Rig>
Rig& startRig(engine::GameObject& object, const VehicleSpec& spec, const RigSpec& rigSpec, Side side)
{
    auto* rig = object.addComponent<Rig>();
    rig->SuspensionName = rigSpec.name;
    rig->side = side;
    rig->Controls.Travel.FloatValue = spec.travel;
    rig->Controls.Stiffness.FloatValue = spec.spring;
    rig->Controls.Damping.FloatValue = spec.damper;
    return *rig;
}
// A frame whose x points right, y backwards and z up: the axes the beam-axle bones are laid out in.
engine::Transform* upFrame(engine::Transform* parent, const std::string& name, const engine::Vector3& at);
// Meshes hung on a bone, in its own space.
void mesh(engine::Transform* bone, std::shared_ptr<engine::Mesh> shape, const engine::Color& color,
          const engine::Vector3& at = engine::Vector3::zero(), const engine::Vector3& euler = engine::Vector3::zero());
// A round bar along the bone's forward, from the bone out to length.
void rod(engine::Transform* bone, float length, float radius, const engine::Color& color);
// A rod from the bone to the target's current place, for links that aim at their other end.
void rodTo(engine::Transform* bone, const engine::Transform& target, float radius, const engine::Color& color);
// A disk standing across the bone's own axis (x, y or z as 0, 1, 2), with a bolt off the axis that shows it turning.
void disk(engine::Transform* bone, float radius, int axis, const engine::Color& color);

// The wheel physics of one slot: the holder "WheelColliderHolder" + slot at the mount carrying the wheel component,
// a raycaster at the mount for posing without wheel physics, and the wheel holder (the drawn wheel, rims and tyres
// go on it) under the given bone, facing the vehicle's forward.
struct Wheel
{
    CustomVP::WheelComponent* component = nullptr;
    engine::Transform* colliderHolder = nullptr;
    engine::Transform* wheelHolder = nullptr;
};
Wheel addWheel(Suspension& rig, const VehicleSpec& spec, int mountIndex, size_t slot, engine::Transform* drawnUnder);
// Shock halves between a frame point and a point on the axle, with two shock bodies to choose from.
struct Shock
{
    engine::Transform* ups = nullptr;
    engine::Transform* downs = nullptr;
    std::vector<engine::GameObject*> models;
};
Shock addShock(engine::Transform* frame, engine::Transform* axle, const engine::Vector3& top,
               const engine::Vector3& bottom, const std::string& suffix);
// A wheel side takes the shock's halves and bodies; the first body shows unless the rig picks one later.
template <class Side> void fitShock(Side& w, const Shock& shock, bool showFirst = true)
{
    w.ShockUps = shock.ups;
    w.ShockDowns = shock.downs;
    for (engine::GameObject* model : shock.models)
        w.Shocks.emplace_back(model);
    if (showFirst)
        SolidAxle::showShocks({&w.Shocks}, w.Shocks.size(), 0);
}

} // namespace RigParts
