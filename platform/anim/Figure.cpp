/*
 * Carries a skeleton's pose onto a tree of bone objects and bends that pose on the way.
 * onLateUpdate gathers frame time and calls evaluate, which fills pose_ either from the ragdoll's
 * bodies or from the animator followed by the solvers, and writeBones then copies it to the
 * transforms. Poses are stored in each parent's space, so the solvers call Skeleton::toWorld to
 * measure against world targets and turn their results back to local ones. Until setup has given a
 * skeleton, evaluate does nothing.
 */
#include "platform/anim/Figure.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

void Figure::setup(const Skeleton& skeleton, std::optional<Animator> animator)
{
    // Only the pointer is kept, and evaluate reads through it on later frames.
    skeleton_ = &skeleton;
    animator_ = std::move(animator);
    pose_ = skeleton.restPose();
    bones_.assign(static_cast<std::size_t>(skeleton.boneCount()), nullptr);
    // Bone objects hang from their parent bone's object, so a mesh added under one moves with its bone.
    for (int i = 0; i < skeleton.boneCount(); ++i) {
        const int parent = skeleton.bone(i).parent;
        // The parent's slot is already filled here, because Skeleton::addBone accepts only a
        // parent with a lower index than the new bone.
        Transform* under = parent < 0 ? transform() : bones_[static_cast<std::size_t>(parent)].get();
        GameObject* object = GameObject::create(skeleton.bone(i).name, under);
        bones_[static_cast<std::size_t>(i)] = object->transform();
    }
    // Puts the bones in the rest pose at once, before the first evaluation.
    writeBones();
}

Transform* Figure::bone(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < bones_.size() ? bones_[static_cast<std::size_t>(index)].get()
                                                                         : nullptr;
}

void Figure::evaluate(float dt)
{
    if (!skeleton_)
        return;
    // Read once, so the ragdoll or all the solvers work against the same root placement.
    const Vector3 rootPosition = transform()->position();
    const Quaternion rootRotation = transform()->rotation();
    FigureRagdoll* ragdoll = gameObject()->getComponent<FigureRagdoll>();
    if (ragdoll && ragdoll->active()) {
        // Overwrites only the bones that have a segment; the others keep the local values they had
        // when the ragdoll came on.
        ragdoll->readPose(*skeleton_, pose_, rootPosition, rootRotation);
    } else {
        if (animator_) {
            animator_->update(dt);
            // A fresh copy each time drops the solvers' bends from the last evaluation, so they do
            // not pile up.
            pose_ = animator_->pose();
        } else if (pose_.rotations.size() != static_cast<std::size_t>(skeleton_->boneCount())) {
            // Needed only when the pose does not fit the skeleton, as after bones were added to it
            // since setup. Otherwise the last pose stays and is what the solvers start from.
            pose_ = skeleton_->restPose();
        }
        for (FigureSolver* solver : gameObject()->getComponents<FigureSolver>())
            if (solver->isActiveAndEnabled())
                solver->solve(*skeleton_, pose_, rootPosition, rootRotation);
    }
    writeBones();
}

void Figure::setEvaluationInterval(int frames)
{
    // At least 1, since the count is also the divisor below.
    frames = std::max(1, frames);
    // Setting the same interval again, even every frame, must not restart the wait.
    if (frames == interval_)
        return;
    interval_ = frames;
    // Figures that move away together take their turns on different frames.
    const auto address = reinterpret_cast<std::uintptr_t>(this);
    // The result lies between 0 and frames - 1. With frames 4, a 3 evaluates on the very next late
    // update and a 0 on the fourth. timeWaited_ is left alone, so time already gathered still
    // reaches the animator.
    framesWaited_ = static_cast<int>(((address >> 4) ^ (address >> 10)) % static_cast<std::uintptr_t>(frames));
}

void Figure::onLateUpdate()
{
    timeWaited_ += Time::frameTime();
    // With interval 3 and frames of 0.016 s, two calls return here and the third evaluates with
    // 0.048 s. With interval 1 no call returns here.
    if (++framesWaited_ < interval_)
        return;
    const float dt = timeWaited_;
    framesWaited_ = 0;
    timeWaited_ = 0.0f;
    evaluate(dt);
}

void Figure::writeBones()
{
    // Local values are enough because the bone objects are nested like the skeleton. The smaller
    // count guards against a pose and a bone list of different sizes; positions must be as long as
    // rotations.
    const std::size_t n = std::min(bones_.size(), pose_.rotations.size());
    for (std::size_t i = 0; i < n; ++i)
        if (Transform* t = bones_[i].get()) {
            t->setLocalPosition(pose_.positions[i]);
            t->setLocalRotation(pose_.rotations[i]);
        }
}

