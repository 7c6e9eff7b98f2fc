#pragma once

namespace engine {
class GameObject;
}

class Suspension;
struct RigSpec;
struct VehicleSpec;

// The bones and meshes of the rigs of the small and special vehicles: tracks, bikes, quads, side-by-sides and
// monster trucks, each posed by its rig class.
namespace SmallRigs {

// Road wheels per track of a tracked vehicle.
constexpr int RoadWheelsPerTrack = 6;

// A tracked vehicle's running gear between the mounts front left, front right, rear left and rear right: road
// wheels on swing arms with their tank wheel models, shocks, sprockets, idlers and treads.
Suspension& ripsaw(engine::GameObject& object, const VehicleSpec& spec, const RigSpec& rig);
Suspension& ripsawRear(engine::GameObject& object, const VehicleSpec& spec, const RigSpec& rig);
Suspension& dirtBikeFront(engine::GameObject& object, const VehicleSpec& spec, const RigSpec& rig);
Suspension& dirtBikeRear(engine::GameObject& object, const VehicleSpec& spec, const RigSpec& rig);

} // namespace SmallRigs
