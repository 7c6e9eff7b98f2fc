/*
 * Translates motions, limits and limit springs into settings of a Bullet six-axis constraint. Axes
 * 0 to 2 are linear and 3 to 5 angular, with degrees turned into radians on the way. The softness
 * depends on the fixed step, so a new step length needs configure() again.
 */
#include "platform/physics/ConfigurableJoint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <numbers>

namespace engine {

namespace {

constexpr float Radians = std::numbers::pi_v<float> / 180.0f;

void setMotion(btGeneric6DofSpring2Constraint& constraint, int axis, ConfigurableJointMotion motion, float low,
               float high)
{
    switch (motion) {
    case ConfigurableJointMotion::Locked:
        constraint.setLimit(axis, 0.0f, 0.0f);
        break;
    case ConfigurableJointMotion::Limited:
        // The ends are sorted because a low above the high would free the axis instead of limiting
        // it.
        constraint.setLimit(axis, std::min(low, high), std::max(low, high));
        break;
    case ConfigurableJointMotion::Free:
        // Bullet reads a low limit above the high one as no limit.
        constraint.setLimit(axis, 1.0f, -1.0f);
        break;
    }
}

// A spring and damper on a limit become the limit's error reduction and softness for one step.
void setSoftness(btGeneric6DofSpring2Constraint& constraint, int axis, const SoftJointLimitSpring& spring,
                 float fixedStep)
{
    if (!(spring.spring > 0.0f))
        return;
    // With a step of 0.02, a spring of 100 and a damper of 2, hk is 2, the error reduction 2 / 4 =
    // 0.5 and the softness 1 / 4 = 0.25. Without a damper the error reduction is 1.
    const float hk = fixedStep * spring.spring;
    const float c = std::max(spring.damper, 0.0f);
    constraint.setParam(BT_CONSTRAINT_STOP_ERP, hk / (hk + c), axis);
    constraint.setParam(BT_CONSTRAINT_STOP_CFM, 1.0f / (hk + c), axis);
}

} // namespace

void ConfigurableJoint::configure(btGeneric6DofSpring2Constraint& constraint, float fixedStep) const
{
    // A negative limit counts by its size, so the range stays centred on zero.
    const float linear = std::abs(linearLimit.limit);
    setMotion(constraint, 0, xMotion, -linear, linear);
    setMotion(constraint, 1, yMotion, -linear, linear);
    setMotion(constraint, 2, zMotion, -linear, linear);
    setMotion(constraint, 3, angularXMotion, lowAngularXLimit.limit * Radians, highAngularXLimit.limit * Radians);
    // Bullet's middle axis cannot turn past a right angle either way.
    const float y = std::min(std::abs(angularYLimit.limit), 89.0f) * Radians;
    setMotion(constraint, 4, angularYMotion, -y, y);
    const float z = std::abs(angularZLimit.limit) * Radians;
    setMotion(constraint, 5, angularZMotion, -z, z);
    for (int axis = 0; axis < 3; ++axis)
        setSoftness(constraint, axis, linearLimitSpring, fixedStep);
    setSoftness(constraint, 3, angularXLimitSpring, fixedStep);
    setSoftness(constraint, 4, angularYZLimitSpring, fixedStep);
    setSoftness(constraint, 5, angularYZLimitSpring, fixedStep);
}

} // namespace engine
