#include "core/GameState.h"
#include "garage/DailyReward.h"
#include "garage/LoadMainScene.h"
#include "garage/MenuManager.h"
#include "platform/core/Device.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/PictureHarness.h"
#include "vehicle/catalogue/VehicleDataManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr const char* kPad = "Menu Canvas/Private Game/Body/";

// Where to look, by widget and sideways from its centre: the code field beside and on its figures, a digit key
// and the two actions, each beside its label.
struct Look
{
    const char* widget;
    float dx;
};
const std::vector<Look> kLooks = {
    {"Code", -150.0f}, {"Code", 0.0f}, {"4", -45.0f}, {"JOIN", -150.0f}, {"HOST", -150.0f}};

} // namespace

// Run by the test below in its own process under a virtual display: the menu's private-game screen with two digits
// typed; writes the picture and the centres of the widgets to look at.
TEST(MenuLobbyPictureDraw, PrivateGamePad)
{
    if (!pictureCase())
        GTEST_SKIP() << "drawn by MenuLobbyPicture.ThePrivateGamePadShowsTheCodeAndItsActions";
    PictureStage stage("menu-lobby-data");
    ASSERT_TRUE(stage.ready());
    Device::setScreenSize(1280, 720);
    InputSystem input;
    input.attach();
    UiSystem ui;
    ui.attach();
    LoadMainScene::GrantFirstRun("Truck");
    // The calendar has shown today already, so its window does not cover the screen.
    StoredSettings::current().setString(DailyReward::dailyLoginSavedDate,
                                        DailyReward::formatDate(std::chrono::system_clock::now()));
    StoredSettings::current().setString(DailyReward::recievedDailyReward, "true");
    ASSERT_TRUE(SceneManager::load("Menu"));
    HeadlessRunner runner(1.0f / 60.0f);
    ASSERT_TRUE(runner.runUntil([] { return MenuManager::Instance && MenuManager::Instance->CurrentVehicle; }, 600));
    MenuManager& menu = *MenuManager::Instance;
    menu.PrivateRace();
    menu.AddPasswordNumber(4);
    menu.AddPasswordNumber(2);
    runner.runFrames(40);
    ASSERT_TRUE(stage.shoot(5));
    std::ofstream spots = stage.spots();
    for (const Look& look : kLooks) {
        Vector2 at;
        ASSERT_TRUE(UiDriver::centerOf(std::string(kPad) + look.widget, at)) << look.widget;
        spots << static_cast<int>(at.x + look.dx) << " " << static_cast<int>(at.y) << "\n";
    }
}

// The private-game screen as a player sees it: the typed code in light figures on its dark field, the digit keys
// and the orange join and host buttons.
TEST(MenuLobbyPicture, ThePrivateGamePadShowsTheCodeAndItsActions)
{
    const PictureRun run("menu-lobby");
    ASSERT_TRUE(run.draw("MenuLobbyPictureDraw.PrivateGamePad", "pad"));
    const Texture2D shot = run.picture("pad");
    std::ifstream spots = run.spots("pad");
    std::vector<PictureSpot> at;
    int x = 0, y = 0;
    while (spots >> x >> y)
        at.push_back({x, y});
    ASSERT_EQ(at.size(), kLooks.size());
    const auto brightness = [](const Color& c) { return (c.r + c.g + c.b) / 3.0f; };
    const auto orange = [](const Color& c) { return c.r > 0.6f && c.g > 0.25f && c.g < 0.6f && c.b < 0.3f; };
    // The code field is dark, and light figures stand across its middle.
    EXPECT_LT(brightness(averageAround(shot, at[0].x, at[0].y, 3)), 0.2f) << "the code field is not dark";
    float brightest = 0.0f;
    for (int dx = -60; dx <= 60; ++dx)
        brightest = std::max(brightest, brightness(shot.getPixel(at[1].x + dx, at[1].y)));
    EXPECT_GT(brightest, 0.7f) << "no figures on the code field";
    const Color key = averageAround(shot, at[2].x, at[2].y, 3);
    EXPECT_FALSE(orange(key)) << "digit key: " << key.r << "," << key.g << "," << key.b;
    for (size_t i : {3u, 4u}) {
        const Color c = averageAround(shot, at[i].x, at[i].y, 3);
        EXPECT_TRUE(orange(c)) << kLooks[i].widget << ": " << c.r << "," << c.g << "," << c.b;
    }
}
