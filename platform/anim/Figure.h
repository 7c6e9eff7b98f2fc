#pragma once

#include "platform/anim/Animator.h"
#include "platform/anim/Ragdoll.h"
#include "platform/anim/TwoBoneIK.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Collider;
class Figure;

// A figure drawn in segments: one object per drawn bone under the figure's object, carrying that bone's meshes,
// placed from the pose after every frame's work. The GL back end draws the segments like any mesh; headless, the
// bone objects hold the pose for tests to read.
//
// Each frame after the game's per-frame work the figure advances its animator, lets every enabled solver on its
// object bend the pose (in the order they were added), and writes the bones. While its ragdoll is on, the bodies
// give the pose instead and neither animator nor solvers run.
class Figure : public Component
{
public:
    Figure() = default;
    Figure(const Figure& other) = default;

    // Sets the skeleton (which must outlive the figure) and the animator, and makes an object for every bone.
    void setup(const Skeleton& skeleton, std::optional<Animator> animator = std::nullopt);
    const Skeleton* skeleton() const { return skeleton_; }
    Animator* animator() { return animator_ ? &*animator_ : nullptr; }
    const Pose& pose() const { return pose_; }
    // The object of a bone; none for an unknown bone.
    Transform* bone(int index) const;

    // Animates, solves and writes the bones for a frame of dt seconds (onLateUpdate does this with the frame time).
    void evaluate(float dt);
    // A figure too far away for its pose to show may be evaluated every few frames only (1: every frame); the
    // frames between carry their time into the next evaluation, so its animation keeps pace.
    void setEvaluationInterval(int frames);
    int evaluationInterval() const { return interval_; }

    void onLateUpdate() override;

private:
    void writeBones();

    int interval_ = 1;
    int framesWaited_ = 0;
    float timeWaited_ = 0.0f;

    const Skeleton* skeleton_ = nullptr;
    std::optional<Animator> animator_;
    Pose pose_;
    std::vector<Ref<Transform>> bones_;
};

// What bends a figure's animated pose; switched off (disabled), the figure keeps the animated pose.
class FigureSolver : public Component
{
public:
    // Bends the pose of the figure, whose object stands at rootPosition and rootRotation in the world.
    virtual void solve(const Skeleton& skeleton, Pose& pose, const Vector3& rootPosition,
                       const Quaternion& rootRotation) = 0;

protected:
    FigureSolver() = default;
    FigureSolver(const FigureSolver&) = default;
};

// One limb held on a goal object, its bend turned toward a hint object. A limb without a goal is left alone.
struct LimbTarget
{
    int upper = -1, lower = -1, end = -1;
    Ref<Transform> goal;
    Ref<Transform> hint;
    float positionWeight = 1.0f;
    // Also turns the end bone (hand, foot) to the goal's rotation.
    float rotationWeight = 0.0f;
};

// Limbs on goals: the solver of first-person hands and the base of the full-body pass.
class LimbIK : public FigureSolver
{
public:
    std::vector<LimbTarget> limbs;

    void solve(const Skeleton& skeleton, Pose& pose, const Vector3& rootPosition,
               const Quaternion& rootRotation) override;

protected:
    void solveLimbs(const Skeleton& skeleton, Pose& pose, const Vector3& rootPosition, const Quaternion& rootRotation);
};

// The whole body follows anchors before the limbs reach their goals: the hips go to the body anchor, the spine
// bends so the neck comes to the shoulders anchor, each shoulder shifts toward its own anchor, and the head turns
// to the look target. Every anchor is optional.
class FullBodyBipedIK : public LimbIK
{
public:
    int hips = -1, spine = -1, neck = -1, head = -1, leftShoulder = -1, rightShoulder = -1;
    Ref<Transform> bodyTarget;
    Ref<Transform> shouldersTarget;
    Ref<Transform> leftShoulderTarget;
    Ref<Transform> rightShoulderTarget;
    Ref<Transform> lookTarget;
    float bodyWeight = 1.0f;
    float shouldersWeight = 1.0f;
    float lookWeight = 1.0f;
    // How far the head turns toward the look target, and a shoulder shifts toward its anchor.
    float maxLookDegrees = 60.0f;
    float maxShoulderShift = 0.15f;

    void solve(const Skeleton& skeleton, Pose& pose, const Vector3& rootPosition,
               const Quaternion& rootRotation) override;
};

// The switch between the animated figure and a ragdoll of Bullet bodies built from its segments. While the ragdoll
// is on, the figure follows the bodies; turned back, the bodies go and the animator takes over again.
class FigureRagdoll : public Component
{
public:
    FigureRagdoll() = default;
    FigureRagdoll(const FigureRagdoll& other) : Component(other), segments(other.segments), ignore(other.ignore) {}

    std::vector<RagdollSegment> segments;
    // Colliders the ragdoll's bodies never collide with (the vehicle's own body).
    std::vector<Ref<Collider>> ignore;

    // Builds the bodies at the figure's current pose, moving at the velocity; the first segment is the pelvis.
    void EnableRagdoll(const Vector3& velocity = Vector3::zero());
    void DisableRagdoll();
    bool active() const { return ragdoll_ && ragdoll_->active(); }
    // The first segment's body while the ragdoll is on, or none.
    RigidBody* pelvis() const;
    // Every collider of the ragdoll's bodies while it is on.
    std::vector<Collider*> colliders() const;
    // Reads the bodies into the pose.
    void readPose(const Skeleton& skeleton, Pose& pose, const Vector3& rootPosition,
                  const Quaternion& rootRotation) const;

    void onDestroy() override { DisableRagdoll(); }
    void onDisable() override { DisableRagdoll(); }

private:
    std::unique_ptr<Ragdoll> ragdoll_;
};

} // namespace engine
