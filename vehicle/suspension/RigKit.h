#pragma once

#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

#include <vector>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

// The bone operations every rig poses itself with. Each rig family's posing routine is written out in its own class
// as a short sequence of these calls; the sequences differ per side and per rig in ways that read better as code
// than as data.
namespace RigKit {

// The bone's forward points at the target with its up as near the hint as it can be; a bone on its target keeps its
// rotation.
void aim(engine::Transform& bone, const engine::Vector3& target, const engine::Vector3& up);
void aim(engine::Transform& bone, const engine::Transform& target, const engine::Vector3& up);
// The end aims at the start, then the start at the end, with one up hint: a strut between two joints.
void linkPair(engine::Transform& start, engine::Transform& end, const engine::Vector3& up);

// The same two in the bone's parent space, for rigs that work out a whole pose in their own space: no trip up the
// hierarchy per bone. The target, the up hint and the axis are given in the parent's space.
void aimLocal(engine::Transform& bone, const engine::Vector3& target, const engine::Vector3& up);
void spinLocal(engine::Transform& bone, const engine::Vector3& parentAxis, float degrees);

// Turns the bone by degrees about an axis given in world space (its own right, up or forward for a wheel's spin).
void spin(engine::Transform& bone, const engine::Vector3& worldAxis, float degrees);

// The world point in the space of the bone's parent (the world when it has none), and back.
engine::Vector3 localOf(const engine::Vector3& worldPoint, const engine::Transform& bone);
engine::Vector3 worldOf(const engine::Vector3& localPoint, const engine::Transform& bone);

// How a hub follows its wheel centre: all the way, only in its parent's x-z plane (its height on the linkage
// stays), or only along its parent's z.
enum class HubMode
{
    World,
    Plane,
    Height
};
void placeHub(engine::Transform& hub, const engine::Vector3& worldPoint, HubMode mode);

// Local Euler angles in degrees: set about z, then x, then y; read back each in [0, 360) with x in [0, 90] or
// [270, 360).
engine::Vector3 localEuler(const engine::Transform& bone);
void setLocalEuler(engine::Transform& bone, const engine::Vector3& degrees);

// Normalised blend from a to b, t clamped to [0, 1].
engine::Quaternion blend(const engine::Quaternion& a, const engine::Quaternion& b, float t);
// Forward onto the direction with up near the hint; identity for a zero forward.
engine::Quaternion lookRotation(const engine::Vector3& forward, const engine::Vector3& up);

// Shows exactly the model at index (none for an index outside the list); missing models are skipped.
void showOnly(const std::vector<engine::Ref<engine::GameObject>>& models, int index);
// A shock body scaled across its length: (size, size, 1).
void scaleAcross(engine::Transform& bone, float size);

// Where a wheel hangs when posed without wheel physics: a ray from the origin along its down direction (unlimited,
// against the wheels' own layer mask, so a copy never stands its wheel on its own body); a hit closer than
// reach + radius gives the hit point raised by the radius along the world's vertical, anything else leaves the wheel
// reach below the origin.
engine::Vector3 rayWheelCentre(const engine::Transform& origin, float reach, float radius);

} // namespace RigKit
