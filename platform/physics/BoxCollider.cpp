/*
 * Turns a local size and the object's scale into a Bullet box and a volume, with setters that ask
 * for a rebuild only after storing a finite value.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/physics/BulletConvert.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <algorithm>

namespace engine {

void BoxCollider::setCenter(const Vector3& center)
{
    if (assignFinite(center_, center, "BoxCollider.setCenter"))
        shapeChanged();
}

void BoxCollider::setSize(const Vector3& size)
{
    if (assignFinite(size_, size, "BoxCollider.setSize"))
        shapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::buildShape(const Vector3& scale, bool) const
{
    const Vector3 half = Vector3::scale(size_, scale) * 0.5f;
    const btVector3 extents(std::abs(half.x), std::abs(half.y), std::abs(half.z));
    const float smallest = std::min({extents.x(), extents.y(), extents.z()});
    if (!(smallest > 0.0f))
        return nullptr;
    // Bullet keeps the margin inside the box; a thin box needs a thinner margin to keep its size.
    auto shape = std::make_unique<btBoxShape>(extents);
    // A box 0.1 thick has a half extent of 0.05 and so a margin of 0.01; its core is then set to
    // 0.04, and core plus margin give 0.05 again.
    shape->setMargin(std::min(0.04f, smallest * 0.2f));
    shape->setImplicitShapeDimensions(extents - btVector3(1, 1, 1) * shape->getMargin());
    return shape;
}

float BoxCollider::volume(const Vector3& scale) const
{
    const Vector3 s = Vector3::scale(size_, scale);
    return std::abs(s.x * s.y * s.z);
}

} // namespace engine
