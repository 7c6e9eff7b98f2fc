/*
 * Bends two-bone limbs so their end reaches a goal. solveTwoBone works on world points alone and
 * finds where the middle and end joints go; applyLimbIK turns those points into local rotations in
 * the pose, and FullBodyIK does so for a list of limbs in order.
 */
#include "platform/anim/TwoBoneIK.h"

#include "platform/core/MathUtil.h"

#include <cmath>

namespace engine {

static Vector3 unitOr(const Vector3& v, const Vector3& fallback)
{
    const float m = v.magnitude();
    return m > 1e-6f ? v / m : fallback;
}

TwoBoneSolution solveTwoBone(const Vector3& root, const Vector3& mid, const Vector3& end, const Vector3& goal,
                             const Vector3& hint)
{
    const float l1 = Vector3::distance(root, mid);
    const float l2 = Vector3::distance(mid, end);
    const Vector3 toGoal = goal - root;
    const Vector3 dir = unitOr(toGoal, unitOr(end - root, Vector3::forward()));
    // Bones of 0.3 and 0.25 reach from 0.05 to 0.55, so a goal 0.8 away leaves the limb straight,
    // pointing at it.
    const float reach = math::clamp(toGoal.magnitude(), std::fabs(l1 - l2), l1 + l2);

    // Bend towards the hint, else the way the limb bends now, else any side square to the reach.
    Vector3 bend = Vector3::projectOnPlane(hint - root, dir);
    if (bend.sqrMagnitude() < 1e-10f)
        bend = Vector3::projectOnPlane(mid - root, dir);
    if (bend.sqrMagnitude() < 1e-10f)
        bend = Vector3::projectOnPlane(std::fabs(dir.y) < 0.9f ? Vector3::up() : Vector3::right(), dir);
    bend = unitOr(bend, Vector3::up());

    // The law of cosines gives the angle at the root. With both bones and the reach 0.3, the
    // cosine is 0.5, so the middle joint lies 0.15 along the reach and about 0.26 to the side.
    const float cosRoot = reach > 1e-6f && l1 > 1e-6f
                              ? math::clamp((l1 * l1 + reach * reach - l2 * l2) / (2.0f * l1 * reach), -1.0f, 1.0f)
                              : 1.0f;
    const float sinRoot = std::sqrt(std::max(0.0f, 1.0f - cosRoot * cosRoot));
    TwoBoneSolution s;
    s.mid = root + dir * (l1 * cosRoot) + bend * (l1 * sinRoot);
    // Measured from the middle joint by l2, so the second bone keeps its length.
    s.end = s.mid + unitOr(root + dir * reach - s.mid, dir) * l2;
    return s;
}

void applyLimbIK(const Skeleton& skeleton, Pose& pose, const Vector3& rootPosition, const Quaternion& rootRotation,
                 const LimbGoal& limb)
{
    const int n = skeleton.boneCount();
    if (limb.upper < 0 || limb.lower < 0 || limb.end < 0 || limb.upper >= n || limb.lower >= n || limb.end >= n ||
        limb.weight <= 0.0f)
        return;
    std::vector<Vector3> wp;
    std::vector<Quaternion> wr;
    skeleton.toWorld(pose, rootPosition, rootRotation, wp, wr);
    const auto u = static_cast<std::size_t>(limb.upper), l = static_cast<std::size_t>(limb.lower),
               e = static_cast<std::size_t>(limb.end);
    const float w = math::clamp01(limb.weight);
    // The weight moves the goal, not the rotations: at 0.5 the limb aims halfway between its
    // present end and the goal.
    const Vector3 goal = wp[e] + (limb.goal - wp[e]) * w;
    const TwoBoneSolution s = solveTwoBone(wp[u], wp[l], wp[e], goal, limb.hint);

    const int upperParent = skeleton.bone(limb.upper).parent;
    const Quaternion parentRot = upperParent < 0 ? rootRotation : wr[static_cast<std::size_t>(upperParent)];
    // Turns the upper bone by the swing that carries its old direction onto the solved one, which
    // keeps its twist.
    const Quaternion upperWorld = Quaternion::fromToRotation(wp[l] - wp[u], s.mid - wp[u]) * wr[u];
    pose.rotations[u] = (parentRot.inverse() * upperWorld).normalized();

    // The lower bone's direction once the upper one has turned, then turned onto the solved end.
    const Vector3 lowerDir = upperWorld * (wr[u].inverse() * (wp[e] - wp[l]));
    const Quaternion lowerWorld =
        Quaternion::fromToRotation(lowerDir, s.end - s.mid) * (upperWorld * (wr[u].inverse() * wr[l]));
    pose.rotations[l] = (upperWorld.inverse() * lowerWorld).normalized();

    // Only for a direct child of the lower bone, because lowerWorld is used as the end's parent
    // rotation.
    if (limb.rotationWeight > 0.0f && skeleton.bone(limb.end).parent == limb.lower) {
        const Quaternion endWorld = lowerWorld * pose.rotations[e];
        const Quaternion held = Quaternion::slerp(endWorld, limb.goalRotation, math::clamp01(limb.rotationWeight));
        pose.rotations[e] = (lowerWorld.inverse() * held).normalized();
    }
}

void FullBodyIK::solve(const Skeleton& skeleton, Pose& pose, const Vector3& rootPosition,
                       const Quaternion& rootRotation) const
{
    if (!enabled)
        return;
    for (const LimbGoal& limb : limbs)
        applyLimbIK(skeleton, pose, rootPosition, rootRotation, limb);
}

} // namespace engine
