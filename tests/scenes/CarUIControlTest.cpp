/*
 * Drives the whole driving HUD without a window: a fixture stands up the runtime, input, UI and
 * stored settings, and the cases tap controls or call the HUD directly, then read back its
 * widgets. A case first sets whatever the HUD reads at its start (stored keys, game mode), then
 * calls start(), which builds the HUD and runs one frame; later changes to the vehicle or scene
 * need another frame to show. Besides the widgets, the results are read from process-wide places
 * such as the time scale, the virtual axes, the stored stats and the active scene. Because that
 * state outlives a case, the fixture puts much of it back when it is torn down.
 */
#include "scenes/CarUIControl.h"

#include "content/ContentCatalog.h"
#include "content/DrivingHud.h"
#include "core/DataStore.h"
#include "core/GameConstant.h"
#include "core/GameState.h"
#include "multiplayer/VehicleNetView.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Device.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualInput.h"
#include "platform/render/Camera.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"
#include "scenes/CameraController.h"
#include "scenes/GameManager.h"
#include "scenes/SceneNames.h"
#include "tests/support/TempFolder.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/EngineController.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// Folds the 0 to 360 Euler reading into -180 to 180, so that a small turn the other way compares
// as a small negative number: 345 becomes -15, while 45 stays 45.
float zAngle(const Ref<RectTransform>& r)
{
    float z = r->transform()->localEulerAngles().z;
    return z > 180.0f ? z - 360.0f : z;
}

// The driving HUD as a scene places it, over a parked vehicle the loader has spawned, on a 1280 x 720 screen.
class CarUIControlTest : public ::testing::Test
{
protected:
    // The settings store is opened on the case's own folder before anything else here, so stored
    // keys and money start empty and do not leak between cases. The screen size is fixed because
    // the name-tag case expects pixel positions.
    CarUIControlTest()
    {
        StoredSettings::current().open(folder.path().string());
        Device::setScreenSize(1280, 720);
        registerGameContent();
        input.attach();
        ui.attach();
        GameConstant::gameModes = GameModes::FreeMode;
    }
    // Undoes the static state a case may have left: a paused clock would freeze the next case, and
    // a leftover Multiplayer mode would change which HUD parts appear. The body runs before the
    // members are destroyed, so the store is closed while its folder still exists.
    ~CarUIControlTest() override
    {
        Time::setTimeScale(1.0f);
        GameState::GameMode = GameMode::None;
        GameState::GameType = GameType::None;
        StoredSettings::current().close();
    }

    // Starts the HUD; with a vehicle, the loader holds a car controller and engine that do not drive by themselves.
    void start(bool withVehicle = true)
    {
        // The loader gets its vehicle, controller and engine before the HUD is created, so the
        // HUD's first frame already finds a complete vehicle. Both components are disabled so that
        // the speed, health and RPM a case writes are not overwritten by their own frame work.
        if (withVehicle) {
            auto* loader = GameObject::create("VehicleLoader")->addComponent<VehicleLoader>();
            GameObject* vehicle = GameObject::create("Truck");
            car = vehicle->addComponent<CustomVP::CarController1>();
            car->setEnabled(false);
            motor = vehicle->addComponent<EngineController>();
            motor->setEnabled(false);
            loader->playerVehicle = vehicle;
            loader->playerCarController = car;
            loader->playerEngine = motor;
        }
        hud = DrivingHud::create();
        // This frame is when the HUD applies what it reads at the start, so stored keys and game
        // modes must be set before start() is called, not after.
        runner.runFrames(1);
    }
    // Saves a fresh StatsData, so fields other than money and gold go back to their defaults. It
    // goes through the stored record because the repair charge is checked there too.
    void setMoney(int money, int gold)
    {
        StatsData stats;
        stats.Money = money;
        stats.Gold = gold;
        GameState::SaveStatsData(stats);
    }

