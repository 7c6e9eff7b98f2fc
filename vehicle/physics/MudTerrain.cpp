/*
 * Covers the muddy parts of the base terrain with small separate terrains that keep the original
 * surface, then lowers the base beneath them so that wheels sink into visible mud. Creation first
 * undoes an earlier run, groups mud chunks into square areas, copies base heights and textures
 * into one terrain per area, and only then lowers the base, because the copies must show the
 * ground as it was. The lowered cells are recorded so that removal can restore them. While
 * driving, each push presses a wheel's rut into the current mud terrain, within limits measured
 * from the heights captured at rest.
 */
#include "vehicle/physics/MudTerrain.h"

#include "core/MudStamp.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/terrain/Terrain.h"
#include "platform/terrain/TerrainCollider.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/SurfaceManager.h"
#include "vehicle/physics/TankController.h"
#include "vehicle/physics/WheelCollider.h"
#include "vehicle/physics/WheelComponent.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace CustomVP {

// Must run before a wheel has pressed the mud: PushTerrain measures its depth and rim limits from
// this copy, so a later capture would let ruts go deeper than the material allows.
void MudTerrain::captureRestHeights()
{
    if (!terrainData)
        return;
    const int r = terrainData->heightmapResolution();
    DefaultHeights = terrainData->getHeights(0, 0, r, r);
}

void MudTerrain::onStart()
{
    // Wheels have to reach the lowered base, so the mud's own collider stays off even if it was
    // switched on after creation.
    if (auto* collider = gameObject()->getComponent<engine::TerrainCollider>())
        collider->setEnabled(false);
    captureRestHeights();
}

namespace {

struct MudArea
{
    std::vector<std::pair<int, int>> Chunks;
    // First inclusive chunk indices, later alphamap cells with an exclusive upper edge, which is
    // what width() and height() need. The y members run along the terrain's z axis.
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int width() const { return xMax - xMin; }
    int height() const { return yMax - yMin; }
    bool HasMudWater = false;
    // Borrowed from the surface lookup; when an area holds several muds, the last one scanned
    // stays.
    const SurfaceMaterial* deformableMaterial = nullptr;
};

bool isMud(const SurfaceMaterial* s)
{
    return s && s->surfaceType == SurfaceMaterial::SurfaceType::Mud;
}

int resolutionOf(MaxSmallTerrainResolution r)
{
    return r == MaxSmallTerrainResolution::x65 ? 65 : r == MaxSmallTerrainResolution::x129 ? 129 : 257;
}

// The brush: presses down over the middle of the window (negative) and pushes a rim up around it (positive is up
// here, so the sign matches "red presses, green lifts").
float brush(int i, int j, int diameter)
{
    // Distances are scaled so that d is 0 in the middle, 1 at the middle of a window edge and
    // about 1.41 in a corner. The 0.5 floor avoids dividing by zero for a one-cell window.
    const float c = (static_cast<float>(diameter) - 1.0f) * 0.5f;
    const float dx = (static_cast<float>(i) - c) / std::max(c, 0.5f);
    const float dz = (static_cast<float>(j) - c) / std::max(c, 0.5f);
    const float d = std::sqrt(dx * dx + dz * dz);
    // For a diameter of 5, the centre gives 1, its direct neighbour (d 0.5) gives 0.75 and the
    // middle of an edge (d 1) gives -0.5, the crest of the rim.
    if (d <= 0.75f)
        return 1.0f - d * 0.5f;
    return -0.5f * std::max(0.0f, 1.0f - std::fabs(d - 1.0f) * 2.0f);
}

} // namespace

