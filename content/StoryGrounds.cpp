#include "content/StoryGrounds.h"

#include "content/DrivingHud.h"
#include "content/GroundSurfaces.h"
#include "content/StoryJungle.h"
#include "content/StoryRiver.h"
#include "content/StorySand.h"
#include "content/StoryScreens.h"
#include "content/TerrainTextures.h"
#include "content/WinchParts.h"
#include "core/GameConstant.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/SceneRegistry.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture2D.h"
#include "platform/terrain/Terrain.h"
#include "platform/terrain/TerrainCollider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/CameraController.h"
#include "scenes/ContentLoaders.h"
#include "scenes/GameManager.h"
#include "scenes/SceneNames.h"
#include "scenes/SceneRestarts.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/SurfaceManager.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace engine;

namespace {

constexpr const char* sandTexture = "Textures/Terrain/Sand";
constexpr int resolution = 257;
constexpr float groundSize = 512.0f;
constexpr float groundHeight = 60.0f;

// Heights of a ground, 0..1 of its height, at a point in metres from its corner.
using Shape = std::function<float(float x, float z)>;
// Layer weights (grass, mud, rock, sand) from the place, the height and the steepness in degrees.
using Paint = std::function<void(float x, float z, float h, float steepness, float weights[4])>;

float noise(float x, float z, float scale)
{
    return math::perlinNoise(x / scale + 17.3f, z / scale + 4.1f);
}

// Several octaves of noise: big hills and small bumps.
float rolling(float x, float z)
{
    return 0.5f * noise(x, z, 140.0f) + 0.3f * noise(x, z, 55.0f) + 0.2f * noise(x, z, 18.0f);
}

std::shared_ptr<TerrainData> makeGround(const Shape& shape, const Paint& paint,
                                        const std::vector<std::shared_ptr<TerrainLayer>>& layers)
{
    auto terrain = std::make_shared<TerrainData>();
    terrain->setHeightmapResolution(resolution);
    terrain->setSize({groundSize, groundHeight, groundSize});
    Array2D<float> heights(resolution, resolution);
    const float step = groundSize / (resolution - 1);
    for (int z = 0; z < resolution; ++z)
        for (int x = 0; x < resolution; ++x)
            heights(z, x) = std::clamp(shape(x * step, z * step), 0.0f, 1.0f);
    terrain->setHeights(0, 0, heights);

    terrain->setTerrainLayers(layers);
    const int cells = resolution - 1;
    terrain->setAlphamapResolution(cells);
    Array3D<float> weights(cells, cells, 4);
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            const float u = (x + 0.5f) / cells, v = (z + 0.5f) / cells;
            float w[4] = {0, 0, 0, 0};
            paint(u * groundSize, v * groundSize, terrain->getInterpolatedHeight(u, v) / groundHeight,
                  terrain->getSteepness(u, v), w);
            const float sum = std::max(1e-4f, w[0] + w[1] + w[2] + w[3]);
            for (int l = 0; l < 4; ++l)
                weights(z, x, l) = w[l] / sum;
        }
    terrain->setAlphamaps(0, 0, weights);
    return terrain;
}

// The jungle track runs north through the middle of the ground, flat at the track's height, the hills rising
// beside it; near the north end a gully cuts across the whole ground (day 2's bridge spans it).
float jungleTrack(float x, float z, float hills)
{
    const float flat = StoryJungle::TrackHeight / groundHeight;
    const float d = std::abs(x - (StoryJungle::TrackX + 2.0f));
    const float rise = std::clamp((d - 12.0f) / 40.0f, 0.0f, 1.0f);
    float h = flat + rise * rise * (3.0f - 2.0f * rise) * (hills - flat);
    const float gully = std::min(z - StoryJungle::GullyStart, StoryJungle::GullyEnd - z);
    if (gully > -4.0f)
        h -= std::clamp((gully + 4.0f) / 4.0f, 0.0f, 1.0f) * (5.0f / groundHeight);
    return h;
}

// Grass on the flats, mud in the hollows, rock on steep slopes.
// The track is grass worn to mud in the pit where the owners' jeep got stuck.
void jungleColours(float x, float z, float h, float steepness, float w[4])
{
    w[2] = std::clamp((steepness - 22.0f) / 10.0f, 0.0f, 1.0f);
    const float pit = std::hypot(x - (StoryJungle::TrackX + 8.5f), z - 130.0f);
    const float hollow = std::clamp((0.07f - h) * 20.0f, 0.0f, 1.0f);
    w[1] = std::max(hollow, std::clamp((4.5f - pit) / 2.0f, 0.0f, 1.0f)) * (1.0f - w[2]);
    w[0] = 1.0f - w[1] - w[2];
}