    // Declaration order matters: members are destroyed in reverse, so the folder outlives
    // everything that might still use it, and the driver comes after the input and runner it
    // refers to.
    TempFolder folder{"car-ui"};
    Runtime runtime;
    InputSystem input;
    UiSystem ui;
    HeadlessRunner runner;
    UiDriver driver{input, runner};
    // Weak: a scene load mid-test leaves it reading as none instead of dangling.
    Ref<CarUIControl> hud;
    // Plain pointers, set by start() when it is asked for a vehicle and null otherwise. They are
    // not cleared when the vehicle is destroyed, so a case must not use them after that.
    CustomVP::CarController1* car = nullptr;
    EngineController* motor = nullptr;
};

} // namespace

TEST_F(CarUIControlTest, FirstFrameShowsTheStoredSchemeAndAcceleratorAndHidesTheWindows)
{
    // Stored before start() because the scheme is picked up on the first frame. Scheme 2 is the
    // steering wheel, with 0 the arrows and 1 the tilt controls.
    DataStore::SetInt(CarUIControl::ControlsTypeKey, 2);
    DataStore::SetBool(CarUIControl::SlideAcceleratorKey, true);
    start();
    EXPECT_FALSE(hud->ArrowControls->activeSelf());
    EXPECT_FALSE(hud->TiltControls->activeSelf());
    EXPECT_TRUE(hud->SteeringWheelControls->activeSelf());
    EXPECT_TRUE(UiDriver::isActive(DrivingHud::Wheel));
    EXPECT_FALSE(hud->TouchAccelerators[0]->activeSelf());
    EXPECT_TRUE(hud->SlideAccelerators[0]->activeSelf());
    // The loop goes over pointers to the HUD's own references, so nothing is copied, and a failure
    // prints the name of the object that was wrongly visible.
    for (const Ref<GameObject>* hidden :
         {&hud->PausePanel, &hud->RepairWindow, &hud->EventLobby, &hud->InRaceUI, &hud->Countdown,
          &hud->TrailRaceFinishWindow, &hud->WinchRequestWindow, &hud->FlipButton, &hud->Map, &hud->droneControls})
        EXPECT_FALSE((*hidden)->activeSelf()) << (*hidden)->name();
    EXPECT_TRUE(hud->CarExtras->activeSelf());
    EXPECT_TRUE(hud->WinchControls->activeSelf());
    // Single player: no chat, no name-tag switch.
    EXPECT_FALSE(hud->ChatBox->activeSelf());
    EXPECT_FALSE(hud->MultiplayerLabelsButton->activeSelf());
    EXPECT_EQ(hud->NotificationText->color.a, 0.0f);
    EXPECT_EQ(hud->DirectionalArrowsPool.size(), 10u);

    // The authoring font pass reaches the texts of hidden windows too.
    hud->font = "DejaVuSans";
    // The repair window is hidden at this point, so a pass that visited only active objects would
    // miss its cost text.
    hud->FixFonts();
    EXPECT_EQ(hud->RepairCostText->font, "DejaVuSans");
}

TEST_F(CarUIControlTest, PedalsAndArrowsDriveTheVirtualAxes)
{
    start();
    Vector2 gas;
    ASSERT_TRUE(UiDriver::centerOf(DrivingHud::Gas, gas));
    driver.press(gas);
    // A held pedal gives the full axis value at once, and letting go must return it to 0, or the
    // vehicle would keep accelerating. Steering left is the negative end of its axis.
    EXPECT_EQ(VirtualInput::getAxis("Vertical"), 1.0f);
    driver.release(gas);
    EXPECT_EQ(VirtualInput::getAxis("Vertical"), 0.0f);
    Vector2 left;
    ASSERT_TRUE(UiDriver::centerOf(DrivingHud::SteerLeft, left));
    driver.press(left);
    EXPECT_EQ(VirtualInput::getAxis("Horizontal"), -1.0f);
    driver.release(left);
}

// Without a bought drone there is nothing to fly: the DRONE button does nothing from the first frame on, and the
// vehicle keeps its controls and its engine.
TEST_F(CarUIControlTest, WithoutABoughtDroneTheDroneButtonDoesNothing)
{
    start();
    EXPECT_FALSE(hud->enterDroneModeButton->interactable);
    // Calling the method directly goes around the button's disabled state, so this shows that
    // LaunchDrone itself refuses, not merely that the button cannot be pressed.
    hud->LaunchDrone();
    driver.step();
    EXPECT_FALSE(hud->droneControls->activeSelf());
    EXPECT_TRUE(hud->CarExtras->activeSelf());
    EXPECT_FALSE(VehicleLoader::Instance->droneMode) << "the vehicle was left for a drone that is not there";
}

