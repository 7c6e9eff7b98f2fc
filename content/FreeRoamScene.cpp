#include "content/FreeRoamScene.h"

#include "content/DrivingHud.h"
#include "content/FlagGame.h"
#include "content/FreeRoamMissions.h"
#include "content/GroundSurfaces.h"
#include "content/RaceCourses.h"
#include "content/SceneWeather.h"
#include "content/StashCrates.h"
#include "content/TerrainTextures.h"
#include "content/TrailCourses.h"
#include "content/WinchParts.h"
#include "core/GameState.h"
#include "core/MudStamp.h"
#include "core/SavedVehiclesList.h"
#include "garage/LoadingScens.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Random.h"
#include "platform/core/SceneRegistry.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector2.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture2D.h"
#include "platform/terrain/Terrain.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VirtualButtonControl.h"
#include "scenes/CameraController.h"
#include "scenes/NavigationMap.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/EngineController.h"
#include "vehicle/physics/SurfaceManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

using namespace engine;

namespace {

constexpr int kResolution = 257;
constexpr float kHeightRange = 80.0f;
constexpr float kCell = FreeRoamScene::MapSize / (kResolution - 1);

// The map plan, in metres from the south-west corner (x east, z north). The trail loop leaves the start pad north
// up a straight, climbs round the western hill, crosses the river twice at its fords and comes back.
const Vector2 kStart{500.0f, 110.0f};
const std::vector<Vector2> kTrail = {{500, 110}, {500, 270}, {430, 380}, {310, 450}, {230, 600}, {300, 760}, {470, 860},
                                     {650, 810}, {790, 650}, {830, 460}, {730, 290}, {610, 180}, {500, 110}};
struct Bump
{
    Vector2 at;
    float radius;
    float height;
};
// Hills to climb, standing on the rolling ground.
const Bump kHills[] = {
    {{300, 520}, 95.0f, 24.0f}, {{830, 420}, 85.0f, 18.0f}, {{560, 600}, 70.0f, 13.0f}, {{190, 230}, 80.0f, 20.0f}};
// Mud pits on and beside the trails: hollows of soft mud.
const Bump kMudPits[] = {{{430, 380}, 13.0f, 1.3f}, {{230, 600}, 15.0f, 1.5f}, {{790, 650}, 12.0f, 1.2f},
                         {{730, 290}, 14.0f, 1.4f}, {{560, 470}, 11.0f, 1.1f}, {{380, 820}, 10.0f, 1.0f}};
// The two widest pits are deep and thick: a vehicle sinks to its axles there and winches itself out.
bool deepPit(const Bump& pit)
{
    return pit.radius >= 14.0f;
}
constexpr float kDeepPitDepth = 0.9f;
constexpr float kDeepPitViscosity = 2.0f;
const Vector2 kRockGarden{335.0f, 300.0f};
constexpr float kRockGardenRadius = 38.0f;
constexpr float kStartPadRadius = 22.0f;
// The river: a channel under the water surface, shallow where the trail fords it.
constexpr float kRiverHalfWidth = 11.0f;
// The banks fall from the ground to the water over at least this far, and over more where the ground stands high,
// so they stay drivable slopes rather than cliffs.
constexpr float kRiverBank = 22.0f;
constexpr float kRiverBankRun = 3.5f;
constexpr float kRiverBankMax = 90.0f;
constexpr float kRiverDepth = 2.4f;
constexpr float kFordDepth = 0.5f;
constexpr float kTrailHalfWidth = 4.5f;

const FreeRoamScene::Layout jungle{17, 900, 10.0f};
const FreeRoamScene::Layout open{41, 260, 10.0f};

float smoothstep(float t)
{
    t = math::clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

float riverX(const FreeRoamScene::Layout& layout, float z)
{
    const float phase = static_cast<float>(layout.seed) * 0.37f;
    return 650.0f + 45.0f * std::sin(z / 140.0f + phase) + 18.0f * std::sin(z / 53.0f + 1.0f + phase);
}

float segmentDistance(const Vector2& p, const Vector2& a, const Vector2& b)
{
    const Vector2 ab = b - a;
    const float t = math::clamp01(Vector2::dot(p - a, ab) / Vector2::dot(ab, ab));
    return Vector2::distance(p, a + ab * t);
}

float trailDistance(const Vector2& p)
{
    float nearest = 1e9f;
    for (size_t i = 0; i + 1 < kTrail.size(); ++i)
        nearest = std::min(nearest, segmentDistance(p, kTrail[i], kTrail[i + 1]));
    return nearest;
}

// The rolling ground with its hills and the ridges that wall the map in, before the river, pits and trails.
float naturalHeight(const FreeRoamScene::Layout& layout, float x, float z)
{
    const float o = static_cast<float>(layout.seed) * 13.1f;
    float h = layout.waterLevel + 4.0f + 16.0f * math::perlinNoise(x / 260.0f + o, z / 260.0f) +
              5.0f * math::perlinNoise(x / 85.0f, z / 85.0f + o) + 1.2f * math::perlinNoise(x / 23.0f + o, z / 23.0f);
    for (const Bump& hill : kHills) {
        const float r = Vector2::distance({x, z}, hill.at) / hill.radius;
        if (r < 1.0f)
            h += hill.height * smoothstep(1.0f - r);
    }
    const float edge = std::min(std::min(x, FreeRoamScene::MapSize - x), std::min(z, FreeRoamScene::MapSize - z));
    h += 34.0f * smoothstep((70.0f - edge) / 70.0f);
    return h;
}

// Box blur, run separably: the smoothed ground the trails are graded toward.
Array2D<float> blurred(const Array2D<float>& source, int radius)
{
    const int n = kResolution;
    Array2D<float> across(n, n), result(n, n);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            float sum = 0.0f;
            int count = 0;
            for (int k = std::max(0, x - radius); k <= std::min(n - 1, x + radius); ++k, ++count)
                sum += source(z, k);
            across(z, x) = sum / static_cast<float>(count);
        }
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            float sum = 0.0f;
            int count = 0;
            for (int k = std::max(0, z - radius); k <= std::min(n - 1, z + radius); ++k, ++count)
                sum += across(k, x);
            result(z, x) = sum / static_cast<float>(count);
        }
    return result;
}

