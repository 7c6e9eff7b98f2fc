#pragma once

#include "platform/core/Vector3.h"

namespace engine {
class Transform;
}

// What the independent rigs share: each corner's arms are solved from its own wheel alone.
namespace Independent {

// The knuckle's tilt in degrees that closes the upper link: the triangle of knuckle, upper pivot and the upper
// arm's point on the knuckle is solved by the law of cosines for a link of squared length c2 and a knuckle of
// height f, then measured against the lower arm (its pitch x and its angle to the line from the upper pivot).
// Not a number when the links cannot meet.
float knuckleTilt(const engine::Transform& knuckle, const engine::Transform& upperPivot,
                  const engine::Transform& lowerArm, float f, float c2, bool left);
// Lift taken off the hub when the lower arm hangs steeply: (x - 20) x ratio for a pitch strictly between 20 and 90.
float heightCorrection(float lowerArmPitch, float ratio);
// How far the brake disk moved out from its rest place along its frame's x (positive outwards on either side).
float deviation(const engine::Vector3& rest, const engine::Transform& disk, const engine::Transform& frame, bool left);
// Turns a bone about one of its own axes given in world space, as the disks spin.
void spinWorld(engine::Transform* bone, const engine::Vector3& axis, float degrees);

} // namespace Independent