TEST_F(CarUIControlTest, PauseFreezesTheGameAndResumeOrHomeEndsIt)
{
    start();
    ASSERT_TRUE(driver.tap(DrivingHud::PauseButton));
    driver.step();
    // Pausing stops both the clock and the sound, so Resume has to restore the two together; a
    // missed one would leave a frozen or a silent game.
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    EXPECT_TRUE(hud->PausePanel->activeSelf());
    // The drone is not bought: its button does nothing.
    EXPECT_FALSE(hud->enterDroneModeButton->interactable);

    ASSERT_TRUE(driver.tap(DrivingHud::Resume));
    driver.step();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_FALSE(hud->PausePanel->activeSelf());

    ASSERT_TRUE(driver.tap(DrivingHud::PauseButton));
    driver.step();
    // Home puts up the loading screen and loads the menu, which replaces the driving scene and its HUD.
    Ref<Text> label = hud->LoadingScreenLabel;
    // The label reference is taken before the tap because the scene load destroys the HUD, after
    // which hud can no longer be followed. The label may be gone as well, so the next check
    // accepts either an empty reference or the loading text.
    ASSERT_TRUE(driver.tap(DrivingHud::Home));
    EXPECT_TRUE(!label || label->text == "Going back home!");
    EXPECT_EQ(SceneManager::activeSceneName(), SceneNames::Menu);
    EXPECT_FALSE(hud) << "the driving scene's HUD went with its scene";
    // Home was tapped while the game was paused, so the time scale must be put back on the way
    // out, or the menu would start frozen.
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(CarUIControlTest, SchemeSwitchInThePausePanelChangesTheControlPanel)
{
    start();
    EXPECT_TRUE(hud->ArrowControls->activeSelf());
    ASSERT_TRUE(driver.tap(DrivingHud::PauseButton));
    driver.step();
    // Each tap moves one scheme on, from arrows (0) to tilt (1) to wheel (2). The choice is stored
    // and the panels are swapped at once, while the game is still paused.
    ASSERT_TRUE(driver.tap(DrivingHud::SchemeSwitch));
    EXPECT_EQ(DataStore::GetInt(CarUIControl::ControlsTypeKey, 0), 1);
    EXPECT_EQ(UiDriver::text(DrivingHud::SchemeSwitch), "Controls: TILT");
    EXPECT_TRUE(hud->TiltControls->activeSelf());
    EXPECT_FALSE(hud->ArrowControls->activeSelf());
    ASSERT_TRUE(driver.tap(DrivingHud::SchemeSwitch));
    EXPECT_TRUE(hud->SteeringWheelControls->activeSelf());

    // A free-roam restart goes through the transit scene.
    ASSERT_TRUE(driver.tap("HUD/Windows/PausePanel/Restart"));
    EXPECT_TRUE(GameConstant::FreeModeRestart);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // The flag is static and the fixture does not reset it, so it is cleared here to keep later
    // cases from seeing a restart in progress.
    GameConstant::FreeModeRestart = false;
}

TEST_F(CarUIControlTest, RepairIsPaidInMoneyThenGoldOrRefused)
{
    struct Case
    {
        float health;
        int money;
        int gold;
        float healthAfter;
        int moneyAfter;
        int goldAfter;
        const char* notification;
    };
    // A point of missing health costs 10 money, so health 37 is 63 points short and costs 630.
    // With 631 money, 1 is left. With 630 the money is not touched and 4 of the 5 gold go. The
    // price must be exceeded in gold too: holding exactly 4 is refused and nothing changes.
    const Case cases[] = {
        {37.0f, 631, 0, 100.0f, 1, 0, ""},
        // Holding exactly the money cost goes on to gold: 630 money is 4 gold.
        {37.0f, 630, 5, 100.0f, 630, 1, ""},
        {37.0f, 630, 4, 37.0f, 630, 4, "Not enough money!"},
        // A sound vehicle costs nothing, not even the one gold the gold rule would ask for nothing.
        {100.0f, 0, 3, 100.0f, 0, 3, ""},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money);
        car->CarHealth = c.health;
        setMoney(c.money, c.gold);
        // One HUD serves all the cases, so the refusal text of the third would otherwise still
        // stand when the fourth expects no notification.
        hud->NotificationText->text.clear();
        ASSERT_TRUE(driver.tap(DrivingHud::RepairButton));
        EXPECT_TRUE(hud->RepairWindow->activeSelf());
        // The sound vehicle in the last case has no 630 price to show, so the text is compared
        // only for the damaged one.
        if (c.health == 37.0f) {
            EXPECT_EQ(hud->RepairCostText->text, "Repair vehicle for $630?");
        }
        ASSERT_TRUE(driver.tap(DrivingHud::RepairYes));
        EXPECT_FALSE(hud->RepairWindow->activeSelf());
        EXPECT_EQ(car->CarHealth, c.healthAfter);
        // The charge is stored, as a fresh read of the stats record shows.
        const StatsData after = GameState::LoadStatsData();
        EXPECT_EQ(after.Money, c.moneyAfter);
        EXPECT_EQ(after.Gold, c.goldAfter);
        EXPECT_EQ(hud->NotificationText->text, c.notification);
    }
}

