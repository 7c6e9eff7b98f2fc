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
// Link-located axles with swappable axle and brake models (in LinkedAxleRigs.cpp), and the crawler axle, a front
// one when the rig steers.
Suspension& linkedFront(engine::GameObject& object, const VehicleSpec& spec, const RigSpec& rig);
Suspension& linkedRear(engine::GameObject& object, const VehicleSpec& spec, const RigSpec& rig);
Suspension& crawler(engine::GameObject& object, const VehicleSpec& spec, const RigSpec& rig);

} // namespace SolidAxleRigs
