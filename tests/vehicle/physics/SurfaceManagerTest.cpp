/*
 * Tests how the ground changes a vehicle: grip, sinking, drag, dirt, water and particles. SetUp
 * paints a terrain half snow, half grass, gives the manager a material for each and makes a
 * loader; player() puts a car into that loader, and running frames lets the manager update its
 * per-wheel data, the wheels and the body's drag, which the tests then read. Other tests work on
 * body dirt alone, move a camera through water, or start new managers in story and free mode. The
 * game mode is static, so it outlives the test that sets it.
 */
#include "CarScene.h"

#include "core/GameConstant.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBlur.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/terrain/Terrain.h"
#include "platform/terrain/TerrainCollider.h"
#include "scenes/GameManager.h"
#include "scenes/WeatherController.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/MudTerrain.h"
#include "vehicle/physics/SurfaceManager.h"
#include "vehicle/physics/TankController.h"
#include "vehicle/physics/TankWheelCollider.h"
#include "vehicle/physics/TireMarksRenderer.h"
#include "vehicle/physics/WheelCollider.h"

#include <cmath>
#include <memory>

namespace {

using CustomVP::SurfaceMaterial;

// A flat 100 m terrain centred on the origin: grass on the +x half, snow on the -x half.
class SurfaceManagerTest : public CarScene
{
protected:
    std::shared_ptr<engine::TerrainLayer> grass = std::make_shared<engine::TerrainLayer>();
    std::shared_ptr<engine::TerrainLayer> snow = std::make_shared<engine::TerrainLayer>();
    std::shared_ptr<engine::TerrainData> data = std::make_shared<engine::TerrainData>();
    CustomVP::SurfaceManager* surfaces = nullptr;
    VehicleLoader* loader = nullptr;

    void SetUp() override
    {
        CarScene::SetUp();
        data->setHeightmapResolution(65);
        data->setAlphamapResolution(64);
        data->setSize({100.0f, 50.0f, 100.0f});
        data->setTerrainLayers({grass, snow});
        // Cells are 100 / 64 = 1.5625 m and the ground starts at -50, so world x -20 is cell 19
        // (snow), x 20 is cell 44 (grass) and x 0 is the border at cell 32.
        paint([](int x, int) { return x < 32 ? 1 : 0; });
        engine::GameObject* ground = engine::Terrain::createTerrainGameObject(data);
        ground->transform()->setPosition({-50.0f, 0.0f, -50.0f});

        surfaces = engine::GameObject::create("Surfaces")->addComponent<CustomVP::SurfaceManager>();
        surfaces->BaseTerrain = ground->getComponent<engine::Terrain>();
        SurfaceMaterial g;
        g.name = "Grass";
        g.TerrainTexture = grass;
        g.TiresFriction = {1.0f, 1.0f};
        SurfaceMaterial s;
        s.name = "Snow";
        s.TerrainTexture = snow;
        s.surfaceType = SurfaceMaterial::SurfaceType::Snow;
        s.MaxDepth = 0.15f;
        s.AddedDrag = 0.5f;
        s.TiresFriction = {0.5f, 0.8f};
        surfaces->surfaceMaterials = {g, s};
        // Last of the terrain steps, since it works from the BaseTerrain set above; a test that
        // changes the texture map's resolution calls it again.
        surfaces->InitializeBaseTerrain();
        loader = engine::GameObject::create("Loader")->addComponent<VehicleLoader>();
    }

    // weight(x, z) gives the layer index that fills alphamap cell (x, z).
    template <class F> void paint(F layerAt)
    {
        engine::Array3D<float> w(64, 64, 2);
        for (int z = 0; z < 64; ++z)
            for (int x = 0; x < 64; ++x)
                w(z, x, layerAt(x, z)) = 1.0f;
        data->setAlphamaps(0, 0, w);
    }

