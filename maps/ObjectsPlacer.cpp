/*
 * Scatters copies by trial and error: for each wanted copy it draws random points on the active
 * terrain until one passes the group's spacing, texture, slope and height tests, then instantiates
 * the template there. The static helpers each answer one question about a point and keep no state.
 * Each run that finds a terrain first destroys the root of the previous run, so results are
 * replaced, not added to.
 */
#include "maps/ObjectsPlacer.h"

#include "maps/LevelEditorTools.h"
#include "platform/core/Log.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Random.h"
#include "platform/core/TextFormat.h"
#include "platform/core/Transform.h"
#include "platform/terrain/Terrain.h"
#include "platform/terrain/TerrainLayer.h"

#include <algorithm>
#include <cmath>

using namespace engine;

Vector3 ObjectsPlacer::RandomTerrainPoint(const Terrain& terrain)
{
    const Vector3 T = terrain.getPosition();
    const Vector3 S = terrain.terrainData()->size();
    Random& rng = Random::shared();
    const float x = rng.range(T.x, T.x + S.x);
    const float z = rng.range(T.z, T.z + S.z);
    return {x, terrain.sampleHeight({x, 0.0f, z}), z};
}

std::pair<int, int> ObjectsPlacer::GetSplatMapCoords(const Vector3& worldPos, const Terrain& terrain)
{
    // A point's share of the terrain's size is scaled to map cells, with the map's width used for
    // both axes. On a terrain starting at x = 100 and 500 wide with a 512-cell map, x = 350 gives
    // column 256; the far edge, x = 600, gives 512 and is clamped to 511.
    const Vector3 T = terrain.getPosition();
    const TerrainData& d = *terrain.terrainData();
    const Vector3 S = d.size();
    const int A = d.alphamapWidth();
    const int column = static_cast<int>((worldPos.x - T.x) / S.x * static_cast<float>(A));
    const int row = static_cast<int>((worldPos.z - T.z) / S.z * static_cast<float>(A));
    return {std::clamp(column, 0, A - 1), std::clamp(row, 0, A - 1)};
}

std::string ObjectsPlacer::GetMainTextureAtPosition(const Terrain& terrain, const Vector3& position)
{
    const TerrainData& d = *terrain.terrainData();
    const auto [column, row] = GetSplatMapCoords(position, terrain);
    const Array3D<float> cell = d.getAlphamaps(column, row, 1, 1);
    int best = 0;
    for (int l = 1; l < cell.layers(); ++l)
        if (cell(0, 0, l) > cell(0, 0, best))
            best = l;
    // A splat index with no layer behind it, or with an empty layer slot, gives an empty name.
    const auto& layers = d.terrainLayers();
    return best < static_cast<int>(layers.size()) && layers[static_cast<std::size_t>(best)]
               ? layers[static_cast<std::size_t>(best)]->diffuseTexture
               : std::string();
}

Vector3 ObjectsPlacer::GetNormalAtPosition(const Terrain& terrain, const Vector3& pos)
{
    return LevelEditorTools::GetNormalAtPosition(terrain, pos);
}

float ObjectsPlacer::GetSteepnessAngle(const Terrain& terrain, const Vector3& position)
{
    const Vector3 n = GetNormalAtPosition(terrain, position);
    const Vector3 h(n.x, 0.0f, n.z);
    // A vertical normal has no horizontal part to measure an angle against, hence the fixed
    // result. Otherwise a normal of (0.6, 0.8, 0) lies about 53.1 degrees from its horizontal part
    // and gives about 36.9.
    if (n.magnitude() * h.magnitude() < 1e-15f)
        return 90.0f;
    return 90.0f - Vector3::angle(n, h);
}

void ObjectsPlacer::OnValidate()
{
    for (ObjectGroup& g : objectGroups) {
        g.name = g.template_ ? g.template_->name() : "Element";
        // This has to come before the next check: a band of 0 to 0 opens to the full range here,
        // while the next check alone would make it 0 to 0.01. A reversed band such as 0.4 to 0.2
        // becomes 0.4 to 0.41.
        if (g.minHeight == 0.0f && g.maxHeight == 0.0f)
            g.maxHeight = 1.0f;
        if (g.maxHeight <= g.minHeight)
            g.maxHeight = g.minHeight + 0.01f;
    }
}

void ObjectsPlacer::PlaceObjects()
{
    Terrain* terrain = Terrain::activeTerrain();
    if (!terrain) {
        Log::error("No terrain found!");
        return;
    }
    if (GameObject* old = GameObject::find(RootName))
        GameObject::destroyImmediate(old);
    GameObject* root = GameObject::create(RootName);
    summary_ = "Placed: \n";
    const Vector3 T = terrain->getPosition();
    const Vector3 S = terrain->terrainData()->size();
    Random& rng = Random::shared();
    for (const ObjectGroup& g : objectGroups) {
        // A group without a template ends the whole run; the groups before it stay placed.
        if (!g.template_) {
            Log::error("Assign prefab!");
            return;
        }
        GameObject* holder = GameObject::create(g.template_->name(), root->transform());
        // Starts empty for each group, so the spacing holds between copies of one group but not
        // between groups.
        std::vector<Vector3> placed;
        const int wanted = static_cast<int>(std::ceil(g.count));
        // Each wanted copy has its own budget of tries. When it runs out, that copy is left out
        // and the next one still gets its full budget.
        for (int n = 0; n < wanted; ++n)
            for (int attempt = 0; attempt < TriesPerObject; ++attempt) {
                const Vector3 p = RandomTerrainPoint(*terrain);
                // The distance is taken in three dimensions, so a difference in height counts
                // towards the spacing.
                if (std::any_of(placed.begin(), placed.end(),
                                [&](const Vector3& q) { return Vector3::distance(p, q) < g.minDistanceInterval; }))
                    continue;
                // Of several listed textures, one name has to match them all: in practice a list of one.
                if (!g.terrainTextures.empty()) {
                    const std::string main = GetMainTextureAtPosition(*terrain, p);
                    if (std::any_of(g.terrainTextures.begin(), g.terrainTextures.end(),
                                    [&](const std::string& t) { return t != main; }))
                        continue;
                }
                if (GetSteepnessAngle(*terrain, p) < g.minSteepness)
                    continue;
                // With the terrain's base at 0 and a height of 600, a band of 0.25 to 0.5 accepts
                // ground from 150 to 300.
                if (p.y < T.y + g.minHeight * S.y || p.y > T.y + g.maxHeight * S.y)
                    continue;
                const float rx = g.randomXRotation ? static_cast<float>(rng.range(0, 360)) : 0.0f;
                const float ry = g.randomYRotation ? static_cast<float>(rng.range(0, 360)) : 0.0f;
                const float rz = g.randomZRotation ? static_cast<float>(rng.range(0, 360)) : 0.0f;
                // Aligning points the copy's forward axis, not its up axis, along the normal, and
                // the random angles drawn above go unused.
                const Quaternion turn = g.alignByNormal ? Quaternion::lookRotation(GetNormalAtPosition(*terrain, p))
                                                        : Quaternion::euler(rx, ry, rz);
                GameObject::instantiate(*g.template_, p + Vector3(0.0f, g.heightOffset, 0.0f), turn,
                                        holder->transform());
                // Stores the ground point without the height offset, so spacing is compared
                // between ground points.
                placed.push_back(p);
                break;
            }
        // The count is printed as entered, so a count of 2.3 with all three copies placed reads
        // "3/2.3".
        summary_ +=
            g.template_->name() + ": " + std::to_string(placed.size()) + "/" + text::formatGeneral(g.count) + "\n";
    }
    Log::info(summary_);
}
