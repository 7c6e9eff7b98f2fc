#pragma once

#include "platform/core/Vector3.h"

#include <string>

namespace engine {
class Transform;
}

// What the two guidance arrows share: the distance as the player reads it, and how the on-screen arrow turns towards
// a target seen from the camera.
namespace GuidanceArrow {

// Whole metres, halves to even.
int roundedMetres(float metres);
// The arrow's local rotation: (0, 180, atan2(q.x, q.z - 3) in degrees), q being the target in the camera's frame.
engine::Vector3 arrowRotation(const engine::Transform& camera, const engine::Vector3& target);

} // namespace GuidanceArrow
