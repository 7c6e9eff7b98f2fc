#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vector3.h"
#include "platform/terrain/TerrainData.h"

#include <memory>
#include <vector>

namespace engine {

class GameObject;

// A terrain in a scene: its data, laid out level from the object's position, and its neighbours.
class Terrain : public Component
{
public:
    const std::shared_ptr<TerrainData>& terrainData() const { return data_; }
    void setTerrainData(std::shared_ptr<TerrainData> data) { data_ = std::move(data); }

    // Height of the ground in metres above the terrain's position, under a world point (edges held outside). It
    // follows the same triangles the collider does.
    float sampleHeight(const Vector3& worldPosition) const;
    Vector3 getPosition() const;

    void setNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom);
    Terrain* leftNeighbor() const { return left_.get(); }
    Terrain* topNeighbor() const { return top_.get(); }
    Terrain* rightNeighbor() const { return right_.get(); }
    Terrain* bottomNeighbor() const { return bottom_.get(); }

    float basemapDistance = 1000.0f;
    float heightmapPixelError = 5.0f;
    bool drawTreesAndFoliage = true;
    // Trees farther than this from the camera, across the ground, are not drawn.
    float treeDistance = 400.0f;

    // The first enabled terrain, and all of them in the order they were enabled.
    static Terrain* activeTerrain();
    static const std::vector<Terrain*>& activeTerrains();
    // A new object named "Terrain" with a terrain and a terrain collider on this data.
    static GameObject* createTerrainGameObject(std::shared_ptr<TerrainData> data);

    void onEnable() override;
    void onDisable() override;

private:
    std::shared_ptr<TerrainData> data_;
    Ref<Terrain> left_;
    Ref<Terrain> top_;
    Ref<Terrain> right_;
    Ref<Terrain> bottom_;
};

} // namespace engine
