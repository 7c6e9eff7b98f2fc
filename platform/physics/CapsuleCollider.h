#pragma once

#include "platform/physics/Collider.h"

namespace engine {

// A capsule around its centre along one local axis (0 = x, 1 = y, 2 = z); height is the whole length, caps
// included. A height below the diameter gives a sphere.
class CapsuleCollider : public Collider
{
public:
    const Vector3& center() const { return center_; }
    void setCenter(const Vector3& center);
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    int direction() const { return direction_; }
    void setDirection(int axis);

    std::unique_ptr<btCollisionShape> buildShape(const Vector3& scale, bool onBody) const override;
    float volume(const Vector3& scale) const override;

protected:
    Vector3 centerValue() const override { return center_; }

private:
    void scaled(const Vector3& scale, float& radius, float& height) const;

    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

} // namespace engine