void SurfaceManager::CreateMudTerrains(const std::vector<MudStamp>* mudStamps)
{
    if (!BaseTerrain || !BaseTerrain->terrainData())
        return;
    engine::TerrainData& base = *BaseTerrain->terrainData();
    // The code below uses the same x and z for surface cells and height samples, which needs a
    // heightmap exactly one larger than the alphamap, such as 513 and 512.
    if (base.alphamapResolution() + 1 != base.heightmapResolution()) {
        engine::Log::error(
            "Please make -Heightmap resolution- and -Control texture resolution- of Base Terrain equal.");
        setEnabled(false);
        return;
    }
    // The previous lowering has to be given back before heights are sampled, or the new mud would
    // copy the sunken ground and the base would be lowered a second time.
    RemoveMudTerrains(mudStamps);
    InitializeBaseTerrain();
    const int chunk = std::max(1, ChunkSize);
    const int chunks = aRes / chunk;
    auto surfaceAt = [&](int x, int z) {
        return GetSurfaceMaterialByTerrainCoords({static_cast<float>(x), static_cast<float>(z)});
    };

    std::vector<std::pair<int, int>> mudChunks;
    // Flattened as cx * chunks + cz: with 32 chunks a side, chunk (2, 5) is entry 69.
    std::vector<char> isMudChunk(static_cast<size_t>(chunks * chunks), 0);
    for (int cx = 0; cx < chunks; ++cx)
        for (int cz = 0; cz < chunks; ++cz) {
            bool found = false;
            // One mud cell is enough to mark a chunk, so both loops stop at the first.
            for (int x = cx * chunk; x < (cx + 1) * chunk && !found; ++x)
                for (int z = cz * chunk; z < (cz + 1) * chunk && !found; ++z)
                    found = isMud(surfaceAt(x, z));
            if (found) {
                mudChunks.emplace_back(cx, cz);
                isMudChunk[static_cast<size_t>(cx * chunks + cz)] = 1;
            }
        }
    engine::Log::debug("Checking for mud");
    if (mudChunks.empty())
        return;
    engine::Log::debug("Got mud!");

    // One area per 8-connected group of mud chunks, in the order of each group's first chunk.
    std::vector<MudArea> areas;
    std::vector<char> taken(isMudChunk.size(), 0);
    for (const auto& first : mudChunks) {
        if (taken[static_cast<size_t>(first.first * chunks + first.second)])
            continue;
        MudArea area;
        std::vector<std::pair<int, int>> queue{first};
        // Chunks are marked when queued, not when visited; otherwise a chunk touching several
        // queued neighbours would enter the area more than once.
        taken[static_cast<size_t>(first.first * chunks + first.second)] = 1;
        for (size_t q = 0; q < queue.size(); ++q) {
            area.Chunks.push_back(queue[q]);
            for (int dx = -1; dx <= 1; ++dx)
                for (int dz = -1; dz <= 1; ++dz) {
                    const int x = queue[q].first + dx, z = queue[q].second + dz;
                    if (x < 0 || z < 0 || x >= chunks || z >= chunks)
                        continue;
                    const size_t k = static_cast<size_t>(x * chunks + z);
                    if (isMudChunk[k] && !taken[k]) {
                        taken[k] = 1;
                        queue.emplace_back(x, z);
                    }
                }
        }
        area.xMin = area.xMax = area.Chunks[0].first;
        area.yMin = area.yMax = area.Chunks[0].second;
        for (const auto& c : area.Chunks) {
            area.xMin = std::min(area.xMin, c.first);
            area.xMax = std::max(area.xMax, c.first);
            area.yMin = std::min(area.yMin, c.second);
            area.yMax = std::max(area.yMax, c.second);
        }
        // Chunk indices become cells, with one added to the upper index to include its whole
        // chunk: with 16 cells a chunk, chunks 2 to 3 become cells 32 to 64.
        area.xMin *= chunk;
        area.yMin *= chunk;
        area.xMax = (area.xMax + 1) * chunk;
        area.yMax = (area.yMax + 1) * chunk;
        // The small heightmap has as many rows as columns, so the area is made square by growing
        // the shorter side a chunk at a time: 48 by 32 becomes 48 by 48. Both sides are multiples
        // of the chunk size, so they do meet. Growth is towards the far side only and can pass the
        // base's edge.
        while (area.width() != area.height()) {
            if (area.width() > area.height())
                area.yMax += chunk;
            else
                area.xMax += chunk;
        }
        // Scans the whole square, so firm cells between the mud count too: water is flagged by any
        // material that has it, not only by mud.
        for (int x = area.xMin; x < area.xMax; ++x)
            for (int z = area.yMin; z < area.yMax; ++z) {
                const SurfaceMaterial* s = surfaceAt(x, z);
                if (isMud(s))
                    area.deformableMaterial = s;
                if (s && s->MudWater)
                    area.HasMudWater = true;
            }
        areas.push_back(std::move(area));
    }

    const engine::Vector3 size = base.size();
    const engine::Vector3 origin = BaseTerrain->getPosition();
    const auto fa = static_cast<float>(aRes), fh = static_cast<float>(hRes);
    MudTerrains.clear();
    for (size_t n = 0; n < areas.size(); ++n) {
        const MudArea& area = areas[n];
        const float widthMetres = static_cast<float>(area.width()) / fa * size.x;
        const float heightMetres = static_cast<float>(area.height()) / fa * size.z;
        // Vertices wanted along one side. An area of 64 cells on a 512-cell, 1000 m base is 125 m
        // wide; at one vertex per metre that is 125, which gives 129 unless the limit is 65.
        const float v = widthMetres * static_cast<float>(TargetVertexPerMeterNumber);
        int r = 65;
        if (maxSmallTerrainResolution != MaxSmallTerrainResolution::x65) {
            r = v > 65.0f ? 129 : 65;
            if (maxSmallTerrainResolution == MaxSmallTerrainResolution::x257 && v > 129.0f)
                r = 257;
        }
        // A material with a lower limit than the manager's sets the resolution outright, in place
        // of the vertex estimate.
        if (area.deformableMaterial && area.deformableMaterial->MaxResolution < maxSmallTerrainResolution)
            r = resolutionOf(area.deformableMaterial->MaxResolution);

        auto data = std::make_shared<engine::TerrainData>();
        data->setHeightmapResolution(r);
        // Keeps the base's vertical size, so a normalised height means the same number of metres
        // in both terrains.
        data->setSize({widthMetres, size.y, heightMetres});
        const engine::Vector2 o{origin.x + static_cast<float>(area.xMin) / fa * size.x,
                                origin.z + static_cast<float>(area.yMin) / fa * size.z};
        // Indexed row first, that is z then x. The base is still at its full height here, and
        // dividing by its vertical size turns the sampled metres back into the 0 to 1 range.
        engine::Array2D<float> heights(r, r);
        for (int k = 0; k < r; ++k)
            for (int l = 0; l < r; ++l)
                heights(l, k) =
                    base.getInterpolatedHeight(
                        (o.x - origin.x + static_cast<float>(k) / static_cast<float>(r) * widthMetres) / size.x,
                        (o.y - origin.z + static_cast<float>(l) / static_cast<float>(r) * heightMetres) / size.z) /
                    size.y;
        data->setHeights(0, 0, heights);

        // Texture weights resampled from the base block, cut at the base alphamap's edge.
        data->setAlphamapResolution(r - 1);
        data->setTerrainLayers(base.terrainLayers());
        const int layers = base.alphamapLayers();
        // A squared area may reach beyond the base: starting at cell 448 of 512 with a width of
        // 128, only 64 cells can be read.
        const int blockW = std::min(area.width(), aRes - area.xMin);
        const int blockH = std::min(area.height(), aRes - area.yMin);
        if (blockW > 0 && blockH > 0 && layers > 0) {
            const engine::Array3D<float> block = base.getAlphamaps(area.xMin, area.yMin, blockW, blockH);
            engine::Array3D<float> weights(r - 1, r - 1, layers);
            for (int p = 0; p < r - 1; ++p)
                for (int q = 0; q < r - 1; ++q) {
                    // Each texel takes the source cell it falls in, rounded down: with 128 texels
                    // over 64 cells, texel 5 maps to 2.5 and reads cell 2.
                    const int sx = static_cast<int>(static_cast<float>(p) / static_cast<float>(r - 1) *
                                                    static_cast<float>(area.width()));
                    const int sz = static_cast<int>(static_cast<float>(q) / static_cast<float>(r - 1) *
                                                    static_cast<float>(area.height()));
                    if (sx < blockW && sz < blockH)
                        for (int t = 0; t < layers; ++t)
                            weights(q, p, t) = block(sz, sx, t);
                }
            data->setAlphamaps(0, 0, weights);
        }

        engine::GameObject* object = engine::Terrain::createTerrainGameObject(data);
        object->setName("MudTerrain" + std::to_string(n));
        object->transform()->setParent(BaseTerrain->transform());
        object->setLayer(BaseTerrain->gameObject()->layer());
        // Set 3 cm lower than the base, so that over firm cells, which are not lowered, the base
        // covers the mud instead of the two surfaces coinciding.
        object->transform()->setPosition({o.x, origin.y - 0.03f, o.y});
        auto* terrain = object->getComponent<engine::Terrain>();
        terrain->basemapDistance = static_cast<float>(SmallTerrainBasemapDistance);
        terrain->heightmapPixelError = 20.0f;
        // The wheels roll on the lowered base; the mud is only seen and pressed.
        object->getComponent<engine::TerrainCollider>()->setEnabled(false);
        auto* mud = object->addComponent<MudTerrain>();
        mud->terrain = terrain;
        mud->terrainData = data;
        mud->hRes = r;
        mud->aRes = r - 1;
        mud->DeformableMaterialMaxDepth = area.deformableMaterial ? area.deformableMaterial->MaxDepth : 0.0f;
        mud->terRect = engine::Rect(origin.x + static_cast<float>(area.xMin) / fh * size.x,
                                    origin.z + static_cast<float>(area.yMin) / fh * size.z, widthMetres, heightMetres);
        // Where several stamps have their centre in this rectangle, the last in the list decides
        // the drag; with none, the component's own value stays.
        if (mudStamps)
            for (const MudStamp& stamp : *mudStamps)
                if (mud->terRect.contains(engine::Vector2(stamp.stampPosition.x, stamp.stampPosition.z)))
                    mud->drag = stamp.mudViscosity;
        MudTerrains.emplace_back(mud);
    }

    // Lower the base under the mud, noting exactly what each cell had so removal can give it back.
    engine::Array2D<float> heights = base.getHeights(0, 0, hRes, hRes);
    // The fixed seed gives the same uneven bed on every build from the same terrain and stamps.
    mudRandom.seed(0);
    loweredCells.clear();
    for (int x = 0; x < aRes; ++x)
        for (int z = 0; z < aRes; ++z) {
            const SurfaceMaterial* s = surfaceAt(x, z);
            if (!isMud(s))
                continue;
            float d = s->MaxDepth / size.y;
            if (mudStamps) {
                const engine::Vector3 world{origin.x + static_cast<float>(x) / fh * size.x, 0.0f,
                                            origin.z + static_cast<float>(z) / fh * size.z};
                // A stamp's depth replaces the material's, and the last stamp covering the point
                // wins.
                for (const MudStamp& stamp : *mudStamps)
                    if (DoesPointBelongToMudStamp(stamp, world))
                        d = stamp.mudDepth / size.y;
            }
            // Zero depth means no sinking at all, so such a cell gets no random extra either.
            if (d == 0.0f)
                continue;
            // Roughens the bed by 0.1 to 0.7 m: a MaxDepth of 0.5 ends up between 0.6 and 1.2 m
            // below the surface.
            d += mudRandom.range(0.1f / size.y, 0.7f / size.y);
            const float before = heights(z, x);
            // The terrain cannot go below 0, and the clamped result is what gets recorded, so
            // removal adds back only what was really taken.
            const float after = std::max(0.0f, before - d);
            heights(z, x) = after;
            // The index packs z before x: with hRes 513, z 2 and x 10 give 1036, which removal
            // splits again by division and remainder.
            loweredCells.push_back({z * hRes + x, before, after});
        }
    base.setHeights(0, 0, heights);
    engine::Log::info(std::to_string(MudTerrains.size()) + " mud terrains were successfully created");
    // The loop above added exactly one terrain per area, so both lists share their index.
    for (size_t n = 0; n < areas.size(); ++n)
        if (areas[n].HasMudWater && MudTerrains[n] && MudTerrains[n]->terrain)
            CreateMudWaterMesh(*MudTerrains[n]->terrain);
}

