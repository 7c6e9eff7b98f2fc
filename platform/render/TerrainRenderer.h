#pragma once

#include "platform/core/Component.h"
#include "platform/render/TerrainDrawing.h"

#include <memory>
#include <vector>

namespace engine {

// Draws a terrain at the object's position (its corner with the lowest x and z), rebuilding the mesh after edits.
class TerrainRenderer : public Component
{
public:
    TerrainRenderer() = default;
    // A copy shares the source but builds its own mesh.
    TerrainRenderer(const TerrainRenderer& other)
        : Component(other), source(other.source), layers(other.layers), castShadows(other.castShadows)
    {
    }

    std::shared_ptr<TerrainSource> source;
    std::vector<TerrainLayerLook> layers;
    bool castShadows = false;

    // Brings the mesh up to date with the source and gives its draw; none without a source.
    const TerrainDrawing* update();

private:
    std::shared_ptr<TerrainDrawing> drawing_ = std::make_shared<TerrainDrawing>();
};

} // namespace engine
