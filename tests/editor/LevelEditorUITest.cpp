/*
 * Checks what the level editor's screens show after its events, and where the handles and the size
 * circle around a placed prop stand on the screen. The fixture opens the editor scene on a new map
 * without a server, at a fixed screen size and random seed, so projected points repeat from run to
 * run. Tests act through the editor or its UI component, which sit on the same game object, let a
 * few frames pass and then read the widgets. The geometry test at the end calls static functions
 * alone and needs no scene.
 */
#include "editor/LevelEditorUI.h"
#include "content/ContentCatalog.h"
#include "content/LevelEditorScene.h"
#include "core/GameConstant.h"
#include "core/GameState.h"
#include "editor/LevelEditor.h"
#include "maps/LevelEditorTools.h"
#include "maps/Prop.h"
#include "platform/core/Device.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Plane.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/store/StoredSettings.h"
#include "platform/terrain/Terrain.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/CircleDrawer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Asks for activity in the hierarchy, so a widget inside a closed window counts as hidden even if
// its own flag is on. An empty reference counts as not shown.
bool shown(const Ref<GameObject>& o)
{
    return o && o->activeInHierarchy();
}
// Takes references to components and looks at the object they sit on. For a Ref<GameObject> the
// plain overload above wins, as a non-template is preferred on an equal match.
template <class T> bool shown(const Ref<T>& c)
{
    return c && c->gameObject()->activeInHierarchy();
}

} // namespace

// The editor scene opened on a new map, its screens built as the game builds them, on a 1280 x 720 screen.
class LevelEditorUITest : public ::testing::Test
{
protected:
    // The screen size is set before the scene loads, because the screens are laid out and the
    // camera projects for it. The pixel numbers in the tests below rest on 1280 x 720.
    void SetUp() override
    {
        StoredSettings::current().open(folder.path().string());
        registerGameContent();
        Device::setScreenSize(1280, 720);
        graphics->attach();
        GameState::mapToDownload.reset();
        GameConstant::gameModes = GameModes::FreeMode;
        Random::shared().seed(2024);
        SceneManager::load(LevelEditorScene::Name);
        // The ground is made and the steps are unlocked within these frames; the first test relies
        // on that.
        runner.runFrames(5);
        ASSERT_TRUE(LevelEditor::Instance);
        ASSERT_TRUE(ui());
    }
    // Runs before the members are destroyed, so the store is closed while its folder still exists.
    void TearDown() override { StoredSettings::current().close(); }

    static LevelEditor& editor() { return *LevelEditor::Instance; }
    // Looked up afresh on each call. SetUp asserts that it is there, so the tests use it without
    // checking.
    static LevelEditorUI* ui() { return LevelEditor::Instance->gameObject()->getComponent<LevelEditorUI>(); }
    // Half the terrain's size from its corner. That also halves the height, which means nothing
    // here, so y is replaced by the ground's height at that spot.
    static Vector3 middle()
    {
        Terrain* t = Terrain::activeTerrain();
        Vector3 c = t->getPosition() + t->terrainData()->size() * 0.5f;
        c.y = t->sampleHeight(c);
        return c;
    }
    // Looks straight at a ground point from the orbit camera, as the player would have turned it.
    void lookAt(const Vector3& at, float distance)
    {
        // Both the current values and their targets are set, so the camera stands there at once
        // instead of gliding while the test measures.
        editor().distance = editor().distanceTarget = distance;
        editor().camY = editor().camYTarget = 55.0f;
        editor().cameraTarget->setPosition(at);
        runner.runFrames(3);
    }
    // A spawn point placed with a tap on the ground at the screen point, as a player places one.
    Prop* placeSpawnPointAt(const Vector3& ground)
    {
        // The ground point is projected to the screen and the tap has to find the ground again
        // from there, so the point must be in the camera's view. The prop returned is placed but
        // not yet applied, and is null if the tap placed nothing.
        editor().ChangeLevelCreationStep(LevelCreationStep::PlacingObjects);
        ui()->SelectProp(editor().spawnPointPropID);
        const Vector3 screen = Camera::main()->worldToScreenPoint(ground);
        editor().OnTouchTap(screen, false, false);
        runner.runFrames(2);
        return editor().PlacedProp.get();
    }
    static Vector2 onScreen(const Ref<RectTransform>& handle) { return handle->screenCenter(); }

