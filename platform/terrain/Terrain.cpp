/*
 * Answers height queries against a terrain's shared data and keeps the list of enabled terrains.
 * The list lives in the current Runtime's state; onEnable and onDisable maintain it and the static
 * accessors read it. sampleHeight turns a world point into grid coordinates and blends samples
 * fetched from TerrainData, so it needs no physics shape.
 */
#include "platform/terrain/Terrain.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Runtime.h"
#include "platform/terrain/TerrainCollider.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

struct EnabledTerrains
{
    std::vector<Terrain*> list;
};

std::vector<Terrain*>& enabledTerrains()
{
    return Runtime::current().state<EnabledTerrains>().list;
}

} // namespace

float Terrain::sampleHeight(const Vector3& worldPosition) const
{
    if (!data_ || !std::isfinite(worldPosition.x) || !std::isfinite(worldPosition.z))
        return 0.0f;
    const Vector3 local = worldPosition - getPosition();
    const Vector3 spacing = data_->heightmapScale();
    const int last = data_->heightmapResolution() - 1;
    const float fx = math::clamp(local.x / spacing.x, 0.0f, static_cast<float>(last));
    const float fz = math::clamp(local.z / spacing.z, 0.0f, static_cast<float>(last));
    // With 33 samples over 1000 m the spacing is 31.25, so a local x of 100 gives fx 3.2: cell 3
    // and tx 0.2. The cap at last - 1 keeps x + 1 on the map; at the far edge tx becomes 1
    // instead.
    const int x = std::min(static_cast<int>(fx), last - 1);
    const int z = std::min(static_cast<int>(fz), last - 1);
    const float tx = fx - static_cast<float>(x);
    const float tz = fz - static_cast<float>(z);
    const float h00 = data_->getHeight(x, z);
    const float h10 = data_->getHeight(x + 1, z);
    const float h01 = data_->getHeight(x, z + 1);
    const float h11 = data_->getHeight(x + 1, z + 1);
    // Each cell is split along the diagonal from (x + 1, z) to (x, z + 1), as the collider's heightfield is.
    if (tx + tz <= 1.0f)
        return h00 + (h10 - h00) * tx + (h01 - h00) * tz;
    // The far triangle is measured back from h11. On the diagonal both formulas give h10 * tx +
    // h01 * tz, so the surface has no step there.
    return h11 + (h01 - h11) * (1.0f - tx) + (h10 - h11) * (1.0f - tz);
}

Vector3 Terrain::getPosition() const
{
    return transform()->position();
}

void Terrain::setNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom)
{
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
}

Terrain* Terrain::activeTerrain()
{
    const std::vector<Terrain*>& terrains = enabledTerrains();
    return terrains.empty() ? nullptr : terrains.front();
}

const std::vector<Terrain*>& Terrain::activeTerrains()
{
    // This is the live list: enabling or disabling a terrain while walking it can invalidate the
    // walk.
    return enabledTerrains();
}

GameObject* Terrain::createTerrainGameObject(std::shared_ptr<TerrainData> data)
{
    GameObject* object = GameObject::create("Terrain");
    object->addComponent<Terrain>()->setTerrainData(data);
    object->addComponent<TerrainCollider>()->setTerrainData(std::move(data));
    return object;
}

void Terrain::onEnable()
{
    std::vector<Terrain*>& terrains = enabledTerrains();
    if (std::find(terrains.begin(), terrains.end(), this) == terrains.end())
        terrains.push_back(this);
}

void Terrain::onDisable()
{
    std::erase(enabledTerrains(), this);
}

} // namespace engine