    // Both fields must name the same vehicle, one as object and one as controller. Returns the car
    // so that the call can wrap spawn().
    CustomVP::CarController1& player(CustomVP::CarController1& car)
    {
        loader->playerVehicle = car.gameObject();
        loader->playerCarController = &car;
        return car;
    }
};

TEST_F(SurfaceManagerTest, LookupReadsTheStrongestLayerAboveHalfAndTheColliderMaterial)
{
    engine::Array3D<float> cell(1, 1, 2);
    struct Case
    {
        float snowWeight;
        const char* expected;
    };
    for (const Case& c : {Case{0.5f, nullptr}, Case{0.51f, "Snow"}, Case{1.0f, "Snow"}}) {
        cell(0, 0, 0) = 1.0f - c.snowWeight;
        cell(0, 0, 1) = c.snowWeight;
        // Cell (40, 10) lies in the grass half, so snow found there can come only from this write.
        // An even 0.5 / 0.5 split gives no surface: the share must be above one half.
        data->setAlphamaps(40, 10, cell);
        const SurfaceMaterial* s = surfaces->GetSurfaceMaterialByTerrainCoords({40.5f, 10.5f});
        if (c.expected) {
            ASSERT_NE(s, nullptr) << c.snowWeight;
        }
        EXPECT_EQ(s ? s->name : "", c.expected ? c.expected : "") << c.snowWeight;
    }
    // Cutting -0.1 to a whole number would give cell 0, so the range has to be checked before
    // that.
    EXPECT_EQ(surfaces->GetSurfaceMaterialByTerrainCoords({-0.1f, 3.0f}), nullptr) << "off the terrain";
    EXPECT_EQ(surfaces->GetSurfaceMaterialByTerrainCoords({63.5f, 3.0f}), nullptr) << "past the last cell";
    EXPECT_EQ(surfaces->GetSurfaceMaterialByWorldCoords({-20.0f, 0.0f, 0.0f})->name, "Snow");

    // Other ground: the collider's own material copy carries " (Instance)" after the surface's material name.
    auto rock = std::make_shared<engine::PhysicsMaterial>("Rock");
    SurfaceMaterial r;
    r.name = "Rock";
    r.physicMaterial = rock;
    surfaces->surfaceMaterials.push_back(r);
    auto* box = engine::GameObject::create("Boulder")->addComponent<engine::BoxCollider>();
    box->setSharedMaterial(rock);
    EXPECT_EQ(surfaces->GetSurfaceMaterialAtPoint({}, box), nullptr) << "the shared material itself is no match";
    // The result is unused, but the call matters: it gives the collider its own copy, whose name
    // the lookup matches.
    box->material();
    EXPECT_EQ(surfaces->GetSurfaceMaterialAtPoint({}, box)->name, "Rock");
    EXPECT_EQ(surfaces->GetSurfaceMaterialAtPoint({}, nullptr), nullptr) << "a wheel in the air";
}

TEST_F(SurfaceManagerTest, AFinerTextureMapThanHeightMapIsReadAtItsOwnScale)
{
    // 128 texture cells over a 65-sample height map: snow on the left half of the ground.
    data->setAlphamapResolution(128);
    engine::Array3D<float> w(128, 128, 2);
    for (int z = 0; z < 128; ++z)
        for (int x = 0; x < 128; ++x)
            w(z, x, x < 64 ? 1 : 0) = 1.0f;
    data->setAlphamaps(0, 0, w);
    surfaces->InitializeBaseTerrain();
    // At 128 cells, x 10 is cell 76 and x 40 is cell 115, both grass. Read at the height map's 64
    // steps they would be cells 38 and 57, both snow, so these two points tell the scales apart; x
    // -20 is snow either way.
    for (const auto& [x, expected] : {std::pair{-20.0f, "Snow"}, {10.0f, "Grass"}, {40.0f, "Grass"}}) {
        const SurfaceMaterial* s = surfaces->GetSurfaceMaterialByWorldCoords({x, 0.0f, 0.0f});
        ASSERT_NE(s, nullptr) << x;
        EXPECT_EQ(s->name, expected) << x;
    }
}

TEST_F(SurfaceManagerTest, WheelsInSnowSinkAndLoseGripWhileGrassKeepsBoth)
{
    // The sphere sweep lets a wheel sit below the surface it touches.
    auto sphere = [](CustomVP::CarController1& car) -> CustomVP::CarController1& {
        // Set before the first frame after spawning, and handed back by reference so that player()
        // can take the same car.
        for (CustomVP::_Wheel& w : car.wheels)
            w.wc->sweepType = CustomVP::WheelSweepType::SPHERE;
        return car;
    };
    CustomVP::CarController1& onSnow = player(sphere(spawn("Truck", {-20.0f, 1.0f, 0.0f})));
    seconds(3.0f);
    ASSERT_EQ(surfaces->m_fxData.size(), onSnow.wheels.size());
    // Copied now, because the truck and the reference to it are gone by the time the heights are
    // compared.
    const float snowHeight = onSnow.transform()->position().y;
    for (size_t i = 0; i < onSnow.wheels.size(); ++i) {
        const CustomVP::WheelComponent& w = *onSnow.wheels[i].wc;
        ASSERT_NE(surfaces->m_fxData[i].surfaceMaterial, nullptr) << i;
        EXPECT_EQ(surfaces->m_fxData[i].surfaceMaterial->name, "Snow") << i;
        EXPECT_FLOAT_EQ(w.wheelCollider->hitOffset, 0.15f) << i;
        EXPECT_LT(w.surfaceFrictionCoefficient, 0.9f) << "snow grip reaches the wheel " << i;
    }
    EXPECT_FLOAT_EQ(onSnow.gameObject()->getComponent<engine::RigidBody>()->drag(), 0.5f) << "the body's surface drag";
    // Destroyed at once, so that this truck is out of the scene before the loader is pointed at
    // the second one.
    engine::GameObject::destroyImmediate(onSnow.gameObject());

    CustomVP::CarController1& onGrass = player(sphere(spawn("Truck", {20.0f, 1.0f, 0.0f})));
    seconds(3.0f);
    for (size_t i = 0; i < onGrass.wheels.size(); ++i) {
        const CustomVP::WheelComponent& w = *onGrass.wheels[i].wc;
        EXPECT_EQ(w.wheelCollider->hitOffset, 0.0f) << i;
        EXPECT_NEAR(w.surfaceFrictionCoefficient, 1.0f, 1e-4f) << i;
    }
    EXPECT_EQ(onGrass.gameObject()->getComponent<engine::RigidBody>()->drag(), 0.0f);
    EXPECT_LT(snowHeight, onGrass.transform()->position().y - 0.1f) << "the truck stood lower in the snow";
}

TEST_F(SurfaceManagerTest, ATrackedVehicleReadsItsBorderRoadWheelsAndGetsAQuarterOfTheDrag)
{
    CustomVP::CarController1& tank = player(spawn("Tracked", {-20.0f, 1.0f, 0.0f}));
    seconds(3.0f);
    ASSERT_TRUE(tank.tankController);
    // Border road wheels alone get an entry, 4 here, not one for each road wheel.
    ASSERT_EQ(surfaces->m_fxData.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_NE(surfaces->m_fxData[i].surfaceMaterial, nullptr) << "border road wheel " << i;
        EXPECT_EQ(surfaces->m_fxData[i].surfaceMaterial->name, "Snow") << i;
        EXPECT_EQ(surfaces->m_fxData[i].marksRenderer, nullptr) << "tracks leave no strips " << i;
    }
    for (const TankWheelCollider* w : tank.tankController->borderWheelColliders())
        EXPECT_EQ(w->hitOffset, 0.0f) << "road wheels do not sink";
    // The snow gives a wheeled truck a drag of 0.5; the tracks take a quarter of it, 0.125.
    EXPECT_FLOAT_EQ(tank.gameObject()->getComponent<engine::RigidBody>()->drag(), 0.5f * 0.25f);
}

TEST_F(SurfaceManagerTest, PerWheelStateFollowsTheWheelListAndWheelsWithoutModelsHaveNoSurface)
{
    // Before its first frame the vehicle's wheel models are not made yet.
    CustomVP::CarController1& car = player(bareVehicle(4));
    car.transform()->setPosition({-20.0f, 0.8f, 0.0f});
    // Called by hand because no frame has run: the entries are sized from the wheel list at once,
    // while their surfaces stay null and friction falls back to 1.
    surfaces->ProcessWheels();
    ASSERT_EQ(surfaces->m_fxData.size(), 4u);
    for (const CustomVP::TireFxData& fx : surfaces->m_fxData)
        EXPECT_EQ(fx.surfaceMaterial, nullptr);
    EXPECT_EQ(surfaces->GetTireFriction(0, 0), 1.0f);

    frames(2);
    // Wheel 3 no longer exists after this, and asking for it must answer 1 instead of reading past
    // the 2 entries left.
    car.wheels.resize(2);
    surfaces->ProcessWheels();
    EXPECT_EQ(surfaces->m_fxData.size(), 2u) << "fewer wheels";
    EXPECT_EQ(surfaces->GetTireFriction(3, 0), 1.0f) << "a wheel the vehicle no longer has";
}

TEST_F(SurfaceManagerTest, BodyDirtRisesInMudAndWashesOffInWater)
{
    SurfaceMaterial mud;
    mud.DirtinessSpeed = 0.5f;
    mud.CleaningSpeed = 1.0f;
    CustomVP::BodyDirt dirt;
    // 50 steps of 0.02 s are 1 s, which at 0.5 a second gives 0.5. The 200 after that would add 2
    // more, so the limit of 1 is what holds.
    for (int i = 0; i < 50; ++i)
        dirt.addDirt(mud, 0.02f);
    EXPECT_NEAR(dirt.Dirtiness, 0.5f, 1e-5f);
    EXPECT_EQ(dirt.CarWetnessTarget, 1.0f);
    for (int i = 0; i < 200; ++i)
        dirt.addDirt(mud, 0.02f);
    EXPECT_EQ(dirt.Dirtiness, 1.0f) << "never above 1";

    mud.MinimumDirtiness = 0.3f;
    // 100 steps are 2 s, ample at CleaningSpeed 1 to reach whichever floor applies: 0.3 with
    // false, 0 with true, which ignores MinimumDirtiness.
    for (int i = 0; i < 100; ++i)
        dirt.clean(mud, false, 0.02f);
    EXPECT_FLOAT_EQ(dirt.Dirtiness, 0.3f) << "splashing stops at the surface's minimum";
    for (int i = 0; i < 100; ++i)
        dirt.clean(mud, true, 0.02f);
    EXPECT_EQ(dirt.Dirtiness, 0.0f) << "standing in water washes it all, and never below 0";

    CustomVP::BodyDirt wet;
    wet.CarWetnessTarget = 1.0f;
    wet.updateWetness(0.1f, 0.05f, 0.02f);
    EXPECT_NEAR(wet.MudWetness, 0.004f, 1e-7f);
    wet.MudWetness = 1.0f;
    // A single call both turns the target to 0 on finding full wetness and takes the first drying
    // step, 0.05 x 0.02 = 0.001.
    wet.updateWetness(0.1f, 0.05f, 0.02f);
    EXPECT_EQ(wet.CarWetnessTarget, 0.0f) << "fully wet: it starts to dry";
    EXPECT_NEAR(wet.MudWetness, 0.999f, 1e-6f);
}

TEST_F(SurfaceManagerTest, WheelsInWaterWashTheBody)
{
    CustomVP::CarController1& car = player(spawn("Truck", {20.0f, 1.0f, 0.0f}));
    engine::GameObject* water = engine::GameObject::create("River");
    surfaces->WaterMeshes = {water};
    // One rectangle for the one entry of WaterMeshes; WhatWaterMeshIsCarOn answers with that
    // index, 0 here. It lies in world x and z, 10 to 30 by -10 to 10, around the truck.
    surfaces->WaterMeshesRects = {engine::Rect::minMaxRect(10.0f, -10.0f, 30.0f, 10.0f)};
    seconds(1.0f);
    ASSERT_TRUE(car.bodyPartsSwitcher);
    car.bodyPartsSwitcher->Dirtiness = 0.8f;
    seconds(2.0f);
    EXPECT_LT(car.bodyPartsSwitcher->Dirtiness, 0.8f - 0.1f) << "the body's own mud washes off";
    EXPECT_GT(car.bodyPartsSwitcher->MudWetness, 0.0f) << "and it looks wet";
    EXPECT_EQ(surfaces->WhatWaterMeshIsCarOn(), 0);
    // Asked without running a frame: the answer follows the position the car has now.
    car.transform()->setPosition({-20.0f, 1.0f, 0.0f});
    EXPECT_EQ(surfaces->WhatWaterMeshIsCarOn(), CustomVP::SurfaceManager::NoWater);
}

TEST_F(SurfaceManagerTest, UnderWaterTheViewIsTintedAndQuietAndThePlayersVolumeComesBack)
{
    player(spawn("Truck", {20.0f, 1.0f, 0.0f}));
    engine::GameObject* eye = engine::GameObject::create("Eye");
    eye->setTag(engine::Camera::mainCameraTag);
    eye->addComponent<engine::Camera>();
    engine::GameObject* water = engine::GameObject::create("Lake");
    // The object's height is the water level: an eye at 1 is under it, at 5 above.
    water->transform()->setPosition({0.0f, 2.0f, 0.0f});
    surfaces->WaterMeshes = {water};
    surfaces->WaterMeshesRects = {engine::Rect::minMaxRect(-60.0f, -60.0f, 60.0f, 60.0f)};
    // A level other than 1, so that restoring a fixed full volume would not pass.
    engine::AudioListener::setVolume(0.6f);
    auto* blur = eye->addComponent<engine::CameraBlur>();
    blur->setEnabled(false);
    surfaces->BlurScript = blur;
    surfaces->CurrentQuality = 2;

    eye->transform()->setPosition({0.0f, 1.0f, 0.0f});
    seconds(2.0f);
    EXPECT_NEAR(engine::AudioListener::volume(), 0.1f, 1e-6f);
    EXPECT_TRUE(blur->enabled()) << "at quality 2 the view blurs";
    EXPECT_GT(blur->blurSize, 9.0f) << "easing towards 10";
    const engine::Color under = engine::RenderSettings::current().ambientLight;
    EXPECT_LT(under.r, 0.05f);
    EXPECT_GT(under.b, 0.9f);

    eye->transform()->setPosition({0.0f, 5.0f, 0.0f});
    // Long enough for the tint and blur to ease out: blurSize must end at exactly 0, not merely
    // small.
    seconds(5.0f);
    EXPECT_NEAR(engine::AudioListener::volume(), 0.6f, 1e-6f) << "the player's own volume, not 1";
    EXPECT_FALSE(blur->enabled());
    EXPECT_EQ(blur->blurSize, 0.0f);

    // Below quality 2 the water only tints.
    surfaces->CurrentQuality = 1;
    eye->transform()->setPosition({0.0f, 1.0f, 0.0f});
    seconds(1.0f);
    EXPECT_FALSE(blur->enabled());
    eye->transform()->setPosition({0.0f, 5.0f, 0.0f});
    seconds(5.0f);
    EXPECT_GT(engine::RenderSettings::current().ambientLight.r, 0.95f);

    // Once the tint has settled the ambient light is the weather's again.
    engine::RenderSettings::current().ambientLight = engine::Color(0.3f, 0.3f, 0.3f, 1.0f);
    // The 5 s above water come first, so the easing is over; a manager still writing its own
    // colour each frame would replace the 0.3.
    seconds(1.0f);
    EXPECT_FLOAT_EQ(engine::RenderSettings::current().ambientLight.r, 0.3f);
}

// The story scenes' environment loader: hands its terrain to the manager when asked.
struct TerrainGiver : engine::Component
{
    engine::Terrain* terrain = nullptr;
    void give()
    {
        // The terrain goes in before initialising, which works from it. Instance has to be a live
        // manager by the time the event fires.
        CustomVP::SurfaceManager::Instance->BaseTerrain = terrain;
        CustomVP::SurfaceManager::Instance->InitializeBaseTerrain();
    }
};

TEST_F(SurfaceManagerTest, StartUpTakesTheStoryTerrainMakesTheParticlesAndFindsTheMud)
{
    // Kept before its manager is destroyed; the terrain sits on its own object and lives on.
    engine::Terrain* terrain = surfaces->BaseTerrain.get();
    // Removes the fixture's manager at once, so that the one started below does not share the
    // scene with it.
    engine::GameObject::destroyImmediate(surfaces->gameObject());
    engine::GameObject* eye = engine::GameObject::create("Eye");
    eye->setTag(engine::Camera::mainCameraTag);
    eye->addComponent<engine::Camera>();
    auto* hub = engine::GameObject::create("Hub")->addComponent<GameManager>();
    auto* giver = engine::GameObject::create("Environment")->addComponent<TerrainGiver>();
    giver->terrain = terrain;
    // Story start-up reaches the terrain through this event: the manager under test never gets
    // BaseTerrain set directly by the test body.
    hub->TarrainSurfaceObject.add(giver, &TerrainGiver::give);
    // Put under the terrain before the manager starts, because start-up collects mud terrains that
    // already exist.
    engine::GameObject* ready = engine::GameObject::create("MudTerrain0", terrain->transform());
    ready->addComponent<CustomVP::MudTerrain>();

    GameConstant::gameModes = GameModes::Storymode;
    auto* story = engine::GameObject::create("Surfaces")->addComponent<CustomVP::SurfaceManager>();
    seconds(0.5f);
    EXPECT_FALSE(story->BaseTerrain) << "a second after the first frame";
    seconds(1.0f);
    EXPECT_EQ(story->BaseTerrain.get(), terrain) << "the story's terrain, handed over";
    for (const engine::Ref<engine::ParticleSystem>* p :
         {&story->MudParticles, &story->SandDustParticles, &story->WaterSplashParticles, &story->RippleParticles,
          &story->SnowParticles, &story->SkidSmokeParticles}) {
        ASSERT_TRUE(*p);
        EXPECT_EQ((*p)->transform()->parent(), story->transform());
    }
    ASSERT_EQ(story->MudTerrains.size(), 1u) << "the mud terrains the story ground ships with";
    EXPECT_EQ(story->MudTerrains[0]->gameObject(), ready);
    EXPECT_EQ(story->CurrentQuality, engine::QualitySettings::current().level);
    ASSERT_TRUE(story->BlurScript);
    EXPECT_FALSE(story->BlurScript->enabled()) << "the blur waits for the water";
    engine::GameObject::destroyImmediate(story->gameObject());

    // Elsewhere the scene hands over the terrain; without one the manager switches itself off.
    GameConstant::gameModes = GameModes::FreeMode;
    engine::LogCapture log;
    auto* bare = engine::GameObject::create("Surfaces")->addComponent<CustomVP::SurfaceManager>();
    seconds(1.5f);
    EXPECT_TRUE(log.contains("Assign in Other Scene"));
    EXPECT_TRUE(log.contains("Base terrain is not assigned. Surface manager is off."));
    EXPECT_FALSE(bare->enabled());
    // Switching off happens before the particles are made.
    EXPECT_FALSE(bare->MudParticles);
    // The mode is static and would carry over into later tests. Since FreeMode was set there are
    // only EXPECTs, which do not leave the function when they fail, so this is still reached.
    GameConstant::gameModes = GameModes::Storymode;
}

} // namespace

