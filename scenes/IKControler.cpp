/*
 * Registers the first instance created and, on each solve, builds a limb goal that pulls the right
 * hand to rightHandObj. The Figure is fetched in onStart, and until then solve leaves the pose
 * untouched.
 */
#include "scenes/IKControler.h"

#include "platform/core/GameObject.h"

using namespace engine;

void IKControler::onCreate()
{
    if (!_instance)
        _instance = this;
}

void IKControler::onDestroy()
{
    if (_instance.get() == this)
        _instance = nullptr;
}

void IKControler::onStart()
{
    animator = gameObject()->getComponent<Figure>();
}

void IKControler::solve(const Skeleton& skeleton, Pose& pose, const Vector3& rootPosition,
                        const Quaternion& rootRotation)
{
    if (!animator || !ikActive || !rightHandObj)
        return;
    LimbGoal reach;
    reach.upper = upperArm;
    reach.lower = lowerArm;
    reach.end = hand;
    // The goal is read anew at each solve, so the hand follows a moving object.
    reach.goal = rightHandObj->position();
    // The elbow bends out to the side and down, as an arm reaching forward does.
    reach.hint = rootPosition + rootRotation * Vector3(0.6f, 1.0f, -0.2f);
    applyLimbIK(skeleton, pose, rootPosition, rootRotation, reach);
}