// A valley with a winding river bed across the ground; mud and sand along the banks.
float riverBed(float x, float z)
{
    const float centre = groundSize * 0.5f + 70.0f * std::sin(z / 90.0f);
    return std::abs(x - centre);
}

float riverShape(float x, float z)
{
    // The bed lies 0.6 m under the water at its middle, shallow enough to ford.
    const float d = riverBed(x, z);
    if (d < 14.0f)
        return 0.04f + 0.02f * d / 14.0f;
    const float banks = std::clamp((d - 14.0f) / 60.0f, 0.0f, 1.0f);
    return 0.06f + banks * (0.12f + 0.4f * rolling(x, z));
}

void riverColours(float, float, float h, float steepness, float w[4])
{
    w[2] = std::clamp((steepness - 24.0f) / 10.0f, 0.0f, 1.0f);
    w[3] = std::clamp((0.1f - h) * 20.0f, 0.0f, 1.0f) * (1.0f - w[2]);
    w[1] = std::clamp((0.16f - h) * 12.0f, 0.0f, 1.0f) * (1.0f - w[2] - w[3]);
    w[0] = std::max(0.0f, 1.0f - w[1] - w[2] - w[3]);
}

// Long dunes across the wind with rocky outcrops.
float duneShape(float x, float z)
{
    const float dunes = 0.5f + 0.5f * std::sin(x / 38.0f + 2.0f * noise(x, z, 120.0f));
    return 0.08f + 0.22f * dunes * dunes + 0.25f * noise(x, z, 200.0f);
}

void sandColours(float, float, float, float steepness, float w[4])
{
    w[2] = std::clamp((steepness - 28.0f) / 10.0f, 0.0f, 1.0f);
    w[3] = 1.0f - w[2];
}

// Raises the environment's ground when the environment is made: every copy gets terrain data of its own, which the
// surfaces may deform without reaching the template or another copy.
class EnvironmentGround : public Component
{
public:
    Shape shape;
    Paint paint;
    std::vector<std::shared_ptr<TerrainLayer>> layers;
    float waterLevel = 0.0f;

    void onCreate() override
    {
        auto data = makeGround(shape, paint, layers);
        gameObject()->addComponent<Terrain>()->setTerrainData(data);
        gameObject()->addComponent<TerrainCollider>()->setTerrainData(std::move(data));
        if (waterLevel <= 0.0f)
            return;
        GameObject* water = GameObject::create("Water", transform());
        water->transform()->setLocalPosition({groundSize * 0.5f, waterLevel, groundSize * 0.5f});
        water->addComponent<MeshFilter>()->mesh = PrimitiveMeshes::plane(groundSize, groundSize, 32);
        auto material = std::make_shared<Material>("River Water", ShaderKind::Water);
        material->setColor(Color(0.2f, 0.33f, 0.3f, 0.8f));
        water->addComponent<MeshRenderer>(material)->castShadows = false;
    }
};

void environment(GameObject& root, const Shape& shape, const Paint& paint, float waterLevel,
                 const std::vector<std::shared_ptr<TerrainLayer>>& layers = StoryGrounds::storyLayers())
{
    auto* ground = root.addComponent<EnvironmentGround>();
    ground->shape = shape;
    ground->paint = paint;
    ground->layers = layers;
    ground->waterLevel = waterLevel;
}

// The story scenes' surface manager: one surface kind per story layer. It starts without a terrain; the
// environment loader hands it the environment's terrain once that is in, and again after every swap.
void addSurfaces()
{
    auto* manager = GameObject::create("SurfaceManager")->addComponent<CustomVP::SurfaceManager>();
    manager->MudWaterMaterial = std::make_shared<Material>("Mud Water", ShaderKind::Water);
    manager->MudWaterMaterial->setColor(Color(0.18f, 0.13f, 0.08f, 0.9f));
    for (const std::shared_ptr<TerrainLayer>& layer : StoryGrounds::storyLayers()) {
        CustomVP::SurfaceMaterial surface = GroundSurfaces::forLayer(layer->name);
        surface.TerrainTexture = layer;
        manager->surfaceMaterials.push_back(std::move(surface));
    }
}

// The first environment of a story scene, asked for by the scene itself as it starts.
class FirstEnvironment : public Component
{
public:
    void onStart() override
    {
        if (GameManager* hub = GameManager::hub())
            hub->EnviomentSpawnMethod(0);
    }
};

