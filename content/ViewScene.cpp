/*
 * Makes a complete showcase scene in code. ViewScene::add registers build under the scene's name,
 * and build creates the terrain first, because props, trail, lamp, camera and vehicles all take
 * their height from it. The terrain's heights and its layer weights come from the same hill
 * function, so the mud, the rock and the water level stay matched to the shape of the ground.
 * Changing that function therefore moves nearly everything else in the scene.
 */
#include "content/ViewScene.h"

#include "content/TerrainTextures.h"
#include "content/ViewPanel.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneRegistry.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/LodGroup.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/Projector.h"
#include "platform/render/RenderSettings.h"
#include "platform/terrain/Terrain.h"
#include "vehicle/suspension/SuspensionController.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

// Rolling hills, normalised to the terrain's height.
float hill(int x, int z)
{
    const float fx = static_cast<float>(x), fz = static_cast<float>(z);
    // The waves add at most 0.15 and 0.05 to the base, so the result stays between 0.1 and 0.5, or
    // 3 to 15 metres on terrain 30 high. The arguments are sample indices, not metres.
    return 0.3f + 0.15f * std::sin(fx * 0.07f) * std::cos(fz * 0.05f) + 0.05f * std::sin(fx * 0.23f + fz * 0.17f);
}

// The lookup takes fractions of the terrain's extent: x 100 on a side of 200 becomes 0.5. Callers
// use the result as a world position, which relies on the terrain standing at the origin.
float groundHeight(const TerrainData& terrain, float x, float z)
{
    return terrain.getInterpolatedHeight(x / terrain.size().x, z / terrain.size().z);
}

// A ring for the marker projector: opaque between 70% and 95% of the radius.
std::shared_ptr<Texture2D> makeRing()
{
    constexpr int size = 64;
    auto ring = std::make_shared<Texture2D>(size, size, Color::clear());
    // Clamping stops the ring from repeating outside the projected square. The border pixels are
    // transparent, so what they extend outwards is transparent too.
    ring->wrap = TextureWrap::Clamp;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Takes the middle of each pixel and maps it to the range -1 to 1: pixel 0 gives about
            // -0.984 and pixel 63 gives 0.984, so the ring is centred exactly.
            const float dx = (x + 0.5f) / size * 2.0f - 1.0f, dy = (y + 0.5f) / size * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            ring->setPixel(x, y, Color(1, 1, 1, r > 0.7f && r < 0.95f ? 1.0f : 0.0f));
        }
    ring->apply();
    return ring;
}

// The position is in world space even when a parent is given. The renderer is returned so that a
// caller can put it into a detail group.
MeshRenderer* addProp(const std::shared_ptr<Mesh>& mesh, const Color& color, const Vector3& position, const char* name,
                      Transform* parent = nullptr)
{
    GameObject* prop = GameObject::create(name, parent);
    prop->transform()->setPosition(position);
    prop->addComponent<MeshFilter>()->mesh = mesh;
    auto paint = std::make_shared<Material>(std::string(name) + " Paint");
    paint->setColor(color);
    paint->setFloat(MaterialProperty::Glossiness, 0.4f);
    return prop->addComponent<MeshRenderer>(paint);
}

