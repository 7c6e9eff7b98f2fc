#pragma once

#include "platform/physics/Collider.h"

namespace engine {

// A sphere around its centre; the radius grows with the largest axis of the object's scale.
class SphereCollider : public Collider
{
public:
    const Vector3& center() const { return center_; }
    void setCenter(const Vector3& center);
    float radius() const { return radius_; }
    void setRadius(float radius);

    std::unique_ptr<btCollisionShape> buildShape(const Vector3& scale, bool onBody) const override;
    float volume(const Vector3& scale) const override;
    float scaledRadius(const Vector3& scale) const;

protected:
    Vector3 centerValue() const override { return center_; }

private:
    Vector3 center_;
    float radius_ = 0.5f;
};

} // namespace engine
