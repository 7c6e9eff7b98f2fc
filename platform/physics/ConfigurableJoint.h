#pragma once

#include "platform/physics/Joint.h"

namespace engine {

enum class ConfigurableJointMotion
{
    Locked,
    Limited,
    Free
};

// A limit in metres (linear) or degrees (angular).
struct SoftJointLimit
{
    float limit = 0.0f;
};

// Makes a limit soft: past it, a spring (N/m or N·m/rad) and a damper pull the joint back. A spring of 0 keeps the
// limit hard.
struct SoftJointLimitSpring
{
    float spring = 0.0f;
    float damper = 0.0f;
};

// A joint with each of its three linear and three angular axes locked, limited or free. Linear limits are one
// distance either way of the anchor; angular x has a low and a high limit, y and z one angle either way. The fields
// are read before every world step, so a limit changed on a live joint takes effect in the next step.
class ConfigurableJoint : public Joint
{
public:
    ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
    SoftJointLimit linearLimit;
    SoftJointLimit lowAngularXLimit;
    SoftJointLimit highAngularXLimit;
    SoftJointLimit angularYLimit;
    SoftJointLimit angularZLimit;
    SoftJointLimitSpring linearLimitSpring;
    SoftJointLimitSpring angularXLimitSpring;
    SoftJointLimitSpring angularYZLimitSpring;

protected:
    void configure(btGeneric6DofSpring2Constraint& constraint, float fixedStep) const override;
};

} // namespace engine