void SurfaceManager::CreateMudWaterMesh(engine::Terrain& ter)
{
    if (!ter.terrainData())
        return;
    // Two points a side is the least that makes a square, and it keeps n - 1 from being zero
    // below.
    const int n = std::max(2, MudWaterResoultion);
    const engine::TerrainData& data = *ter.terrainData();
    const int R = data.heightmapResolution();
    const float sx = data.size().x / static_cast<float>(R - 1), sz = data.size().z / static_cast<float>(R - 1);
    const engine::Vector3 at = ter.getPosition();
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "MudWaterMesh";
    mesh->vertices.reserve(static_cast<size_t>(n * n));
    const float span = static_cast<float>(R) / static_cast<float>(n - 1);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k) {
            // Vertices are relative to the sheet, which is placed at the terrain's position
            // further down; world is used only for the lookups.
            const float lx = sx * span * static_cast<float>(k), lz = sz * span * static_cast<float>(i);
            const engine::Vector3 world{at.x + lx, at.y, at.z + lz};
            // Deep under firm ground, so the sheet shows only where the mud is.
            const SurfaceMaterial* s = GetSurfaceMaterialByWorldCoords(world);
            // At a surface height of 12, hard ground puts the vertex at 7, mud with a water depth
            // of 0.3 at 11.7, and a depth of 0 still at 11.9, so the sheet never coincides with
            // the mud.
            const float e =
                !s ? 0.1f
                   : (s->surfaceType == SurfaceMaterial::SurfaceType::Hard ? 5.0f : std::max(s->MudWaterDepth, 0.1f));
            mesh->vertices.push_back({lx, ter.sampleHeight(world) - e, lz});
        }
    for (int i = 1; i < n; ++i)
        for (int k = 1; k < n; ++k) {
            // a lies in the previous row and b straight across in this one. With n 4, the first
            // square gives triangles 4, 1, 0 and 5, 1, 4, both wound the same way; swapping two
            // indices would turn that half over.
            const auto a = static_cast<std::uint32_t>((i - 1) * n + k), b = static_cast<std::uint32_t>(i * n + k);
            mesh->triangles.insert(mesh->triangles.end(), {b - 1, a, a - 1, b, a, b - 1});
        }
    mesh->recalculateNormals();
    mesh->recalculateBounds();
    mesh->markChanged();
    engine::GameObject* sheet = engine::GameObject::create("MudWaterMesh", ter.transform());
    sheet->transform()->setPosition(at);
    sheet->addComponent<engine::MeshFilter>()->mesh = mesh;
    // The water material's waves are the sheet's moving surface.
    sheet->addComponent<engine::MeshRenderer>(MudWaterMaterial)->castShadows = false;
}