Vector2 samplePoint(int x, int z)
{
    return {static_cast<float>(x) * kCell, static_cast<float>(z) * kCell};
}

// Heights in metres, [z][x].
Array2D<float> shapeGround(const FreeRoamScene::Layout& layout)
{
    const int n = kResolution;
    Array2D<float> heights(n, n);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const Vector2 p = samplePoint(x, z);
            heights(z, x) = naturalHeight(layout, p.x, p.y);
        }

    // Trails are graded: the ground near them follows a smoothed copy of itself, so the track has no sharp bumps.
    const Array2D<float> graded = blurred(heights, 6);
    const float startHeight = naturalHeight(layout, kStart.x, kStart.y);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const Vector2 p = samplePoint(x, z);
            float h = heights(z, x);
            const float trail = trailDistance(p);
            h = math::lerp(h, graded(z, x), smoothstep((kTrailHalfWidth * 2.5f - trail) / (kTrailHalfWidth * 1.5f)));
            const float pad = Vector2::distance(p, kStart);
            h = math::lerp(h, startHeight, smoothstep((kStartPadRadius - pad) / 8.0f));

            // The river cuts through everything; at the fords its bed comes up to a wheel's depth.
            const float d = std::fabs(p.x - riverX(layout, p.y));
            const float ford = smoothstep((14.0f - trail) / 8.0f);
            const float depth = math::lerp(kRiverDepth, kFordDepth, ford);
            const float bankTop = layout.waterLevel + 0.3f;
            if (d < kRiverHalfWidth) {
                const float across = d / kRiverHalfWidth;
                h = layout.waterLevel - depth * (1.0f - across * across) - 0.05f;
            } else {
                const float bank = std::clamp((h - bankTop) * kRiverBankRun, kRiverBank, kRiverBankMax);
                if (d < kRiverHalfWidth + bank)
                    h = math::lerp(bankTop, h, smoothstep((d - kRiverHalfWidth) / bank));
            }

            for (const Bump& pit : kMudPits) {
                const float r = Vector2::distance(p, pit.at) / pit.radius;
                if (r < 1.0f)
                    h -= pit.height * (1.0f - r * r);
            }
            heights(z, x) = h;
        }
    return heights;
}

