#include "tests/garage/MenuSession.h"

#include "content/WheelScreens.h"
#include "garage/WheelAndGearTuning.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/suspension/AdjustmentSlider.h"
#include "vehicle/suspension/Suspension.h"
#include "vehicle/suspension/SuspensionController.h"

using namespace engine;

namespace {

const std::string kWheels = std::string(WheelScreens::TuneWheels) + "/";
const std::string kGears = std::string(WheelScreens::TuneGearing) + "/";

} // namespace

// The band a stage opens: a fifth of each side of the default per stage, the whole range at the last stage.
TEST(TuningBand, OpensAFifthOfEachSidePerStage)
{
    const struct
    {
        float min, max, def;
        int stage;
        float low, high;
    } cases[] = {
        {0.0f, 2.0f, 1.0f, 0, 0.8f, 1.2f},  {0.0f, 2.0f, 1.0f, 2, 0.4f, 1.6f}, {0.0f, 2.0f, 1.0f, 4, 0.0f, 2.0f},
        {0.1f, 4.0f, 3.0f, 0, 2.42f, 3.2f}, {0.1f, 4.0f, 3.0f, 4, 0.1f, 4.0f}, // the 1st gear
        {0.5f, 1.0f, 1.0f, 1, 0.8f, 1.0f},                                     // a default at the top
        {0.0f, 2.0f, 1.0f, 9, 0.0f, 2.0f},                                     // a stage past the last
    };
    for (const auto& c : cases) {
        const WheelAndGearTuning::Band band = WheelAndGearTuning::BandFor(c.min, c.max, c.def, c.stage);
        EXPECT_NEAR(band.low, c.low, 1e-5f) << c.def << " at stage " << c.stage;
        EXPECT_NEAR(band.high, c.high, 1e-5f) << c.def << " at stage " << c.stage;
        EXPECT_EQ(band.min, c.min);
        EXPECT_EQ(band.max, c.max);
    }
}

TEST(GearNames, LowRangeAndFiveGears)
{
    const std::pair<int, const char*> names[] = {{-1, "Low gear"}, {0, "1st gear"}, {1, "2nd gear"}, {2, "3rd gear"},
                                                 {3, "4th gear"},  {4, "5th gear"}, {5, ""},         {-2, ""}};
    for (const auto& [gear, name] : names)
        EXPECT_EQ(WheelAndGearTuning::GetGearName(gear), name) << gear;
}

