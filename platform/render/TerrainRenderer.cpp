/*
 * Passes the source and layers to the drawing, which rebuilds what changed.
 */
#include "platform/render/TerrainRenderer.h"

namespace engine {

const TerrainDrawing* TerrainRenderer::update()
{
    if (!source)
        return nullptr;
    drawing_->update(*source, layers);
    return drawing_.get();
}

} // namespace engine
