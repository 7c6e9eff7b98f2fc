#pragma once

#include "platform/core/Bounds.h"
#include "platform/core/Vector3.h"

#include <vector>

namespace engine {

// How finely the walkable ground is sampled and what a walker needs of it. The defaults suit a vehicle-sized walker
// on a kilometre-wide map: half-metre cells, two metres of headroom, climbs up to half a metre and 40 degree slopes.
struct NavMeshBuildSettings
{
    float cellSize = 0.5f;
    float cellHeight = 0.2f;
    float agentHeight = 2.0f;
    float agentRadius = 0.6f;
    float agentMaxClimb = 0.5f;
    float agentMaxSlope = 40.0f;
    // Cells along a side of one tile; big maps are built as many tiles, each small enough for the mesh format.
    int tileSize = 64;
};

enum class NavMeshPathStatus
{
    PathComplete,
    // The end was not reachable: the path goes to the reachable point nearest to it.
    PathPartial,
    PathInvalid,
};

struct NavMeshPath
{
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    std::vector<Vector3> corners;

    void clearCorners()
    {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
};

// The current runtime's navigation mesh.
//
// Design: the mesh is built once from what does not move (every enabled terrain and every solid collider without a
// rigid body), in tiles, and then only queried. Water and other places a walker must not enter are given as blocked
// volumes, since the ground under a lake is as walkable as any other.
class NavMesh
{
public:
    // Replaces the mesh. False, with an error line, when there is no ground or the mesh could not be made.
    static bool build(const NavMeshBuildSettings& settings = {}, const std::vector<Bounds>& blocked = {});
    static bool built();
    static void clear();
    // Polygons in the mesh, across all tiles.
    static int polygonCount();

    // The corners of the shortest path over every area of the mesh from the point nearest `from` to the point nearest
    // `to`. False (and an invalid path) without a mesh or when either point is not near the mesh.
    static bool calculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path);
};

} // namespace engine
