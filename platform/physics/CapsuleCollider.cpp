/*
 * Builds a Bullet capsule and computes its volume from a radius, a height and an axis. Both start
 * from scaled(), so they agree on the same world dimensions. A setter that refuses its value
 * leaves the current shape alone.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/core/Log.h"
#include "platform/physics/BulletConvert.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>
#include <numbers>

namespace engine {

void CapsuleCollider::setCenter(const Vector3& center)
{
    if (assignFinite(center_, center, "CapsuleCollider.setCenter"))
        shapeChanged();
}

void CapsuleCollider::setRadius(float radius)
{
    if (assignFinite(radius_, radius, "CapsuleCollider.setRadius"))
        shapeChanged();
}

void CapsuleCollider::setHeight(float height)
{
    if (assignFinite(height_, height, "CapsuleCollider.setHeight"))
        shapeChanged();
}

void CapsuleCollider::setDirection(int axis)
{
    if (axis < 0 || axis > 2) {
        Log::error("CapsuleCollider.setDirection: axis must be 0, 1 or 2");
        return;
    }
    direction_ = axis;
    shapeChanged();
}

// A capsule stays round, so the radius follows the larger scale of the two axes across it. With
// direction 1, radius 0.5, height 2 and scale (2, 1, 3), the radius is 1.5 and the height max(2,
// 3) = 3, a sphere.
void CapsuleCollider::scaled(const Vector3& scale, float& radius, float& height) const
{
    const Vector3 s{std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)};
    const float across = std::max(s[(direction_ + 1) % 3], s[(direction_ + 2) % 3]);
    radius = radius_ * across;
    height = std::max(height_ * s[direction_], 2.0f * radius);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::buildShape(const Vector3& scale, bool) const
{
    float radius = 0.0f;
    float height = 0.0f;
    scaled(scale, radius, height);
    if (!(radius > 0.0f))
        return nullptr;
    // Bullet measures a capsule between its cap centres, so both caps come off; scaled() keeps the
    // result from going negative.
    const float straight = height - 2.0f * radius;
    switch (direction_) {
    case 0:
        return std::make_unique<btCapsuleShapeX>(radius, straight);
    case 2:
        return std::make_unique<btCapsuleShapeZ>(radius, straight);
    default:
        return std::make_unique<btCapsuleShape>(radius, straight);
    }
}

float CapsuleCollider::volume(const Vector3& scale) const
{
    float radius = 0.0f;
    float height = 0.0f;
    scaled(scale, radius, height);
    const float pi = std::numbers::pi_v<float>;
    return pi * radius * radius * (height - 2.0f * radius) + 4.0f / 3.0f * pi * radius * radius * radius;
}

} // namespace engine