void build(Scene&)
{
    RenderSettings& look = RenderSettings::current();
    // Starts from the defaults so that settings left by an earlier scene do not carry over;
    // everything set on the look has to come after this.
    look = RenderSettings{};
    look.fog.enabled = true;
    look.fog.mode = FogMode::Linear;
    look.fog.start = 120.0f;
    look.fog.end = 400.0f;
    // Fog in the horizon's colour lets far ground fade into the sky. It is complete at 400, short
    // of the camera's far plane at 600, so the cut at that plane does not show.
    look.fog.color = look.sky.horizon;

    const auto terrain = ViewScene::makeTerrain();
    Terrain::createTerrainGameObject(terrain);

    // Water fills the hollows up to one level.
    GameObject* pond = GameObject::create("Water");
    // A level of 6.3 is 0.21 of the terrain's height. Mud starts below 0.25, or 7.5 metres, which
    // leaves a muddy shore above the water line.
    pond->transform()->setPosition({100.0f, 6.3f, 100.0f});
    pond->addComponent<MeshFilter>()->mesh = PrimitiveMeshes::plane(200.0f, 200.0f, 32);
    auto water = std::make_shared<Material>("Water", ShaderKind::Water);
    water->setColor(Color(0.18f, 0.36f, 0.45f, 0.75f));
    pond->addComponent<MeshRenderer>(water)->castShadows = false;

    GameObject* sun = GameObject::create("Sun");
    sun->transform()->setRotation(Quaternion::euler(50.0f, -30.0f, 0.0f));
    auto* sunLight = sun->addComponent<Light>();
    sunLight->color = Color(1.0f, 0.96f, 0.88f);
    sunLight->shadows = true;
    sunLight->shadowStrength = 0.8f;

    GameObject* eye = GameObject::create("Main Camera");
    eye->setTag(Camera::mainCameraTag);
    eye->transform()->setPosition({100.0f, groundHeight(*terrain, 100.0f, 40.0f) + 14.0f, 40.0f});
    eye->transform()->setRotation(Quaternion::euler(16.0f, 0.0f, 0.0f));
    auto* camera = eye->addComponent<Camera>();
    camera->farClipPlane = 600.0f;

    // Lift is the height of the object's origin above the ground. The crate is 3 high and lifted
    // by 1.4, so its base sits 0.1 below the ground at its centre, which hides gaps on a slope.
    auto at = [&](float x, float z, float lift) { return Vector3{x, groundHeight(*terrain, x, z) + lift, z}; };
    addProp(PrimitiveMeshes::cube({3, 3, 3}), Color(0.8f, 0.45f, 0.15f), at(94.0f, 78.0f, 1.4f), "Crate");
    addProp(PrimitiveMeshes::sphere(2.0f, 24), Color(0.85f, 0.12f, 0.1f), at(104.0f, 82.0f, 1.8f), "Buoy");
    // The post swaps to a coarse copy when it covers little of the screen.
    const Color blue(0.2f, 0.35f, 0.8f);
    MeshRenderer* post = addProp(PrimitiveMeshes::cylinder(1.2f, 5.0f, 20), blue, at(112.0f, 90.0f, 2.4f), "Post");
    // The copy has 6 sides instead of 20 and stands at the same world position as the post it is
    // parented to, so the change of level does not move it.
    MeshRenderer* coarse =
        addProp(PrimitiveMeshes::cylinder(1.2f, 5.0f, 6), blue, at(112.0f, 90.0f, 2.4f), "Post Far", post->transform());
    auto* detail = post->gameObject()->addComponent<LodGroup>();
    detail->size = 5.0f;
    // Levels run from fine to coarse with falling thresholds: the full post down to 0.05, then the
    // far copy down to 0.005.
    detail->levels = {{0.05f, {Ref<MeshRenderer>(post)}}, {0.005f, {Ref<MeshRenderer>(coarse)}}};

    GameObject* lamp = GameObject::create("Lamp");
    lamp->transform()->setPosition(at(100.0f, 74.0f, 4.0f));
    auto* lampLight = lamp->addComponent<Light>();
    lampLight->type = LightType::Point;
    lampLight->color = Color(1.0f, 0.7f, 0.35f);
    lampLight->intensity = 2.0f;
    lampLight->range = 14.0f;
    auto* glare = lamp->addComponent<LensFlare>();
    glare->brightness = 0.9f;
    glare->color = lampLight->color;

    GameObject* trail = GameObject::create("Trail");
    auto* line = trail->addComponent<LineRenderer>();
    // Lays 25 points from z 56 to z 128, swinging up to 6 either side of x 100. Each point takes
    // its own ground height, so the line follows the hills between them in short straight pieces.
    for (int i = 0; i <= 24; ++i) {
        const float z = 56.0f + i * 3.0f;
        const float x = 100.0f + 6.0f * std::sin(i * 0.4f);
        line->positions.push_back(at(x, z, 0.3f));
    }
    line->startWidth = line->endWidth = 0.8f;
    line->startColor = Color(1.0f, 0.85f, 0.1f);
    line->endColor = Color(1.0f, 0.5f, 0.05f, 0.6f);

    GameObject* dust = GameObject::create("Dust");
    dust->transform()->setPosition(at(90.0f, 70.0f, 0.5f));
    // A quarter turn about x points the object's z axis straight up; the marker further down uses
    // the opposite turn to look down.
    dust->transform()->setRotation(Quaternion::euler(-90.0f, 0.0f, 0.0f));
    auto* particles = dust->addComponent<ParticleSystem>();
    particles->startColor = Color(0.75f, 0.65f, 0.5f, 0.7f);
    particles->startSpeed = 2.0f;
    particles->startSize = 0.8f;
    particles->startLifetime = 3.0f;
    particles->rateOverTime = 20.0f;
    particles->gravityModifier = 0.05f;
    // Gives the scene dust from its first frame. At 20 a second with a life of 3 seconds the count
    // settles near 60, so this starts it about halfway.
    particles->emit(30);

    GameObject* marker = GameObject::create("Marker");
    marker->transform()->setPosition(at(106.0f, 66.0f, 10.0f));
    marker->transform()->setRotation(Quaternion::euler(90.0f, 0.0f, 0.0f));
    auto* projector = marker->addComponent<Projector>();
    projector->orthographicSize = 3.0f;
    // The marker hangs 10 above the ground, so a depth of 20 still reaches ground up to 10 lower
    // than the point beneath it.
    projector->farClipPlane = 20.0f;
    projector->material = std::make_shared<Material>("Marker", ShaderKind::Transparent);
    projector->material->setColor(Color(0.2f, 0.9f, 1.0f, 0.9f));
    projector->material->setMainTexture(makeRing());

    // The vehicles parked side on along the trail: stock wheels, the tracks and other rims and tyres.
    struct Parked
    {
        const char* vehicle;
        float x;
        int rim;
        int tire;
        bool tracks;
    };
    const Parked parked[] = {{"Truck", 86.0f, 0, 0, true},
                             {"Truck", 93.0f, 3, 2, false},
                             {"SixWheeler", 101.0f, 5, 1, false},
                             {"ATV", 108.0f, 1, 3, false},
                             {"DirtBike", 112.5f, 2, 1, false}};
    for (const Parked& p : parked) {
        const GameObject* original = Content::load(std::string("Vehicles/") + p.vehicle);
        // A vehicle whose template cannot be loaded is left out and the others are still parked.
        if (!original)
            continue;
        GameObject* vehicle =
            GameObject::instantiate(*original, at(p.x, 58.0f, 1.3f), Quaternion::euler(0.0f, 90.0f, 0.0f));
        auto* suspensions = vehicle->getComponent<SuspensionController>();
        // Both ends get the same choice, so front and rear wheels match.
        for (WheelsControls* options : {&suspensions->FrontWheelsControls, &suspensions->RearWheelsControls}) {
            options->Rim.IntValue = p.rim;
            options->Tire.IntValue = p.tire;
            options->TankTracks = p.tracks;
        }
        // Has to follow the loop: the assignments above only store the choice for each end, and
        // this call loads the wheels once for both.
        suspensions->LoadWheels();
    }

    GameObject::create("Panel")->addComponent<ViewPanel>();
}

} // namespace