// The wheel screen: a value moves only inside its stage's band, each stage is bought for money or gold and widens
// it at once, and the last stage reads MAX.
TEST_F(MenuSession, WheelStagesWidenTheBandAndStopAtTheLast)
{
    MenuManager* menu = boot(20000, 500);
    WheelAndGearTuning& screen = *WheelAndGearTuning::Instance;
    screen.Drivetrain_TuneWheels();
    settle();
    ASSERT_EQ(menu->menuState, MenuState::TuneWheels);
    SuspensionController& wheels = *menu->CurrentSuspensionController;
    EXPECT_EQ(UiDriver::text(kWheels + "Axle/Side"), "Front wheels");
    EXPECT_TRUE(UiDriver::isActive(kWheels + "RIM SIZE"));
    EXPECT_FALSE(UiDriver::isActive(kWheels + "Wheel Slider"));

    ASSERT_TRUE(driver.tap(kWheels + "RIM SIZE"));
    ASSERT_TRUE(UiDriver::isActive(kWheels + "Wheel Slider"));
    AdjustmentSlider& slider = *UiDriver::get<AdjustmentSlider>(kWheels + "Wheel Slider");
    // The truck's rim size runs 0.5..1.5 around 1.
    EXPECT_FLOAT_EQ(slider.slider->minValue(), 0.5f);
    EXPECT_FLOAT_EQ(slider.slider->maxValue(), 1.5f);
    EXPECT_NEAR(slider.maxClamp, 1.1f, 1e-5f);
    slider.slider->setValue(1.45f);
    EXPECT_NEAR(wheels.FrontWheelsControls.RimSize.FloatValue, 1.1f, 1e-5f) << "held inside the stage's band";
    EXPECT_EQ(UiDriver::text(kWheels + "Upgrade/Stage"), "Stage 1");
    EXPECT_EQ(UiDriver::text(kWheels + "Upgrade/Buy Money"), "        BUY 1000");
    EXPECT_EQ(UiDriver::text(kWheels + "Upgrade/Buy Gold"), "        BUY 5");

    ASSERT_TRUE(driver.tap(kWheels + "Upgrade/Buy Money"));
    EXPECT_EQ(money(), 19000);
    EXPECT_EQ(wheels.FrontWheelsControls.Stage, 1);
    EXPECT_NEAR(slider.maxClamp, 1.2f, 1e-5f) << "the band widens at once";
    EXPECT_EQ(storedSuspension().FrontWheelsControls->Stage, 1);
    EXPECT_NEAR(storedSuspension().FrontWheelsControls->RimSize.FloatValue, 1.1f, 1e-5f);
    EXPECT_EQ(storedSuspension().RearWheelsControls->Stage, 0) << "stages are per axle";

    ASSERT_TRUE(driver.tap(kWheels + "Upgrade/Buy Gold"));
    EXPECT_EQ(gold(), 500 - 10) << "2000 money is 10 gold";
    EXPECT_EQ(wheels.FrontWheelsControls.Stage, 2);

    // Too little money for stage 4: refused, nothing changes.
    StatsData stats = GameState::LoadStatsData();
    stats.Money = 2999;
    GameState::SaveStatsData(stats);
    EXPECT_FALSE(screen.UpgradeSelectedWheels(Currency::Money));
    EXPECT_EQ(wheels.FrontWheelsControls.Stage, 2);
    EXPECT_EQ(money(), 2999);

    ASSERT_TRUE(screen.UpgradeSelectedWheels(Currency::Gold));
    ASSERT_TRUE(screen.UpgradeSelectedWheels(Currency::Gold));
    EXPECT_EQ(wheels.FrontWheelsControls.Stage, 4);
    EXPECT_EQ(gold(), 490 - 15 - 20);
    EXPECT_NEAR(slider.minClamp, 0.5f, 1e-5f);
    EXPECT_NEAR(slider.maxClamp, 1.5f, 1e-5f);
    EXPECT_EQ(UiDriver::text(kWheels + "Upgrade/Stage"), "Stage 5");
    EXPECT_EQ(UiDriver::text(kWheels + "Upgrade/Buy Money"), "MAX");
    EXPECT_EQ(UiDriver::text(kWheels + "Upgrade/Buy Gold"), "--");
    EXPECT_FALSE(UiDriver::get<Button>(kWheels + "Upgrade/Buy Money")->interactable);
    EXPECT_FALSE(UiDriver::get<Button>(kWheels + "Upgrade/Buy Gold")->interactable);
    EXPECT_FALSE(screen.UpgradeSelectedWheels(Currency::Gold));
    EXPECT_EQ(gold(), 455);

    // The rear axle starts from its own stage.
    ASSERT_TRUE(driver.tap(kWheels + "Axle/Rear"));
    EXPECT_EQ(UiDriver::text(kWheels + "Axle/Side"), "Rear wheels");
    EXPECT_FALSE(UiDriver::isActive(kWheels + "Wheel Slider"));
    EXPECT_EQ(UiDriver::text(kWheels + "Upgrade/Stage"), "Stage 1");

    // A rear rig without wheels of its own offers no wheel values and no stage.
    wheels.CurrentRearSuspension->DontLoadWheels = true;
    ASSERT_TRUE(driver.tap(kWheels + "Axle/Front"));
    ASSERT_TRUE(driver.tap(kWheels + "Axle/Rear"));
    EXPECT_FALSE(UiDriver::isActive(kWheels + "RIM SIZE"));
    EXPECT_FALSE(UiDriver::isActive(kWheels + "TYRE SIZE"));
    EXPECT_FALSE(UiDriver::isActive(kWheels + "TYRE WIDTH"));
    EXPECT_FALSE(UiDriver::get<Button>(kWheels + "Upgrade/Buy Money")->interactable);
    EXPECT_FALSE(screen.UpgradeSelectedWheels(Currency::Gold));
    EXPECT_EQ(gold(), 455);
}