TEST_F(CarUIControlTest, NotificationFadesInASecondOrBlinksUntilReplaced)
{
    start();
    hud->ShowNotification("Winch attached", false);
    EXPECT_EQ(hud->NotificationText->color.a, 1.0f);
    runner.runSeconds(0.5f);
    // The fade is linear over one second: half a second leaves about half the opacity, and the
    // further 0.6 s passes the end, where it must stop at exactly 0.
    EXPECT_NEAR(hud->NotificationText->color.a, 0.5f, 0.02f);
    runner.runSeconds(0.6f);
    EXPECT_EQ(hud->NotificationText->color.a, 0.0f);

    hud->ShowNotification("Select a target", true);
    // At 2.5 s an ordinary notification would long have faded out, so any opacity left here comes
    // from the blinking.
    runner.runSeconds(2.5f);
    EXPECT_GT(hud->NotificationText->color.a, 0.0f) << "a blinking notification pulses";
    // A new notification has to end the running blink as well as replace the text; if the pulse
    // kept going, the opacity would not settle at 0 after 1.1 s.
    hud->ShowNotification("Done", false);
    runner.runSeconds(1.1f);
    EXPECT_EQ(hud->NotificationText->color.a, 0.0f);
    EXPECT_EQ(hud->NotificationText->text, "Done");
}

