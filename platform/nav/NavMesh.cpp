/*
 * Builds a tiled walkable mesh with Recast and answers path requests on it with Detour. build()
 * collects the fixed geometry, lists its triangles by tile, turns each tile into Detour data and
 * adds that to one mesh, with a query object on top. Both are stored in the current runtime's
 * state only once everything has succeeded, and since build() clears that state first, a failed
 * build leaves no mesh. Path requests and polygon counts read that state and give false or zero
 * while it is empty.
 */
#include "platform/nav/NavMesh.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/nav/NavGeometry.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace engine {

namespace {

// buildTile() sets this on walkable polygons and calculatePath() asks for it, so a path never
// enters a polygon without it.
constexpr unsigned short WalkableFlag = 1;
constexpr int MaxPathPolygons = 2048;
constexpr int MaxCorners = 512;
constexpr int QueryNodes = 4096;
// How far from the mesh a path's ends may be: generous upwards, since callers drop their points onto the ground
// with a ray and a vehicle's position sits above it.
constexpr float SearchExtents[3] = {4.0f, 20.0f, 4.0f};

// A Recast or Detour object freed by its library's own function.
template <auto Free> struct FreeWith
{
    template <class T> void operator()(T* p) const { Free(p); }
};
template <class T, auto Free> using Owned = std::unique_ptr<T, FreeWith<Free>>;

// Members are destroyed in reverse order, so the query, which keeps a raw pointer to the mesh,
// goes first.
struct NavState
{
    Owned<dtNavMesh, dtFreeNavMesh> mesh;
    Owned<dtNavMeshQuery, dtFreeNavMeshQuery> query;
};

NavState& state()
{
    return Runtime::current().state<NavState>();
}

// The smallest number of bits whose power of two is at least v: 5 gives 3, since 4 is too small
// and 8 is enough; 1 gives 0.
int nextPow2Bits(unsigned v)
{
    int bits = 0;
    while ((1u << bits) < v)
        ++bits;
    return bits;
}

// The triangles whose xz box overlaps each tile, so a tile rasterises only its own ground.
class TileBuckets
{
public:
    TileBuckets(const NavGeometry& g, const float* origin, float tileWidth, int tilesX, int tilesZ)
        : tilesX_(tilesX), tilesZ_(tilesZ), buckets_(static_cast<size_t>(tilesX) * tilesZ)
    {
        const std::vector<float>& v = g.vertices;
        for (int t = 0; t < g.triangleCount(); ++t) {
            float lo[2] = {1e30f, 1e30f};
            float hi[2] = {-1e30f, -1e30f};
            for (int k = 0; k < 3; ++k) {
                const float* p = &v[static_cast<size_t>(g.triangles[static_cast<size_t>(t * 3 + k)]) * 3];
                lo[0] = std::min(lo[0], p[0]);
                hi[0] = std::max(hi[0], p[0]);
                lo[1] = std::min(lo[1], p[2]);
                hi[1] = std::max(hi[1], p[2]);
            }
            // One tile's border reaches into its neighbours, so a triangle is listed with each tile it nears.
            const int x0 = std::clamp(static_cast<int>((lo[0] - origin[0]) / tileWidth) - 1, 0, tilesX - 1);
            // With 32-unit tiles, a triangle from 40 to 50 past the origin lies in tile 1 and is
            // listed with tiles 0 to 2; the clamp keeps the extra tiles on the grid.
            const int x1 = std::clamp(static_cast<int>((hi[0] - origin[0]) / tileWidth) + 1, 0, tilesX - 1);
            const int z0 = std::clamp(static_cast<int>((lo[1] - origin[2]) / tileWidth) - 1, 0, tilesZ - 1);
            const int z1 = std::clamp(static_cast<int>((hi[1] - origin[2]) / tileWidth) + 1, 0, tilesZ - 1);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x)
                    buckets_[static_cast<size_t>(z) * tilesX_ + x].push_back(t);
        }
    }
    const std::vector<int>& at(int x, int z) const { return buckets_[static_cast<size_t>(z) * tilesX_ + x]; }

private:
    int tilesX_;
    int tilesZ_;
    // Triangle numbers, row by row along x: with 32 tiles along x, tile (3, 2) is bucket 2 * 32 +
    // 3 = 67.
    std::vector<std::vector<int>> buckets_;
};