// Grass, mud and rock weights per cell: mud in the pits, on the river banks and worn into the trails; rock on steep
// ground and in the rock garden.
void paint(TerrainData& terrain, const FreeRoamScene::Layout& layout, const Array2D<float>& heights)
{
    const int cells = kResolution - 1;
    terrain.setAlphamapResolution(cells);
    Array3D<float> weights(cells, cells, 4);
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            const Vector2 p = samplePoint(x, z) + Vector2(kCell, kCell) * 0.5f;
            const float dx = heights(z, x + 1) - heights(z, x), dz = heights(z + 1, x) - heights(z, x);
            const float slope = std::sqrt(dx * dx + dz * dz) / kCell;
            float rock = smoothstep((slope - 0.45f) / 0.3f);
            rock = std::max(rock, smoothstep((kRockGardenRadius - Vector2::distance(p, kRockGarden)) / 10.0f));
            float mud = 0.55f * smoothstep((kTrailHalfWidth + 1.0f - trailDistance(p)) / 2.0f);
            const float river = std::fabs(p.x - riverX(layout, p.y));
            mud = std::max(mud, smoothstep((kRiverHalfWidth + 7.0f - river) / 5.0f));
            // The pits are soft mud the wheels sink into; trails and banks are worn dirt.
            float pitMud = 0.0f;
            for (const Bump& pit : kMudPits)
                pitMud = std::max(pitMud, smoothstep((pit.radius + 3.0f - Vector2::distance(p, pit.at)) / 4.0f));
            mud = std::min(mud, 1.0f - pitMud);
            rock = std::min(rock, 1.0f - mud - pitMud);
            weights(z, x, 0) = std::max(0.0f, 1.0f - mud - rock - pitMud);
            weights(z, x, 1) = mud;
            weights(z, x, 2) = rock;
            weights(z, x, 3) = pitMud;
        }
    terrain.setAlphamaps(0, 0, weights);
}

float groundAt(const TerrainData& terrain, float x, float z)
{
    return terrain.getInterpolatedHeight(x / terrain.size().x, z / terrain.size().z);
}

std::shared_ptr<Material> paintOf(const char* name, const Color& color, float gloss)
{
    auto material = std::make_shared<Material>(name);
    material->setColor(color);
    material->setFloat(MaterialProperty::Glossiness, gloss);
    return material;
}