void LimbIK::solve(const Skeleton& skeleton, Pose& pose, const Vector3& rootPosition, const Quaternion& rootRotation)
{
    solveLimbs(skeleton, pose, rootPosition, rootRotation);
}

// Limbs are solved in list order, each on the pose the one before it left.
void LimbIK::solveLimbs(const Skeleton& skeleton, Pose& pose, const Vector3& rootPosition,
                        const Quaternion& rootRotation)
{
    for (const LimbTarget& limb : limbs) {
        const Transform* goal = limb.goal.get();
        if (!goal || limb.positionWeight <= 0.0f)
            continue;
        LimbGoal g;
        g.upper = limb.upper;
        g.lower = limb.lower;
        g.end = limb.end;
        g.goal = goal->position();
        g.weight = limb.positionWeight;
        // Without a hint the limb bends the way it bends now.
        g.hint = limb.hint ? limb.hint->position() : Vector3::zero();
        if (!limb.hint) {
            // Worked out anew for each limb, as an earlier limb may have moved this one. The hint
            // is the lower joint's present place, pushed 0.01 along the figure's forward: a bent
            // limb keeps its bend, and a straight one, whose joint gives no side to bend to, gets
            // one from the push.
            std::vector<Vector3> wp;
            std::vector<Quaternion> wr;
            skeleton.toWorld(pose, rootPosition, rootRotation, wp, wr);
            if (limb.lower >= 0 && limb.lower < skeleton.boneCount())
                g.hint = wp[static_cast<std::size_t>(limb.lower)] + rootRotation * Vector3::forward() * 0.01f;
        }
        g.goalRotation = goal->rotation();
        g.rotationWeight = limb.rotationWeight;
        applyLimbIK(skeleton, pose, rootPosition, rootRotation, g);
    }
}

namespace {

// Bone indices default to -1, so a step whose bones were not set is skipped.
bool valid(const Skeleton& skeleton, int bone)
{
    return bone >= 0 && bone < skeleton.boneCount();
}

// The rotation a bone's local rotation is relative to. wr must come from toWorld on the pose as it
// stands now.
Quaternion parentWorld(const Skeleton& skeleton, const std::vector<Quaternion>& wr, int bone,
                       const Quaternion& rootRotation)
{
    const int parent = skeleton.bone(bone).parent;
    return parent < 0 ? rootRotation : wr[static_cast<std::size_t>(parent)];
}

} // namespace

