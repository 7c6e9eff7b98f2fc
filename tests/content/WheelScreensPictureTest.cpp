#include "content/WheelScreens.h"
#include "core/GameState.h"
#include "garage/DailyReward.h"
#include "garage/LoadMainScene.h"
#include "garage/MenuManager.h"
#include "garage/WheelAndGearTuning.h"
#include "garage/WheelsCustomization.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/PictureHarness.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using namespace engine;

namespace {

// Where a widget's centre is in the picture: screen points count y from the bottom, as the pixels do.
PictureSpot centre(const std::string& path)
{
    Vector2 at;
    if (!UiDriver::centerOf(path, at))
        return {-1, -1};
    return {static_cast<int>(at.x), static_cast<int>(at.y)};
}

} // namespace

// Run by the tests below in a process of their own under a virtual display; the case names the screen drawn over
// the garage with the starter truck: rims (a new rim previewed, so the buy bar shows), wraps (a red layer baked and
// a second being placed) and gearing (the 1st gear on its slider).
TEST(WheelScreensPictureDraw, OneScreen)
{
    const char* name = pictureCase();
    if (!name)
        GTEST_SKIP() << "drawn by the WheelScreensPicture tests";
    const std::string screen = name;
    PictureStage stage("wheel-screens-data");
    ASSERT_TRUE(stage.ready());
    UiSystem ui;
    ui.attach();
    // The calendar's popup has shown today already, so nothing covers the screen.
    StoredSettings::current().setString(DailyReward::dailyLoginSavedDate,
                                        DailyReward::formatDate(std::chrono::system_clock::now()));
    StoredSettings::current().setString(DailyReward::recievedDailyReward, "true");
    LoadMainScene::GrantFirstRun("Truck");
    StatsData stats = GameState::LoadStatsData();
    stats.Money = 50000;
    stats.Gold = 100;
    GameState::SaveStatsData(stats);
    ASSERT_TRUE(SceneManager::load("Menu"));
    ASSERT_TRUE(stage.shoot(40));
    MenuManager* menu = MenuManager::Instance.get();
    ASSERT_TRUE(menu && WheelsCustomization::Instance && WheelAndGearTuning::Instance);
    WheelsCustomization& custom = *WheelsCustomization::Instance;
    std::string spotsOf;
    if (screen == "rims") {
        custom.Customize_Rims(true);
        ASSERT_TRUE(stage.shoot(5));
        custom.ChangeRim(3);
        spotsOf = std::string(WheelScreens::Rims) + "/Buy Money";
    } else if (screen == "wraps") {
        custom.Customize_Wraps(true);
        ASSERT_TRUE(stage.shoot(5));
        if (custom.WrapColorPicker)
            custom.WrapColorPicker->setCurrentColor(Color(0.9f, 0.1f, 0.1f, 1.0f));
        custom.LoadWrap(3);
        ASSERT_TRUE(custom.ApplyWrap());
        custom.LoadWrap(5);
        spotsOf = std::string(WheelScreens::Wraps) + "/Apply";
    } else {
        WheelAndGearTuning::Instance->Drivetrain_TuneGearing();
        ASSERT_TRUE(stage.shoot(25));
        WheelAndGearTuning::Instance->SelectGear(0);
        spotsOf = std::string(WheelScreens::TuneGearing) + "/Upgrade/Buy Gold";
    }
    ASSERT_TRUE(stage.shoot(40));
    const PictureSpot button = centre(spotsOf);
    stage.spots() << button.x << " " << button.y << "\n";
}

class WheelScreensPicture : public ::testing::TestWithParam<const char*>
{
};

// Each screen shows over the garage with its main button in the game's colour where the layout puts it, and the
// vehicle still in view in the middle.
TEST_P(WheelScreensPicture, ScreenOverTheGarage)
{
    const std::string name = GetParam();
    PictureRun run("wheel-screens-picture");
    ASSERT_TRUE(run.draw("WheelScreensPictureDraw.OneScreen", name));
    const Texture2D shot = run.picture(name);
    ASSERT_EQ(shot.width(), 1280);
    PictureSpot button;
    run.spots(name) >> button.x >> button.y;
    ASSERT_GE(button.x, 0) << name;
    // Left of the label, on the button's own colour.
    const Color at = averageAround(shot, button.x - 120, button.y, 4);
    if (name == "rims")
        EXPECT_GT(at.g, at.r + 0.25f) << "no green money button " << at.r << " " << at.g << " " << at.b;
    else
        EXPECT_GT(at.r, at.b + 0.4f) << "no orange or sand button " << at.r << " " << at.g << " " << at.b;
    // The garage's grey background differs from the truck in the middle of the picture.
    const Color middle = averageAround(shot, 640, 330, 20);
    const Color wall = averageAround(shot, 640, 690, 4);
    EXPECT_GT(colourDifference(middle, wall), 0.08f) << name << ": nothing in the middle of the garage";
}

INSTANTIATE_TEST_SUITE_P(Screens, WheelScreensPicture, ::testing::Values("rims", "wraps", "gearing"));