GameObject* drawnMesh(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
{
    GameObject* object = GameObject::create(name);
    object->addComponent<MeshFilter>()->mesh = std::move(mesh);
    object->addComponent<MeshRenderer>(std::move(material));
    return object;
}

// Woods everywhere the trails, the river, the pits, the rock garden and the start leave room. The trunks and
// crowns are each drawn as one merged mesh; every trunk stops vehicles.
void plantTrees(const TerrainData& terrain, const FreeRoamScene::Layout& layout)
{
    Random random(layout.seed);
    const auto trunk = PrimitiveMeshes::cylinder(0.35f, 1.0f, 8);
    const auto crown = PrimitiveMeshes::sphere(1.0f, 10);
    std::vector<CombineInstance> trunks, crowns, darkCrowns;
    GameObject* woods = GameObject::create("Woods");
    int planted = 0;
    for (int attempt = 0; attempt < layout.trees * 8 && planted < layout.trees; ++attempt) {
        const Vector2 p{random.range(80.0f, FreeRoamScene::MapSize - 80.0f),
                        random.range(80.0f, FreeRoamScene::MapSize - 80.0f)};
        if (trailDistance(p) < 11.0f || std::fabs(p.x - riverX(layout, p.y)) < kRiverHalfWidth + 8.0f ||
            Vector2::distance(p, kStart) < kStartPadRadius + 30.0f ||
            Vector2::distance(p, kRockGarden) < kRockGardenRadius + 6.0f)
            continue;
        bool cleared = false;
        for (const FreeRoamMissions::Clearing& c : FreeRoamMissions::clearings())
            cleared = cleared || Vector2::distance(p, c.at) < c.radius;
        if (cleared)
            continue;
        bool inPit = false;
        for (const Bump& pit : kMudPits)
            inPit = inPit || Vector2::distance(p, pit.at) < pit.radius + 5.0f;
        if (inPit)
            continue;
        const float height = random.range(5.0f, 9.0f);
        const float spread = random.range(1.8f, 3.2f);
        const Vector3 base{p.x, groundAt(terrain, p.x, p.y) - 0.3f, p.y};
        const Quaternion turn = Quaternion::euler(0.0f, random.range(0.0f, 360.0f), 0.0f);
        trunks.push_back(
            {trunk.get(), Matrix4x4::trs(base + Vector3::up() * (height * 0.5f), turn, {1.0f, height, 1.0f})});
        auto& leaves = (planted % 3 == 0) ? darkCrowns : crowns;
        leaves.push_back({crown.get(), Matrix4x4::trs(base + Vector3::up() * (height + spread * 0.4f), turn,
                                                      {spread, spread * 1.2f, spread})});
        GameObject* stem = GameObject::create("Tree", woods->transform());
        stem->transform()->setPosition(base + Vector3::up() * (height * 0.5f));
        auto* collider = stem->addComponent<CapsuleCollider>();
        collider->setRadius(0.4f);
        collider->setHeight(height);
        ++planted;
    }
    auto merge = [](const std::vector<CombineInstance>& parts) {
        auto mesh = std::make_shared<Mesh>();
        mesh->combine(parts);
        mesh->recalculateBounds();
        return mesh;
    };
    drawnMesh("Trunks", merge(trunks), paintOf("Bark", Color(0.36f, 0.25f, 0.16f), 0.05f));
    drawnMesh("Crowns", merge(crowns), paintOf("Leaves", Color(0.2f, 0.45f, 0.16f), 0.1f));
    drawnMesh("Crowns Dark", merge(darkCrowns), paintOf("Leaves Dark", Color(0.12f, 0.32f, 0.12f), 0.1f));
}

// The rock garden: boulders half sunk into the ground, big ones in the middle, to crawl over slowly.
void placeBoulders(const TerrainData& terrain, const FreeRoamScene::Layout& layout)
{
    Random random(layout.seed + 1000);
    const auto stone = PrimitiveMeshes::sphere(1.0f, 12);
    std::vector<CombineInstance> parts;
    GameObject* garden = GameObject::create("Rock Garden");
    for (int i = 0; i < 90; ++i) {
        const Vector2 offset = random.insideUnitCircle() * (kRockGardenRadius - 4.0f);
        const Vector2 p = kRockGarden + offset;
        const float centreness = 1.0f - offset.magnitude() / kRockGardenRadius;
        const float radius = random.range(0.45f, 0.9f) + 1.1f * centreness * random.value();
        const Vector3 at{p.x, groundAt(terrain, p.x, p.y) + radius * 0.15f, p.y};
        const Vector3 squash{radius * random.range(1.0f, 1.5f), radius, radius * random.range(1.0f, 1.4f)};
        parts.push_back(
            {stone.get(), Matrix4x4::trs(at, Quaternion::euler(0.0f, random.range(0.0f, 360.0f), 0.0f), squash)});
        GameObject* rock = GameObject::create("Boulder", garden->transform());
        rock->transform()->setPosition(at);
        rock->addComponent<SphereCollider>()->setRadius(radius);
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->combine(parts);
    mesh->recalculateBounds();
    drawnMesh("Boulders", mesh, paintOf("Boulder", Color(0.5f, 0.48f, 0.45f), 0.2f));
}

// The player's saved vehicle is spawned by the loader at the start pad; a player who owns none yet (a first drive,
// a tool's run) gets the start template there, handed to the loader as the scene's preset vehicle.
class StartVehicleSpawner : public Component
{
public:
    Vector3 at;

    void onStart() override
    {
        if (ownsAVehicle())
            return;
        GameObject* original = Content::load(FreeRoamScene::StartVehicle);
        auto* loader = gameObject()->getComponent<VehicleLoader>();
        if (!original || !loader) {
            Log::error(std::string("Free roam: no vehicle template ") + FreeRoamScene::StartVehicle);
            return;
        }
        GameObject* vehicle = GameObject::instantiate(*original, at, Quaternion::identity());
        auto* car = vehicle->getComponent<CustomVP::CarController1>();
        if (car)
            car->vehicleIsActive = true;
        loader->car = vehicle;
        loader->playerVehicle = vehicle;
        loader->playerCarController = car;
        loader->playerEngine = vehicle->getComponent<EngineController>();
        Log::info("Free roam: " + vehicle->name() + " starts at " + describe(at));
    }

    // Where the drive ended, for the player's log and for tools that check a drive.
    void onApplicationQuit() override
    {
        auto* loader = gameObject()->getComponent<VehicleLoader>();
        if (GameObject* vehicle = loader ? loader->playerVehicle.get() : nullptr)
            Log::info("Free roam: " + vehicle->name() + " ends at " + describe(vehicle->transform()->position()) +
                      ", " + describeDistance(vehicle->transform()->position()));
    }

private:
    static bool ownsAVehicle()
    {
        if (GameState::CurrentVehicleID && !GameState::CurrentVehicleID->empty())
            return true;
        return !SavedVehiclesList::StoredIDs().empty();
    }
    static std::string describe(const Vector3& p)
    {
        char text[64];
        std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
        return text;
    }
    std::string describeDistance(const Vector3& p) const
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.1f m from the start", Vector3::distance(p, at));
        return text;
    }
};

// A screen-wide pad under the HUD: a finger that lands on no control swipes the camera round.
void addSwipeArea()
{
    GameObject* area = GameObject::create("SwipeArea");
    area->addComponent<RectTransform>();
    area->addComponent<Canvas>()->sortingOrder = -10;
    auto* pad = GameObject::create("Swipe", area->transform())->addComponent<RectTransform>();
    pad->setAnchors({0, 0}, {1, 1});
    pad->setSizeDelta({0, 0});
    pad->gameObject()->addComponent<Image>()->color = Color::clear();
    pad->gameObject()->addComponent<VirtualButtonControl>()->buttonName = "Swipe";
}

} // namespace

