#include "platform/physics/SphereCollider.h"

#include "platform/physics/BulletConvert.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <numbers>

namespace engine {

void SphereCollider::setCenter(const Vector3& center)
{
    if (assignFinite(center_, center, "SphereCollider.setCenter"))
        shapeChanged();
}

void SphereCollider::setRadius(float radius)
{
    if (assignFinite(radius_, radius, "SphereCollider.setRadius"))
        shapeChanged();
}

float SphereCollider::scaledRadius(const Vector3& scale) const
{
    return radius_ * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
}

std::unique_ptr<btCollisionShape> SphereCollider::buildShape(const Vector3& scale, bool) const
{
    const float r = scaledRadius(scale);
    if (!(r > 0.0f))
        return nullptr;
    return std::make_unique<btSphereShape>(r);
}

float SphereCollider::volume(const Vector3& scale) const
{
    const float r = scaledRadius(scale);
    return 4.0f / 3.0f * std::numbers::pi_v<float> * r * r * r;
}

} // namespace engine
