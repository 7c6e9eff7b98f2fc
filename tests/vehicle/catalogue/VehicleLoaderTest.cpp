/*
 * Drives the vehicle loader through whole scenes: which saved vehicle is spawned and where, which
 * trailer and load come with it, swapping the two vehicles, the drone, the team choice and
 * following another player. A test usually stores records with own(), builds a loader over spawn
 * points and then runs frames, and the loading takes place in those frames. Records, saved list
 * and GameState therefore have to be set before the first frame runs. The records in DataStore
 * link the steps, since the vehicles that own() spawns are destroyed again and the loader has to
 * build them anew.
 */
#include "vehicle/catalogue/VehicleLoader.h"

#include "content/ContentCatalog.h"
#include "core/DataStore.h"
#include "core/GameConstant.h"
#include "core/GameState.h"
#include "core/SavedVehiclesList.h"
#include "core/XmlSerialization.h"
#include "missions/PlayerStoryScript.h"
#include "multiplayer/VehicleNetView.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/store/StoredSettings.h"
#include "platform/terrain/Terrain.h"
#include "platform/terrain/TerrainData.h"
#include "races/TrailRaceManager.h"
#include "scenes/CarUIControl.h"
#include "scenes/DroneController.h"
#include "scenes/TrailerController.h"
#include "tests/support/TempFolder.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/LightsController.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/EngineController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A fresh process's driving scene: the game's content, an empty key store, a floor and spawn points; the owned
// vehicles are stored the way the garage stores them, by spawning each template and saving its record.
class VehicleLoaderTest : public ::testing::Test
{
protected:
    Runtime runtime;
    HeadlessRunner runner{0.02f};
    TempFolder folder{"vehicle-loader"};
    std::vector<std::string> owned;

    void SetUp() override
    {
        // The store must be open before own() writes records, and the content registered before it
        // loads a template.
        StoredSettings::current().open(folder.path().string());
        registerGameContent();
        // These are statics that outlive a test, so each test starts by resetting them. An empty
        // CurrentVehicleID makes the loader take the newest saved vehicle.
        GameState::CurrentVehicleID = std::string();
        GameState::GameType = GameType::None;
        GameConstant::gameModes = GameModes::FreeMode;
        GameObject* ground = GameObject::create("Floor");
        ground->transform()->setPosition({0.0f, -5.0f, 0.0f});
        // A box 10 high centred at y = -5 has its top at y = 0, the height of the Start points. It
        // reaches 300 from the centre each way, far enough to lie under the spot at 200, 200 where
        // own() spawns.
        ground->addComponent<BoxCollider>()->setSize({600.0f, 10.0f, 600.0f});
    }
    void TearDown() override
    {
        GameState::GameType = GameType::None;
        // TearDown runs before the members are destroyed, so the store is closed while its folder
        // still exists.
        StoredSettings::current().close();
    }

    // Stores an owned vehicle's record as the garage would and lists it, newest first.
    std::string own(const std::string& name, const std::string& id, const Color& paint, bool equipped = false)
    {
        GameObject* v =
            GameObject::instantiate(*Content::load("Vehicles/" + name), {200.0f, 5.0f, 200.0f}, Quaternion::identity());
        v->setName(name);
        auto* manager = v->getComponent<VehicleDataManager>();
        manager->VehicleID = id;
        manager->equipped = equipped;
        // A trailer may have no body parts, as the gooseneck one below, and then the paint is
        // ignored.
        if (auto* body = v->getComponent<BodyPartsSwitcher>())
            body->BodyColor = paint;
        // Paint, id and equipped flag have to be set before this, because the save takes them as
        // they are now. The object goes right after, and the record under its id is what remains.
        manager->SaveVehicleData();
        GameObject::destroyImmediate(v);
        owned.insert(owned.begin(), id);
        SavedVehiclesList list;
        list.VehicleIDs = owned;
        DataStore::SetString(SavedVehiclesList::kStoredKey, XmlSerialization::SerializeData(list));
        return id;
    }
    static Transform* point(const std::string& name, const Vector3& at)
    {
        GameObject* p = GameObject::create(name);
        p->transform()->setPosition(at);
        return p->transform();
    }
    // The loader does its work in the frames run later, so a test can still set fields such as
    // levelEditor on the returned reference.
    VehicleLoader& loader(std::vector<Transform*> points)
    {
        auto* l = GameObject::create("VehicleLoader")->addComponent<VehicleLoader>();
        for (Transform* p : points)
            l->SpawnPoints.emplace_back(p);
        return *l;
    }
    static Color paintOf(GameObject& v) { return v.getComponent<BodyPartsSwitcher>()->BodyColor; }
    static Color storedPaint(const std::string& id)
    {
        // The paint lies two layers deep: the record under the id is XML, and one of its fields
        // holds the body parts as XML of their own. A colour that wasn't stored reads as clear,
        // which matches none of the paints used.
        const auto record = XmlSerialization::DeserializeData<VehicleData>(DataStore::GetString(id));
        const auto body = XmlSerialization::DeserializeData<BodyPartsData>(record->BodyPartsSwitcherXMLData);
        return body->BodyColor.orElse(Color::clear());
    }
};

