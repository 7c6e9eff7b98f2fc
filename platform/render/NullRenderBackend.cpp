/*
 * Tallies cameras, draw calls, triangles and shadow casters in place of drawing; beginFrame zeroes
 * the tally, then draw adds one camera's meshes, skipping entries that lack a mesh or material.
 */
#include "platform/render/NullRenderBackend.h"

namespace engine {

void NullRenderBackend::beginFrame(int, int)
{
    stats_ = {};
}

void NullRenderBackend::draw(const RenderFrame& frame)
{
    ++stats_.cameras;
    lastView_ = frame.view;
    for (const MeshDraw& d : frame.meshes) {
        if (!d.mesh || !d.material)
            continue;
        ++stats_.drawCalls;
        stats_.triangles += static_cast<std::int64_t>(d.mesh->triangles.size() / 3);
        if (d.castShadows)
            ++stats_.shadowCasters;
    }
}

} // namespace engine
