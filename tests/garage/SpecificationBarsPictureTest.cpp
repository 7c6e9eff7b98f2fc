#include "garage/DailyReward.h"
#include "garage/LoadMainScene.h"
#include "garage/MenuManager.h"
#include "platform/core/Device.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/PictureHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>

using namespace engine;

namespace {

// The bar's track from its left end to its right end, a little above the bottom edge.
void writeBar(std::ofstream& spots, const Ref<Image>& bar)
{
    const auto corners = bar->gameObject()->getComponent<RectTransform>()->worldCorners();
    spots << static_cast<int>(corners[0].x) << " " << static_cast<int>(corners[2].x) << " "
          << static_cast<int>((corners[0].y + corners[2].y) / 2) << "\n";
}

} // namespace

// Run by the test below in its own process under a virtual display: the dealership showing a rock crawler, with the
// track of its speed bar and its torque bar to look along.
TEST(SpecificationBarsPictureDraw, Crawler)
{
    if (!pictureCase())
        GTEST_SKIP() << "drawn by SpecificationBarsPicture.EachBarFillsAsFarAsTheVehicleRates";
    PictureStage stage("specification-bars-data");
    ASSERT_TRUE(stage.ready());
    Device::setScreenSize(1280, 720);
    InputSystem input;
    input.attach();
    UiSystem ui;
    ui.attach();
    LoadMainScene::GrantFirstRun("Truck");
    StoredSettings::current().setString(DailyReward::dailyLoginSavedDate,
                                        DailyReward::formatDate(std::chrono::system_clock::now()));
    StoredSettings::current().setString(DailyReward::recievedDailyReward, "true");
    StoredSettings::current().setInt(MenuManager::kFirstMessageKey, 1);
    ASSERT_TRUE(SceneManager::load("Menu"));
    HeadlessRunner runner(1.0f / 60.0f);
    ASSERT_TRUE(runner.runUntil([] { return MenuManager::Instance && MenuManager::Instance->CurrentVehicle; }, 600));
    MenuManager& menu = *MenuManager::Instance;
    menu.SelectCrawlers();
    menu.LoadVehicleSelector(true);
    runner.runFrames(60);
    ASSERT_TRUE(stage.shoot(5));
    std::ofstream spots = stage.spots();
    writeBar(spots, menu.speed);
    writeBar(spots, menu.torque);
}

// The crawler is slow and strong: its speed bar is filled about a third of the way in the bar's orange, its torque
// bar almost to the end; past the fill the track shows dark.
TEST(SpecificationBarsPicture, EachBarFillsAsFarAsTheVehicleRates)
{
    const PictureRun run("specification-bars");
    ASSERT_TRUE(run.draw("SpecificationBarsPictureDraw.Crawler", "crawler"));
    const Texture2D shot = run.picture("crawler");
    std::ifstream spots = run.spots("crawler");
    const auto orange = [](const Color& c) { return c.r > 0.7f && c.g > 0.3f && c.g < 0.6f && c.b < 0.25f; };
    struct Bar
    {
        const char* name;
        float rating;
    };
    for (const Bar bar : {Bar{"speed", 0.35f}, Bar{"torque", 0.95f}}) {
        SCOPED_TRACE(bar.name);
        int left = 0, right = 0, y = 0;
        spots >> left >> right >> y;
        ASSERT_GT(right, left);
        int filled = 0;
        for (int x = left; x < right; ++x)
            filled += orange(shot.getPixel(x, y));
        const float shownFill = static_cast<float>(filled) / static_cast<float>(right - left);
        EXPECT_NEAR(shownFill, bar.rating, 0.06f);
        const Color pastTheFill = averageAround(shot, right - 3, y, 2);
        if (bar.rating < 0.9f)
            EXPECT_LT(pastTheFill.r + pastTheFill.g + pastTheFill.b, 0.9f) << "the empty track is dark";
    }
}