void SurfaceManager::RemoveMudTerrains(const std::vector<MudStamp>* /*mudStamps*/)
{
    InitializeBaseTerrain();
    // Searches the scene instead of relying on MudTerrains, so mud terrains this manager holds no
    // reference to are removed as well.
    std::vector<MudTerrain*> found = engine::GameObject::findObjectsOfType<MudTerrain>(true);
    if (found.empty() && loweredCells.empty())
        return;
    if (BaseTerrain && BaseTerrain->terrainData() && !loweredCells.empty()) {
        engine::TerrainData& base = *BaseTerrain->terrainData();
        engine::Array2D<float> heights = base.getHeights(0, 0, hRes, hRes);
        for (const LoweredCell& cell : loweredCells) {
            // Skips a record that lies beyond the current heightmap, which would otherwise index
            // outside the array.
            if (cell.index >= hRes * hRes)
                continue;
            // A cell lowered from 0.50 to 0.49 and since edited to 0.52 ends at 0.53, keeping the
            // edit.
            float& h = heights(cell.index / hRes, cell.index % hRes);
            // Untouched since lowering: its old height bit for bit; edited since: what it lost on top of the edit.
            h = h == cell.after ? cell.before : h + (cell.before - cell.after);
        }
        base.setHeights(0, 0, heights);
    }
    // The records must go once applied: a second removal would take the restored heights for edits
    // and raise the ground again.
    loweredCells.clear();
    // Destroyed at once, not at the end of the frame, because CreateMudTerrains goes on to build
    // the replacements straight after this call.
    for (MudTerrain* mud : found)
        engine::GameObject::destroyImmediate(mud->gameObject());
    MudTerrains.clear();
    CurrentMudTerrain = nullptr;
    engine::Log::info(std::to_string(found.size()) + " mud terrains were successfully removed");
}