// The gearing screen: five gears and the low range, each banded by the gearing stage, the defaults restored, stages
// sold for gold only, and the tuned ratios kept when saved.
TEST_F(MenuSession, GearRatiosAreBandedResetAndSavedWithTheirStage)
{
    MenuManager* menu = boot(0, 120);
    WheelAndGearTuning& screen = *WheelAndGearTuning::Instance;
    screen.Drivetrain_TuneGearing();
    settle();
    ASSERT_EQ(menu->menuState, MenuState::TuneGearing);
    CustomVP::CarController1& car = *menu->CurrentCarController;
    ASSERT_EQ(screen.LoadedAdjustmentButtons.size(), 6u);
    EXPECT_EQ(UiDriver::text(kGears + "Upgrade/Stage"), "Stage 1");
    EXPECT_EQ(UiDriver::text(kGears + "Upgrade/Buy Gold"), "25") << "a 5000 stage is 25 gold";
    const char* names[] = {"1st gear", "2nd gear", "3rd gear", "4th gear", "5th gear", "Low gear"};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(screen.LoadedAdjustmentButtons[i]->gameObject()->getComponentInChildren<Text>()->text, names[i]);

    // A template asking for more gears than the gearbox holds gets the five it has; fewer are listed as asked, and
    // the list is built anew each time.
    const auto labelOf = [&](size_t i) {
        return screen.LoadedAdjustmentButtons[i]->gameObject()->getComponentInChildren<Text>()->text;
    };
    car.MaxGear = 7;
    screen.BuildGearingList();
    EXPECT_EQ(screen.LoadedAdjustmentButtons.size(), 6u);
    car.MaxGear = 3;
    screen.BuildGearingList();
    ASSERT_EQ(screen.LoadedAdjustmentButtons.size(), 4u);
    EXPECT_EQ(labelOf(3), "Low gear");
    EXPECT_EQ(UiDriver::find(kGears + "Gears")->transform()->childCount(), 4u);
    car.MaxGear = 5;
    screen.BuildGearingList();

    // The 1st gear: 0.1..4 with the band 2.42..3.2 around 3 at stage 0.
    screen.LoadedAdjustmentButtons[0]->onClick.invoke();
    AdjustmentSlider& slider = *UiDriver::get<AdjustmentSlider>(kGears + "Gear Slider");
    EXPECT_TRUE(slider.gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(slider.slider->minValue(), 0.1f);
    EXPECT_FLOAT_EQ(slider.slider->maxValue(), 4.0f);
    EXPECT_NEAR(slider.minClamp, 2.42f, 1e-5f);
    EXPECT_NEAR(slider.maxClamp, 3.2f, 1e-5f);
    slider.slider->setValue(3.1f);
    EXPECT_NEAR(car.GearRatios[0], 3.1f, 1e-5f);
    slider.slider->setValue(0.5f);
    EXPECT_NEAR(car.GearRatios[0], 2.42f, 1e-5f);

    // The low range edits its own ratio.
    screen.LoadedAdjustmentButtons[5]->onClick.invoke();
    EXPECT_EQ(screen.SelectedGear, -1);
    EXPECT_EQ(slider.ValueName, "Low gear");
    slider.slider->setValue(2.3f);
    EXPECT_NEAR(car.LowGearRatio, 2.3f, 1e-5f);
    EXPECT_NEAR(car.GearRatios[0], 2.42f, 1e-5f);

    // Stages for gold: the band widens at once; with 19 gold the next is refused.
    ASSERT_TRUE(driver.tap(kGears + "Upgrade/Buy Gold"));
    EXPECT_EQ(gold(), 95);
    EXPECT_EQ(car.GearingStage, 1);
    EXPECT_EQ(storedCar().GearingStage, 1);
    EXPECT_NEAR(storedCar().LowGearRatio, 2.3f, 1e-5f);
    EXPECT_NEAR(slider.maxClamp, 2.0f + 2.0f * 2 / 5, 1e-5f);
    for (int stage = 2; stage <= 4; ++stage)
        ASSERT_TRUE(screen.UpgradeGearingStage()) << stage;
    EXPECT_EQ(gold(), 20);
    EXPECT_EQ(UiDriver::text(kGears + "Upgrade/Buy Gold"), "--");
    EXPECT_EQ(UiDriver::text(kGears + "Upgrade/Stage"), "Stage 5");
    EXPECT_FALSE(UiDriver::get<Button>(kGears + "Upgrade/Buy Gold")->interactable);
    EXPECT_FALSE(screen.UpgradeGearingStage());
    EXPECT_EQ(gold(), 20);

    // Defaults, then a tuned 2nd gear saved and read back by a fresh menu.
    ASSERT_TRUE(driver.tap(kGears + "Defaults"));
    const std::vector<float> defaults = {3.0f, 1.4f, 0.9f, 0.7f, 0.55f};
    EXPECT_EQ(car.GearRatios, defaults);
    EXPECT_EQ(car.LowGearRatio, 2.0f);
    EXPECT_FLOAT_EQ(slider.slider->value(), 2.0f) << "the slider shows the selected gear's default";
    screen.LoadedAdjustmentButtons[1]->onClick.invoke();
    slider.slider->setValue(0.6f);
    EXPECT_NEAR(car.GearRatios[1], 0.6f, 1e-5f) << "the whole range at the last stage";
    ASSERT_TRUE(driver.tap(kGears + "Save"));
    menu = openMenu();
    ASSERT_TRUE(menu && menu->CurrentCarController);
    EXPECT_EQ(menu->CurrentCarController->GearingStage, 4);
    EXPECT_NEAR(menu->CurrentCarController->GearRatios[1], 0.6f, 1e-5f);
    EXPECT_EQ(menu->CurrentCarController->LowGearRatio, 2.0f);
}
