#pragma once

#include "core/SharedTypes.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/Color.h"
#include "platform/core/Vector3.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace CustomVP {
class CarController1;
}

// One alternative suspension rig of a template: its object name (the key of the tuning limits and the catalogue), the
// mounts it carries in wheel-list order, and whether its hubs steer.
struct RigSpec
{
    std::string name;
    std::vector<int> wheels;
    bool steers = false;
};

// What tells one vehicle template from another: the body, the running gear and the driving values. Wheel mounts
// are in the wheel-list order the car controller expects (front left, front right, rear left, rear right, then a
// third axle; a bike front then rear).
struct VehicleSpec
{
    CustomVP::VehicleType type = CustomVP::VehicleType::Truck;
    float mass = 1000.0f;
    engine::Vector3 bodySize{1.8f, 0.8f, 4.0f};
    engine::Vector3 bodyCenter{0.0f, 0.4f, 0.0f};
    engine::Color paint{0.6f, 0.1f, 0.1f};
    // Wheel mounts in the vehicle's space, at the top of each wheel's travel.
    std::vector<engine::Vector3> mounts;
    // The alternative rigs of each end, the first one fitted; each carries its own wheels at its mounts.
    std::vector<RigSpec> frontRigs;
    std::vector<RigSpec> rearRigs;
    // The rim and tyre kinds the rigs take: quad or bike wheels instead of car wheels.
    bool atvWheels = false;
    bool bikeWheels = false;
    bool rearDually = false;
    // Spare wheels: where each sits in the vehicle's space, standing across the vehicle's length.
    std::vector<engine::Vector3> spareWheels;
    float wheelRadius = 0.45f;
    float wheelWidth = 0.3f;
    float wheelMass = 20.0f;
    // The rigs' "Travel", "Stiffness" and "Damping": the wheel model gets 0.2 m of travel beyond the rig's.
    float travel = 0.3f;
    float spring = 35000.0f;
    float damper = 3500.0f;
    // Whether the rigs draw their family's own axle, arms and shafts (by their object names) instead of the plain rig.
    bool familyRigs = false;
    // A fixed centre of mass in the root's space, for vehicles that would roll over on the computed one.
    std::optional<engine::Vector3> centreOfMass;
    // The engine sound set the template brings, for engines their vehicle kind does not pick; empty for the kind's.
    std::string engineSound;
};

// Builds the body, the suspension rigs with their wheels and wheel holders, the suspension controller with the
// stock rims and tyres, the car controller, the engine, the network view and the vehicle's kind onto a template
// root; returns the car controller so the template sets its driving values.
CustomVP::CarController1& buildVehicle(engine::GameObject& root, const VehicleSpec& spec);

// A two-wheeler's motorcycle assistant over the wheels of its front and rear rigs, leaning the given body.
void assistBike(engine::GameObject& root, engine::Transform* lean, float maxLean);

// The torque share by engine speed of a truck engine: it pulls from idle with two fifths of its peak, so a truck
// starts up a steep slope without sinking into a torque hole.
engine::AnimationCurve truckEngineCurve();

// The shared body material every vehicle's colliders get on their first frame.
void registerVehicleMaterials();
