#pragma once

#include "platform/core/Matrix4x4.h"
#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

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
// World values are worked out from the parents on every read, so there is no cache to go stale after an edit.
// The local matrix is translate * rotate * scale; lossy scale is the product of the scales up the chain.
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

    const Vector3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vector3& p) { localPosition_ = p; }
    const Quaternion& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quaternion& q) { localRotation_ = q; }
    const Vector3& localScale() const { return localScale_; }
    void setLocalScale(const Vector3& s) { localScale_ = s; }
    Vector3 localEulerAngles() const;
    void setLocalEulerAngles(const Vector3& degrees);

    Vector3 position() const;
    void setPosition(const Vector3& p);
    Quaternion rotation() const;
    void setRotation(const Quaternion& q);
    Vector3 eulerAngles() const;
    void setEulerAngles(const Vector3& degrees);
    Vector3 lossyScale() const;
    void setPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const;
    Vector3 right() const;
    Vector3 up() const;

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

    std::vector<std::unique_ptr<GameObject>>& siblings() const;

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
};

} // namespace engine
