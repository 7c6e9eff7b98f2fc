/*
 * Rounds distances for display and turns a target's place in the camera's frame into the on-screen
 * arrow's angle.
 */
#include "scenes/GuidanceArrow.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Transform.h"

#include <cmath>

using namespace engine;

namespace GuidanceArrow {

int roundedMetres(float metres)
{
    return math::roundToInt(metres);
}

Vector3 arrowRotation(const Transform& camera, const Vector3& target)
{
    const Vector3 q = camera.inverseTransformPoint(target);
    // Example: q = (3, 0, 6) gives atan2(3, 3), 45 degrees.
    const float degrees = std::atan2(q.x, q.z - 3.0f) * math::rad2Deg;
    return {0.0f, 180.0f, degrees};
}

} // namespace GuidanceArrow
