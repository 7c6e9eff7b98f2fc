#pragma once

#include "platform/anim/Skeleton.h"

#include <vector>

namespace engine {

// Where the middle and end joints of a two-bone limb go to reach a goal. The limb bends in the plane holding the
// hint (the elbow or knee points towards it); a goal out of reach leaves the limb straight, pointing at it; a goal
// nearer than the bones allow folds it as far as it goes.
struct TwoBoneSolution
{
    Vector3 mid;
    Vector3 end;
};
TwoBoneSolution solveTwoBone(const Vector3& root, const Vector3& mid, const Vector3& end, const Vector3& goal,
                             const Vector3& hint);

// One limb of a figure: three bones in a chain, a goal and a hint in world space and a weight (0 leaves the
// animated pose, 1 reaches the goal).
struct LimbGoal
{
    int upper = -1, lower = -1, end = -1;
    Vector3 goal;
    Vector3 hint;
    float weight = 1.0f;
    // End bone's world rotation to hold (for a hand on a grip, a foot on a pedal) when rotationWeight > 0.
    Quaternion goalRotation = Quaternion::identity();
    float rotationWeight = 0.0f;
};

// Bends one limb of the pose (local rotations) towards its goal.
void applyLimbIK(const Skeleton& skeleton, Pose& pose, const Vector3& rootPosition, const Quaternion& rootRotation,
                 const LimbGoal& limb);

// Every limb of a figure solved in turn after the animator; switched off, the animated pose stays as it is.
class FullBodyIK
{
public:
    bool enabled = true;
    std::vector<LimbGoal> limbs;

    void solve(const Skeleton& skeleton, Pose& pose, const Vector3& rootPosition, const Quaternion& rootRotation) const;
};

} // namespace engine