TEST_F(VehicleLoaderTest, SpawnsTheNewestSavedVehicleOnAFreeSpawnPoint)
{
    own("ATV", "Vehicle_older", Color::green());
    own("Truck", "Vehicle_newer", Color::blue());
    Transform* taken = point("Taken", {0.0f, 0.0f, 0.0f});
    Transform* free = point("Free", {40.0f, 0.0f, 0.0f});
    // Another player's vehicle stands 9.9 m from the first point.
    GameObject::create("OtherPlayer")->addComponent<VehicleNetView>()->transform()->setPosition({9.9f, 0.0f, 0.0f});
    VehicleLoader& l = loader({taken, free});
    // Asked twenty times because one right answer could be chance. The other player is 9.9 m from
    // Taken but 30.1 m from Free.
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(l.GetAvailableSpawnPoint(), free);
    runner.runFrames(2);

    ASSERT_TRUE(l.loadingComplete);
    ASSERT_TRUE(l.playerVehicle);
    EXPECT_EQ(l.playerVehicle->name(), "Truck");
    EXPECT_EQ(l.playerDataManager->VehicleID, "Vehicle_newer");
    EXPECT_EQ(paintOf(*l.playerVehicle), Color::blue());
    EXPECT_TRUE(l.playerPartsSwitcher->MeshesMerged);
    const Vector3 at = l.playerVehicle->transform()->position();
    EXPECT_LT(Vector3::distance({at.x, 0.0f, at.z}, free->position()), 0.5f);
    EXPECT_FALSE(l.trailer) << "no trailer is equipped";

    // With every point taken any of them serves.
    GameObject::create("Near")->addComponent<VehicleNetView>()->transform()->setPosition({41.0f, 0.0f, 0.0f});
    // Now one vehicle is 1 m from Free and another 9.9 m from Taken, and the loader still has to
    // give a point rather than null.
    Transform* any = l.GetAvailableSpawnPoint();
    EXPECT_TRUE(any == taken || any == free);
}

// A scene whose spawn point lies under its ground or is turned over still puts the vehicle on the ground, on its
// wheels and facing the point's way: nothing falls through or lands on its roof.
TEST_F(VehicleLoaderTest, ABuriedOrOverturnedSpawnPointStillStandsTheVehicleOnTheGround)
{
    own("Truck", "Vehicle_one", Color::red());
    // A flat terrain whose ground lies on the floor's top.
    auto ground = std::make_shared<TerrainData>();
    ground->setHeightmapResolution(33);
    ground->setSize({100.0f, 10.0f, 100.0f});
    // Moved by half its size, the terrain covers -50 to 50 in x and z and has the point in its
    // middle.
    Terrain::createTerrainGameObject(ground)->transform()->setPosition({-50.0f, 0.0f, -50.0f});
    Transform* buried = point("Buried", {0.0f, -6.0f, 0.0f});
    // 180 degrees about x turn the point upside down, and 90 about y lay its heading along the x
    // axis. That is why the last check reads forward().x, with abs() to accept either sense.
    buried->setRotation(Quaternion::euler(180.0f, 90.0f, 0.0f));
    VehicleLoader& l = loader({buried});
    // The extra frames give physics time to drop or topple the vehicle before it is measured.
    runner.runFrames(100);
    ASSERT_TRUE(l.playerVehicle);
    const Transform* truck = l.playerVehicle->transform();
    EXPECT_GT(truck->position().y, 0.0f) << "the truck is under the floor";
    EXPECT_LT(truck->position().y, 3.0f);
    // 0.9 allows a tilt of about 26 degrees.
    EXPECT_GT(truck->up().y, 0.9f) << "the truck is not on its wheels";
    EXPECT_GT(std::abs(truck->forward().x), 0.9f) << "the truck lost the point's heading";
}