TEST_F(CarUIControlTest, GaugesFollowThePlayersVehicle)
{
    start();
    car->Speed = -42.7f;
    car->CarHealth = 50.0f;
    motor->RPM = 3000.0f;
    car->LatTilt = 0.5f;
    car->LongTilt = -0.5f;
    runner.runFrames(1);
    // The speed is shown without its sign and cut to a whole number, not rounded: -42.7 reads 42,
    // not 43.
    EXPECT_EQ(hud->SpeedText->text, "42");
    EXPECT_NEAR(zAngle(hud->RevsPointer), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(hud->HPBar->fillAmount(), 0.5f);
    // Rolled by a sine of 0.5: the ring turns (0.5 + 1) x 90 - 90 = 45 degrees; nosed down, the scale drops 15.
    EXPECT_NEAR(zAngle(hud->InclinometerHolder), 45.0f, 0.05f);
    EXPECT_NEAR(hud->InclinometerBG->localPosition().y, -15.0f, 1e-3f);
    // An input of 2 must leave the arrow at its maximum angle.
    hud->UpdateThermometer(2.0f);
    EXPECT_NEAR(zAngle(hud->TemperatureArrow), hud->ThermometerMaxAngle, 1e-3f);
    // Gear -2 stands for reverse and belongs to the first gear text.
    hud->SetCurrentGear(-2);
    EXPECT_EQ(hud->GearTexts[0]->text, "R");

    // Without a vehicle the gauges keep what they show.
    GameObject::destroyImmediate(car->gameObject());
    // From here on car and motor point to destroyed components. The frame shows that the HUD
    // notices the vehicle has gone and leaves the last speed, 42, in place.
    runner.runFrames(1);
    EXPECT_EQ(hud->SpeedText->text, "42");
}

TEST_F(CarUIControlTest, FourWheelDriveLessonIsRaisedOnceInStoryMode)
{
    GameConstant::gameModes = GameModes::Storymode;
    GameObject::create("GameManager")->addComponent<GameManager>();
    int lessons = 0;
    // The handler captures a local by reference, so the event must not be raised once this body
    // has returned. It is added before start() so that no lesson raised by the HUD can be missed.
    GameManager::hub()->TutoriallFourWheelDrive.add([&] { ++lessons; });
    start();
    hud->SetupDriveButton(0);
    ASSERT_TRUE(driver.tap(DrivingHud::DriveButton0));
    EXPECT_EQ(lessons, 1);
    EXPECT_EQ(hud->NotificationText->text, "4WD");
    EXPECT_TRUE(VirtualInput::buttonExists("SetDrive2"));
    // A stored 1 marks the lesson as already given, so the same 4WD change that raised it before
    // now leaves the count at 1.
    StoredSettings::current().setInt(CarUIControl::FourWheelLessonKey, 1);
    hud->ExtrasChanged("4WD");
    EXPECT_EQ(lessons, 1);
    GameConstant::gameModes = GameModes::FreeMode;
}

TEST_F(CarUIControlTest, NameTagsFadeWithDistanceAndHideBehindTheCamera)
{
    struct Case
    {
        float distance;
        bool behind;
        bool shown;
        bool drone;
        float alpha;
        float scale;
    };
    // The rows fit an opacity of sqrt(1 - distance / 50): 25 m gives about 0.71, and 60 m is past
    // the end and gives 0. The scale runs from 0.5 close by to 0.1 far off, with 0.3 at 25 m, or
    // 0.2 from the drone. A tag behind the camera or switched off gets opacity 0 and scale 0.1
    // whatever its distance.
    const Case cases[] = {
        {25.0f, false, true, false, std::sqrt(0.5f), 0.3f},
        {25.0f, false, true, true, std::sqrt(0.5f), 0.2f},
        {0.0f, false, true, false, 1.0f, 0.5f},
        {60.0f, false, true, false, 0.0f, 0.1f},
        {10.0f, true, true, false, 0.0f, 0.1f},
        {10.0f, false, false, false, 0.0f, 0.1f},
    };
    for (const Case& c : cases) {
        const CarUIControl::TagPlacement p = CarUIControl::PlaceTag(c.distance, c.behind, c.shown, c.drone);
        EXPECT_NEAR(p.alpha, c.alpha, 1e-5f) << c.distance;
        EXPECT_NEAR(p.scale, c.scale, 1e-5f) << c.distance;
    }
    // The lockbox tick: faster as the time runs out, and at its fastest with no time left.
    EXPECT_NEAR(CarUIControl::LockboxPitch(10.0f), 1.1f, 1e-5f);
    // The pitches fit 1 + 1 / time with a ceiling of 5: 10 gives 1.1, 1 gives 2 and 0.25 gives 5.
    // The ceiling also covers a time of 0, where the division would have no usable result.
    EXPECT_NEAR(CarUIControl::LockboxPitch(1.0f), 2.0f, 1e-5f);
    EXPECT_NEAR(CarUIControl::LockboxPitch(0.25f), 5.0f, 1e-5f);
    EXPECT_NEAR(CarUIControl::LockboxPitch(0.0f), 5.0f, 1e-5f);
    // Arrows: straight ahead 0, a target to the left turns the arrow positive.
    EXPECT_NEAR(CarUIControl::ArrowAngle({0, 0, 1}), 0.0f, 1e-5f);
    EXPECT_NEAR(CarUIControl::ArrowAngle({-1, 0, 0}), 90.0f, 1e-4f);
}

TEST_F(CarUIControlTest, RouteLobbyShowsTheRecordAndTheAwardRows)
{
    start();
    hud->ShowEventLobby();
    EXPECT_EQ(hud->RecordTime->text, "--Loading--");
    EXPECT_EQ(hud->AwardAmounts[3]->text, "----");

    // A goal holds the finish award, the amount added per further row, and the times to beat in
    // hundredths of a second. So 9000 reads 01:30.00, and the last row pays 1250 + 3 x 500 = 2750.
    CarUIControl::LobbyGoal goal{1250, 500, {9000, 8000, 7000}};
    CarUIControl::LobbyGoal fallback{900, 100, {0, 0, 0}};
    hud->DisplayEventInfo(6543, goal, fallback);
    EXPECT_EQ(hud->RecordTime->text, "01:05.43");
    EXPECT_EQ(hud->AwardTimes[0]->text, "Finish");
    EXPECT_EQ(hud->AwardTimes[1]->text, "01:30.00");
    EXPECT_EQ(hud->AwardAmounts[0]->text, "$1,250");
    EXPECT_EQ(hud->AwardAmounts[3]->text, "$2,750");

    // No record: only the finish row of the default goal.
    hud->ShowEventLobby();
    // A record of -1 means none was set. The fallback goal then supplies the finish award of 900,
    // and the timed rows stay blank.
    hud->DisplayEventInfo(-1, goal, fallback);
    EXPECT_EQ(hud->RecordTime->text, "----");
    EXPECT_EQ(hud->AwardAmounts[0]->text, "$900");
    EXPECT_EQ(hud->AwardTimes[1]->text, "----");

    // The player-route lobby keeps what it shows while already open.
    hud->DisplayPlayerRouteValues(0.0f, 50.0f, 40.0f, 100.0f, 200.0f, 300.0f, 400.0f, 0.0f);
    // These times are in seconds, not hundredths, so 50 reads 00:50.00. A zero time counts as not
    // set and is shown as dashes or words, not as 00:00.00.
    EXPECT_EQ(hud->AwardTimes[1]->text, "----");
    EXPECT_EQ(hud->AwardTimes[2]->text, "00:50.00");
    EXPECT_EQ(hud->AwardAmounts[3]->text, "400");
    EXPECT_EQ(hud->RecordTime->text, "Not set");
    hud->DisplayPlayerRouteInfo();
    EXPECT_EQ(hud->AwardTimes[2]->text, "00:50.00");

    hud->UpdateTimer(65.43f);
    // The running timer has its own format: minutes without a leading zero and a single digit of
    // tenths after a second colon, so 65.43 s reads 1:05:4.
    EXPECT_EQ(hud->RaceTimeText->text, "1:05:4");
    hud->UpdateLapText(2, 3);
    EXPECT_EQ(hud->LapText->text, "Lap 2/3");
    hud->UpdateWinchUsedText(4);
    EXPECT_EQ(hud->WinchUsedText->text, "Winch used 4 times");
}

TEST_F(CarUIControlTest, FinishAndTrailRaceWindowsShowWhatTheyAreGiven)
{
    start();
    CarUIControl::FinishPayment payment{"Gold", 1500, 3, 200, true, 5};
    hud->HideShowFinishWindow(true, payment, 6543, 6000, 12, "<b>Ann</b>");
    EXPECT_TRUE(hud->FinishInfo->activeSelf());
    EXPECT_EQ(hud->FinishTime->text, "01:05.43");
    EXPECT_EQ(hud->RecordTimeFinished->text, "01:00.00");
    // The gold shown is the prize and the trailblazer bonus together: 3 + 5 = 8.
    EXPECT_EQ(hud->GoldWon->text, "8");
    EXPECT_FALSE(hud->RecordKeeperText->richText) << "another player's name is shown as typed";
    EXPECT_TRUE(hud->TrailblazerLabel->activeSelf());
    EXPECT_EQ(hud->MessageText->text, "TRAILBLAZER! You were among the first to complete the route!\r\nGold Bonus: 5");

    hud->currentTrailName = "Rock Garden";
    hud->HideShoTrailRaceFinishWindow(true, "YOU WON", -1.0f, 0.0f, "Me", "Them");
    // Trail race times are in seconds with two special values: a negative time means disqualified,
    // and zero means there is no time yet, shown as dashes.
    EXPECT_EQ(hud->TrailRaceMyTimeText->text, "Disqualified");
    EXPECT_EQ(hud->TrailRaceOpponentTimeText->text, "-----");
    // The text also holds the date, which changes from day to day, so only the trail name and the
    // space before it are looked for.
    EXPECT_NE(hud->DateText->text.find(" Rock Garden"), std::string::npos);
    hud->HideShoTrailRaceFinishWindow(true, "YOU LOST", 65.437f, -1.0f, "Me", "Them");
    // Hundredths are cut off, not rounded: 65.437 s reads 01:05.43, where rounding would give
    // 01:05.44.
    EXPECT_EQ(hud->TrailRaceMyTimeText->text, "01:05.43");
    EXPECT_EQ(hud->TrailRaceOpponentTimeText->text, "Disqualified");

    hud->ShowRammingWindow("Bob");
    EXPECT_EQ(hud->RammingPlayerName->text, "Looks like player Bob is ramming you. Block collisions with him?");
    hud->HideShowOtherPlayerDisconnectedWindow(true);
    EXPECT_EQ(hud->OpponentLeftRewardText->text, "Your opponent left!");
}

TEST_F(CarUIControlTest, FlagResultFreezesTheGameUntilUnpauseBringsTheSoundBack)
{
    start();
    GameObject* eye = GameObject::create("Main Camera");
    eye->setTag(Camera::mainCameraTag);
    eye->addComponent<Camera>();
    auto* listener = eye->addComponent<AudioListener>();
    // The first team is the winner, as the swapped call further down confirms with RED WON!. The
    // listener is switched off along with the clock, so Unpause has to undo both.
    hud->CaptureTheFlagGameOver(CarUIControl::BlueTeam, CarUIControl::RedTeam);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(hud->CaptureTheFlagGameOverText->text, "BLUE WON!");
    EXPECT_FALSE(listener->enabled());
    hud->Unpause(false);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(hud->CaptureTheFlagGameOverMessage->activeSelf());
    EXPECT_TRUE(listener->enabled());

    hud->ShowTeam(CarUIControl::RedTeam, 3);
    EXPECT_EQ(hud->NotificationText->text, "You are on team RED(3)");
    hud->ShowTeam(CarUIControl::BlueTeam, 4);
    EXPECT_EQ(hud->NotificationText->text, "You are on team BLUE(4)");
    hud->Unpause(false);
    hud->CaptureTheFlagGameOver(CarUIControl::RedTeam, CarUIControl::BlueTeam);
    EXPECT_EQ(hud->CaptureTheFlagGameOverText->text, "RED WON!");
}

TEST_F(CarUIControlTest, CameraButtonSwitchesTheViewAndNamesIt)
{
    start();
    // Without a camera rig the button does nothing.
    ASSERT_TRUE(driver.tap(DrivingHud::CameraButton));
    EXPECT_EQ(hud->NotificationText->text, "");
    GameObject* rig = GameObject::create("CameraRig");
    auto* camera = rig->addComponent<CameraController>();
    // Disabled so that the rig's own frame work stays out of the case; switching the mode is a
    // plain call and still works.
    camera->setEnabled(false);
    camera->cameraMode = CameraController::CameraMode::Follow;
    // The rig was added after the first tap had found none, so the HUD has to look for it again
    // later and must not settle on the earlier empty result.
    ASSERT_TRUE(driver.tap(DrivingHud::CameraButton));
    EXPECT_EQ(camera->cameraMode, CameraController::CameraMode::Free);
    EXPECT_EQ(hud->NotificationText->text, CameraController::FreeCameraText);
    // The notification starts fading at once, so a little opacity may already be lost by the time
    // it is read.
    EXPECT_GT(hud->NotificationText->color.a, 0.9f);
}

TEST_F(CarUIControlTest, NameTagsFollowOtherPlayersAndLeaveWithThem)
{
    GameState::GameMode = GameMode::Multiplayer;
    start();
    GameObject* eye = GameObject::create("Main Camera");
    eye->setTag(Camera::mainCameraTag);
    eye->addComponent<Camera>();
    GameObject* other = GameObject::create("OtherTruck");
    other->transform()->setPosition({0.0f, 0.0f, 25.0f});
    // No frame is run between this call and the checks, so the tag has to be placed during its
    // creation; otherwise it would flash at full size in the wrong spot for a frame.
    PlayerInfoUI* tag = hud->CreatePlayerInfoBox(*other->addComponent<VehicleNetView>());
    ASSERT_NE(tag, nullptr);
    // Placed at once: 25 m away, half faded and at 0.3 of its size, over the vehicle on the screen.
    EXPECT_EQ(tag->nameText->text, "-------");
    EXPECT_FALSE(tag->nameText->richText);
    EXPECT_NEAR(tag->nameText->color.a, std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(tag->transform()->localScale().x, 0.3f, 1e-3f);
    // The vehicle is straight ahead, so the tag sits at half the 1280 pixel width. It is drawn
    // above the vehicle, hence higher than 360, the middle of the 720 pixel height.
    EXPECT_NEAR(tag->transform()->position().x, 640.0f, 1.0f);
    EXPECT_GT(tag->transform()->position().y, 360.0f);

    // Behind the camera it is transparent and small.
    other->transform()->setPosition({0.0f, 0.0f, -10.0f});
    runner.runFrames(1);
    EXPECT_EQ(tag->nameText->color.a, 0.0f);
    EXPECT_NEAR(tag->transform()->localScale().x, 0.1f, 1e-3f);

    // The tag goes with its player: destroyed, it leaves the list.
    GameObject::destroyImmediate(tag->gameObject());
    // The HUD drops the destroyed tag on its next frame, so the list is read after that frame.
    runner.runFrames(1);
    EXPECT_TRUE(hud->playerInfoBoxes.empty());
}

TEST_F(CarUIControlTest, GreenArrowsPointAtEachOtherPlayer)
{
    GameState::GameMode = GameMode::Multiplayer;
    start();
    GameObject* eye = GameObject::create("Main Camera");
    eye->setTag(Camera::mainCameraTag);
    eye->addComponent<Camera>();
    // Adds a vehicle marked as not the local player's, which is what earns it an arrow. The
    // returned object lets the case remove that player later.
    auto otherPlayer = [](const char* name, Vector3 at) {
        GameObject* o = GameObject::create(name);
        o->transform()->setPosition(at);
        o->addComponent<VehicleNetView>()->isMine = false;
        return o;
    };
    runner.runFrames(1);
    EXPECT_TRUE(hud->DirectionalArrows.empty());
    otherPlayer("Ahead", {0, 0, 30});
    GameObject* left = otherPlayer("Left", {-30, 0, 0});
    runner.runFrames(1);
    ASSERT_EQ(hud->DirectionalArrows.size(), 2u);
    std::vector<float> angles;
    for (const auto& arrow : hud->DirectionalArrows) {
        EXPECT_TRUE(arrow->gameObject()->activeSelf());
        EXPECT_EQ(arrow->color, Color(0.0f, 1.0f, 0.0f, 0.8f));
        // The same fold to -180 to 180 as zAngle, written out because that helper takes a
        // RectTransform reference.
        float z = arrow->transform()->localEulerAngles().z;
        angles.push_back(z > 180.0f ? z - 360.0f : z);
    }
    // The arrows come in the order the players were added: the one ahead at 0 degrees, the one to
    // the left at 90.
    EXPECT_NEAR(angles[0], 0.0f, 0.01f);
    EXPECT_NEAR(angles[1], 90.0f, 0.01f);

    // One leaves: its arrow goes back to the pool.
    GameObject::destroyImmediate(left);
    runner.runFrames(1);
    ASSERT_EQ(hud->DirectionalArrows.size(), 1u);
    // Arrows are reused, not destroyed: the pool fills from its front, so with one player left the
    // second entry is merely switched off, ready for the next to join.
    EXPECT_FALSE(hud->DirectionalArrowsPool[1]->gameObject()->activeSelf());
}