// What the tiles of one build share. The references point at build()'s own arguments and locals,
// so a job must not outlive that call.
struct TileJob
{
    const NavGeometry& geometry;
    const NavMeshBuildSettings& settings;
    const std::vector<Bounds>& blocked;
    rcConfig config;
};

// One tile through the whole build, from rasterising its triangles to Detour's tile data. Null when the tile holds
// no walkable ground (which is normal: a tile of steep cliff or open air).
unsigned char* buildTile(rcContext& ctx, const TileJob& job, const std::vector<int>& tris, int tx, int tz,
                         const float* origin, int& dataSize)
{
    if (tris.empty())
        return nullptr;
    rcConfig cfg = job.config;
    const float tileWidth = static_cast<float>(cfg.tileSize) * cfg.cs;
    // With the default settings a tile is 32 units wide and its border 2.5, so tile 1 spans 29.5
    // to 66.5 from the origin: 37 units, or the 74 cells in cfg.width.
    cfg.bmin[0] = origin[0] + tx * tileWidth - cfg.borderSize * cfg.cs;
    cfg.bmin[2] = origin[2] + tz * tileWidth - cfg.borderSize * cfg.cs;
    cfg.bmax[0] = origin[0] + (tx + 1) * tileWidth + cfg.borderSize * cfg.cs;
    cfg.bmax[2] = origin[2] + (tz + 1) * tileWidth + cfg.borderSize * cfg.cs;

    Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return nullptr;
    const float* verts = job.geometry.vertices.data();
    const int vertCount = static_cast<int>(job.geometry.vertices.size() / 3);
    std::vector<int> indices;
    indices.reserve(tris.size() * 3);
    for (int t : tris)
        for (int k = 0; k < 3; ++k)
            indices.push_back(job.geometry.triangles[static_cast<size_t>(t) * 3 + k]);
    const int triCount = static_cast<int>(tris.size());
    // Areas start as 0, not walkable, and only triangles below the slope limit are marked. The
    // steep ones are rasterised too, so they still stand as obstacles.
    std::vector<unsigned char> areas(tris.size(), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, vertCount, indices.data(), triCount, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, vertCount, indices.data(), areas.data(), triCount, *solid,
                              cfg.walkableClimb))
        return nullptr;
    // The order matters: the first filter makes low steps such as kerbs walkable, and the next two
    // then take away ledges and places without headroom, including any the first let through.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> compact(rcAllocCompactHeightfield());
    if (!compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact))
        return nullptr;
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact))
        return nullptr;
    // Done after the erosion, so a box is cut out as given, without a margin for the agent's
    // radius. Its height counts too: ground above or below the box, such as a bridge over water,
    // stays walkable.
    for (const Bounds& b : job.blocked) {
        const Vector3 lo = b.min();
        const Vector3 hi = b.max();
        const float bmin[3] = {lo.x, lo.y, lo.z};
        const float bmax[3] = {hi.x, hi.y, hi.z};
        rcMarkBoxArea(&ctx, bmin, bmax, RC_NULL_AREA, *compact);
    }
    // Monotone partitioning works without a distance field, so none is built first. Cells in the
    // border get no polygons, which lets neighbouring tiles meet at the tile's edge.
    if (!rcBuildRegionsMonotone(&ctx, *compact, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return nullptr;
    Owned<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return nullptr;
    if (contours->nconts == 0)
        return nullptr;
    Owned<rcPolyMesh, rcFreePolyMesh> poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly))
        return nullptr;
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> detail(rcAllocPolyMeshDetail());
    if (!detail ||
        !rcBuildPolyMeshDetail(&ctx, *poly, *compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return nullptr;
    if (poly->npolys == 0 || cfg.maxVertsPerPoly > DT_VERTS_PER_POLYGON)
        return nullptr;
    for (int i = 0; i < poly->npolys; ++i)
        poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? WalkableFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // World units here, unlike the cell counts of the same names in cfg.
    params.walkableHeight = job.settings.agentHeight;
    params.walkableRadius = job.settings.agentRadius;
    params.walkableClimb = job.settings.agentMaxClimb;
    params.tileX = tx;
    params.tileY = tz;
    params.tileLayer = 0;
    // The polygon mesh's box no longer includes the border, which building the contours took off;
    // cfg.bmin and cfg.bmax still do, and would not match the tile's place in the grid.
    rcVcopy(params.bmin, poly->bmin);
    rcVcopy(params.bmax, poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    if (!dtCreateNavMeshData(&params, &data, &dataSize))
        return nullptr;
    return data;
}

Vector3 toVector(const float* p)
{
    return {p[0], p[1], p[2]};
}

} // namespace

bool NavMesh::build(const NavMeshBuildSettings& settings, const std::vector<Bounds>& blocked)
{
    clear();
    const NavGeometry geometry = NavGeometry::collect(settings.cellSize);
    if (geometry.empty()) {
        Log::error("Navigation mesh: nothing fixed to walk on in the scene");
        return false;
    }
    // Written as !(x > 0) so that NaN is refused along with zero and negative sizes.
    if (!(settings.cellSize > 0.0f) || !(settings.cellHeight > 0.0f) || settings.tileSize < 8) {
        Log::error("Navigation mesh: cell size, cell height and tile size must be positive");
        return false;
    }

    rcConfig cfg{};
    cfg.cs = settings.cellSize;
    cfg.ch = settings.cellHeight;
    cfg.walkableSlopeAngle = settings.agentMaxSlope;
    // Height and radius round up and climb rounds down, so rounding never asks more of the agent
    // than the settings allow. The defaults give ceil(2.0 / 0.2) = 10, floor(0.5 / 0.2) = 2 and
    // ceil(0.6 / 0.5) = 2 cells.
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = settings.tileSize;
    // The border must be wider than the erosion, which also eats inwards from the edge of the grid
    // and would otherwise reach the tile's own cells. The defaults give 2 + 3 = 5 cells, and a
    // grid 64 + 2 * 5 = 74 cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch * 1.0f;

    const Vector3 lo = geometry.bounds.min();
    const Vector3 hi = geometry.bounds.max();
    const float origin[3] = {lo.x, lo.y, lo.z};
    cfg.bmin[1] = lo.y;
    cfg.bmax[1] = hi.y + settings.agentHeight;
    const float tileWidth = static_cast<float>(cfg.tileSize) * cfg.cs;
    const int tilesX = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / tileWidth)));
    const int tilesZ = std::max(1, static_cast<int>(std::ceil((hi.z - lo.z) / tileWidth)));
    // A polygon reference holds the tile and the polygon in 22 bits between them.
    const int tileBits = std::min(nextPow2Bits(static_cast<unsigned>(tilesX * tilesZ)), 14);
    // 1024 tiles take 10 bits and leave 12, or 4096 polygons a tile. The cap at 14 bits leaves at
    // least 8 for polygons, and the check below refuses more than 16384 tiles.
    const int polyBits = 22 - tileBits;
    if (tileBits >= 14 && tilesX * tilesZ > (1 << 14)) {
        Log::error("Navigation mesh: " + std::to_string(tilesX * tilesZ) + " tiles is too many; use bigger cells");
        return false;
    }

    dtNavMeshParams meshParams{};
    rcVcopy(meshParams.orig, origin);
    meshParams.tileWidth = tileWidth;
    meshParams.tileHeight = tileWidth;
    meshParams.maxTiles = 1 << tileBits;
    meshParams.maxPolys = 1 << polyBits;
    Owned<dtNavMesh, dtFreeNavMesh> mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&meshParams))) {
        Log::error("Navigation mesh: could not be set up");
        return false;
    }

    rcContext ctx(false);
    const TileBuckets buckets(geometry, origin, tileWidth, tilesX, tilesZ);
    const TileJob job{geometry, settings, blocked, cfg};
    int tiles = 0;
    for (int tz = 0; tz < tilesZ; ++tz)
        for (int tx = 0; tx < tilesX; ++tx) {
            int size = 0;
            unsigned char* data = buildTile(ctx, job, buckets.at(tx, tz), tx, tz, origin, size);
            if (!data)
                continue;
            // DT_TILE_FREE_DATA gives the data to the mesh, but only if addTile() succeeds; after
            // a failure it has to be freed here.
            if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                continue;
            }
            ++tiles;
        }
    if (tiles == 0) {
        Log::error("Navigation mesh: no walkable ground in the scene");
        return false;
    }
    Owned<dtNavMeshQuery, dtFreeNavMeshQuery> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), QueryNodes))) {
        Log::error("Navigation mesh: could not be queried");
        return false;
    }
    // Moving the owner leaves the mesh at the same address, so the pointer the query took in
    // init() stays valid.
    NavState& s = state();
    s.mesh = std::move(mesh);
    s.query = std::move(query);
    return true;
}