TEST_F(VehicleLoaderTest, NothingToSpawnLeavesTheRequestSet)
{
    // Neither a vehicle nor a point exists here. loadVehicle is the request, and it stays true
    // while nothing could be spawned.
    VehicleLoader& empty = loader({});
    runner.runFrames(2);
    EXPECT_TRUE(empty.loadVehicle);
    EXPECT_FALSE(empty.playerVehicle);
    GameObject::destroyImmediate(empty.gameObject());

    VehicleLoader& noRecord = loader({point("Start", {0.0f, 0.0f, 0.0f})});
    // The point is there this time, but the id names no stored record.
    GameState::CurrentVehicleID = std::string("Vehicle_gone!");
    runner.runFrames(2);
    EXPECT_TRUE(noRecord.loadVehicle);
    EXPECT_FALSE(noRecord.playerVehicle);
}

TEST_F(VehicleLoaderTest, SwappingKeepsBothRecordsAndTheTrailer)
{
    own("FlatbedTrailer", "Vehicle_trail", Color::white(), true);
    const std::string carried = own("SixWheeler", "Vehicle_carry", Color::green());
    // Owned last, the truck is the newest and so the one driven; the vehicle on the trailer is
    // picked by its key instead.
    const std::string driven = own("Truck", "Vehicle_drive", Color::blue());
    DataStore::SetString(VehicleLoader::VehicleOnTrailerKey, carried);
    VehicleLoader& l = loader({point("Start", {0.0f, 0.0f, 0.0f})});
    runner.runFrames(2);
    ASSERT_TRUE(l.trailer);
    ASSERT_TRUE(l.carOnTrailer);
    EXPECT_EQ(l.carOnTrailer->name(), "SixWheeler");
    EXPECT_EQ(paintOf(*l.carOnTrailer), Color::green());
    EXPECT_EQ(l.carOnTrailer->getComponent<CustomVP::CarController1>(), nullptr) << "the carried vehicle is for show";

    // A change made while driving reaches the driven vehicle's record with the swap.
    l.playerPartsSwitcher->BodyColor = Color::red();
    const Vector3 where = l.playerVehicle->transform()->position();
    // No frame runs between the call and the checks, so the swap has to finish within it: the
    // driven vehicle is saved, both change places, and CurrentVehicleID and the trailer key trade
    // their ids.
    l.SwapTrailerVehicles();
    EXPECT_EQ(l.playerVehicle->name(), "SixWheeler");
    EXPECT_EQ(l.playerDataManager->VehicleID, carried);
    EXPECT_LT(Vector3::distance(l.playerVehicle->transform()->position(), where), 0.01f);
    ASSERT_TRUE(l.carOnTrailer);
    EXPECT_EQ(l.carOnTrailer->name(), "Truck");
    EXPECT_EQ(paintOf(*l.carOnTrailer), Color::red());
    EXPECT_EQ(storedPaint(driven), Color::red());
    EXPECT_EQ(storedPaint(carried), Color::green());
    EXPECT_EQ(GameState::CurrentVehicleID, carried);
    EXPECT_EQ(DataStore::GetString(VehicleLoader::VehicleOnTrailerKey, ""), driven);

    // No second swap for ten seconds.
    l.SwapTrailerVehicles();
    EXPECT_EQ(l.playerVehicle->name(), "SixWheeler");
    // Half a second past the ten-second wait; the next swap then brings the truck back.
    runner.runSeconds(10.5f);
    l.SwapTrailerVehicles();
    EXPECT_EQ(l.playerVehicle->name(), "Truck");
}