std::vector<FreeRoamScene::MudPit> FreeRoamScene::mudPits()
{
    std::vector<MudPit> pits;
    for (const Bump& pit : kMudPits)
        pits.push_back({pit.at.x, pit.at.y, pit.radius, deepPit(pit)});
    return pits;
}

const std::vector<Vector2>& FreeRoamScene::trail()
{
    return kTrail;
}

namespace {

void build(const FreeRoamScene::Layout& layout, bool lush)
{
    // The way out of the drive, through the transit scene.
    GameObject::create("Scene Swap")->addComponent<LoadingScens>();
    RenderSettings& look = RenderSettings::current();
    look = RenderSettings{};
    if (lush) {
        look.sky.top = Color(0.3f, 0.5f, 0.8f);
        look.sky.horizon = Color(0.75f, 0.85f, 0.85f);
        look.ambientLight = Color(0.42f, 0.46f, 0.42f);
    }
    look.fog.enabled = true;
    look.fog.mode = FogMode::Linear;
    look.fog.start = lush ? 140.0f : 220.0f;
    look.fog.end = lush ? 520.0f : 700.0f;
    look.fog.color = look.sky.horizon;

    const auto terrain = FreeRoamScene::makeTerrain(layout);
    GameObject* ground = Terrain::createTerrainGameObject(terrain);

    // One water surface over the whole map: the ground stands above it everywhere but in the river's channel.
    auto water = std::make_shared<Material>("River Water", ShaderKind::Water);
    water->setColor(lush ? Color(0.16f, 0.3f, 0.3f, 0.8f) : Color(0.2f, 0.34f, 0.42f, 0.78f));
    GameObject* river =
        drawnMesh("River", PrimitiveMeshes::plane(FreeRoamScene::MapSize, FreeRoamScene::MapSize, 32), water);
    river->transform()->setPosition({FreeRoamScene::MapSize * 0.5f, layout.waterLevel, FreeRoamScene::MapSize * 0.5f});
    river->getComponent<MeshRenderer>()->castShadows = false;

    // The ground knows its surfaces; the pits become soft mud. The water sheet spans the map, so the river's own
    // channel is what counts as water: one strip of it per stretch of the river.
    std::vector<CustomVP::MudStamp> deep;
    for (const Bump& pit : kMudPits)
        if (deepPit(pit)) {
            CustomVP::MudStamp stamp;
            stamp.stampPosition = {pit.at.x, 0.0f, pit.at.y};
            // The stamp's circle takes in the pit's soft rim.
            stamp.stampSize = (pit.radius + 3.0f) / std::sqrt(2.0f);
            stamp.mudDepth = kDeepPitDepth;
            stamp.mudViscosity = kDeepPitViscosity;
            deep.push_back(stamp);
        }
    CustomVP::SurfaceManager* surfaces = GroundSurfaces::addManager(*ground->getComponent<Terrain>(), nullptr, &deep);
    constexpr float stretch = 20.0f;
    for (float z = 0.0f; z < FreeRoamScene::MapSize; z += stretch) {
        const float x = riverX(layout, z + stretch * 0.5f);
        GameObject* part = GameObject::create("RiverStretch");
        part->transform()->setPosition({x, layout.waterLevel, z + stretch * 0.5f});
        surfaces->WaterMeshes.emplace_back(part);
        surfaces->WaterMeshesRects.emplace_back(x - kRiverHalfWidth, z, kRiverHalfWidth * 2.0f, stretch);
    }

    GameObject* sun = GameObject::create("Sun");
    sun->transform()->setRotation(Quaternion::euler(48.0f, lush ? -35.0f : 20.0f, 0.0f));
    auto* sunLight = sun->addComponent<Light>();
    sunLight->color = Color(1.0f, 0.95f, 0.86f);
    sunLight->shadows = true;
    sunLight->shadowStrength = 0.75f;
    SceneWeather::build(*sunLight);

    plantTrees(*terrain, layout);
    placeBoulders(*terrain, layout);

    const Vector3 start = FreeRoamScene::startPoint(*terrain);
    GameObject* eye = GameObject::create("Main Camera");
    eye->setTag(Camera::mainCameraTag);
    eye->transform()->setPosition(start + Vector3(0.0f, 3.0f, -7.0f));
    eye->transform()->setRotation(Quaternion::euler(15.0f, 0.0f, 0.0f));
    eye->addComponent<Camera>()->farClipPlane = 900.0f;
    eye->addComponent<AudioListener>();
    auto* rig = eye->addComponent<CameraController>();
    rig->cameraMode = CameraController::CameraMode::Follow;
    rig->YStart = 20.0f;

    GameObject* loader = GameObject::create("VehicleLoader");
    GameObject* pad = GameObject::create("SpawnPoint");
    pad->transform()->setPosition(start);
    loader->addComponent<VehicleLoader>()->SpawnPoints.emplace_back(pad->transform());
    loader->addComponent<StartVehicleSpawner>()->at = start;

    DrivingHud::create();
    WinchParts::addManager();
    RaceCourses::build(lush ? FreeRoamScene::JungleName : FreeRoamScene::OpenName);
    // Three flags round the trail loop: west by the mud pits, east on the ridge trail, south near the start.
    FlagGame::build({{230.0f, 0.0f, 600.0f}, {790.0f, 0.0f, 650.0f}, {500.0f, 0.0f, 300.0f}});
    if (!lush)
        DrivingHud::createTeleportMission(*terrain);
    StashCrates::build(*terrain);
    FreeRoamMissions::build(*terrain);
    addSwipeArea();
}

} // namespace

