/*
 * Merges the renderers below an object into a few combined ones on a new object, then switches the
 * sources off so nothing is drawn twice. The batch keeps both lists: the sources it replaced and
 * the renderers that draw for them.
 */
#include "platform/render/StaticBatch.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshCombiner.h"
#include "platform/render/MeshRenderer.h"

#include <unordered_set>

namespace engine {

int StaticBatch::vertexCount() const
{
    int count = 0;
    for (const MeshRenderer* r : renderers_)
        if (const Mesh* m = r->mesh())
            count += static_cast<int>(m->vertices.size());
    return count;
}

StaticBatch* StaticBatch::combine(GameObject& root)
{
    // A renderer that a batch already draws is switched off, so collecting skips it: batching twice is harmless.
    const std::vector<MeshRenderer*> renderers = MeshCombiner::collectRenderers({&root});
    if (renderers.empty())
        return nullptr;
    GameObject* object = GameObject::create("Static Batch: " + root.name(), root.transform()->parent());
    object->setLayer(root.layer());
    auto* batch = object->addComponent<StaticBatch>();
    // The merged geometry is brought into the new object's own space, so that object's transform,
    // inherited from root's parent, puts it back in place.
    batch->renderers_ = MeshCombiner::mergeOnto(renderers, object->transform()->worldToLocalMatrix(), *object);
    for (MeshRenderer* r : renderers) {
        batch->sources_.emplace_back(r);
        r->setEnabled(false);
    }
    return batch;
}

} // namespace engine