TEST_F(VehicleLoaderTest, TheDroneWaitsHiddenAndFliesAboveTheVehicle)
{
    own("Truck", "Vehicle_drone", Color::blue());
    DataStore::SetBool(CarUIControl::DronePurchasedKey, true);
    VehicleLoader& l = loader({point("Start", {0.0f, 0.0f, 0.0f})});
    runner.runFrames(2);
    ASSERT_TRUE(l.playerDrone);
    EXPECT_FALSE(l.playerDrone->gameObject()->activeSelf());

    // Entering and leaving have to mirror each other: drone shown and engine off, then drone
    // hidden and engine on again.
    l.EnterDroneMode();
    EXPECT_TRUE(VehicleLoader::InDroneMode());
    EXPECT_TRUE(l.playerDrone->gameObject()->activeSelf());
    const Vector3 above = l.playerVehicle->transform()->position() + Vector3(0.0f, 3.0f, 0.0f);
    EXPECT_LT(Vector3::distance(l.playerDrone->transform()->position(), above), 0.01f);
    EXPECT_FALSE(l.playerEngine->enabled());

    l.ExitDroneMode();
    EXPECT_FALSE(VehicleLoader::InDroneMode());
    EXPECT_FALSE(l.playerDrone->gameObject()->activeSelf());
    EXPECT_TRUE(l.playerEngine->enabled());
}

TEST_F(VehicleLoaderTest, ABikeOnTheTrailerIsNotSwappedIn)
{
    own("FlatbedTrailer", "Vehicle_trail", Color::white(), true);
    const std::string bike = own("DirtBike", "Vehicle_bikee", Color::green());
    const std::string driven = own("Truck", "Vehicle_drive", Color::blue());
    DataStore::SetString(VehicleLoader::VehicleOnTrailerKey, bike);
    VehicleLoader& l = loader({point("Start", {0.0f, 0.0f, 0.0f})});
    runner.runFrames(2);
    ASSERT_TRUE(l.carOnTrailer);
    // A bike can be carried but gets no trailer when it is the one driven, as the case table
    // further down shows, so the swap has to leave both vehicles and the key as they were.
    l.SwapTrailerVehicles();
    EXPECT_EQ(l.playerDataManager->VehicleID, driven);
    EXPECT_EQ(l.carOnTrailer->name(), "DirtBike");
    EXPECT_EQ(DataStore::GetString(VehicleLoader::VehicleOnTrailerKey, ""), bike);
}

// A gooseneck trailer: a deck, a body and the gooseneck flag.
void gooseneckTrailer(GameObject& root)
{
    root.addComponent<VehicleDataManager>()->vehicleType = CustomVP::VehicleType::Trailer;
    root.addComponent<RigidBody>()->setMass(800.0f);
    root.addComponent<BoxCollider>()->setSize({2.2f, 0.2f, 6.0f});
    auto* hitch = root.addComponent<TrailerController>();
    hitch->gooseneck = true;
    // The deck is 6 long and ends at z = 3, so the hitch point sits over its front edge, 1 up.
    hitch->connectPoint = {0.0f, 1.0f, 3.0f};
}