// Works from the hips outward and calls toWorld again before each later step, because the step
// before it may have moved the bones it measures.
void FullBodyBipedIK::solve(const Skeleton& skeleton, Pose& pose, const Vector3& rootPosition,
                            const Quaternion& rootRotation)
{
    std::vector<Vector3> wp;
    std::vector<Quaternion> wr;
    const auto at = [](int bone) { return static_cast<std::size_t>(bone); };

    // Only for hips without a parent: their local position is relative to the figure's root, so
    // undoing the root placement is the whole conversion.
    if (bodyTarget && valid(skeleton, hips) && skeleton.bone(hips).parent < 0) {
        const Vector3 wanted = rootRotation.inverse() * (bodyTarget->position() - rootPosition);
        pose.positions[at(hips)] = Vector3::lerp(pose.positions[at(hips)], wanted, math::clamp01(bodyWeight));
    }
    // The spine turns as one piece so the neck comes toward the shoulders anchor, as far as its length allows.
    if (shouldersTarget && valid(skeleton, spine) && valid(skeleton, neck)) {
        skeleton.toWorld(pose, rootPosition, rootRotation, wp, wr);
        const Vector3 base = wp[at(spine)];
        const Vector3 now = wp[at(neck)] - base;
        const Vector3 wanted = shouldersTarget->position() - base;
        // The weight scales the turn: a 40 degree turn at weight 0.5 becomes 20 degrees.
        const Quaternion turn = Quaternion::slerp(Quaternion::identity(), Quaternion::fromToRotation(now, wanted),
                                                  math::clamp01(shouldersWeight));
        const Quaternion parent = parentWorld(skeleton, wr, spine, rootRotation);
        // The turn is in world space, so it goes to the left of the spine's world rotation; the
        // parent's inverse then makes the result local.
        pose.rotations[at(spine)] = (parent.inverse() * turn * wr[at(spine)]).normalized();
    }
    // A shoulder slides toward its anchor within its reach; the arm then solves from where it ends up.
    const std::pair<int, const Ref<Transform>*> shoulders[] = {{leftShoulder, &leftShoulderTarget},
                                                               {rightShoulder, &rightShoulderTarget}};
    for (const auto& [bone, target] : shoulders) {
        if (!*target || !valid(skeleton, bone))
            continue;
        skeleton.toWorld(pose, rootPosition, rootRotation, wp, wr);
        Vector3 shift = (*target)->position() - wp[at(bone)];
        // An anchor 0.4 away with a limit of 0.15 moves the shoulder 0.15 toward it; one 0.1 away
        // is reached.
        if (shift.magnitude() > maxShoulderShift)
            shift = shift.normalized() * maxShoulderShift;
        const Quaternion parent = parentWorld(skeleton, wr, bone, rootRotation);
        // The shift is an offset, not a point, so it is only rotated into the parent's space.
        pose.positions[at(bone)] = pose.positions[at(bone)] + parent.inverse() * shift;
    }
    if (lookTarget && valid(skeleton, head) && lookWeight > 0.0f) {
        skeleton.toWorld(pose, rootPosition, rootRotation, wp, wr);
        const Vector3 facing = wr[at(head)] * Vector3::forward();
        const Vector3 wanted = lookTarget->position() - wp[at(head)];
        // A target right at the head gives no direction to turn to.
        if (wanted.sqrMagnitude() > 1e-8f) {
            const Quaternion full = Quaternion::fromToRotation(facing, wanted);
            float degrees = 0.0f;
            Vector3 axis;
            full.toAngleAxis(degrees, axis);
            // Takes the short way round: 300 degrees becomes -60, which the limit can then clamp
            // properly.
            if (degrees > 180.0f)
                degrees -= 360.0f;
            // The limit comes before the weight, so 90 degrees with a limit of 60 and a weight of
            // 0.5 turns the head 30, not 45. The angle is counted from where the pose already
            // faces.
            const float limited = math::clamp(degrees, -maxLookDegrees, maxLookDegrees) * math::clamp01(lookWeight);
            const Quaternion parent = parentWorld(skeleton, wr, head, rootRotation);
            pose.rotations[at(head)] =
                (parent.inverse() * Quaternion::angleAxis(limited, axis) * wr[at(head)]).normalized();
        }
    }
    // Last, so hands and feet reach their goals from the shoulders' and hips' final places.
    solveLimbs(skeleton, pose, rootPosition, rootRotation);
}

// Does nothing without a Figure on the same object that has its skeleton. Called while already on,
// it rebuilds the bodies at the figure's current pose.
void FigureRagdoll::EnableRagdoll(const Vector3& velocity)
{
    const Figure* figure = gameObject()->getComponent<Figure>();
    if (!figure || !figure->skeleton())
        return;
    if (!ragdoll_)
        ragdoll_ = std::make_unique<Ragdoll>();
    ragdoll_->enable(*figure->skeleton(), figure->pose(), transform()->position(), transform()->rotation(), segments,
                     velocity);
    // Must follow enable, as colliders() is empty until the bodies exist. It runs at each enabling
    // because the colliders are new each time.
    for (Collider* mine : colliders())
        for (const Ref<Collider>& other : ignore)
            if (other)
                Physics::ignoreCollision(*mine, *other.get());
}

// The Ragdoll object is kept for the next enabling; only its bodies go. Also reached through
// onDisable and onDestroy.
void FigureRagdoll::DisableRagdoll()
{
    if (ragdoll_)
        ragdoll_->disable();
}

RigidBody* FigureRagdoll::pelvis() const
{
    // Null too when the first segment's bone was out of range, as no body was built for it.
    return active() && !segments.empty() ? ragdoll_->body(segments.front().bone) : nullptr;
}

// The pointers belong to the ragdoll's objects and must not be kept past DisableRagdoll.
std::vector<Collider*> FigureRagdoll::colliders() const
{
    std::vector<Collider*> all;
    if (!active())
        return all;
    for (const RagdollSegment& s : segments)
        if (RigidBody* body = ragdoll_->body(s.bone))
            for (Collider* c : body->gameObject()->getComponents<Collider>())
                all.push_back(c);
    return all;
}

void FigureRagdoll::readPose(const Skeleton& skeleton, Pose& pose, const Vector3& rootPosition,
                             const Quaternion& rootRotation) const
{
    if (active())
        ragdoll_->readPose(skeleton, pose, rootPosition, rootRotation);
}

} // namespace engine
