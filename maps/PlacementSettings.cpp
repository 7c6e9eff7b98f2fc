/*
 * Seats one object on the active terrain and, separately, gives it a random rotation. Seating
 * turns the object first, then sets its height by dropping its pivot to the ground or by sinking
 * its lower vertices, and adds the offset last. The sinking search depends on the rotation already
 * in place, so a later turn calls for seating again.
 */
#include "maps/PlacementSettings.h"

#include "maps/LevelEditorTools.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/terrain/Terrain.h"

using namespace engine;

void PlacementSettings::Align()
{
    Terrain* terrain = Terrain::activeTerrain();
    if (!terrain || !terrain->terrainData())
        return;
    Transform* t = transform();
    if (alignByNormal)
        LevelEditorTools::AlignByNormal(*terrain, t, nullptr, nullptr);
    // The two ways exclude each other: burying looks at the mesh's vertices, the other branch only
    // at the pivot.
    if (HideLowerPartUnderTerrain)
        hideLowerPart();
    else {
        Vector3 p = t->position();
        p.y = terrain->sampleHeight(p);
        t->setPosition(p);
    }
    t->setPosition(t->position() + Vector3::up() * verticalOffset);
}

void PlacementSettings::ApplyRandomRotation()
{
    Random& rng = LevelEditorTools::random();
    // All three angles are drawn before the flags are looked at, so choosing other axes doesn't
    // shift later results from the same generator.
    const float x = static_cast<float>(rng.range(0, 360));
    const float y = static_cast<float>(rng.range(0, 360));
    const float z = static_cast<float>(rng.range(0, 360));
    const Vector3 current = transform()->eulerAngles();
    transform()->setEulerAngles({randomX ? x : current.x, randomY ? y : current.y, randomZ ? z : current.z});
}

const Mesh* PlacementSettings::findMesh(Transform*& meshTransform) const
{
    // Takes the first filter with a mesh, inactive children included. The out parameter is set
    // only when a mesh is returned.
    for (MeshFilter* f : gameObject()->getComponentsInChildren<MeshFilter>(true))
        if (f->mesh) {
            meshTransform = f->transform();
            return f->mesh.get();
        }
    return nullptr;
}

void PlacementSettings::hideLowerPart()
{
    // With random turns about x or z the object isn't moved here, and seating adds only the
    // vertical offset.
    if (randomX || randomZ)
        return;
    Terrain* terrain = Terrain::activeTerrain();
    Transform* meshTransform = nullptr;
    const Mesh* mesh = findMesh(meshTransform);
    if (!mesh) {
        Log::error("\"" + gameObject()->name() + "\" buries its lower part but carries no mesh");
        return;
    }
    Transform* t = transform();
    // The search below only moves down, so it starts 10 units higher to let an object that is
    // already too deep end up shallower.
    t->setPosition(t->position() + Vector3::up() * 10.0f);
    const int axis = static_cast<int>(upAxis);
    auto along = [axis](const Vector3& v) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); };
    const Vector3 ownAxis = axis == 0 ? t->right() : (axis == 1 ? t->up() : t->forward());
    // Vertex world positions as this object sees them: the mesh object's transform, plus the mesh object's offset
    // from the root (zero for a mesh on the root).
    auto vertexWorld = [&](const Vector3& v) {
        return meshTransform->transformPoint(v) + (meshTransform->position() - t->position());
    };
    // The height is measured in world units along the object's own axis and converted to local
    // units: a height of 1 on an object scaled by 2 gives 0.5.
    const float plane = along(t->inverseTransformPoint(t->position() + ownAxis * cullingPlaneHeight));
    // Kept in mesh coordinates, because their world positions have to be worked out again after
    // each move.
    std::vector<Vector3> lower;
    for (const Vector3& v : mesh->vertices)
        if (along(t->inverseTransformPoint(vertexWorld(v))) < plane)
            lower.push_back(v);
    auto under = [&] {
        for (const Vector3& v : lower) {
            const Vector3 w = vertexWorld(v);
            if (w.y > terrain->sampleHeight(w))
                return false;
        }
        return true;
    };
    // Sinks in steps of 0.1 until each lower vertex is at or below the ground under it. The cap
    // ends the search after 1000 units if that never happens.
    for (int step = 0; step < 10000 && !under(); ++step)
        t->setPosition(t->position() + Vector3::down() * 0.1f);
}
