#pragma once

namespace engine {
class GameObject;
}

class Suspension;
struct RigSpec;
struct VehicleSpec;

// The independent rigs' bones and meshes: per corner the arms, knuckle, shock and shafts, each corner posed alone.
namespace IndependentRigs {

Suspension& doubleWishbone(engine::GameObject& object, const VehicleSpec& spec, const RigSpec& rig);
// The desert racer's long-travel front and trailing-arm rear, and the hot rod's front (in TrophyRigs.cpp).
Suspension& trophyFront(engine::GameObject& object, const VehicleSpec& spec, const RigSpec& rig);
Suspension& trophyRear(engine::GameObject& object, const VehicleSpec& spec, const RigSpec& rig);
Suspension& fordAFront(engine::GameObject& object, const VehicleSpec& spec, const RigSpec& rig);
// The twin I-beam front (in IBeamRigs.cpp).
Suspension& iBeamFront(engine::GameObject& object, const VehicleSpec& spec, const RigSpec& rig);

} // namespace IndependentRigs