    TempFolder folder{"level-editor-ui"};
    Runtime runtime;
    std::unique_ptr<Graphics> graphics = Graphics::headless();
    HeadlessRunner runner;
};

TEST_F(LevelEditorUITest, ANewMapOpensOnTheGenerationWindowWithTheStepsLockedUntilTheGroundIsMade)
{
    LevelEditorUI& u = *ui();
    EXPECT_TRUE(shown(u.generateTerrainWindow));
    EXPECT_TRUE(shown(u.randomGenerationWindow));
    EXPECT_FALSE(shown(u.advancedGenerationWindow));
    EXPECT_EQ(editor().modAction, ModAction::LandscapeRaising);
    EXPECT_EQ(u.selectedPropCategory, 0);
    EXPECT_TRUE(u.modifyTerrainButton->interactable) << "the new map's ground is made";
    // By now the ground has been made and the buttons are open, so the locked state is brought
    // back by starting the UI again. Raising the event alone, with no new generation, must then
    // unlock them.
    u.InitializeUI();
    for (const auto& step :
         {u.modifyTerrainButton, u.placeObjectsButton, u.finalizeButton, u.placeRoutesButton, u.addMudButton})
        EXPECT_FALSE(step->interactable);
    editor().OnTerrainGenerated.raise();
    EXPECT_TRUE(u.addMudButton->interactable);
}

