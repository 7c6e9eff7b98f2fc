/*
 * Gives physics a heightfield over a shared TerrainData and follows changes to that data.
 * Registration as a listener runs through listen(), which pairs an add with one remove and is
 * switched with the collider's enabled state. A height write wakes bodies around the patch, while
 * a new layout or new data goes to shapeChanged().
 */
#include "platform/terrain/TerrainCollider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Heightfield.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

namespace engine {

namespace {

// A flat terrain still needs some height for Bullet to place its bounds.
constexpr float MinimumHeight = 1e-3f;

} // namespace

// listening_ is left false: the data's listener list holds the original's address, not the copy's.
TerrainCollider::TerrainCollider(const TerrainCollider& other) : Collider(other), data_(other.data_) {}

TerrainCollider::~TerrainCollider()
{
    listen(false);
}

void TerrainCollider::listen(bool on)
{
    if (!data_ || on == listening_)
        return;
    if (on)
        data_->addListener(*this);
    else
        data_->removeListener(*this);
    listening_ = on;
}

void TerrainCollider::setTerrainData(std::shared_ptr<TerrainData> data)
{
    // Must come before data_ is replaced: listen() acts on the current data_, and the old data
    // would otherwise keep a pointer to this collider.
    listen(false);
    data_ = std::move(data);
    listen(isActiveAndEnabled());
    shapeChanged();
}

void TerrainCollider::onEnable()
{
    listen(true);
    Collider::onEnable();
}

void TerrainCollider::onDisable()
{
    Collider::onDisable();
    listen(false);
}

std::unique_ptr<btCollisionShape> TerrainCollider::buildShape(const Vector3&, bool) const
{
    if (!data_)
        return nullptr;
    const int resolution = data_->heightmapResolution();
    // The samples are normalised, so the shape spans 0..1 and its scaling makes metres of it.
    auto shape = std::make_unique<Heightfield>(resolution, data_->heightSamples());
    const Vector3 spacing = data_->heightmapScale();
    shape->setLocalScaling(btVector3(spacing.x, std::max(spacing.y, MinimumHeight), spacing.z));
    return shape;
}

Vector3 TerrainCollider::shapeOffset(const Vector3&) const
{
    // Bullet centres a heightfield on its bounds.
    if (!data_)
        return Vector3::zero();
    const Vector3 size = data_->size();
    // For a size of 1000, 600, 1000 this is 500, 300, 500. The minimum has to match the one in
    // buildShape().
    return {size.x * 0.5f, std::max(size.y, MinimumHeight) * 0.5f, size.z * 0.5f};
}

float TerrainCollider::volume(const Vector3&) const
{
    if (!data_)
        return 0.0f;
    const Vector3 size = data_->size();
    return size.x * size.y * size.z;
}

void TerrainCollider::heightsChanged(int x, int z, int width, int height)
{
    if (!isActiveAndEnabled())
        return;
    const Vector3 spacing = data_->heightmapScale();
    const Vector3 origin = transform()->position();
    const Vector3 low = origin + Vector3(static_cast<float>(x) * spacing.x, -1.0f, static_cast<float>(z) * spacing.z);
    // The old heights are already overwritten, so the box takes the full height range plus 1 on
    // either side: with size.y 600 it runs from -1 to 601 about the origin.
    const Vector3 high = origin + Vector3(static_cast<float>(x + width - 1) * spacing.x, spacing.y + 1.0f,
                                          static_cast<float>(z + height - 1) * spacing.z);
    Runtime::current().state<PhysicsWorld>().wakeBodiesIn(low, high);
}

} // namespace engine