namespace ViewScene {

// Registering builds nothing by itself; build is handed over as the function that fills the scene.
void add()
{
    SceneRegistry::add(name, build);
}

std::shared_ptr<TerrainData> makeTerrain()
{
    // One more sample than cells: 129 samples bound 128 cells, each 200 / 128 = 1.5625 metres
    // wide.
    constexpr int resolution = 129;
    auto terrain = std::make_shared<TerrainData>();
    terrain->setHeightmapResolution(resolution);
    terrain->setSize({200.0f, 30.0f, 200.0f});
    Array2D<float> heights(resolution, resolution);
    for (int z = 0; z < resolution; ++z)
        for (int x = 0; x < resolution; ++x)
            heights(z, x) = hill(x, z);
    terrain->setHeights(0, 0, heights);

    terrain->setTerrainLayers(TerrainTextures::grassMudRock());
    // Mud in the hollows, rock on the tops, grass between; one weight cell per height cell.
    const int cells = resolution - 1;
    terrain->setAlphamapResolution(cells);
    Array3D<float> weights(cells, cells, 3);
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            const float h = hill(x, z);
            // Mud fades in below 0.25 and is full from about 0.167 down; a height of 0.2 gives
            // 0.6. Rock starts at 0.42, so the two bands never overlap.
            const float mud = std::clamp((0.25f - h) * 12.0f, 0.0f, 1.0f);
            const float rock = std::clamp((h - 0.42f) * 12.0f, 0.0f, 1.0f);
            // Grass takes what mud and rock leave, so the three weights add up to 1. The last
            // index has to follow the order of the terrain layers: grass, mud, rock.
            weights(z, x, 0) = std::max(0.0f, 1.0f - mud - rock);
            weights(z, x, 1) = mud;
            weights(z, x, 2) = rock;
        }
    terrain->setAlphamaps(0, 0, weights);
    return terrain;
}

} // namespace ViewScene
