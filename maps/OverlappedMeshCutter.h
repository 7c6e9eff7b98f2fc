#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

#include <vector>

namespace engine {
class MeshCollider;
class MeshFilter;
class Terrain;
} // namespace engine

// One listed object during a cut: its mesh filter and a convex collider made for the cut.
struct CutObject
{
    engine::Ref<engine::GameObject> GO;
    engine::Ref<engine::MeshCollider> meshCollider;
    engine::Ref<engine::MeshFilter> meshFilter;
};

// A designer's tool for the fixed scenes: takes out the triangles of listed meshes that lie hidden inside another
// listed object's hull or under the terrain, and merges the listed objects into one mesh. Errors go to the log.
class OverlappedMeshCutter : public engine::Component
{
public:
    std::vector<engine::Ref<engine::GameObject>> GameobjectsToProcess;
    engine::Ref<engine::Terrain> currentTerrain;

    void CutOverlappingMeshes();
    // Keeps the triangles with a corner more than 0.01 from the collider.
    static void CutMesh(engine::MeshFilter& meshFilterToBeCut, const engine::MeshCollider& meshColliderThatOverlaps);
    void CutMeshesUnderTerrains();
    // Keeps the triangles with a corner above the terrain's ground at it.
    static void CutMeshByHeight(engine::MeshFilter& meshFilterToBeCut, const engine::Terrain& terrain);
    // The listed objects as one object with one mesh; none when one is missing.
    engine::GameObject* MergeMeshes();

private:
    bool listed(const char* missingLine);
};
