#pragma once

#include "platform/core/Object.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/TerrainDataSource.h"
#include "platform/render/TerrainDrawing.h"

#include <memory>
#include <vector>

namespace engine {

class Camera;
class Terrain;

// Gathers what a camera draws from the loaded scenes: mesh renderers (per material, after level-of-detail
// choice and the camera's layer mask), terrains, lines and particles (built facing this camera), projectors, lights and
// the scene-wide settings. Line and particle meshes live in the collector until the next collect.
class SceneCollector
{
public:
    void collect(const Camera& camera, RenderFrame& frame);
    // Lines and particles are meshes built for the camera every frame: for a back end that draws no pixels they are
    // left out, as nothing would ever be drawn from them.
    void setBuildsMeshes(bool builds) { buildsMeshes_ = builds; }
    // Flares visible to the camera this frame: screen position (pixels from the bottom left) and brightness.
    struct Flare
    {
        Vector3 screen;
        float brightness;
        Color color;
    };
    std::vector<Flare> flares(const Camera& camera) const;

private:
    // What draws one terrain: kept while the terrain lives and keeps the same data.
    struct TerrainEntry
    {
        Ref<Terrain> terrain;
        std::unique_ptr<TerrainDataSource> source;
        TerrainDrawing drawing;
    };

    Mesh& scratchMesh();
    void collectTrees(const Terrain& terrain, const Vector3& eye, RenderFrame& frame);
    const TerrainDrawing& terrainDrawing(Terrain& terrain);
    void forgetGoneTerrains();

    std::vector<std::unique_ptr<TerrainEntry>> terrains_;

    std::vector<std::unique_ptr<Mesh>> scratch_;
    std::size_t scratchUsed_ = 0;
    bool buildsMeshes_ = true;
};

} // namespace engine
