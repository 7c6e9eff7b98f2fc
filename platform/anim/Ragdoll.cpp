/*
 * Builds a chain of jointed capsule bodies from a pose and later turns their placement back into
 * local bone values. parts_ holds what was built, in segment order, and the rest depends on that
 * order: enable finds joint partners among the parts already there, readPose goes from parents to
 * children, and disable goes backwards. Segments must therefore come parent first.
 */
#include "platform/anim/Ragdoll.h"

#include "platform/core/GameObject.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RigidBody.h"

#include <cmath>

namespace engine {

void Ragdoll::enable(const Skeleton& skeleton, const Pose& pose, const Vector3& rootPosition,
                     const Quaternion& rootRotation, const std::vector<RagdollSegment>& segments,
                     const Vector3& velocity)
{
    // Enabling twice replaces the old bodies instead of adding a second set.
    disable();
    std::vector<Vector3> wp;
    std::vector<Quaternion> wr;
    skeleton.toWorld(pose, rootPosition, rootRotation, wp, wr);
    for (const RagdollSegment& s : segments) {
        if (s.bone < 0 || s.bone >= skeleton.boneCount())
            continue;
        const auto b = static_cast<std::size_t>(s.bone);
        GameObject* object = GameObject::create("Ragdoll " + skeleton.bone(s.bone).name);
        object->transform()->setPositionAndRotation(wp[b], wr[b]);

        // The capsule runs from the bone to its tip, along the tip's offset's longest axis.
        const Vector3 tip = s.tip >= 0 && s.tip < skeleton.boneCount() ? pose.positions[static_cast<std::size_t>(s.tip)]
                                                                       : Vector3(0, s.radius * 2.0f, 0);
        // The tip's offset is in its own parent's space, so it fits the capsule's frame when the
        // tip is a direct child of this bone. Without a valid tip the capsule is a stub reaching
        // two radii up the bone's y axis.
        auto* capsule = object->addComponent<CapsuleCollider>();
        const Vector3 a(std::fabs(tip.x), std::fabs(tip.y), std::fabs(tip.z));
        // 0, 1 and 2 stand for x, y and z: a tip at (0.05, -0.4, 0.1) gives 1. On a tie the
        // earlier axis wins.
        capsule->setDirection(a.x >= a.y && a.x >= a.z ? 0 : (a.y >= a.z ? 1 : 2));
        capsule->setRadius(s.radius);
        // The height counts both round ends: a 0.4 long offset with radius 0.08 gives 0.56.
        capsule->setHeight(tip.magnitude() + 2.0f * s.radius);
        capsule->setCenter(tip * 0.5f);
        auto* body = object->addComponent<RigidBody>();
        body->setMass(s.mass);
        body->setAngularDrag(0.5f);
        body->setVelocity(velocity);

        // Joint to the nearest ancestor that has a body of its own.
        for (int parent = skeleton.bone(s.bone).parent; parent >= 0; parent = skeleton.bone(parent).parent) {
            // Ancestors without a body are passed over. A segment that finds none, like the root,
            // stays free.
            if (RigidBody* parentBody = this->body(parent)) {
                auto* joint = object->addComponent<ConfigurableJoint>();
                joint->setConnectedBody(parentBody);
                // The object's origin is the bone's own joint, so the limb pivots there.
                joint->setAnchor(Vector3::zero());
                joint->xMotion = joint->yMotion = joint->zMotion = ConfigurableJointMotion::Locked;
                joint->angularXMotion = joint->angularYMotion = joint->angularZMotion =
                    ConfigurableJointMotion::Limited;
                // With swingDegrees 60, x turns from -60 to 60, and y and z get a limit of 30.
                joint->lowAngularXLimit.limit = -s.swingDegrees;
                joint->highAngularXLimit.limit = s.swingDegrees;
                joint->angularYLimit.limit = s.swingDegrees * 0.5f;
                joint->angularZLimit.limit = s.swingDegrees * 0.5f;
                break;
            }
        }
        parts_.push_back(Part{s.bone, object});
    }
}

// Does nothing when there are no parts, so enable and the destructor call it without asking.
// Clearing parts_ is what turns active() false.
void Ragdoll::disable()
{
    // Children first, so no joint outlives the body it holds on to.
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it)
        if (it->object)
            GameObject::destroyImmediate(it->object.get());
    parts_.clear();
}

// Null for a bone without a segment and for a part whose object is already gone.
RigidBody* Ragdoll::body(int bone) const
{
    for (const Part& p : parts_)
        if (p.bone == bone && p.object)
            return p.object->getComponent<RigidBody>();
    return nullptr;
}

void Ragdoll::readPose(const Skeleton& skeleton, Pose& pose, const Vector3& rootPosition,
                       const Quaternion& rootRotation) const
{
    std::vector<Vector3> wp;
    std::vector<Quaternion> wr;
    for (const Part& p : parts_) {
        if (!p.object)
            continue;
        // Parents come first, so their world rotation is already the ragdoll's when a child is read.
        skeleton.toWorld(pose, rootPosition, rootRotation, wp, wr);
        const int parent = skeleton.bone(p.bone).parent;
        const Quaternion parentRot = parent < 0 ? rootRotation : wr[static_cast<std::size_t>(parent)];
        const auto b = static_cast<std::size_t>(p.bone);
        // The body's world rotation made local to its parent. Only a bone without a parent takes a
        // position as well; the others keep their offsets, so a joint that gives a little does not
        // stretch the figure.
        pose.rotations[b] = (parentRot.inverse() * p.object->transform()->rotation()).normalized();
        if (parent < 0)
            pose.positions[b] = rootRotation.inverse() * (p.object->transform()->position() - rootPosition);
    }
}

} // namespace engine
