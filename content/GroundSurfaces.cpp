/*
 * Turns the names of terrain layers into wheel behaviour, and builds a test terrain to try them
 * on. forLayer() looks a name up in the table of grounds, and addManager() does so for each layer
 * of a terrain before the surface manager sets itself up. makeTestGround() lays the grounds side
 * by side along x, with a pool of mud and a strip of water, while testGroundSpot() repeats the
 * same arithmetic to find a point on one of them. Those two must change together; mudPool() is the
 * part they share.
 */
#include "content/GroundSurfaces.h"

#include "content/TerrainTextures.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/terrain/Terrain.h"
#include "vehicle/physics/SurfaceManager.h"

#include <algorithm>
#include <array>
#include <memory>

using CustomVP::SurfaceMaterial;
using Type = SurfaceMaterial::SurfaceType;
using Particles = SurfaceMaterial::ParticlesType;
using Marks = SurfaceMaterial::TireTracks;

namespace GroundSurfaces {

namespace {

// What tells one ground from another under a wheel: what its wheels throw and leave behind, whether they skid or
// rumble on it, how it holds the body back, and the grip of each tyre id on it.
struct Ground
{
    // Compared exactly, capitals included, with the name of the terrain layer.
    const char* name;
    Particles particles;
    Marks marks;
    // Chooses between two sounds: forLayer() turns on skidding where this is true and the offroad
    // rumble where it is false, never both.
    bool skids;
    float drag;
    // Indexed by tyre id, 0 to 7. Higher ids gain on soft ground and lose on rock: in mud grip
    // goes from 0.45 to 0.95, on rock from 1.0 down to 0.9.
    std::array<float, 8> grip;
};

using enum Particles;
constexpr Ground grounds[] = {
    {"Grass", Grass, Marks::GrassMark, false, 0.05f, {0.85f, 0.88f, 0.9f, 0.92f, 0.95f, 0.97f, 1.0f, 1.0f}},
    {"Dirt", SandDust, Marks::SandMark, false, 0.05f, {0.8f, 0.84f, 0.88f, 0.92f, 0.95f, 0.97f, 0.98f, 0.98f}},
    {"Mud", MudPieces, Marks::MudMark, false, 0.6f, {0.45f, 0.52f, 0.6f, 0.68f, 0.75f, 0.82f, 0.9f, 0.95f}},
    {"Sand", SandDust, Marks::SandMark, false, 0.15f, {0.65f, 0.7f, 0.74f, 0.78f, 0.82f, 0.85f, 0.85f, 0.88f}},
    {"Gravel", SandDust, Marks::SandMark, false, 0.05f, {0.78f, 0.82f, 0.86f, 0.9f, 0.92f, 0.93f, 0.94f, 0.94f}},
    {"Rock", SkidSmoke, Marks::SkidMark, true, 0.0f, {1.0f, 1.0f, 0.98f, 0.97f, 0.96f, 0.95f, 0.93f, 0.9f}},
    // Deep snow: the wheels press furrows into it.
    {"Snow", Snow, Marks::SnowTrack, false, 0.2f, {0.4f, 0.46f, 0.52f, 0.58f, 0.64f, 0.68f, 0.7f, 0.72f}},
    {"Ice", None, Marks::SkidMark, true, 0.0f, {0.15f, 0.17f, 0.19f, 0.2f, 0.22f, 0.24f, 0.25f, 0.25f}},
};

} // namespace

SurfaceMaterial forLayer(const std::string& layerName)
{
    SurfaceMaterial s;
    s.name = layerName;
    const auto ground =
        std::find_if(std::begin(grounds), std::end(grounds), [&](const Ground& g) { return layerName == g.name; });
    // A layer missing from the table is no error: it keeps its name and otherwise the defaults of
    // SurfaceMaterial.
    if (ground == std::end(grounds))
        return s;
    s.particlesType = ground->particles;
    s.tireTracks = ground->marks;
    s.SkidSounds = ground->skids;
    s.OffroadSounds = !ground->skids;
    s.AddedDrag = ground->drag;
    s.TiresFriction.assign(ground->grip.begin(), ground->grip.end());
    // Mud and snow alone get a surface type and a depth here; the other grounds keep the default
    // type.
    if (layerName == "Mud") {
        s.surfaceType = Type::Mud;
        s.Hardness = 0.3f;
        s.MaxDepth = 0.25f;
        s.MaxExtrudeHeight = 0.12f;
        // Water stands in the ruts.
        s.MudWater = true;
        s.MudWaterDepth = 0.1f;
        s.DirtinessSpeed = 0.25f;
        s.CleaningSpeed = 0.5f;
        s.MaxResolution = CustomVP::MaxSmallTerrainResolution::x129;
    } else if (layerName == "Snow") {
        s.surfaceType = Type::Snow;
        s.MaxDepth = 0.25f;
    }
    return s;
}

CustomVP::SurfaceManager* addManager(engine::Terrain& terrain, std::shared_ptr<engine::Material> water,
                                     const std::vector<CustomVP::MudStamp>* stamps)
{
    auto* manager = engine::GameObject::create("SurfaceManager")->addComponent<CustomVP::SurfaceManager>();
    manager->BaseTerrain = &terrain;
    manager->WaterMaterial = std::move(water);
    manager->MudWaterMaterial = std::make_shared<engine::Material>("Mud Water", engine::ShaderKind::Water);
    manager->MudWaterMaterial->setColor(engine::Color(0.18f, 0.13f, 0.08f, 0.9f));
    // A terrain without data gets an empty list, but the setup calls below still run. The
    // materials are added in the order of the layers, so both lists share their indices.
    if (terrain.terrainData())
        for (const std::shared_ptr<engine::TerrainLayer>& layer : terrain.terrainData()->terrainLayers()) {
            SurfaceMaterial s = forLayer(layer->name);
            s.TerrainTexture = layer;
            manager->surfaceMaterials.push_back(std::move(s));
        }
    // Setup comes after the terrain, the water material and the surface list have been filled in.
    manager->InitializeBaseTerrain();
    manager->FindWater();
    manager->CreateMudTerrains(stamps);
    return manager;
}

std::vector<std::string> testGroundNames()
{
    std::vector<std::string> names;
    for (const auto& layer : TerrainTextures::allGrounds())
        names.push_back(layer->name);
    // Water is not a terrain layer, so it is added by hand. It must stay the one extra name, since
    // testGroundSpot() takes one off the count to get the number of bands.
    names.emplace_back("Water");
    return names;
}

bool isTestGround(const std::string& name)
{
    const std::vector<std::string> names = testGroundNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

namespace {
constexpr int groundCells = 256;
// One chunk of the surface manager's mud areas.
constexpr int poolCells = 8;

// The first cell of the mud pool: on a chunk's corner in the middle of the mud's band, just short of the ground's
// middle across it.
struct PoolCorner
{
    int x = 0;
    int z = 0;
};

PoolCorner mudPool(int band, int kinds)
{
    // Takes the middle of the band's first and last edge and rounds it down to a chunk's corner.
    // With 7 kinds, band 2 runs from cell 73 to 109, the middle is 91, and the pool starts at 88.
    // Across the band it covers cells 120 to 127.
    return {(band * groundCells / kinds + (band + 1) * groundCells / kinds) / 2 / poolCells * poolCells,
            groundCells / 2 - poolCells};
}
} // namespace

// Expects a name from testGroundNames(), for the ground with all its bands. Any other name gives a
// band past the last one and so a point off the terrain; isTestGround() tells beforehand.
engine::Vector3 testGroundSpot(const std::string& kind)
{
    const std::vector<std::string> names = testGroundNames();
    const auto kinds = static_cast<int>(names.size()) - 1;
    const auto band = static_cast<int>(std::find(names.begin(), names.end(), kind) - names.begin());
    const float cell = TestGroundSize / static_cast<float>(groundCells);
    // The strip of water is 60 deep and starts at 0.3 of the size, so adding 30 lands in its
    // middle.
    if (kind == "Water")
        return {-TestGroundSize * 0.5f + 125.0f, 0.0f, TestGroundSize * 0.3f + 30.0f};
    if (kind == "Mud") {
        const PoolCorner pool = mudPool(band, kinds);
        // Half a chunk, 4 cells, is added to the corner to reach the pool's centre.
        return {-TestGroundSize * 0.5f + (static_cast<float>(pool.x) + poolCells * 0.5f) * cell, 0.0f,
                -TestGroundSize * 0.5f + (static_cast<float>(pool.z) + poolCells * 0.5f) * cell};
    }
    // Half a band is added to reach its middle: with 8 kinds, band 2 lies 2.5 / 8 of the width
    // from the left edge.
    return {-TestGroundSize * 0.5f + (static_cast<float>(band) + 0.5f) * TestGroundSize / static_cast<float>(kinds),
            0.0f, 0.0f};
}

engine::GameObject* makeTestGround(const std::string& only)
{
    // Heights sit on the corners of the cells, so 256 cells need 257 of them in each direction.
    constexpr int resolution = groundCells + 1;
    constexpr float height = 20.0f;
    constexpr float base = 5.0f;
    auto data = std::make_shared<engine::TerrainData>();
    data->setHeightmapResolution(resolution);
    data->setSize({TestGroundSize, height, TestGroundSize});
    // Heights are stored as a fraction of the full height, here 5 / 20 = 0.25. The object is
    // lowered by the same 5 further down, which puts the surface at y = 0 with room beneath it for
    // ruts.
    data->setHeights(0, 0, engine::Array2D<float>(resolution, resolution, base / height));
    data->setAlphamapResolution(resolution - 1);
    const auto layers = TerrainTextures::allGrounds();
    data->setTerrainLayers(layers);
    const int kinds = static_cast<int>(layers.size());
    // Stays -1 for a name that matches no layer, which gives all the bands. For water the first
    // layer serves as the bed.
    int single = only == "Water" ? 0 : -1;
    for (int i = 0; i < kinds; ++i)
        if (layers[static_cast<size_t>(i)]->name == only)
            single = i;
    const int cells = resolution - 1;
    engine::Array3D<float> weights(cells, cells, kinds);
    // The mud band is dirt with one chunk-sized pool of mud in its middle, so its mud terrain is small and fine
    // enough to show the ruts a wheel presses.
    int mudLayer = -1, dirtLayer = 0;
    for (int i = 0; i < kinds; ++i) {
        if (layers[static_cast<size_t>(i)]->name == "Mud")
            mudLayer = i;
        if (layers[static_cast<size_t>(i)]->name == "Dirt")
            dirtLayer = i;
    }
    // Without a mud layer the index is still -1. No cell's kind equals that, so the corner worked
    // out from it has no effect.
    const PoolCorner mud = mudPool(mudLayer, kinds);
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            // Integer division splits the cells into bands: with 8 kinds, cells 64 to 95 give 2.
            int kind = single >= 0 ? single : std::min(x * kinds / cells, kinds - 1);
            const bool inPool = x >= mud.x && x < mud.x + poolCells && z >= mud.z && z < mud.z + poolCells;
            // Applies to the banded ground only; when mud alone is asked for, the whole terrain is
            // mud.
            if (single < 0 && kind == mudLayer && !inPool)
                kind = dirtLayer;
            weights(z, x, kind) = 1.0f;
        }
    data->setAlphamaps(0, 0, weights);

    engine::GameObject* ground = engine::Terrain::createTerrainGameObject(data);
    ground->setName("TestGround");
    ground->transform()->setPosition({-TestGroundSize * 0.5f, -base, -TestGroundSize * 0.5f});
    CustomVP::SurfaceManager* surfaces = addManager(*ground->getComponent<engine::Terrain>());
    // Finer mud than the default, so a wheel presses a rut about its own width.
    surfaces->maxSmallTerrainResolution = CustomVP::MaxSmallTerrainResolution::x257;
    // addManager() has already made the mud terrains once, before the resolution was changed, so
    // they are made again.
    surfaces->CreateMudTerrains(nullptr);

    // Water 0.4 m deep: everywhere, or a pool across the bands.
    const engine::Rect pool =
        only == "Water" ? engine::Rect(-TestGroundSize * 0.5f, -TestGroundSize * 0.5f, TestGroundSize, TestGroundSize)
                        : engine::Rect(-TestGroundSize * 0.5f, TestGroundSize * 0.3f, TestGroundSize, 60.0f);
    auto water = std::make_shared<engine::Material>("Test Water", engine::ShaderKind::Water);
    water->setColor(engine::Color(0.2f, 0.36f, 0.45f, 0.75f));
    engine::GameObject* sheet = engine::GameObject::create("TestWater");
    sheet->addComponent<engine::MeshFilter>()->mesh = engine::PrimitiveMeshes::plane(pool.width, pool.height, 8);
    sheet->addComponent<engine::MeshRenderer>(water)->castShadows = false;
    // The plane is placed by its centre, hence the half sizes. The rectangle's y stands for the
    // world's z.
    sheet->transform()->setPosition({pool.x + pool.width * 0.5f, 0.4f, pool.y + pool.height * 0.5f});
    surfaces->WaterMaterial = water;
    // The search inside addManager() ran before this sheet existed, so it is repeated now that the
    // sheet and its material are in place.
    surfaces->FindWater();
    return ground;
}

} // namespace GroundSurfaces