TEST_F(VehicleLoaderTest, TheCarriedVehicleRidesTheDeckOnItsJointBehindTheHitch)
{
    own("FlatbedTrailer", "Vehicle_trail", Color::white(), true);
    const std::string carried = own("Truck", "Vehicle_carry", Color::green());
    own("SixWheeler", "Vehicle_drive", Color::blue());
    DataStore::SetString(VehicleLoader::VehicleOnTrailerKey, carried);
    VehicleLoader& l = loader({point("Start", {0.0f, 0.0f, 0.0f})});
    runner.runFrames(2);
    ASSERT_TRUE(l.trailer);
    ASSERT_TRUE(l.carOnTrailer);
    auto* hitch = l.trailer->getComponent<TrailerController>();
    ASSERT_TRUE(hitch);
    // The trailer's hitch meets the vehicle's rear hitch, and the trailer faces the vehicle's way.
    const Vector3 mount = l.playerPartsSwitcher->TrailerMountPos(false)->position();
    EXPECT_LT(Vector3::distance(l.trailer->transform()->transformPoint(hitch->connectPoint), mount), 0.05f);
    // A dot product above 0.999 keeps the two headings within about 2.6 degrees.
    EXPECT_GT(Vector3::dot(l.trailer->transform()->forward(), l.playerVehicle->transform()->forward()), 0.999f);

    // The load is a dummy held by its joint, and the trailer knows it.
    GameObject& load = *l.carOnTrailer;
    auto* manager = load.getComponent<VehicleDataManager>();
    // The link is kept on both sides, trailerImOn on the load and loadedVehicle on the trailer,
    // and the two must agree.
    EXPECT_EQ(manager->trailerImOn.get(), hitch->gameObject());
    EXPECT_EQ(hitch->loadedVehicle.get(), manager);
    EXPECT_EQ(hitch->loadedVehicleWheelColliders.size(), 4u);
    for (bool gone :
         {load.getComponent<CustomVP::CarController1>() == nullptr, load.getComponent<LightsController>() == nullptr,
          load.getComponent<VehicleNetView>() == nullptr, load.getComponent<EngineController>() == nullptr})
        EXPECT_TRUE(gone);
    ASSERT_TRUE(manager->joint);
    EXPECT_EQ(manager->joint->connectedBody(), l.trailer->getComponent<RigidBody>());
    // A dummy load gets some play about x in its joint, while the vehicle loaded as itself in the
    // next test is locked there.
    EXPECT_EQ(manager->joint->angularXMotion, ConfigurableJointMotion::Limited);
    EXPECT_EQ(manager->joint->angularYMotion, ConfigurableJointMotion::Locked);
    EXPECT_EQ(manager->joint->yMotion, ConfigurableJointMotion::Limited);
    // Jointed bodies must still collide here, so that the deck can carry the load's weight.
    EXPECT_TRUE(manager->joint->enableCollision());

    // It stays on the deck while the scene runs.
    runner.runSeconds(3.0f);
    const Vector3 deck = l.trailer->transform()->transformPoint(hitch->center);
    const Vector3 on = l.trailer->transform()->inverseTransformPoint(load.transform()->position());
    EXPECT_LT(Vector3::distance({deck.x, 0.0f, deck.z},
                                {load.transform()->position().x, 0.0f, load.transform()->position().z}),
              0.6f);
    EXPECT_GT(on.y, 0.8f) << "above the deck";

    // Loaded again, the dummy keeps its first mass as the base of the trailer's factor.
    const float start = manager->startMass;
    ASSERT_GT(start, 0.0f);
    manager->massOnTrailerModifier = 0.5f;
    manager->LoadOnTrailer(*hitch->gameObject(), true);
    manager->LoadOnTrailer(*hitch->gameObject(), true);
    EXPECT_FLOAT_EQ(load.getComponent<RigidBody>()->mass(), 0.5f * start);
}

TEST_F(VehicleLoaderTest, ADrivenVehicleLoadedWithoutTurningIntoADummyKeepsItsPartsAndLevel)
{
    GameObject* trailer =
        GameObject::instantiate(*Content::load("Vehicles/FlatbedTrailer"), {0.0f, 0.5f, 0.0f}, Quaternion::identity());
    GameObject* truck =
        GameObject::instantiate(*Content::load("Vehicles/Truck"), {30.0f, 2.0f, 0.0f}, Quaternion::identity());
    auto* manager = truck->getComponent<VehicleDataManager>();
    // No loader takes part: the test calls the two steps itself, aligning first and then loading.
    // An x near 0 means that the truck stands on the trailer's centre line.
    const Vector3 local = manager->AlignOnTrailer(*trailer);
    EXPECT_NEAR(local.x, 0.0f, 0.05f);
    // With false the vehicle stays drivable, so its controller and lights remain; as a dummy it
    // would lose them, as in the test above.
    manager->LoadOnTrailer(*trailer, false);
    EXPECT_TRUE(truck->getComponent<CustomVP::CarController1>());
    EXPECT_TRUE(truck->getComponent<LightsController>());
    EXPECT_EQ(manager->joint->angularXMotion, ConfigurableJointMotion::Locked);
    EXPECT_EQ(manager->joint->angularZMotion, ConfigurableJointMotion::Locked);
}

