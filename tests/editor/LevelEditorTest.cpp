/*
 * Drives the level editor from end to end without a screen: editing the ground, uploading and
 * removing a map, writing the map as text and building it again, and taking a test drive. The
 * fixture opens the editor scene against a map server on loopback, and a listener records the
 * events the editor raises. Tests call the editor's operations step by step, run a few frames so
 * that the work can finish, then read the active terrain. Ground is compared as full copies of
 * heights and texture weights, float for float, so an undo or rebuild that is only nearly right
 * fails. Stored settings, the service address, the HTTP session and the random seed are shared by
 * the process, so they are set before the scene loads.
 */
#include "editor/LevelEditor.h"
#include "content/ContentCatalog.h"
#include "content/LevelEditorScene.h"
#include "core/DataStore.h"
#include "core/GameConstant.h"
#include "core/GameState.h"
#include "core/MapText.h"
#include "core/SavedVehiclesList.h"
#include "core/XmlSerialization.h"
#include "editor/LevelEditorManager.h"
#include "maps/LevelBuilder.h"
#include "maps/LevelEditorTools.h"
#include "maps/MapBuild.h"
#include "maps/Prop.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/net/HttpClient.h"
#include "platform/render/Graphics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/ServiceAddress.h"
#include "platform/store/StoredSettings.h"
#include "platform/terrain/Terrain.h"
#include "servers/LocalServer.h"
#include "tests/support/TempFolder.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/SurfaceManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace engine;
namespace Tools = LevelEditorTools;

namespace {

// Counts every event of the editor, the way its screens will listen to them.
struct Listener
{
    // Reading a missing key makes a zero entry, so an event that never came shows up as a count of
    // 0 in the expectation instead of an error.
    std::map<std::string, int> heard;
    std::vector<std::string> statuses;
    // One entry is added per finished request, so the size tells how many answers came. The value
    // is the failure flag: false means success.
    std::vector<bool> uploadFailed, removalFailed;

    void creationStep() { ++heard["CreationStepChanged"]; }
    void terrainGenerated() { ++heard["TerrainGenerated"]; }
    void stampState() { ++heard["StampStateChanged"]; }
    void modAction() { ++heard["ModActionChanged"]; }
    void processingStarted(const std::string& status) { statuses.push_back(status); }
    void processingFinished() { ++heard["ProcessingTerrainFinished"]; }
    void modsReset() { ++heard["ModsResetWarning"]; }
    void randomized() { ++heard["TerrainValuesRandomized"]; }
    void modType() { ++heard["ModTypeChanged"]; }
    void pathState() { ++heard["PathStateChanged"]; }
    void selectedProp() { ++heard["SelectedPropChanged"]; }
    void propState() { ++heard["PropStateChanged"]; }
    void scale(float) { ++heard["PlacedObjectScaleChanged"]; }
    void routeStep() { ++heard["RouteCreationStepChanged"]; }
    void routeCreated() { ++heard["RouteCreated"]; }
    void uploaded(bool failed) { uploadFailed.push_back(failed); }
    void removed(bool failed) { removalFailed.push_back(failed); }
    void mudStamp() { ++heard["SelectedMudStampChanged"]; }

