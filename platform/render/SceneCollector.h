#pragma once

#include "platform/render/RenderFrame.h"

#include <memory>
#include <vector>

namespace engine {

class Camera;

// Gathers what a camera draws from the loaded scenes: mesh renderers (per material, after level-of-detail
// choice and the camera's layer mask), terrains, lines and particles (built facing this camera), projectors, lights and
// the scene-wide settings. Line and particle meshes live in the collector until the next collect.
class SceneCollector
{
public:
    void collect(const Camera& camera, RenderFrame& frame);
    // Flares visible to the camera this frame: screen position (pixels from the bottom left) and brightness.
    struct Flare
    {
        Vector3 screen;
        float brightness;
        Color color;
    };
    std::vector<Flare> flares(const Camera& camera) const;

private:
    Mesh& scratchMesh();

    std::vector<std::unique_ptr<Mesh>> scratch_;
    std::size_t scratchUsed_ = 0;
};

} // namespace engine
