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
// A monster axle at either end: the rig steers its knuckles when it is the front one.
Suspension& monster(engine::GameObject& object, const VehicleSpec& spec, const RigSpec& rig);
// The sport quad's rigs, or the drag quad's when the rig's name says so.
Suspension& atvFront(engine::GameObject& object, const VehicleSpec& spec, const RigSpec& rig);
Suspension& atvRear(engine::GameObject& object, const VehicleSpec& spec, const RigSpec& rig);
Suspension& snowBikeFront(engine::GameObject& object, const VehicleSpec& spec, const RigSpec& rig);
Suspension& snowBikeRear(engine::GameObject& object, const VehicleSpec& spec, const RigSpec& rig);
Suspension& utvFront(engine::GameObject& object, const VehicleSpec& spec, const RigSpec& rig);
Suspension& utvRear(engine::GameObject& object, const VehicleSpec& spec, const RigSpec& rig);

} // namespace SmallRigs
