/*
 * Gathers the renderers that can be merged, groups them by materials and shadow settings, and
 * bakes each group into one mesh. combine works in a fixed order: collect, create the target,
 * merge, and only then strip the sources, since merging reads their meshes and transforms.
 */
#include "platform/render/MeshCombiner.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <unordered_set>

namespace engine {

namespace {

// Renderers merge when they draw the same materials in the same order with the same shadow settings.
struct MaterialSet
{
    std::vector<std::shared_ptr<Material>> materials;
    bool castShadows = true;
    bool receiveShadows = true;
    std::vector<CombineInstance> parts;

    bool takes(const MeshRenderer& r) const
    {
        // Materials compare by pointer and position: two equal copies do not match, nor do the
        // same two in swapped order.
        return r.sharedMaterials == materials && r.castShadows == castShadows && r.receiveShadows == receiveShadows;
    }
};

// Joins the names with a plus, such as "Dirt+None" when the second slot is null.
std::string setName(const MaterialSet& set)
{
    std::string name;
    for (const auto& m : set.materials)
        name += (name.empty() ? "" : "+") + (m ? m->name : std::string("None"));
    return name.empty() ? std::string("None") : name;
}

} // namespace

std::vector<MeshRenderer*> MeshCombiner::collectRenderers(const std::vector<GameObject*>& objects)
{
    std::vector<MeshRenderer*> found;
    std::unordered_set<const MeshRenderer*> seen;
    for (GameObject* object : objects) {
        if (!object || !object->activeInHierarchy())
            continue;
        // The objects may overlap, such as a parent listed with its child. seen drops the repeats,
        // which would otherwise put the same triangles in the merged mesh twice and be destroyed
        // twice in combine.
        for (MeshRenderer* r : object->getComponentsInChildren<MeshRenderer>())
            if (r->enabled() && r->mesh() && !r->propertyBlock() && seen.insert(r).second)
                found.push_back(r);
    }
    return found;
}

std::vector<MeshRenderer*> MeshCombiner::mergeOnto(const std::vector<MeshRenderer*>& renderers,
                                                   const Matrix4x4& worldToTarget, GameObject& target)
{
    std::vector<MaterialSet> sets;
    for (MeshRenderer* r : renderers) {
        auto it = std::find_if(sets.begin(), sets.end(), [&](const MaterialSet& s) { return s.takes(*r); });
        if (it == sets.end()) {
            sets.push_back({r->sharedMaterials, r->castShadows, r->receiveShadows, {}});
            it = sets.end() - 1;
        }
        // Read right to left: from the part's space to world, then from world to the target's
        // space.
        it->parts.push_back({r->mesh(), worldToTarget * r->transform()->localToWorldMatrix()});
    }
    std::vector<MeshRenderer*> made;
    for (const MaterialSet& set : sets) {
        // The first set goes on the target itself, so a single set makes no children.
        GameObject* holder =
            made.empty() ? &target : GameObject::create(target.name() + ": " + setName(set), target.transform());
        auto mesh = std::make_shared<Mesh>();
        mesh->name = target.name() + ": " + setName(set);
        mesh->combine(set.parts);
        holder->addComponent<MeshFilter>()->mesh = std::move(mesh);
        MeshRenderer* r = holder->addComponent<MeshRenderer>();
        r->sharedMaterials = set.materials;
        r->castShadows = set.castShadows;
        r->receiveShadows = set.receiveShadows;
        made.push_back(r);
    }
    return made;
}

CombinedMeshes MeshCombiner::combine(const std::vector<GameObject*>& objects, Transform* parent,
                                     const std::string& name)
{
    CombinedMeshes result;
    // Collected before the new object exists, so combineChildren, which puts that object under
    // root, cannot pick it up as a source.
    const std::vector<MeshRenderer*> renderers = collectRenderers(objects);
    if (renderers.empty())
        return result;
    result.object = GameObject::create(name, parent);
    result.object->setLayer(renderers.front()->gameObject()->layer());
    result.renderers = mergeOnto(renderers, result.object->transform()->worldToLocalMatrix(), *result.object);
    result.combinedCount = static_cast<int>(renderers.size());
    for (MeshRenderer* r : renderers) {
        // Fetched first because r is gone after the next line. Destroying at once lets the check
        // below see only the renderers that are left.
        GameObject* source = r->gameObject();
        GameObject::destroyImmediate(r);
        // A filter another renderer on the object still draws stays.
        if (!source->getComponent<MeshRenderer>())
            source->removeComponent<MeshFilter>();
    }
    return result;
}

CombinedMeshes MeshCombiner::combineChildren(GameObject& root, const std::string& name)
{
    return combine({&root}, root.transform(), name);
}

} // namespace engine