TEST_F(SurfaceManagerTest, MudThrowsItsPiecesPastTheSlipThresholdAndTwiceAsManyUnderAFullyOvercastSky)
{
    SurfaceMaterial mud;
    mud.particlesType = SurfaceMaterial::ParticlesType::MudPieces;
    struct Case
    {
        float slip;
        int dry;
        int overcast;
    };
    // Strength 3, threshold 0.3: slip 0.5 throws (int)1.5 = 1 piece, (int)(2 x 1) = 2 under full overcast.
    for (const Case c : {Case{0.3f, 0, 0}, Case{0.5f, 1, 2}, Case{1.0f, 3, 6}}) {
        SCOPED_TRACE(c.slip);
        EXPECT_EQ(surfaces->particleCount(mud, c.slip, 0.0f, false), c.dry);
    }
    // Made only now, so the first loop runs without a weather object, which counts as dry.
    auto* weather = engine::GameObject::create("Weather")->addComponent<WeatherController>();
    weather->overcast = 1.0f;
    // Doubling follows the cut to whole pieces: slip 0.5 gives 1, then 2, where doubling 1.5 first
    // would give 3. Slip 1 gives 3, then 6.
    for (const Case c : {Case{0.3f, 0, 0}, Case{0.5f, 1, 2}, Case{1.0f, 3, 6}}) {
        SCOPED_TRACE(c.slip);
        EXPECT_EQ(surfaces->particleCount(mud, c.slip, 0.0f, false), c.overcast);
    }
}