    // Has to run after the scene load, which creates the editor, and before the first frames: the
    // new map's single TerrainGenerated comes in those frames and would otherwise be missed.
    void listenTo(LevelEditor& e)
    {
        e.OnCreationStepChanged.add(this, &Listener::creationStep);
        e.OnTerrainGenerated.add(this, &Listener::terrainGenerated);
        e.OnStampStateChanged.add(this, &Listener::stampState);
        e.OnModActionChanged.add(this, &Listener::modAction);
        e.OnProcessingTerrainStarted.add(this, &Listener::processingStarted);
        e.OnProcessingTerrainFinished.add(this, &Listener::processingFinished);
        e.OnModsResetWarning.add(this, &Listener::modsReset);
        e.OnTerrainValuesRandomized.add(this, &Listener::randomized);
        e.OnModTypeChanged.add(this, &Listener::modType);
        e.OnPathStateChanged.add(this, &Listener::pathState);
        e.OnSelectedPropChanged.add(this, &Listener::selectedProp);
        e.OnPropStateChanged.add(this, &Listener::propState);
        e.OnPlacedObjectScaleChanged.add(this, &Listener::scale);
        e.OnRouteCreationStepChanged.add(this, &Listener::routeStep);
        e.OnRouteCreated.add(this, &Listener::routeCreated);
        e.OnLevelUploadFinished.add(this, &Listener::uploaded);
        e.OnLevelRemovalFinished.add(this, &Listener::removed);
        e.OnSelectedMudStampChanged.add(this, &Listener::mudStamp);
    }
};

// The editor scene opened the way the menu opens it for a new map: no map id, the game's map server on loopback
// with the player logged in, an owned vehicle, "LevelEditor" loaded by name.
class LevelEditorTest : public ::testing::Test
{
protected:
    // The order matters. The store and the content must be ready before the truck is saved, the
    // server must run before its address is read, and all of it must stand before the scene loads.
    // A failed ASSERT here keeps the test body from running, while TearDown still runs.
    void SetUp() override
    {
        StoredSettings::current().open(folder.path().string());
        registerGameContent();
        graphics->attach();
        // The editor opens a new map when no map id is waiting here. An id left by an earlier test
        // in the same process would change what the scene opens.
        GameState::mapToDownload.reset();
        GameConstant::gameModes = GameModes::FreeMode;
        // The new map's seed, and so its ground, is the same on every run.
        Random::shared().seed(2024);
        // The server keeps its data below the same temporary folder as the stored settings, so
        // nothing is written outside the fixture's folder.
        servers::ServerConfig config;
        config.dataDir = folder.path() / "server";
        config.threads = 2;
        server = std::make_unique<servers::LocalServer>(config);
        ASSERT_TRUE(server->start());
        ServiceAddress::setBase(server->baseAddress());
        // The ticket is kept in the fixture because TearDown must clear the session with the same
        // address and ticket it was set with.
        ticket = server->backend().login("9B2E", "editor-device", true).sessionTicket;
        HttpClient::shared().setServiceSession(server->baseAddress(), ticket);
        // The saved vehicle must be in the store before the editor scene loads, and the test drive
        // later needs it as the player's vehicle.
        ownTruck();
        SceneManager::load(LevelEditorScene::Name);
        ASSERT_TRUE(LevelEditor::Instance);
        listener.listenTo(*LevelEditor::Instance);
        runner.runFrames(5);
    }
    // Undoes what would outlive the fixture: the shared client's session, the service address and
    // the open store. The server object still exists at this point, so its address can be read.
    void TearDown() override
    {
        HttpClient::shared().clearServiceSession(server->baseAddress(), ticket);
        ServiceAddress::setBase("");
        StoredSettings::current().close();
    }
    // Creates a truck just long enough for its data manager to save it, then destroys it at once
    // so that no stray vehicle is left when the scene loads. The id in the saved list must equal
    // the id the truck was saved under.
    void ownTruck()
    {
        GameObject* v = GameObject::instantiate(*Content::load("Vehicles/Truck"), {0, -100, 0}, Quaternion::identity());
        v->setName("Truck");
        v->getComponent<VehicleDataManager>()->VehicleID = "Vehicle_truck";
        v->getComponent<VehicleDataManager>()->SaveVehicleData();
        GameObject::destroyImmediate(v);
        SavedVehiclesList list;
        list.VehicleIDs = {"Vehicle_truck"};
        DataStore::SetString(SavedVehiclesList::kStoredKey, XmlSerialization::SerializeData(list));
    }
    LevelEditor& editor() { return *LevelEditor::Instance; }
    // Needs at least one mud stamp, because at(0) throws on an empty list. The indicator counts as
    // shown when it exists and the search below it finds a mesh renderer.
    bool indicatorShown()
    {
        GameObject* indicator = editor().mudStamps.at(0).stampIndicator.get();
        return indicator && !indicator->getComponentsInChildren<MeshRenderer>().empty();
    }
    static TerrainData& ground() { return *Terrain::activeTerrain()->terrainData(); }
    // Copies the whole R x R grid by value, so a snapshot taken before an edit stays as it was
    // while the terrain changes.
    static std::vector<float> heights()
    {
        const int R = ground().heightmapResolution();
        return ground().getHeights(0, 0, R, R).values();
    }
    static std::vector<float> splat()
    {
        return ground().getAlphamaps(0, 0, ground().alphamapWidth(), ground().alphamapHeight()).values();
    }
    // Waits until the server has answered and the editor heard of it.
    void waitFor(const std::vector<bool>& results, std::size_t count)
    {
        // Giving up at the limit reports nothing by itself. The caller's ASSERT on the result list
        // then fails, because the list is still too short.
        runner.runUntil([&] { return results.size() >= count; }, 20000);
    }
    // The action is chosen first, then the settings are written to the editor's fields, since
    // PlaceStamp receives nothing but a position. The meaning of extra depends on the action: a
    // texture number for painting, otherwise an object id, where -1 adds trees and 0 adds rocks.
    void stampAt(ModAction action, float x, float z, float size, float strength, int extra = 0)
    {
        editor().ChangeModAction(action);
        editor().modStrength = strength;
        editor().stampSize = size;
        if (action == ModAction::Painting)
            editor().modPaintTextureID = extra;
        else
            editor().addingExtraObjectID = extra;
        editor().PlaceStamp({x, 250.0f, z});
        editor().ApplyAndSaveStamp();
        runner.runFrames(3);
    }

