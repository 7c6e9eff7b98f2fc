#pragma once

#include "platform/physics/Collider.h"
#include "platform/terrain/TerrainData.h"

#include <memory>

namespace engine {

// The ground of a terrain: a Bullet heightfield reading the terrain data's samples in place, so every height write
// is felt by the next step or query; bodies resting on a changed patch are woken. The object's rotation and scale
// are not used: a terrain lies level from its object's position.
class TerrainCollider : public Collider, private TerrainDataListener
{
public:
    TerrainCollider() = default;
    TerrainCollider(const TerrainCollider& other);
    ~TerrainCollider() override;

    const std::shared_ptr<TerrainData>& terrainData() const { return data_; }
    void setTerrainData(std::shared_ptr<TerrainData> data);

    void onEnable() override;
    void onDisable() override;

    std::unique_ptr<btCollisionShape> buildShape(const Vector3& scale, bool onBody) const override;
    Vector3 shapeOffset(const Vector3& scale) const override;
    float volume(const Vector3& scale) const override;
    bool isConcave() const override { return true; }

private:
    void heightsChanged(int x, int z, int width, int height) override;
    void layoutChanged() override { shapeChanged(); }
    void listen(bool on);

    std::shared_ptr<TerrainData> data_;
    bool listening_ = false;
};

} // namespace engine
