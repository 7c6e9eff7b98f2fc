#pragma once

#include "platform/physics/Joint.h"

namespace engine {

// Holds the two bodies together as they lie when the joint is built.
class FixedJoint : public Joint
{
protected:
    void configure(btGeneric6DofSpring2Constraint& constraint, float fixedStep) const override;
};

} // namespace engine
