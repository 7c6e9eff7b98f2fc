#pragma once

#include "platform/core/Matrix4x4.h"
#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

enum class Space
{
    Self,
    World
};

// Pose of a game object relative to its parent, and the hierarchy: a transform owns its children's objects.
// The local matrix is translate * rotate * scale; lossy scale is the product of the scales up the chain.
//
// Design: world position, rotation, lossy scale and matrix are kept once worked out, and every change of a local
// value or of the parent marks the transform and everything under it to work them out again on the next read.
// A kept value is the same number the chain of parents gives, so reading it never differs from reading it fresh.
class Transform : public Object
{
public:
    GameObject* gameObject() const { return gameObject_; }

    Transform* parent() const { return parent_; }
    // Keeping the world pose sets the local values so that position, rotation and scale in the world stay put.
    // Parenting under one of its own descendants (or itself) is refused with an error line.
    void setParent(Transform* parent, bool keepWorldPose = true);
    Transform* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    // A direct child by name, or a path of names "a/b/c"; inactive children included.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform* ancestor) const;
    // Counts every change of any transform's parent in the process, so that those who keep what hangs under what
    // (colliders and their bodies) can tell when to look again.
    static std::uint64_t hierarchyEdits() { return hierarchyEdits_; }

    const Vector3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vector3& p)
    {
        localPosition_ = p;
        moved();
    }
    const Quaternion& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quaternion& q)
    {
        localRotation_ = q;
        turned();
    }
    const Vector3& localScale() const { return localScale_; }
    void setLocalScale(const Vector3& s)
    {
        localScale_ = s;
        turned();
    }
    Vector3 localEulerAngles() const;
    void setLocalEulerAngles(const Vector3& degrees);

    Vector3 position() const { return world().position; }
    void setPosition(const Vector3& p);
    Quaternion rotation() const { return world().rotation; }
    void setRotation(const Quaternion& q);
    Vector3 eulerAngles() const;
    void setEulerAngles(const Vector3& degrees);
    Vector3 lossyScale() const { return world().scale; }
    void setPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return world().rotation * Vector3::forward(); }
    Vector3 right() const { return world().rotation * Vector3::right(); }
    Vector3 up() const { return world().rotation * Vector3::up(); }

    // Parent's matrix times translate * rotate * scale of the local values.
    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;

    Vector3 transformPoint(const Vector3& p) const;
    Vector3 inverseTransformPoint(const Vector3& p) const;
    Vector3 transformDirection(const Vector3& d) const;
    Vector3 inverseTransformDirection(const Vector3& d) const;
    Vector3 transformVector(const Vector3& v) const;
    Vector3 inverseTransformVector(const Vector3& v) const;

    // Turns forward towards the target, with up as near the given up as it can be; no change when on the target.
    void lookAt(const Vector3& target, const Vector3& worldUp = Vector3::up());
    void lookAt(const Transform& target, const Vector3& worldUp = Vector3::up());
    // Euler degrees (z, then x, then y) about the object's own axes or the world's.
    void rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    void rotateAround(const Vector3& point, const Vector3& axis, float degrees);
    // Self moves along the object's own axes (rotation only, not scale).
    void translate(const Vector3& offset, Space space = Space::Self);

private:
    friend class GameObject;

    explicit Transform(GameObject* owner) : gameObject_(owner) {}
    ~Transform() override;
    Transform(const Transform&) = delete;

    struct WorldPose
    {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };

    std::vector<std::unique_ptr<GameObject>>& siblings() const;
    const WorldPose& world() const
    {
        if (poseStale_)
            rebuildWorld();
        return world_;
    }
    void rebuildWorld() const;
    // A local value or the parent changed: the world values of this transform and all under it are stale.
    void moved();
    // The local rotation or scale changed: the world position stays (it hangs on the parents and the local position
    // alone), so a kept pose only takes the new world rotation and scale, the very numbers a rebuild would give;
    // everything under it is stale. Rigs turn bone after bone and read each one's position again.
    void turned();
    // The parent changed.
    void reparented()
    {
        ++hierarchyEdits_;
        moved();
    }

    static inline std::uint64_t hierarchyEdits_ = 0;

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    mutable WorldPose world_;
    mutable Matrix4x4 matrix_;
    mutable bool poseStale_ = true;
    mutable bool matrixStale_ = true;
};

} // namespace engine