namespace FreeRoamScene {

const Layout& layoutOf(const std::string& scene)
{
    return scene == OpenName || scene == DesertTrailMapName ? open : jungle;
}

std::shared_ptr<Texture2D> mapPicture(const std::string& scene, int side)
{
    static std::map<std::pair<std::string, int>, std::shared_ptr<Texture2D>> made;
    auto& picture = made[{scene, side}];
    if (!picture) {
        const Layout& layout = layoutOf(scene);
        // One water sheet over the whole map, as the scene has: only the river's channel lies below it.
        const NavigationMap::WaterSheet water{0.0f, 0.0f, MapSize, MapSize, layout.waterLevel};
        picture = NavigationMap::paintGround(*makeTerrain(layout), Vector3::zero(), {water}, side);
        picture->name = scene;
    }
    return picture;
}

std::shared_ptr<TerrainData> makeTerrain(const Layout& layout)
{
    auto terrain = std::make_shared<TerrainData>();
    terrain->setHeightmapResolution(kResolution);
    terrain->setSize({MapSize, kHeightRange, MapSize});
    const Array2D<float> metres = shapeGround(layout);
    Array2D<float> heights(kResolution, kResolution);
    for (int z = 0; z < kResolution; ++z)
        for (int x = 0; x < kResolution; ++x)
            heights(z, x) = math::clamp01(metres(z, x) / kHeightRange);
    terrain->setHeights(0, 0, heights);

    terrain->setTerrainLayers({TerrainTextures::layer("Grass", TerrainTextures::grass, 10.0f),
                               TerrainTextures::layer("Dirt", TerrainTextures::dirt, 9.0f),
                               TerrainTextures::layer("Rock", TerrainTextures::rock, 12.0f),
                               TerrainTextures::layer("Mud", TerrainTextures::mud, 8.0f)});
    paint(*terrain, layout, metres);
    return terrain;
}

Vector3 startPoint(const TerrainData& terrain)
{
    return {kStart.x, groundAt(terrain, kStart.x, kStart.y) + 1.0f, kStart.y};
}

void add()
{
    SceneRegistry::add(JungleName, [](Scene&) { build(jungle, true); });
    SceneRegistry::add(OpenName, [](Scene&) { build(open, false); });
    // The trail-race maps are these two grounds with the trails of the trail table on them.
    SceneRegistry::add(TrailMapName, [](Scene&) {
        build(jungle, true);
        TrailCourses::build(TrailMapName);
    });
    SceneRegistry::add(DesertTrailMapName, [](Scene&) {
        build(open, false);
        TrailCourses::build(DesertTrailMapName);
    });
}

} // namespace FreeRoamScene