// Each of the editor's events, raised by the editor's own operations, and what the screens show after it.
TEST_F(LevelEditorUITest, EveryEditorEventShowsItsEffectOnTheScreens)
{
    LevelEditorUI& u = *ui();
    LevelEditor& e = editor();
    // The rows form one chain and can't be reordered or run alone: each starts from the screens
    // and the map the rows before it left behind. The numbers passed to the UI stand for the enum
    // values named in the labels, such as 2 for Modifying in the step call and 2 for Smoothing in
    // the action call.
    const struct
    {
        const char* event;
        std::function<void()> act;
        std::function<void()> check;
    } cases[] = {
        {"CreationStepChanged to Modifying", [&] { u.ChangeLevelGenerationStep(2); },
         [&] {
             EXPECT_TRUE(shown(u.modifyTerrainWindow));
             EXPECT_FALSE(shown(u.generateTerrainWindow));
             EXPECT_TRUE(shown(u.tapOnScreenText));
         }},
        {"ModActionChanged to Smoothing", [&] { u.ChangeModAction(2); },
         [&] {
             EXPECT_EQ(u.modificationTypeText->text, "Flattening landscape");
             EXPECT_EQ(u.modStrengthText->text, "Flattening power");
             // The buttons are indexed by the action's number, so 2 is Smoothing, and 0 is
             // LandscapeRaising, which was active until now. The old button has to lose its colour
             // as well.
             EXPECT_EQ(u.modActionButtons[2]->color, u.selectedButtonColor);
             EXPECT_EQ(u.modActionButtons[0]->color, u.deselectedButtonColor);
         }},
        {"ModActionChanged to Painting", [&] { u.ChangeModAction(3); },
         [&] { EXPECT_TRUE(shown(u.terrainPatternPanel)); }},
        {"ModActionChanged to AddingExtraObjects", [&] { u.ChangeModAction(4); },
         [&] {
             EXPECT_TRUE(shown(u.objectToAddWindow));
             // The panel was opened by the Painting row just before, so this checks that changing
             // the action closes it.
             EXPECT_FALSE(shown(u.terrainPatternPanel));
             EXPECT_EQ(u.modStrengthText->text, "Density");
         }},
        {"StampStateChanged to Placed", [&] { e.PlaceStamp(middle()); },
         [&] {
             EXPECT_TRUE(shown(u.moveStampButton));
             EXPECT_FALSE(shown(u.tapOnScreenText));
             EXPECT_TRUE(u.modsToolsPanel->interactable);
         }},
        {"ModTypeChanged to Path", [&] { u.ChangeModType(1); },
         [&] {
             EXPECT_TRUE(shown(u.pathSettingsPanel));
             EXPECT_FALSE(shown(u.stampSelectorWindow));
             EXPECT_EQ(u.pathModTypeButton->color, u.selectedModTypeButtonColor);
         }},
        {"PathStateChanged to Drawing", [&] { e.ChangePathState(PathState::Drawing); },
         [&] {
             EXPECT_TRUE(shown(u.drawPathText));
             EXPECT_FALSE(shown(u.tapTodrawPathText));
         }},
        {"ProcessingTerrainStarted", [&] { e.OnProcessingTerrainStarted.raise("Applying stamp..."); },
         [&] {
             // The event is raised by hand and no work is running, so the window stays open until
             // the next row raises the finish.
             EXPECT_TRUE(shown(u.processingTerrainWindow));
             EXPECT_EQ(u.processingTerrainText->text, "Applying stamp...");
         }},
        {"ProcessingTerrainFinished", [&] { e.OnProcessingTerrainFinished.raise(); },
         [&] { EXPECT_FALSE(shown(u.processingTerrainWindow)); }},
        {"ModsResetWarning", [&] { e.OnModsResetWarning.raise(); },
         [&] { EXPECT_TRUE(shown(u.modsResetWarningWindow)); }},
        {"CreationStepChanged to PlacingObjects", [&] { u.ChangeLevelGenerationStep(3); },
         [&] {
             EXPECT_TRUE(shown(u.placingPropsWindow));
             // The warning was left open by the row before; changing the step has to close it.
             EXPECT_FALSE(shown(u.modsResetWarningWindow));
             EXPECT_TRUE(shown(u.selectPropText));
         }},
        {"SelectedPropChanged", [&] { u.SelectProp(e.spawnPointPropID); },
         [&] {
             EXPECT_EQ(u.selectedPropNameText->text, "Spawn point");
             EXPECT_TRUE(shown(u.tapToPlacePropText));
         }},
        {"PropStateChanged to Placed", [&] { placeSpawnPointAt(middle()); },
         [&] {
             EXPECT_TRUE(shown(u.movePropButton));
             EXPECT_TRUE(shown(u.circleDrawer));
             EXPECT_TRUE(u.propInteractionMenu->interactable);
         }},
        {"PlacedObjectScaleChanged", [&] { e.OnPlacedObjectScaleChanged.raise(1.25f); },
         [&] {
             // 1.25 lies exactly between 1.2 and 1.3, and the tie goes to the even digit, so the
             // text reads 1.2. The text is still almost opaque, as only two frames have passed.
             EXPECT_EQ(u.scaleValueText->text, "Size: 1.2");
             EXPECT_GT(u.scaleValueText->color.a, 0.9f);
         }},
        {"... and a second later", [&] { runner.runFrames(60); },
         [&] { EXPECT_EQ(u.scaleValueText->color.a, 0.0f) << "the size text fades out within a second"; }},
        {"CreationStepChanged to PlacingRoutes", [&] { u.ChangeLevelGenerationStep(4); },
         [&] {
             EXPECT_TRUE(shown(u.placingRoutesWindow));
             // The prop's handle must go with its step, though the prop itself stays on the map
             // and is counted in the finalizing row.
             EXPECT_FALSE(shown(u.movePropButton));
         }},
        {"RouteCreationStepChanged to Selected", [&] { u.CreateNewRoute(); },
         [&] {
             EXPECT_TRUE(shown(u.tapToPlaceWaypointText));
             EXPECT_TRUE(u.routeSettingsWindow->interactable);
             // The parent holds two other children before the routes, so index 2 is the first
             // route in the list.
             EXPECT_EQ(u.routeButtonsParent->child(2)->gameObject()->getComponentInChildren<Text>()->text,
                       u.routeNameInputField->text())
                 << "the new route heads the list, under its name";
         }},
        {"CreationStepChanged to AddingMud", [&] { u.ChangeLevelGenerationStep(5); },
         [&] {
             EXPECT_TRUE(shown(u.addingMudWindow));
             EXPECT_TRUE(shown(u.mudWarningMessage));
         }},
        {"SelectedMudStampChanged", [&] { e.AddMudStamp(middle()); },
         [&] {
             // The text gives the stamps placed and the limit, so the first of three reads 1/3.
             // The warning about missing mud goes away at the same time.
             EXPECT_EQ(u.mudStampsCountText->text, "1/3");
             EXPECT_TRUE(shown(u.moveMudStampButton));
             EXPECT_FALSE(shown(u.mudWarningMessage));
             EXPECT_TRUE(u.mudStampSettingsGroup->interactable);
         }},
        {"CreationStepChanged to Finalizing", [&] { u.ChangeLevelGenerationStep(6); },
         [&] {
             // This is the spawn point from the PropStateChanged row. ApplyProp was never called
             // for it, so leaving the placing step must have kept it.
             EXPECT_EQ(u.spawnPointsCountText->text, "1/8");
             EXPECT_FALSE(u.uploadButton->interactable);
             EXPECT_TRUE(shown(u.spawnPointsWarning));
             EXPECT_TRUE(shown(u.metaWarning));
             EXPECT_EQ(u.mapUploadStatusText->text, "Not uploaded");
             EXPECT_EQ(u.mapVisiblityStatusText->text, "Not uploaded");
             EXPECT_EQ(u.mapVisiblityStatusText->color, Color(1, 0, 0, 1));
             EXPECT_FALSE(u.mapRemovalButton->interactable);
         }},
        {"LevelUploadFinished, failed", [&] { e.LevelUploadFailed(); },
         [&] {
             // The failed upload also ends the finalizing step, which closes that window. The
             // message must not be closed along with it.
             EXPECT_TRUE(shown(u.messageWindow)) << "the message outlives the step change to None";
             EXPECT_EQ(u.messageCaption->text, "Error");
             EXPECT_EQ(u.messageText->text, "An error occurred while uploading");
             EXPECT_FALSE(shown(u.finalizingMapWindow));
         }},
        {"LevelRemovalFinished", [&] { e.OnLevelRemovalFinished.raise(false); },
         [&] { EXPECT_EQ(u.messageText->text, "Your map was successfully removed from server!"); }},
        {"TerrainValuesRandomized", [&] { e.GenerateRandomTerrain(); },
         [&] {
             // The slider holds a float and the seed is an int, hence the cast. Both sliders must
             // follow values that the editor changed, not the player.
             EXPECT_EQ(static_cast<int>(u.seedSlider->value()), e.seed);
             EXPECT_EQ(u.sizeSlider->value(), e.terrainSize);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        // Two frames pass between the action and its check so that the screens can catch up. They
        // count towards timed effects too, such as the fading size text.
        c.act();
        runner.runFrames(2);
        c.check();
    }
}

TEST_F(LevelEditorUITest, AnUploadedHiddenMapReadsSoInTheFinalizingWindowAndEightSpawnPointsOpenTheUpload)
{
    LevelEditorUI& u = *ui();
    // Set straight on the editor, so no server is needed. It has to happen before step 6 is
    // entered, where the window's texts are read.
    editor().mapUploaded = true;
    editor().mapVisible = false;
    u.ChangeLevelGenerationStep(6);
    EXPECT_EQ(u.mapUploadStatusText->text, "Uploaded");
    EXPECT_EQ(u.mapUploadStatusText->color, Color(0, 1, 0, 1));
    EXPECT_EQ(u.mapVisiblityStatusText->text, "Hidden");
    EXPECT_EQ(u.mapVisiblityStatusText->color, Color(0, 0, 1, 1));
    EXPECT_TRUE(u.mapRemovalButton->interactable);

    u.mapNameField->setText("Dune Run");
    u.mapDescriptionField->setText("Sand and more sand");
    // Carries the texts of both fields over to the editor. The changed name is checked there, and
    // the filled fields also end the warning about missing details below.
    u.MapMetaChanged();
    EXPECT_EQ(editor().mapName, "Dune Run");
    lookAt(middle(), 200.0f);
    // Lays seven points in a row, 6 apart and centred on the middle: i = 0 gives x - 18 and i = 6
    // gives x + 18. Each is applied before the next is tapped, so that it stays on the map.
    for (int i = 0; i < 7; ++i) {
        placeSpawnPointAt(middle() + Vector3(static_cast<float>(i) * 6.0f - 18.0f, 0.0f, 0.0f));
        editor().ApplyProp();
    }
    u.ChangeLevelGenerationStep(6);
    EXPECT_EQ(u.spawnPointsCountText->text, "7/8");
    // The name and description are filled in by now, so the missing eighth spawn point is what
    // keeps the button locked.
    EXPECT_FALSE(u.uploadButton->interactable) << "seven spawn points are not enough";
    EXPECT_FALSE(shown(u.metaWarning));
    // Goes back to the placing step with the spawn point already selected, which is why the tap
    // below needs no SelectProp.
    u.AddSpawnPoint();
    EXPECT_EQ(editor().levelCreationStep, LevelCreationStep::PlacingObjects);
    // The spot is clear of the row, which ends at x + 18. No frame runs before ApplyProp, so the
    // tap itself must have placed the prop.
    editor().OnTouchTap(Camera::main()->worldToScreenPoint(middle() + Vector3(24, 0, 10)), false, false);
    editor().ApplyProp();
    u.ChangeLevelGenerationStep(6);
    EXPECT_EQ(u.spawnPointsCountText->text, "8/8");
    EXPECT_TRUE(u.uploadButton->interactable);
    EXPECT_FALSE(shown(u.spawnPointsWarning));
}

// The handles stand where their anchors are on the screen, follow the prop, stay under the finger that drags them,
// and the size circle keeps its size unless the screen's edge would cut it.
TEST_F(LevelEditorUITest, HandlesAndTheSizeCircleFollowThePlacedProp)
{
    LevelEditorUI& u = *ui();
    lookAt(middle(), 150.0f);
    Prop* prop = placeSpawnPointAt(middle());
    ASSERT_TRUE(prop);
    const Camera& camera = *Camera::main();
    // Projects the expected anchor with the same camera and allows one pixel on each axis, as
    // layout and projection may round differently.
    const auto expectAt = [&](const Ref<RectTransform>& handle, const Vector3& world) {
        const Vector3 s = camera.worldToScreenPoint(world);
        EXPECT_NEAR(onScreen(handle).x, s.x, 1.0f);
        EXPECT_NEAR(onScreen(handle).y, s.y, 1.0f);
    };
    // The radius before any cut at the screen's edge: base radius times the prop's scale times the
    // prop's own multiplier. At scale 5 it is five times what it is at scale 1.
    const float fits =
        u.currentCircleDrawerRadius * prop->transform()->localScale().x * prop->circleDrawerSizeMultiplier;
    EXPECT_NEAR(u.circleDrawer->radius, fits, 1e-4f) << "a circle that fits keeps its size";
    // The prop's right direction laid flat and brought back to length 1. On a tilted prop the
    // plain vector would leave the circle's plane, and merely dropping y would make it too short.
    const auto flatRight = [&] {
        Vector3 r = prop->transform()->right();
        r.y = 0;
        return r.normalized();
    };
    const float r = u.circleDrawer->radius;
    // The move handle stands on the circle's rim to the prop's right and the lift handle opposite
    // it, so both depend on the current radius.
    expectAt(u.movePropButton, prop->transform()->position() + flatRight() * r);
    expectAt(u.liftPropButton, prop->transform()->position() - flatRight() * r);

    // Dragging: the move handle stays under the finger, the others follow the prop.
    const Vector2 held = onScreen(u.movePropButton);
    // With this flag set, PlaceHandles leaves the move handle alone. Its position is therefore
    // compared exactly below, while the lift handle is worked out anew for the moved prop.
    editor().movingProp = true;
    prop->transform()->setPosition(prop->transform()->position() + Vector3(8, 0, 0));
    u.PlaceHandles();
    EXPECT_EQ(onScreen(u.movePropButton), held);
    expectAt(u.liftPropButton, prop->transform()->position() - flatRight() * r);
    // Must be cleared before more frames run, or the move handle would stay held where it is.
    editor().movingProp = false;

    // Near the screen's right edge the circle ends at the inset edge, but not below its least radius.
    prop->transform()->setLocalScale(Vector3::one() * 5.0f);
    const Vector3 centre = camera.worldToScreenPoint(prop->transform()->position());
    // Finds the ground position seen at x = 1200: the ray through that pixel is cut with the level
    // plane through the prop. That leaves 60 pixels to the inset edge at 1260, too few for the
    // circle at scale 5.
    const Ray toEdge = camera.screenPointToRay({1200.0f, centre.y});
    float enter = 0;
    ASSERT_TRUE(Plane(Vector3::up(), prop->transform()->position()).raycast(toEdge, enter));
    prop->transform()->setPosition(toEdge.getPoint(enter));
    runner.runFrames(1);
    const Vector3 c = camera.worldToScreenPoint(prop->transform()->position());
    const float big = u.currentCircleDrawerRadius * 5.0f * prop->circleDrawerSizeMultiplier;
    EXPECT_LT(u.circleDrawer->radius, big) << "cut by the edge";
    EXPECT_GE(u.circleDrawer->radius, u.circleDrawerMinRadius);
    const Vector3 rim = camera.worldToScreenPoint(prop->transform()->position() + flatRight() * u.circleDrawer->radius);
    // The inset is 20 pixels, so the edge lies at 1260 and one more pixel is allowed for rounding.
    // The larger of the rim and the centre is taken, because the prop's right may point to the
    // left on the screen.
    EXPECT_LE(std::max(rim.x, c.x), 1280.0f - 20.0f + 1.0f) << "the circle ends inside the inset edge";

    // A centre off the inset rectangle keeps the last radius.
    const float last = u.circleDrawer->radius;
    // x = 1275 is still on the screen but beyond the inset edge at 1260, so there is no room to
    // measure a new radius from.
    const Ray off = camera.screenPointToRay({1275.0f, c.y});
    ASSERT_TRUE(Plane(Vector3::up(), prop->transform()->position()).raycast(off, enter));
    prop->transform()->setPosition(off.getPoint(enter));
    runner.runFrames(1);
    EXPECT_EQ(u.circleDrawer->radius, last);
}

// Uses no fixture, so it sets the screen size itself; the border positions are worked out from it.
TEST(LevelEditorUIGeometry, LinesMeetAndDirectionsReachTheInsetBorder)
{
    Device::setScreenSize(1280, 720);
    Vector3 hit;
    // Each line is given as a point and a direction. The diagonal through the origin meets the
    // upright line x = 10 at (10, 10).
    EXPECT_TRUE(LevelEditorUI::LineLineIntersection(hit, {0, 0, 0}, {1, 1, 0}, {10, 0, 0}, {0, 1, 0}));
    EXPECT_NEAR(hit.x, 10.0f, 1e-4f);
    EXPECT_NEAR(hit.y, 10.0f, 1e-4f);
    // The directions differ in length but not in heading, so there is no crossing. The result is
    // then set to zero, and the (10, 10) from the call before must not remain in it.
    EXPECT_FALSE(LevelEditorUI::LineLineIntersection(hit, {0, 0, 0}, {1, 0, 0}, {0, 5, 0}, {2, 0, 0})) << "parallel";
    EXPECT_EQ(hit, Vector3::zero());
    // The inset border runs from 20 to 1260 across and from 20 to 700 up. The diagonal from the
    // centre (640, 360) reaches the top after 340 and would need 620 for the right side, so it
    // stops at (980, 700).
    const struct
    {
        Vector3 dir;
        Vector3 border;
    } cases[] = {{{1, 0, 0}, {1260, 360, 0}},
                 {{-1, 0, 0}, {20, 360, 0}},
                 {{0, 1, 0}, {640, 700, 0}},
                 {{0, -1, 0}, {640, 20, 0}},
                 {{1, 1, 0}, {980, 700, 0}}};
    for (const auto& c : cases) {
        const Vector3 p = LevelEditorUI::ProjectVectorOnScreenBorders({640, 360, 0}, c.dir);
        EXPECT_NEAR(p.x, c.border.x, 0.01f) << c.dir.x << "," << c.dir.y;
        EXPECT_NEAR(p.y, c.border.y, 0.01f) << c.dir.x << "," << c.dir.y;
    }
    // The border itself belongs to the inside, so x = 20 and y = 700 both pass, while 19.9 fails.
    // Depth plays no part, as z = -5 shows.
    EXPECT_TRUE(LevelEditorUI::PosWithinScreen({20, 700, -5}));
    EXPECT_FALSE(LevelEditorUI::PosWithinScreen({19.9f, 300, 0}));
    EXPECT_EQ(LevelEditorUI::oneDecimal(0.25f), "0.2");
}
