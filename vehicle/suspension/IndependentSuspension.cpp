/*
 * Small stateless geometry helpers that solve one corner's knuckle tilt, hub lift and sideways
 * travel from its bones, and spin a disk.
 */
#include "vehicle/suspension/IndependentSuspension.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

#include <cmath>

using namespace engine;

namespace Independent {

float knuckleTilt(const Transform& knuckle, const Transform& upperPivot, const Transform& lowerArm, float f, float c2,
                  bool left)
{
    const float e = Vector3::distance(knuckle.position(), upperPivot.position());
    // With c2 = 0.1024, e = 0.256 and f = 0.192 the squares cancel, so A is 90 degrees. For d = 80
    // and x = 10 the left side gets -90 and the right 90, exact mirrors.
    const float A = std::acos((e * e + f * f - c2) / (2.0f * e * f));
    const float x = lowerArm.localEulerAngles().x;
    const float d = Vector3::angle(lowerArm.forward(), knuckle.position() - upperPivot.position());
    const float a = A * 57.29578f;
    return left ? 90.0f - d - a - x : x - 90.0f + d + a;
}

float heightCorrection(float lowerArmPitch, float ratio)
{
    return lowerArmPitch > 20.0f && lowerArmPitch < 90.0f ? (lowerArmPitch - 20.0f) * ratio : 0.0f;
}

float deviation(const Vector3& rest, const Transform& disk, const Transform& frame, bool left)
{
    const float x = frame.inverseTransformPoint(disk.position()).x;
    return left ? rest.x - x : x - rest.x;
}

void spinWorld(Transform* bone, const Vector3& axis, float degrees)
{
    if (bone)
        bone->rotate(axis, degrees, Space::World);
}

} // namespace Independent