void SurfaceManager::PushTerrain(int wheelID)
{
    const VehicleLoader* loader = VehicleLoader::Instance.get();
    CarController1* car = loader ? loader->playerCarController.get() : nullptr;
    // wheelID also indexes m_fxData, so an id outside that list is ignored, as is a call without a
    // player car.
    if (!car || wheelID < 0 || static_cast<size_t>(wheelID) >= m_fxData.size())
        return;
    const WheelView wheel = wheelView(*car, static_cast<size_t>(wheelID));
    MudTerrain* mud = CurrentMudTerrain.get();
    const SurfaceMaterial* s = m_fxData[static_cast<size_t>(wheelID)].surfaceMaterial;
    if (!wheel.exists || !wheel.grounded || !mud || !mud->hasRestHeights() || !mud->terrainData || !s)
        return;
    const engine::Vector3 forward = wheel.forward;
    // Rolling backwards flips the sign, which moves the pressed point to the other side of the
    // contact and turns round what counts as ahead.
    const float sigma = wheel.spin >= 0.0f ? 1.0f : -1.0f;
    const engine::Vector3 p = wheel.hitPoint + forward * (DeformationPointOffset * sigma);
    // A wheel outside the mud terrain presses nothing, not the edge of the last one it was in.
    if (!mud->terRect.contains(engine::Vector2(p.x, p.z)))
        return;
    engine::TerrainData& data = *mud->terrainData;
    const engine::Vector2 c = GetTerrainCoords(p, *mud->terrain);
    const int diameter = std::max(1, PushDiameter);
    const int half = diameter / 2;
    // Holds the window inside the terrain: with aRes 128 and a diameter of 5 the base stops at
    // 124, so the window ends at sample 128, the last one.
    const int last = std::max(0, mud->aRes - half - 2);
    const int xBase = std::clamp(static_cast<int>(c.x) - half, 0, last);
    const int zBase = std::clamp(static_cast<int>(c.y) - half, 0, last);
    engine::Array2D<float> h = data.getHeights(xBase, zBase, diameter, diameter);
    const engine::Vector3 size = data.size();
    const engine::Vector3 origin = mud->terrain->getPosition();
    const bool soft = s->surfaceType == SurfaceMaterial::SurfaceType::Mud;
    // Depth and rim limits are metres in the material and are divided by the vertical size to
    // compare with normalised heights.
    const float low = s->MaxDepth / size.y, high = s->MaxExtrudeHeight / size.y;
    const auto res = static_cast<float>(data.heightmapResolution());
    for (int i = 0; i < h.columns(); ++i)
        for (int j = 0; j < h.rows(); ++j) {
            // Columns run along x and rows along z; samples without a captured rest height are
            // skipped, as there is nothing to limit them by.
            const int dz = zBase + j, dx = xBase + i;
            if (dz >= mud->DefaultHeights.rows() || dx >= mud->DefaultHeights.columns())
                continue;
            if (soft) {
                float g = brush(i, j, diameter);
                const engine::Vector3 w{origin.x + static_cast<float>(dx) / res * size.x, 0.0f,
                                        origin.z + static_cast<float>(dz) / res * size.z};
                // Mud is pushed up only ahead of the wheel.
                if ((forward.x * (w.x - p.x) + forward.z * (w.z - p.z)) * sigma < 0.0f && g < 0.0f)
                    g = 0.0f;
                // Subtracting makes a positive brush press down and a negative one lift. Strength
                // 0.05, brush 1 and hardness 0.25 lower the cell by 0.05 * 0.75 * 2 = 0.075 m per
                // call; hardness 1 leaves it as it was.
                h(j, i) -= PushStrength * g * (1.0f - s->Hardness) / size.y * 2.0f;
            }
            const float rest = mud->DefaultHeights(dz, dx);
            // Repeated passes add up only to these limits. At rest 0.40 on a 100 m tall terrain, a
            // MaxDepth of 0.5 and a MaxExtrudeHeight of 0.2 keep the cell between 0.395 and 0.402.
            h(j, i) = std::clamp(h(j, i), rest - low, rest + high);
        }
    // Written so it is drawn at once: our terrain would draw a deferred write only once the vehicle has left the
    // mud, and the player should watch the ruts form under the wheels. Redrawing a few rows a frame is cheap.
    if (soft)
        data.setHeights(xBase, zBase, h);
}

} // namespace CustomVP
