#include "tests/garage/WorkshopSession.h"

#include "garage/SuspensionScreens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "vehicle/catalogue/SuspensionControlLimits.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/WheelCollider.h"
#include "vehicle/physics/WheelComponent.h"
#include "vehicle/suspension/AdjustmentSlider.h"
#include "vehicle/suspension/Suspension.h"
#include "vehicle/suspension/SuspensionController.h"
#include "vehicle/suspension/SuspensionTestRoomController.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

constexpr const char* kDrivetrain = "Menu Canvas/Drivetrain/";
constexpr const char* kSwitch = "Menu Canvas/Switch Suspension/";
constexpr const char* kTune = "Menu Canvas/Tune Suspension/";
constexpr const char* kTest = "Menu Canvas/Test Suspension/";

// Which rig a step through the list fits: the list wraps round, a monster rig is skipped unless met stepping back
// from the start, and the rear list's third button fits rig 2 only where there is one.
TEST(RigChoice, WrapsSkipsMonstersAndKeepsTheThirdRearButtonInRange)
{
    struct Case
    {
        const char* what;
        std::vector<bool> monsters;
        int requested;
        int previous;
        bool rear;
        int selected;
        int fitted;
    };
    const Case cases[] = {
        {"next from the last", {false, false, false}, 3, 2, false, 0, 0},
        {"previous from the first", {false, false, false}, -1, 0, false, 2, 2},
        {"previous from the first onto a monster", {false, false, false, true}, -1, 0, false, 2, 2},
        {"forward onto a monster", {false, false, false, true}, 3, 2, false, 0, 0},
        {"onto a monster from past rig 2", {false, false, false, false, true}, 4, 3, false, 0, 0},
        {"a list button onto a monster", {false, false, false, false, true}, 4, 1, false, 3, 3},
        {"rear button 2 on a monster", {false, false, true, false, false}, 2, 0, true, 3, 2},
        {"front button 2 on a monster", {false, false, true, false, false}, 2, 0, false, 3, 3},
        {"rear button 2 with two rigs", {false, false}, 2, 0, true, 0, 0},
    };
    for (const Case& c : cases) {
        const auto monster = [&c](int i) { return c.monsters[static_cast<std::size_t>(i)]; };
        const RigChoice choice =
            RigChoice::of(c.requested, c.previous, static_cast<int>(c.monsters.size()), c.rear, monster);
        EXPECT_EQ(choice.selected, c.selected) << c.what;
        EXPECT_EQ(choice.fitted, c.fitted) << c.what;
    }
}

class SuspensionScreensTest : public WorkshopSession
{
protected:
    void openDrivetrain()
    {
        EXPECT_NE(openMenu(), nullptr);
        ASSERT_TRUE(tapAndSettle(std::string(kMain) + "DRIVETRAIN"));
        ASSERT_EQ(MenuManager::Instance->menuState, MenuState::Drivetrain);
    }
    static SuspensionController& suspension() { return *MenuManager::Instance->CurrentSuspensionController; }
    static std::string frontRig() { return suspension().CurrentFrontSuspension->gameObject()->name(); }
    static std::string moneyLabel() { return text(std::string(kSwitch) + "Rig/Buy Money"); }
    static std::string goldLabel() { return text(std::string(kSwitch) + "Rig/Buy Gold"); }
};

