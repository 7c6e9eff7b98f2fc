#pragma once

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

#include <string>
#include <vector>

namespace engine {

// One bone: its parent's index (-1 for the root) and its rest offset and rotation in the parent's space.
struct Bone
{
    std::string name;
    int parent = -1;
    Vector3 localPosition;
    Quaternion localRotation = Quaternion::identity();
};

// Local bone rotations and positions of one figure, in the skeleton's bone order.
struct Pose
{
    std::vector<Vector3> positions;
    std::vector<Quaternion> rotations;
};

// Bones in an order where every parent comes before its children, so a pose is made world-space in one pass.
class Skeleton
{
public:
    // The new bone's index; -1 when the parent does not exist yet or the name is taken.
    int addBone(const std::string& name, int parent, const Vector3& localPosition,
                const Quaternion& localRotation = Quaternion::identity());
    int find(const std::string& name) const;
    int boneCount() const { return static_cast<int>(bones_.size()); }
    const Bone& bone(int index) const { return bones_[static_cast<std::size_t>(index)]; }

    Pose restPose() const;
    // World positions and rotations of every bone for a pose, below the given root placement.
    void toWorld(const Pose& pose, const Vector3& rootPosition, const Quaternion& rootRotation,
                 std::vector<Vector3>& worldPositions, std::vector<Quaternion>& worldRotations) const;

private:
    std::vector<Bone> bones_;
};

} // namespace engine