// Which spawns bring the equipped trailer: never in capture the flag, a trail race or the map editor, never with
// a bike or (unless swapping) a quad, and a gooseneck trailer only behind a vehicle with a gooseneck mount. The
// trail race is told of every load; the story script runs outside the garage mode.
TEST_F(VehicleLoaderTest, WhoTakesTheTrailerAndWhatEachLoadTells)
{
    Content::registerTemplate("Vehicles/GooseneckTestTrailer", gooseneckTrailer);
    struct Case
    {
        const char* vehicle;
        const char* trailer;
        GameType type;
        bool editor;
        bool trailerSpawned;
    };
    const Case cases[] = {
        {"Truck", "FlatbedTrailer", GameType::FreeRoam, false, true},
        {"Truck", "GooseneckTestTrailer", GameType::FreeRoam, false, false},
        {"ATV", "FlatbedTrailer", GameType::FreeRoam, false, false},
        {"DirtBike", "FlatbedTrailer", GameType::FreeRoam, false, false},
        {"Truck", "FlatbedTrailer", GameType::CaptureTheFlag, false, false},
        {"Truck", "FlatbedTrailer", GameType::TrailRace, false, false},
        {"Truck", "FlatbedTrailer", GameType::FreeRoam, true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.vehicle) + " with " + c.trailer + ", case " + std::to_string(n));
        // Gives each case ids of its own, from a for case 0 to g for case 6, so that records don't
        // overwrite each other.
        const std::string suffix = std::string(1, static_cast<char>('a' + n++));
        own(c.trailer, "Vehicle_trai" + suffix, Color::white(), true);
        GameState::CurrentVehicleID = own(c.vehicle, "Vehicle_driv" + suffix, Color::blue());
        GameState::GameType = c.type;
        // The race manager must exist before the loader's frames run, so that the load can reach
        // it.
        auto* race = GameObject::create("Race")->addComponent<TrailRaceManager>();
        VehicleLoader& l = loader({point("Start", {0.0f, 0.0f, 0.0f})});
        l.levelEditor = c.editor;
        runner.runFrames(2);
        ASSERT_TRUE(l.loadingComplete);
        EXPECT_EQ(static_cast<bool>(l.trailer), c.trailerSpawned);
        EXPECT_EQ(race->Initialized, c.type == GameType::TrailRace);
        // All go before the next case, which spawns at the same point. The list is built before
        // the loop starts, so destroying the loader doesn't disturb the pointers taken from it;
        // trailer is null in all cases but the first.
        for (GameObject* o : {l.trailer.get(), l.playerVehicle.get(), l.gameObject(), race->gameObject()})
            if (o)
                GameObject::destroyImmediate(o);
        // Only the newest equipped trailer counts: unequip this one for the next case.
        DataStore::DeleteKey("Vehicle_trai" + suffix);
    }
}

TEST_F(VehicleLoaderTest, TheStoryScriptRunsOutsideTheGarageModeOnly)
{
    GameState::CurrentVehicleID = own("Truck", "Vehicle_story", Color::blue());
    // One record serves all three modes; vehicle and loader are destroyed at the end of a pass so
    // that the next one loads afresh.
    for (GameModes mode : {GameModes::Storymode, GameModes::FreeMode, GameModes::Garage}) {
        GameConstant::gameModes = mode;
        VehicleLoader& l = loader({point("Start", {0.0f, 0.0f, 0.0f})});
        runner.runFrames(2);
        ASSERT_TRUE(l.playerVehicle);
        EXPECT_EQ(l.playerVehicle->getComponent<PlayerStoryScript>()->enabled(), mode != GameModes::Garage);
        GameObject::destroyImmediate(l.playerVehicle.get());
        GameObject::destroyImmediate(l.gameObject());
    }
}

