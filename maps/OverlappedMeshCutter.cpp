/*
 * Cuts hidden triangles by testing their corners in world space, either against temporary convex
 * colliders of the other listed objects or against terrain height. Both cuts share one filter
 * routine and differ only in the test they pass to it. The merge is separate: it gathers the
 * meshes of the listed objects and their children into a new object and leaves the sources in
 * place. All three operations on the list first check that it is filled and has no empty entry.
 */
#include "maps/OverlappedMeshCutter.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/terrain/Terrain.h"

#include <functional>
#include <memory>

using namespace engine;

namespace {

constexpr const char* FillList = "Fill -GameObjects to process- array";
constexpr const char* MissingObject = "One of objects in -Gameobjects To Process- array is null";

// The filter's own copy of its mesh with only the triangles that keep a corner for which `outside` holds.
void keepTriangles(MeshFilter& filter, const std::function<bool(const Vector3&)>& outside)
{
    if (!filter.mesh)
        return;
    // Working on a copy leaves other objects that share this mesh unchanged. Only the index list
    // is shortened; the vertices stay, so the kept indices still point to the right corners.
    auto own = std::make_shared<Mesh>(*filter.mesh);
    const Transform& t = *filter.transform();
    std::vector<std::uint32_t> kept;
    const auto& tri = own->triangles;
    // An incomplete group of indices at the end is ignored.
    for (std::size_t i = 0; i + 2 < tri.size(); i += 3) {
        bool keep = false;
        // One outside corner is enough to keep a triangle whole, so triangles that cross the
        // surface are neither split nor removed.
        for (std::size_t k = 0; k < 3 && !keep; ++k)
            keep = outside(t.transformPoint(own->vertices[tri[i + k]]));
        if (keep)
            kept.insert(kept.end(), {tri[i], tri[i + 1], tri[i + 2]});
    }
    own->setTriangles(std::move(kept));
    filter.mesh = own;
}

} // namespace

// Stops at the first empty entry. A null line makes that case fail without a log entry, while an
// empty list is logged either way.
bool OverlappedMeshCutter::listed(const char* missingLine)
{
    if (GameobjectsToProcess.empty()) {
        Log::error(FillList);
        return false;
    }
    for (const Ref<GameObject>& o : GameobjectsToProcess)
        if (!o) {
            if (missingLine)
                Log::error(missingLine);
            return false;
        }
    return true;
}

void OverlappedMeshCutter::CutMesh(MeshFilter& meshFilterToBeCut, const MeshCollider& meshColliderThatOverlaps)
{
    // For a corner inside the convex hull the closest point is the corner itself, at distance 0.
    // The 0.01 margin also treats corners lying on the surface as hidden.
    keepTriangles(meshFilterToBeCut, [&](const Vector3& corner) {
        return Vector3::distance(meshColliderThatOverlaps.closestPoint(corner), corner) > 0.01f;
    });
}

void OverlappedMeshCutter::CutOverlappingMeshes()
{
    if (!listed(MissingObject))
        return;
    std::vector<CutObject> cuts;
    for (const Ref<GameObject>& o : GameobjectsToProcess) {
        CutObject cut;
        cut.GO = o;
        cut.meshFilter = o->getComponent<MeshFilter>();
        if (!cut.meshFilter || !cut.meshFilter->mesh) {
            Log::error(o->name() + " has no mesh to cut");
            return;
        }
        // The colliders are built from the whole meshes before any cutting starts, so an object
        // that has already lost triangles still cuts the others with its full hull.
        auto* collider = o->addComponent<MeshCollider>();
        collider->setMesh(cut.meshFilter->mesh->vertices, cut.meshFilter->mesh->triangles);
        collider->setConvex(true);
        cut.meshCollider = collider;
        cuts.push_back(cut);
    }
    // Both orders of a pair are visited, so two overlapping objects each lose what lies in the
    // other. The bounds test skips the per-corner work for pairs that can't touch.
    for (std::size_t k = 0; k < cuts.size(); ++k)
        for (std::size_t l = 0; l < cuts.size(); ++l)
            if (k != l && cuts[k].meshCollider->bounds().intersects(cuts[l].meshCollider->bounds()))
                CutMesh(*cuts[k].meshFilter, *cuts[l].meshCollider);
    for (CutObject& cut : cuts)
        GameObject::destroyImmediate(cut.meshCollider.get());
}

void OverlappedMeshCutter::CutMeshByHeight(MeshFilter& meshFilterToBeCut, const Terrain& terrain)
{
    // The ground height is sampled at each corner, so the cut follows the terrain's shape under
    // the mesh.
    keepTriangles(meshFilterToBeCut, [&](const Vector3& corner) { return corner.y > terrain.sampleHeight(corner); });
}

void OverlappedMeshCutter::CutMeshesUnderTerrains()
{
    if (!listed(MissingObject))
        return;
    const std::vector<Terrain*>& terrains = Terrain::activeTerrains();
    if (terrains.empty()) {
        Log::error("No terrains in scene");
        return;
    }
    // The terrain is chosen by the object's position alone and then used for all its corners, even
    // those beyond the terrain's edge.
    for (const Ref<GameObject>& o : GameobjectsToProcess) {
        const Vector3 p = o->transform()->position();
        Terrain* under = nullptr;
        for (Terrain* t : terrains) {
            const Vector3 T = t->getPosition(), S = t->terrainData()->size();
            // The comparisons are strict, so an object exactly on a border belongs to neither side
            // and isn't cut. If several terrains contain it, the last one is used.
            if (T.x < p.x && p.x < T.x + S.x && T.z < p.z && p.z < T.z + S.z)
                under = t;
        }
        currentTerrain = under;
        if (MeshFilter* filter = o->getComponent<MeshFilter>(); under && filter)
            CutMeshByHeight(*filter, *under);
    }
}

GameObject* OverlappedMeshCutter::MergeMeshes()
{
    if (!listed(MissingObject))
        return nullptr;
    std::vector<CombineInstance> parts;
    std::shared_ptr<Material> material;
    for (const Ref<GameObject>& o : GameobjectsToProcess)
        for (MeshFilter* f : o->getComponentsInChildren<MeshFilter>(true))
            if (f->mesh) {
                // The matrix carries each part's vertices into world space, which is why the
                // merged object is created without a parent or a transform of its own. Inactive
                // children are included, and an object listed along with its parent is taken
                // twice.
                parts.push_back({f->mesh.get(), f->transform()->localToWorldMatrix()});
                // The first material found serves the whole merged mesh.
                if (!material)
                    if (MeshRenderer* r = f->gameObject()->getComponent<MeshRenderer>())
                        material = r->sharedMaterial();
            }
    auto mesh = std::make_shared<Mesh>();
    mesh->combine(parts);
    GameObject* merged = GameObject::create("Merged mesh");
    merged->addComponent<MeshFilter>()->mesh = mesh;
    merged->addComponent<MeshRenderer>(material);
    Log::info("Merged " + std::to_string(parts.size()) + " meshes into " + merged->name());
    return merged;
}
