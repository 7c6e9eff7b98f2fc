#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <memory>
#include <vector>

namespace engine {

class GameObject;
class MeshRenderer;

// Geometry that never moves again (a built map's props and scattered rocks), drawn as one world-space mesh per
// material set. Unlike the mesh combiner the sources keep their renderers, switched off, so game code that reads a
// prop's renderer or bounds still finds it; the batch object draws for all of them. Moving a source afterwards does
// not move its geometry: that is what static means here.
class StaticBatch : public Component
{
public:
    // The renderers whose geometry this batch draws.
    const std::vector<Ref<MeshRenderer>>& sources() const { return sources_; }
    // The batch's own renderers, one per material set.
    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
    int vertexCount() const;

    // Batches every active, enabled renderer below `root` (root included) that is not already batched and has no
    // property block, into a new object beside root. Returns the batch, or none when there was nothing to batch.
    static StaticBatch* combine(GameObject& root);

private:
    std::vector<Ref<MeshRenderer>> sources_;
    std::vector<MeshRenderer*> renderers_;
};

} // namespace engine