// Capture the flag puts the local player into the team with fewer players, once per scene.
TEST_F(VehicleLoaderTest, CaptureTheFlagChoosesTheSmallerTeamOnce)
{
    EXPECT_EQ(VehicleLoader::TeamToJoin(1, 2), 2);
    EXPECT_EQ(VehicleLoader::TeamToJoin(2, 1), 1);
    // Equal arguments give team 1.
    EXPECT_EQ(VehicleLoader::TeamToJoin(1, 1), 1);

    own("Truck", "Vehicle_teams", Color::blue());
    GameState::GameType = GameType::CaptureTheFlag;
    VehicleLoader& l = loader({point("Start", {0.0f, 0.0f, 0.0f})});
    runner.runSeconds(0.5f);
    EXPECT_TRUE(l.teamSetupComplete);
    EXPECT_EQ(l.localTeam, 1);
    // Set by hand to the other team: a loader that chose again would put 1 back.
    l.localTeam = 2;
    runner.runSeconds(0.5f);
    EXPECT_EQ(l.localTeam, 2) << "chosen once";
}

// In drone mode a second tap within half a second on another player's vehicle asks to follow it; slower taps and
// taps on the player's own vehicle do not.
TEST_F(VehicleLoaderTest, ADoubleTapInDroneModeOffersToFollowAnotherPlayer)
{
    InputSystem input;
    input.attach();
    own("Truck", "Vehicle_mine!", Color::blue());
    VehicleLoader& l = loader({point("Start", {0.0f, 0.0f, 0.0f})});
    GameObject* rival =
        GameObject::instantiate(*Content::load("Vehicles/Truck"), {12.0f, 1.0f, 0.0f}, Quaternion::identity());
    auto* view = rival->getComponent<VehicleNetView>();
    // isMine at false makes this truck someone else's. It comes from the same template as the
    // player's, so ownership is what has to tell them apart.
    view->isMine = false;
    view->ownerName = "Rival";
    GameObject* eye = GameObject::create("Main Camera");
    eye->setTag(Camera::mainCameraTag);
    auto* camera = eye->addComponent<Camera>();
    eye->transform()->setPosition({6.0f, 12.0f, -12.0f});
    runner.runFrames(3);
    ASSERT_TRUE(l.playerVehicle);
    // Set directly, so no drone has to be bought for this test.
    l.droneMode = true;

    // Presses for one frame at the place where the target appears on screen, aimed 0.6 above its
    // origin to hit the body, then waits; wait is thus roughly the gap to the next tap.
    const auto tap = [&](GameObject& on, float wait) {
        const Vector3 s = camera->worldToScreenPoint(on.transform()->position() + Vector3(0.0f, 0.6f, 0.0f));
        input.touchDown(0, {s.x, s.y});
        runner.runFrames(1);
        input.touchUp(0, {s.x, s.y});
        runner.runSeconds(wait);
    };
    eye->transform()->lookAt(rival->transform()->position());
    tap(*rival, 0.6f);
    tap(*rival, 0.0f);
    EXPECT_FALSE(l.carToFollow) << "0.6 s apart";
    // The tap before came too late to complete a pair but starts a new one, so this tap, straight
    // after it, counts as the second.
    tap(*rival, 0.2f);
    EXPECT_EQ(l.carToFollow.get(), rival);

    l.carToFollow = nullptr;
    eye->transform()->lookAt(l.playerVehicle->transform()->position());
    // These taps are about 0.1 s apart, quick enough for a pair, so it is ownership that rules
    // them out.
    tap(*l.playerVehicle, 0.1f);
    tap(*l.playerVehicle, 0.1f);
    EXPECT_FALSE(l.carToFollow) << "the player's own vehicle";
}

} // namespace