// The starter truck carries the stock solid axle and an independent front rig for 5000: browsing fits a rig at
// once, only an owned or free one is stored, a refused purchase changes nothing, and leaving puts back what the
// record holds. Each step checks the balances and the stored record.
TEST_F(SuspensionScreensTest, SwitchingPreviewsBuysAndStoresOnlyOwnedRigs)
{
    start(100000, 20);
    openDrivetrain();
    ASSERT_TRUE(tapAndSettle(std::string(kDrivetrain) + "SWITCH SUSPENSION"));
    ASSERT_EQ(MenuManager::Instance->menuState, MenuState::SwitchSuspension);
    EXPECT_EQ(text(std::string(kSwitch) + "Side"), "Front");
    EXPECT_EQ(frontRig(), "SolidAxleFrontSuspension");
    EXPECT_EQ(text(std::string(kSwitch) + "Rig/Name"), "Solid axle type");
    EXPECT_EQ(moneyLabel(), "Installed") << "the free stock rig is installed as it is shown";

    ASSERT_TRUE(tap(std::string(kSwitch) + "Rig/Next"));
    EXPECT_EQ(frontRig(), "IndependentFrontSuspension") << "fitted at once as a preview";
    EXPECT_EQ(text(std::string(kSwitch) + "Rig/Name"), "Independent type");
    EXPECT_EQ(moneyLabel(), "     BUY 5000");
    EXPECT_EQ(goldLabel(), "     BUY 25");
    EXPECT_EQ(storedSuspension().SelectedFrontSuspension, 0);

    // The rear's free rig is stored as it is shown, without the front preview riding along.
    ASSERT_TRUE(tap(std::string(kSwitch) + "Rear"));
    EXPECT_EQ(text(std::string(kSwitch) + "Side"), "Rear");
    EXPECT_EQ(moneyLabel(), "Installed");
    EXPECT_EQ(frontRig(), "IndependentFrontSuspension");
    EXPECT_EQ(storedSuspension().SelectedFrontSuspension, 0) << "a preview never reaches the record";

    // 20 gold does not buy a 25-gold rig; 5000 money does.
    ASSERT_TRUE(tap(std::string(kSwitch) + "Front"));
    ASSERT_TRUE(tap(std::string(kSwitch) + "Rig/Next"));
    ASSERT_EQ(frontRig(), "IndependentFrontSuspension");
    ASSERT_TRUE(tap(std::string(kSwitch) + "Rig/Buy Gold"));
    EXPECT_EQ(gold(), 20);
    EXPECT_EQ(moneyLabel(), "     BUY 5000");
    EXPECT_TRUE(purchased().empty());

    // Leaving puts the stored rig back.
    ASSERT_TRUE(tapAndSettle(std::string(kSwitch) + "Back"));
    EXPECT_EQ(MenuManager::Instance->menuState, MenuState::Drivetrain);
    EXPECT_EQ(frontRig(), "SolidAxleFrontSuspension");

    ASSERT_TRUE(tapAndSettle(std::string(kDrivetrain) + "SWITCH SUSPENSION"));
    ASSERT_TRUE(tap(std::string(kSwitch) + "Rig/Next"));
    ASSERT_TRUE(tap(std::string(kSwitch) + "Rig/Buy Money"));
    EXPECT_EQ(money(), 95000);
    EXPECT_EQ(gold(), 20);
    EXPECT_EQ(moneyLabel(), "Installed");
    EXPECT_EQ(purchased(), std::vector<std::string>{"IndependentFrontSuspension"});
    EXPECT_EQ(storedSuspension().SelectedFrontSuspension, 1);

    // Owned now: coming back to it costs nothing, and the screen opens on it.
    ASSERT_TRUE(tap(std::string(kSwitch) + "Rig/Prev"));
    EXPECT_EQ(storedSuspension().SelectedFrontSuspension, 0);
    ASSERT_TRUE(tap(std::string(kSwitch) + "Rig/Next"));
    EXPECT_EQ(moneyLabel(), "Installed");
    EXPECT_EQ(money(), 95000);
    ASSERT_TRUE(tapAndSettle(std::string(kSwitch) + "Back"));
    ASSERT_TRUE(tapAndSettle(std::string(kDrivetrain) + "SWITCH SUSPENSION"));
    EXPECT_EQ(frontRig(), "IndependentFrontSuspension");
    EXPECT_FALSE(UiDriver::isActive(std::string(kSwitch) + "Rigs/Rig 2/Lock"));
    EXPECT_EQ(storedSuspension().SelectedFrontSuspension, 1);
}

