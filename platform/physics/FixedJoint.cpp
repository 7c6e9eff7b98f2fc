/*
 * Locks all six joint axes: Bullet holds an axis fixed when its lower and upper limits are equal.
 */
#include "platform/physics/FixedJoint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

namespace engine {

void FixedJoint::configure(btGeneric6DofSpring2Constraint& constraint, float) const
{
    for (int axis = 0; axis < 6; ++axis)
        constraint.setLimit(axis, 0.0f, 0.0f);
}

} // namespace engine
