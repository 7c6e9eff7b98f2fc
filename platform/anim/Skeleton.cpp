/*
 * Stores bones in a flat list and turns local poses into world placements. addBone keeps every
 * parent ahead of its children, and toWorld relies on that to finish in a single pass.
 */
#include "platform/anim/Skeleton.h"

namespace engine {

int Skeleton::addBone(const std::string& name, int parent, const Vector3& localPosition,
                      const Quaternion& localRotation)
{
    // With three bones, parent 3 is refused, as only -1 to 2 exist. A refused bone leaves the list
    // unchanged.
    if (parent >= boneCount() || parent < -1 || find(name) >= 0)
        return -1;
    bones_.push_back(Bone{name, parent, localPosition, localRotation});
    return boneCount() - 1;
}

int Skeleton::find(const std::string& name) const
{
    for (int i = 0; i < boneCount(); ++i)
        if (bones_[static_cast<std::size_t>(i)].name == name)
            return i;
    return -1;
}

Pose Skeleton::restPose() const
{
    Pose pose;
    pose.positions.reserve(bones_.size());
    pose.rotations.reserve(bones_.size());
    for (const Bone& b : bones_) {
        pose.positions.push_back(b.localPosition);
        pose.rotations.push_back(b.localRotation);
    }
    return pose;
}

// The pose needs an entry for every bone; the output vectors are resized here, so callers can
// reuse them.
void Skeleton::toWorld(const Pose& pose, const Vector3& rootPosition, const Quaternion& rootRotation,
                       std::vector<Vector3>& worldPositions, std::vector<Quaternion>& worldRotations) const
{
    worldPositions.resize(bones_.size());
    worldRotations.resize(bones_.size());
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        const int parent = bones_[i].parent;
        const Vector3 parentPos = parent < 0 ? rootPosition : worldPositions[static_cast<std::size_t>(parent)];
        const Quaternion parentRot = parent < 0 ? rootRotation : worldRotations[static_cast<std::size_t>(parent)];
        worldPositions[i] = parentPos + parentRot * pose.positions[i];
        // Normalizing at each bone keeps rounding errors from growing down a long chain.
        worldRotations[i] = (parentRot * pose.rotations[i]).normalized();
    }
}

} // namespace engine