GameObject* loadingPicture(const std::string& name, const std::string& caption, bool shown)
{
    GameObject* picture = DrivingHud::createCanvas(name, 50);
    auto* back = GameObject::create("Back", picture->transform())->addComponent<RectTransform>();
    back->setAnchors({0, 0}, {1, 1});
    back->setSizeDelta({0, 0});
    back->gameObject()->addComponent<Image>()->color = Color(0.04f, 0.05f, 0.07f);
    auto* label = GameObject::create("Caption", back->transform())->addComponent<RectTransform>();
    label->setAnchors({0, 0}, {1, 1});
    label->setSizeDelta({0, 0});
    auto* text = label->gameObject()->addComponent<Text>();
    text->text = caption;
    text->fontSize = 34;
    text->font = "DejaVuSans-Bold";
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color(1.0f, 0.62f, 0.1f);
    picture->setActive(shown);
    return picture;
}

void sky(const Color& horizon, float fogEnd)
{
    RenderSettings& look = RenderSettings::current();
    look = RenderSettings{};
    look.sky.horizon = horizon;
    look.fog.enabled = true;
    look.fog.mode = FogMode::Linear;
    look.fog.start = fogEnd * 0.3f;
    look.fog.end = fogEnd;
    look.fog.color = horizon;

    GameObject* sun = GameObject::create("Sun");
    sun->transform()->setRotation(Quaternion::euler(48.0f, -35.0f, 0.0f));
    auto* light = sun->addComponent<Light>();
    light->color = Color(1.0f, 0.95f, 0.86f);
    light->shadows = true;
    light->shadowStrength = 0.75f;
}

struct StoryScene
{
    std::vector<std::string> environments;
    Color horizon;
    float fogEnd;
    bool completesRiverDays;
    bool jungle = false;
};

void buildStory(const StoryScene& story)
{
    // A story scene plays in story mode from its first frame: the days set it only when a day is picked, after the
    // surface manager's delayed start has looked, so after a drive in free roam that start would find free mode,
    // hand over no terrain and switch the surfaces off for the whole day.
    GameConstant::gameModes = GameModes::Storymode;
    sky(story.horizon, story.fogEnd);

    GameObject* eye = GameObject::create("Main Camera");
    eye->setTag(Camera::mainCameraTag);
    eye->transform()->setPosition({groundSize * 0.5f, groundHeight * 0.75f, 40.0f});
    eye->transform()->setRotation(Quaternion::euler(14.0f, 0.0f, 0.0f));
    eye->addComponent<Camera>()->farClipPlane = 900.0f;
    eye->addComponent<AudioListener>();
    eye->addComponent<CameraController>()->YStart = 20.0f;

    // The vehicle starts upright, facing north, just above the ground it is dropped onto.
    GameObject* spawn = GameObject::create("SpawnPoint");
    spawn->transform()->setPosition(story.jungle ? StoryJungle::onTrack(StoryJungle::StartZ) + Vector3(0, 1.0f, 0)
                                                 : Vector3(groundSize * 0.5f, groundHeight, 60.0f));

    GameObject* loader = GameObject::create("VehicleLoader");
    loader->setActive(false);
    loader->addComponent<VehicleLoader>()->SpawnPoints.emplace_back(spawn->transform());
    GameObject* loading = loadingPicture("LoadingImage", "LOADING...", true);

    GameObject* hubObject = GameObject::create("GameManager");
    hubObject->setActive(false);
    auto* hub = hubObject->addComponent<GameManager>();
    hub->vehvloader = loader;
    hub->LoadingImage = loading;
    hubObject->setActive(true);

    GameObject* loaders = GameObject::create("ContentLoaders");
    loaders->addComponent<EnvironmentAddressable>()->contentReferences = story.environments;
    auto* missions = loaders->addComponent<MissionAddressable>();
    for (int level = 0; level < StoryGrounds::missionCount; ++level)
        missions->contentReferences.push_back(StoryGrounds::missionPath(level));
    loaders->addComponent<FirstEnvironment>();

    if (story.completesRiverDays) {
        GameObject* completion = GameObject::create("RestartLoadRiver");
        completion->setActive(false);
        auto* restart = completion->addComponent<RestartLoadRiver>();
        restart->loading_Image = loadingPicture("RestartLoading", "RESTARTING DAY...", false);
        restart->loading_Image1 = loadingPicture("DayLoading", "NEXT DAY...", false);
        completion->setActive(true);
    }

    DrivingHud::create(true);
    WinchParts::addManager();
    addSurfaces();
    StoryScreens::build(*eye);
    if (story.jungle)
        StoryJungle::buildSelectionScreen();
}