// Tuning a value moves only inside the band the rig's stage opens; a bought stage widens it at once, and the
// tuned value and the stage reach the record.
TEST_F(SuspensionScreensTest, TuningStaysInTheStageBandAndUpgradesWidenIt)
{
    start(12000, 500);
    openDrivetrain();
    ASSERT_TRUE(tapAndSettle(std::string(kDrivetrain) + "TUNE SUSPENSION"));
    ASSERT_EQ(MenuManager::Instance->menuState, MenuState::TuneSuspension);
    EXPECT_EQ(text(std::string(kTune) + "Upgrade/Name"), "Solid axle type");
    EXPECT_FALSE(UiDriver::isActive(std::string(kTune) + "Adjustment"));
    Suspension& rig = *suspension().CurrentFrontSuspension;
    // Every tunable value has a button; values the player may not change have none.
    for (SuspensionValue* value : rig.GetControlValues()) {
        const SuspensionControlLimit* limit =
            SuspensionControlLimits::getLimit(rig.gameObject()->name(), value->ValueName);
        EXPECT_EQ(UiDriver::find(std::string(kTune) + "Values/" + value->ValueName) != nullptr,
                  limit && limit->ModifiableByPlayer)
            << value->ValueName;
    }

    ASSERT_TRUE(tap(std::string(kTune) + "Values/Travel"));
    ASSERT_TRUE(UiDriver::isActive(std::string(kTune) + "Adjustment"));
    EXPECT_EQ(text(std::string(kTune) + "Upgrade/Stage"), "Stage 1");
    EXPECT_EQ(text(std::string(kTune) + "Upgrade/Buy Money"), "        BUY 1000");
    EXPECT_EQ(text(std::string(kTune) + "Upgrade/Buy Gold"), "        BUY 5");
    auto* slider = UiDriver::get<Slider>(std::string(kTune) + "Adjustment/Slider");
    const SuspensionControlLimit& travel = *SuspensionControlLimits::getLimit("SolidAxleFrontSuspension", "Travel");
    EXPECT_EQ(slider->minValue(), travel.fMin);
    EXPECT_EQ(slider->maxValue(), travel.fMax);
    const auto travelOf = [&rig] {
        for (SuspensionValue* v : rig.GetControlValues())
            if (v->ValueName == "Travel")
                return v->FloatValue;
        return -1.0f;
    };
    for (int stage = 0; stage < 4; ++stage) {
        // A fifth of each side of the default per stage.
        const float open = static_cast<float>(stage + 1) / 5.0f;
        slider->setValue(travel.fMax);
        EXPECT_NEAR(travelOf(), travel.fDef + (travel.fMax - travel.fDef) * open, 1e-5f) << stage;
        slider->setValue(travel.fMin);
        EXPECT_NEAR(travelOf(), travel.fDef - (travel.fDef - travel.fMin) * open, 1e-5f) << stage;
        ASSERT_TRUE(tap(std::string(kTune) + "Upgrade/Buy Money"));
        EXPECT_EQ(rig.UpgradeStage, stage + 1);
    }
    EXPECT_EQ(money(), 12000 - 1000 - 2000 - 2000 - 3000);
    slider->setValue(travel.fMax);
    EXPECT_NEAR(travelOf(), travel.fMax, 1e-6f) << "the last stage opens the whole range";
    EXPECT_EQ(text(std::string(kTune) + "Upgrade/Buy Money"), "MAX");
    EXPECT_EQ(text(std::string(kTune) + "Upgrade/Buy Gold"), "MAX");
    EXPECT_EQ(text(std::string(kTune) + "Upgrade/Stage"), "Stage 5");
    EXPECT_FALSE(UiDriver::get<Button>(std::string(kTune) + "Upgrade/Buy Money")->interactable);
    ASSERT_TRUE(tap(std::string(kTune) + "Save"));

    const SuspensionControllerData stored = storedSuspension();
    ASSERT_TRUE(stored.AllSuspensionsDatas);
    const auto& rigs = *stored.AllSuspensionsDatas;
    const auto front = std::find_if(rigs.begin(), rigs.end(),
                                    [&rig](const SuspensionData& d) { return d.SuspensionName == rig.SuspensionName; });
    ASSERT_NE(front, rigs.end());
    EXPECT_EQ(front->UpgradeStage, 4);
    bool found = false;
    for (const SuspensionValue& v : front->AllValues.value_or(std::vector<SuspensionValue>{}))
        if (v.ValueName == "Travel") {
            found = true;
            EXPECT_NEAR(v.FloatValue, travel.fMax, 1e-6f);
        }
    EXPECT_TRUE(found);
}

// The test room takes the vehicle from the bay, runs the bumps under it with its wheels spinning, and hands it
// back still and on the bay when the player leaves.
TEST_F(SuspensionScreensTest, TheTestRoomTakesTheVehicleAndGivesItBackStill)
{
    start(5000, 50);
    openDrivetrain();
    MenuManager& menu = *MenuManager::Instance;
    const Vector3 bay = menu.CurrentVehicle->transform()->position();
    ASSERT_TRUE(tapAndSettle(std::string(kDrivetrain) + "TEST SUSPENSION"));
    ASSERT_EQ(menu.menuState, MenuState::TestSuspension);
    SuspensionTestRoomController& room = *SuspensionTestRoomController::Instance;
    CustomVP::CarController1& car = *menu.CurrentCarController;
    EXPECT_TRUE(room.CarInitialized);
    EXPECT_LT((car.transform()->position() - room.CarPositionPoint->position()).magnitude(), 0.5f);

    ASSERT_TRUE(tap(std::string(kTest) + "Controls/ROCKS"));
    ASSERT_TRUE(tap(std::string(kTest) + "Controls/Start"));
    EXPECT_TRUE(room.TestStarted);
    EXPECT_EQ(room.TerrainPattern, 2);
    EXPECT_GT(car.FakeRPM, 0.0f);
    float low = 1e9f, high = -1e9f;
    for (int frame = 0; frame < 240; ++frame) {
        runner.runFrames(1);
        for (const CustomVP::_Wheel& w : car.wheels) {
            low = std::min(low, w.wc->wheelCollider->compressionDistance());
            high = std::max(high, w.wc->wheelCollider->compressionDistance());
        }
    }
    EXPECT_GT(high - low, 0.05f) << "the wheels rode the rocks";

    ASSERT_TRUE(tapAndSettle(std::string(kTest) + "Back"));
    EXPECT_EQ(menu.menuState, MenuState::Drivetrain);
    EXPECT_FALSE(room.CarInitialized);
    EXPECT_FALSE(room.TestStarted);
    EXPECT_EQ(car.FakeRPM, 0.0f);
    EXPECT_FALSE(car.vehicleIsActive);
    EXPECT_LT((car.transform()->position() - bay).magnitude(), 0.5f);
}

} // namespace
