#pragma once

#include "platform/physics/Collider.h"

namespace engine {

// A box of the given size around its centre, both in the object's local space.
class BoxCollider : public Collider
{
public:
    const Vector3& center() const { return center_; }
    void setCenter(const Vector3& center);
    const Vector3& size() const { return size_; }
    // A size with any axis zero gives a collider that nothing hits.
    void setSize(const Vector3& size);

    std::unique_ptr<btCollisionShape> buildShape(const Vector3& scale, bool onBody) const override;
    float volume(const Vector3& scale) const override;

protected:
    Vector3 centerValue() const override { return center_; }

private:
    Vector3 center_;
    Vector3 size_ = Vector3::one();
};

} // namespace engine