std::shared_ptr<Texture2D> sandTextureImage()
{
    constexpr int size = 64;
    auto texture = std::make_shared<Texture2D>(size, size);
    texture->name = sandTexture;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float ripple = 0.06f * std::sin(x * 0.7f + std::sin(y * 0.3f) * 2.0f);
            const float grain = 0.08f * (math::perlinNoise(x * 0.9f, y * 0.9f) - 0.5f);
            const float shade = 1.0f + ripple + grain;
            texture->setPixel(x, y, Color(0.82f * shade, 0.7f * shade, 0.48f * shade));
        }
    texture->apply();
    return texture;
}

} // namespace

namespace StoryGrounds {

const std::vector<std::shared_ptr<TerrainLayer>>& storyLayers()
{
    static const std::vector<std::shared_ptr<TerrainLayer>> layers = [] {
        auto l = TerrainTextures::grassMudRock();
        l.push_back(TerrainTextures::layer("Sand", sandTexture, 9.0f));
        return l;
    }();
    return layers;
}

const std::vector<std::shared_ptr<TerrainLayer>>& riverLayers()
{
    static const std::vector<std::shared_ptr<TerrainLayer>> layers = [] {
        auto fresh = TerrainTextures::grassMudRock();
        return std::vector<std::shared_ptr<TerrainLayer>>{fresh[0], fresh[1], storyLayers()[2],
                                                          TerrainTextures::layer("Sand", sandTexture, 9.0f)};
    }();
    return layers;
}

std::string missionPath(int level)
{
    return "Missions/Mission" + std::to_string(level);
}

void add()
{
    Content::registerAsset<Texture2D>(sandTexture, sandTextureImage);
    // The jungle: hills west of the track, the river valley east of it (seen from the track before the river side
    // is swapped in).
    Content::registerTemplate(jungleEnvironment, [](GameObject& root) {
        environment(
            root,
            [](float x, float z) {
                const float east = std::clamp((x - StoryJungle::TrackX - 30.0f) / 30.0f, 0.0f, 1.0f);
                const float hills = 0.08f + 0.55f * rolling(x, z);
                return jungleTrack(x, z, hills + east * (riverShape(x - 100.0f, z) - hills));
            },
            jungleColours, groundHeight * 0.05f);
    });
    // The river side of the jungle: the same track, the river beside it to the east.
    Content::registerTemplate(jungleRiverEnvironment, [](GameObject& root) {
        environment(
            root, [](float x, float z) { return jungleTrack(x, z, riverShape(x - 100.0f, z)); }, riverColours,
            groundHeight * 0.05f, riverLayers());
    });
    Content::registerTemplate(riverEnvironment, [](GameObject& root) {
        environment(
            root, [](float x, float z) { return StoryRiver::roadThrough(riverShape(z, x), x, z, groundHeight); },
            [](float x, float z, float h, float steepness, float w[4]) {
                riverColours(x, z, h, steepness, w);
                StoryRiver::paintRoad(x, z, w);
            },
            groundHeight * 0.05f);
    });
    Content::registerTemplate(sandEnvironment, [](GameObject& root) {
        environment(
            root, [](float x, float z) { return StorySand::trackThrough(duneShape(x, z), x, z, groundHeight); },
            sandColours, 0.0f);
    });
    // The story days put their missions here.
    for (int level = 0; level < missionCount; ++level)
        Content::registerTemplate(missionPath(level), [](GameObject&) {});

    SceneRegistry::add(SceneNames::JungleBaked, [](Scene&) {
        buildStory({{jungleEnvironment, jungleRiverEnvironment}, Color(0.62f, 0.74f, 0.7f), 420.0f, false, true});
    });
    SceneRegistry::add(SceneNames::RiverBaked, [](Scene&) {
        buildStory({{riverEnvironment}, Color(0.6f, 0.72f, 0.8f), 500.0f, true});
    });
    SceneRegistry::add(SceneNames::Sand, [](Scene&) {
        buildStory({{sandEnvironment}, Color(0.86f, 0.76f, 0.6f), 600.0f, true});
    });
    SceneRegistry::add(SceneNames::SceneForRestart, [](Scene&) {
        GameObject* eye = GameObject::create("Main Camera");
        eye->setTag(Camera::mainCameraTag);
        eye->addComponent<Camera>();
        loadingPicture("Loading", "LOADING...", true);
        GameObject::create("Restart")->addComponent<Restart>();
    });
}

} // namespace StoryGrounds
