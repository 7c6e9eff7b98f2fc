#pragma once

#include "platform/anim/Skeleton.h"
#include "platform/core/Object.h"

#include <vector>

namespace engine {

class GameObject;
class RigidBody;

// One limb of a ragdoll: a capsule from a bone to its tip bone, its mass and how far it swings on its parent.
struct RagdollSegment
{
    int bone = -1;
    int tip = -1;
    float radius = 0.08f;
    float mass = 5.0f;
    float swingDegrees = 60.0f;
};

// A figure gone limp: one Bullet body per segment, placed at the animated pose and jointed to the segment above
// it. The figure reads its bones back from the bodies while the ragdoll is on and drops them when it is off.
class Ragdoll
{
public:
    Ragdoll() = default;
    Ragdoll(const Ragdoll&) = delete;
    Ragdoll& operator=(const Ragdoll&) = delete;
    ~Ragdoll() { disable(); }

    // Segments in parent-first order; the first is the root (the hips). Each body starts at the given velocity.
    void enable(const Skeleton& skeleton, const Pose& pose, const Vector3& rootPosition, const Quaternion& rootRotation,
                const std::vector<RagdollSegment>& segments, const Vector3& velocity = Vector3::zero());
    void disable();
    bool active() const { return !parts_.empty(); }

    // The body of a bone's segment, or none.
    RigidBody* body(int bone) const;
    // Writes the segments' bones into the pose from the bodies (the root bone's position too).
    void readPose(const Skeleton& skeleton, Pose& pose, const Vector3& rootPosition,
                  const Quaternion& rootRotation) const;

private:
    struct Part
    {
        int bone;
        Ref<GameObject> object;
    };
    std::vector<Part> parts_;
};

} // namespace engine
