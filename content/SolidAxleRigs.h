#pragma once

namespace engine {
class GameObject;
}

class Suspension;
struct RigSpec;
struct VehicleSpec;

// The beam-axle rigs' bones and meshes: a visible axle tube between the hubs, leaf springs or links, shocks,
// steering parts and driveshafts, each posed by its rig class.
namespace SolidAxleRigs {

Suspension& front(engine::GameObject& object, const VehicleSpec& spec, const RigSpec& rig);
Suspension& rear(engine::GameObject& object, const VehicleSpec& spec, const RigSpec& rig);
Suspension& doubleRear(engine::GameObject& object, const VehicleSpec& spec, const RigSpec& rig);

} // namespace SolidAxleRigs