    // Members are destroyed in reverse order, so the listener, the server and the runtime are gone
    // before the folder that holds the server's data. Moving the folder further down would turn
    // that around.
    TempFolder folder{"level-editor"};
    Runtime runtime;
    std::unique_ptr<Graphics> graphics = Graphics::headless();
    HeadlessRunner runner;
    std::unique_ptr<servers::LocalServer> server;
    std::string ticket;
    Listener listener;
};

// Walks through the creation steps in the order a player would, so that by the end the events in
// the closing list have been raised by real operations and not by hand.
TEST_F(LevelEditorTest, ANewMapIsGeneratedAndEveryEventReachesItsListener)
{
    EXPECT_EQ(editor().levelCreationStep, LevelCreationStep::Generation);
    EXPECT_EQ(listener.heard["TerrainGenerated"], 1);
    EXPECT_TRUE(editor().defHeightsSet);
    EXPECT_GT(ground().treeInstances().size(), 0u) << "the new map is generated from its seed";

    editor().ChangeLevelCreationStep(LevelCreationStep::Modifying);
    // Gives the map one applied edit. Without it the GenerateTerrain call below would have nothing
    // to warn about.
    stampAt(ModAction::LandscapeRaising, 250, 250, 30, 1.0f);
    EXPECT_EQ(editor().stamps.size(), 1u);
    editor().ChangeModType(TerrainModifyingType::Path);
    // Generating over edits asks first, and changes nothing.
    const std::vector<float> before = heights();
    // The three frames give a generation that was wrongly started the time to alter the heights
    // before they are compared.
    editor().GenerateTerrain(false);
    runner.runFrames(3);
    EXPECT_EQ(listener.heard["ModsResetWarning"], 1);
    EXPECT_EQ(heights(), before);

    editor().ChangeLevelCreationStep(LevelCreationStep::PlacingObjects);
    editor().SelectProp(editor().spawnPointPropID);
    editor().PlaceProp({200, 250, 200});
    // The scale is reset between placing and applying, while the prop is still the placed one.
    // PlacedObjectScaleChanged is among the events expected at the end.
    editor().ResetPropScale();
    editor().ApplyProp();
    editor().ChangeLevelCreationStep(LevelCreationStep::PlacingRoutes);
    editor().CreateNewRoute();
    editor().AddRouteWaypoint({100, 250, 100});
    editor().AddRouteWaypoint({150, 250, 120});
    editor().ApplyRoute();
    editor().ChangeLevelCreationStep(LevelCreationStep::AddingMud);
    editor().AddMudStamp({300, 250, 300});
    editor().ApplyMudStamp();

    editor().mapName = "Editor hills";
    editor().mapDescription = "Made in a test";
    // The editor accepts this upload with a single spawn point. The count of eight belongs to the
    // upload button in the finalizing window, which this direct call doesn't pass through.
    editor().UploadMap();
    waitFor(listener.uploadFailed, 1);
    // Comparing the whole list checks three things at once: an answer came, there was just one,
    // and it was a success. It is an ASSERT because the removal below needs a map on the server.
    ASSERT_EQ(listener.uploadFailed, std::vector<bool>{false});
    EXPECT_TRUE(editor().mapUploaded);
    EXPECT_EQ(editor().mapID.size(), 10u);
    EXPECT_TRUE(Tools::IsMapMadeMyMe(editor().mapID));
    editor().RemoveMap();
    waitFor(listener.removalFailed, 1);
    ASSERT_EQ(listener.removalFailed, std::vector<bool>{false});
    EXPECT_FALSE(editor().mapUploaded);
    EXPECT_FALSE(Tools::IsMapMadeMyMe(editor().mapID));

    // Raises TerrainValuesRandomized for the list below. It stands last because nothing after it
    // depends on the map's values.
    editor().GenerateRandomTerrain();
    // These events may come several times along the way, so one is enough. TerrainGenerated and
    // the reset warning were counted exactly above.
    for (const char* event :
         {"CreationStepChanged", "StampStateChanged", "ModActionChanged", "ProcessingTerrainFinished", "ModTypeChanged",
          "PathStateChanged", "SelectedPropChanged", "PropStateChanged", "PlacedObjectScaleChanged",
          "RouteCreationStepChanged", "RouteCreated", "SelectedMudStampChanged", "TerrainValuesRandomized"})
        EXPECT_GT(listener.heard[event], 0) << event;
    EXPECT_NE(std::find(listener.statuses.begin(), listener.statuses.end(), LevelEditor::ApplyingStampText),
              listener.statuses.end());
}

// A preview shows over the ground as it stood before the first preview; cancelling gives that ground back, and a
// second preview of the same edit shows the same again.
TEST_F(LevelEditorTest, PreviewsUndoAndRedoToTheSameGround)
{
    editor().ChangeLevelCreationStep(LevelCreationStep::Modifying);
    struct Case
    {
        const char* what;
        ModAction action;
        int extra;
    };
    // The value of extra is written to both the texture and the object field, whatever the action
    // is. The cases share one ground, and each hands it on unchanged, with no stamp saved.
    const Case cases[] = {
        {"raise", ModAction::LandscapeRaising, 0},
        {"lower", ModAction::LandscapeLowering, 0},
        {"smooth", ModAction::Smoothing, 0},
        {"paint", ModAction::Painting, 2},
        {"add trees", ModAction::AddingExtraObjects, -1},
        {"add rocks", ModAction::AddingExtraObjects, 0},
        {"remove", ModAction::RemovingExtraObjects, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> h0 = heights(), s0 = splat();
        const std::size_t trees0 = ground().treeInstances().size();
        // Counts the children whether active or not, while the later checks count active ones. The
        // two agree only if no inactive object is left over when a case starts.
        const int objects0 = Tools::ExtraObjectsParent()->childCount();
        const int next0 = editor().lastPlacedExtraObjectID;
        editor().ChangeModAction(c.action);
        editor().modStrength = 1.0f;
        editor().stampSize = 60.0f;
        editor().modPaintTextureID = c.extra;
        editor().addingExtraObjectID = c.extra;
        editor().PlaceStamp({250, 250, 250});
        // A different stamp first: only the second preview shows.
        editor().stampSize = 20.0f;
        // If the size 60 preview were laid over this size 20 one, h1 would hold both. The repeat
        // after cancelling starts from clean ground and must equal h1, so such a pile-up would be
        // caught.
        editor().PreviewStamp();
        runner.runFrames(3);
        editor().stampSize = 60.0f;
        editor().PreviewStamp();
        runner.runFrames(3);
        const std::vector<float> h1 = heights(), s1 = splat();
        const std::size_t trees1 = ground().treeInstances().size();
        int active1 = 0;
        // Active objects are counted, because an object that a preview merely hides is still a
        // child of the parent.
        for (GameObject* o : Tools::GetAllChildren(Tools::ExtraObjectsParent()))
            active1 += o->activeSelf();
        // One difference is enough, since the actions touch different data: raising shows in the
        // heights, painting in the texture weights, trees in the tree count and rocks in the
        // active objects.
        EXPECT_TRUE(h1 != h0 || s1 != s0 || trees1 != trees0 || active1 != objects0) << "the preview shows";

        // No frame runs between this call and the checks, so the undo has to be complete when it
        // returns.
        editor().CancelModPreviewChanges();
        EXPECT_EQ(heights(), h0);
        EXPECT_EQ(splat(), s0);
        EXPECT_EQ(ground().treeInstances().size(), trees0);
        int active = 0;
        for (GameObject* o : Tools::GetAllChildren(Tools::ExtraObjectsParent()))
            active += o->activeSelf();
        EXPECT_EQ(active, objects0);
        // Ids handed out during a cancelled preview must be given back, or repeating the same edit
        // would number its objects differently.
        EXPECT_EQ(editor().lastPlacedExtraObjectID, next0);

        // The placed stamp outlives the cancel, so it can be previewed again without a new
        // PlaceStamp. Anything random in the edit must come out the same as before.
        editor().PreviewStamp();
        runner.runFrames(3);
        EXPECT_EQ(heights(), h1);
        EXPECT_EQ(splat(), s1);
        EXPECT_EQ(ground().treeInstances().size(), trees1);
        // Leaving the step undoes the preview too.
        editor().ChangeLevelCreationStep(LevelCreationStep::Modifying);
        // The step asked for is the one already active, yet the preview is still dropped. Nothing
        // was applied, so no stamp was saved either.
        EXPECT_EQ(heights(), h0);
        EXPECT_TRUE(editor().stamps.empty());
    }
}

// The map the editor writes builds, from its text, into the ground the editor shows.
TEST_F(LevelEditorTest, AWrittenMapBuildsIntoTheGroundTheEditorShows)
{
    editor().ChangeLevelCreationStep(LevelCreationStep::Modifying);
    // In the order the builder replays kinds: heights, smoothing, painting, objects, then paths.
    stampAt(ModAction::LandscapeRaising, 150, 150, 40, 1.0f);
    stampAt(ModAction::LandscapeLowering, 350, 350, 50, 0.7f);
    // Overlaps the raise on purpose of order: the centres (150, 150) and (170, 160) lie about 22
    // apart, so smoothing before raising would give other heights.
    stampAt(ModAction::Smoothing, 170, 160, 45, 0.8f);
    stampAt(ModAction::Painting, 250, 100, 30, 1.0f, 1);
    stampAt(ModAction::AddingExtraObjects, 300, 150, 40, 1.0f, -1);
    editor().ChangeModType(TerrainModifyingType::Path);
    editor().ChangeModAction(ModAction::LandscapeRaising);
    // Set directly in place of drawing the path. The first point stands twice, so four entries
    // describe three places.
    editor().pathPositions = {{80, 250, 400}, {80, 250, 400}, {200, 250, 420}, {300, 250, 380}};
    editor().ApplyAndSavePath();
    runner.runFrames(3);
    editor().ChangeModAction(ModAction::Painting);
    editor().modPaintTextureID = 4;
    editor().pathPositions = {{400, 250, 100}, {400, 250, 100}, {420, 250, 250}};
    editor().ApplyAndSavePath();
    runner.runFrames(3);
    editor().ChangeLevelCreationStep(LevelCreationStep::PlacingObjects);
    editor().SelectProp(editor().spawnPointPropID);
    editor().PlaceProp({220, 250, 220});
    editor().ApplyProp();

    // Taken before the second runtime and terrain exist, because the helpers read whichever
    // terrain is active.
    const std::vector<float> edited = heights();
    const std::size_t trees = ground().treeInstances().size();
    const std::string text = LevelBuilder::WriteLevel(editor());
    CommunityMap map;
    // An empty result means the text was read without an error; the map itself comes back through
    // the last argument.
    ASSERT_EQ(MapText::read(text, editor().editorResources->limits(), map), std::nullopt);
    // The five stampAt calls, two paths and one prop must all have survived the text. Checking the
    // counts first tells a lost entry apart from a wrong build.
    ASSERT_EQ(map.stamps.size(), 5u);
    ASSERT_EQ(map.paths.size(), 2u);
    ASSERT_EQ(map.propsStrings.size(), 1u);

    // A fresh game builds the text.
    const int heightmap = ground().heightmapResolution(), alphamap = ground().alphamapResolution();
    // Lives beside the fixture's runtime until the test ends, and gets the content registered for
    // itself. The resolutions were read from the edited ground beforehand.
    Runtime other;
    registerGameContent();
    auto data = std::make_shared<TerrainData>();
    // The exact comparison needs grids of the same size, so the new terrain takes both resolutions
    // from the edited one.
    data->setHeightmapResolution(heightmap);
    data->setAlphamapResolution(alphamap);
    const auto resources = Tools::editorResources();
    data->setTerrainLayers(resources->terrainLayers);
    Terrain* terrain = Terrain::createTerrainGameObject(data)->getComponent<Terrain>();
    MapBuild::Options options;
    options.forPlay = false;
    MapBuild::build(map, *terrain, nullptr, *resources, options);
    const int R = data->heightmapResolution();
    EXPECT_EQ(data->getHeights(0, 0, R, R).values(), edited) << "the same ground, bit for bit";
    EXPECT_EQ(data->treeInstances().size(), trees);
}

// SwitchMode(false) leaves the editor for driving and SwitchMode(true) comes back. The ground, the
// spawn marker and the mud indicator must then be as they were.
TEST_F(LevelEditorTest, ATestDriveDropsTheVehicleOnASpawnPointAndLeavesTheMapAsItWas)
{
    LevelEditorManager* manager = editor().gameObject()->getComponent<LevelEditorManager>();
    ASSERT_NE(manager, nullptr);
    // Without a spawn point nothing but the warning changes.
    const std::vector<float> h0 = heights();
    manager->SwitchMode(false);
    EXPECT_EQ(manager->warningAlpha, 2.0f);
    EXPECT_FALSE(VehicleLoader::Instance->playerVehicle);

    editor().ChangeLevelCreationStep(LevelCreationStep::PlacingObjects);
    editor().SelectProp(editor().spawnPointPropID);
    editor().PlaceProp({200, 250, 200});
    editor().ApplyProp();
    editor().ChangeLevelCreationStep(LevelCreationStep::AddingMud);
    editor().AddMudStamp({300, 250, 300});
    editor().ApplyMudStamp();
    // Taken after the mud stamp is applied, so it is the state the editor must return to.
    const std::vector<float> heightsBefore = heights(), splatBefore = splat();

    manager->SwitchMode(false);
    runner.runFrames(5);
    // The pointer is used again after switching back, where the vehicle is expected to be inactive
    // but still there.
    GameObject* vehicle = VehicleLoader::Instance->playerVehicle.get();
    ASSERT_NE(vehicle, nullptr);
    EXPECT_TRUE(vehicle->activeSelf());
    const Vector3 at = vehicle->transform()->position();
    // Height is left out on both sides, so settling on the ground doesn't count. A truck at (201,
    // 201) is about 1.41 away and passes; one at (201.1, 201.1) is about 1.56 away and fails.
    EXPECT_LT(Vector3::distance({at.x, 0, at.z}, {200, 0, 200}), 1.5f);
    EXPECT_FALSE(CustomVP::SurfaceManager::Instance->MudTerrains.empty()) << "the mud stamp is mud to drive in";
    EXPECT_FALSE(indicatorShown());
    // The marker is switched off for the drive, but its spawn point stays in the list, so index 0
    // is valid both here and after the return.
    EXPECT_FALSE(editor().GetSpawnPoints()[0]->gameObject()->activeSelf());

    manager->SwitchMode(true);
    runner.runFrames(2);
    EXPECT_FALSE(vehicle->activeSelf());
    EXPECT_EQ(heights(), heightsBefore);
    EXPECT_EQ(splat(), splatBefore);
    EXPECT_TRUE(CustomVP::SurfaceManager::Instance->MudTerrains.empty());
    EXPECT_TRUE(indicatorShown());
    EXPECT_TRUE(editor().GetSpawnPoints()[0]->gameObject()->activeSelf());
    // The editor doesn't go back to AddingMud, the step that was active before the drive.
    EXPECT_EQ(editor().levelCreationStep, LevelCreationStep::None);
}

} // namespace