bool NavMesh::built()
{
    return state().query != nullptr;
}

void NavMesh::clear()
{
    NavState& s = state();
    // The query goes first, as it points at the mesh.
    s.query.reset();
    s.mesh.reset();
}

int NavMesh::polygonCount()
{
    const dtNavMesh* mesh = state().mesh.get();
    if (!mesh)
        return 0;
    int count = 0;
    // getMaxTiles() counts slots, not tiles; an empty slot has a null header.
    for (int i = 0; i < mesh->getMaxTiles(); ++i)
        if (const dtMeshTile* tile = mesh->getTile(i); tile && tile->header)
            count += tile->header->polyCount;
    return count;
}

// Works in two stages: findPath() gives the run of polygons from start to end, and
// findStraightPath() pulls a line tight through them to get the corners.
bool NavMesh::calculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path)
{
    // Leaves the status at PathInvalid, which each early return below relies on.
    path.clearCorners();
    dtNavMeshQuery* query = state().query.get();
    if (!query)
        return false;
    dtQueryFilter filter;
    filter.setIncludeFlags(WalkableFlag);
    filter.setExcludeFlags(0);
    const float start[3] = {from.x, from.y, from.z};
    const float end[3] = {to.x, to.y, to.z};
    dtPolyRef startRef = 0;
    dtPolyRef endRef = 0;
    float startPoint[3];
    float endPoint[3];
    query->findNearestPoly(start, SearchExtents, &filter, &startRef, startPoint);
    query->findNearestPoly(end, SearchExtents, &filter, &endRef, endPoint);
    // A reference stays 0 when no walkable polygon lies in the search box, which reaches 4 units
    // to each side and 20 up and down.
    if (!startRef || !endRef)
        return false;

    dtPolyRef polys[MaxPathPolygons];
    int polyCount = 0;
    if (dtStatusFailed(
            query->findPath(startRef, endRef, startPoint, endPoint, &filter, polys, &polyCount, MaxPathPolygons)) ||
        polyCount == 0)
        return false;
    float target[3];
    rcVcopy(target, endPoint);
    // findPath() also succeeds when it cannot reach the end, runs out of search nodes or fills the
    // array. The last polygon is then not the end's, so a route of more than 2048 polygons comes
    // back as partial.
    const bool reached = polys[polyCount - 1] == endRef;
    // Short of the end, the path runs to the point of its last polygon nearest the end.
    if (!reached)
        query->closestPointOnPoly(polys[polyCount - 1], endPoint, target, nullptr);

    float corners[MaxCorners * 3];
    int cornerCount = 0;
    if (dtStatusFailed(query->findStraightPath(startPoint, target, polys, polyCount, corners, nullptr, nullptr,
                                               &cornerCount, MaxCorners)) ||
        cornerCount == 0)
        return false;
    path.corners.reserve(static_cast<size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i)
        path.corners.push_back(toVector(&corners[i * 3]));
    path.status = reached ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    return true;
}

} // namespace engine
