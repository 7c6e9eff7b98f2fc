#include "garage/DailyReward.h"
#include "garage/MenuManager.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/UiDriver.h"
#include "tests/support/MenuPictureStage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using namespace engine;

namespace {

constexpr const char* kPopup = "Menu Canvas/Daily Reward Popup/Body/";

} // namespace

// Run by the test below in its own process under a virtual display: the second day's popup, with the day's picture,
// the first two tiles ticked and the third locked to look at.
TEST(DailyRewardPictureDraw, SecondDay)
{
    if (!pictureCase())
        GTEST_SKIP() << "drawn by DailyRewardPicture.TheSecondDayShowsItsPictureAndTicks";
    MenuPictureStage menu("daily-reward-data", MenuPictureStage::Calendar::AsStored);
    PictureStage& stage = menu.stage;
    ASSERT_TRUE(stage.ready());
    // Day 1 was collected yesterday.
    auto& plain = StoredSettings::current();
    plain.setString(DailyReward::dailyLoginSavedDate,
                    DailyReward::formatDate(std::chrono::system_clock::now() - std::chrono::hours(24)));
    plain.setInt(DailyReward::dailyLoginDayNumber, 1);
    plain.setString(DailyReward::recievedDailyReward, "true");
    ASSERT_TRUE(menu.openMenu());
    HeadlessRunner& runner = menu.runner;
    runner.runFrames(40);
    ASSERT_TRUE(stage.shoot(5));
    std::ofstream spots = stage.spots();
    for (const std::string place : {"Reward Picture", "Day 1", "Day 2", "Day 3"}) {
        Vector2 at;
        ASSERT_TRUE(UiDriver::centerOf(kPopup + place, at)) << place;
        spots << static_cast<int>(at.x) << " " << static_cast<int>(at.y) << "\n";
    }
}

// The popup of the second day shows a banknote (green) as the day's picture, the two days collected ticked in green
// and the days ahead darkened under their lock.
TEST(DailyRewardPicture, TheSecondDayShowsItsPictureAndTicks)
{
    const PictureRun run("daily-reward");
    ASSERT_TRUE(run.draw("DailyRewardPictureDraw.SecondDay", "popup"));
    const Texture2D shot = run.picture("popup");
    std::ifstream spots = run.spots("popup");
    Color seen[4];
    for (Color& c : seen) {
        int x = 0, y = 0;
        spots >> x >> y;
        c = averageAround(shot, x, y, 10);
    }
    const auto green = [](const Color& c) { return c.g > c.r + 0.1f && c.g > c.b + 0.1f; };
    EXPECT_TRUE(green(seen[0])) << "the day's banknote: " << seen[0].r << "," << seen[0].g << "," << seen[0].b;
    EXPECT_TRUE(green(seen[1])) << "day 1 ticked";
    EXPECT_TRUE(green(seen[2])) << "day 2 ticked";
    EXPECT_FALSE(green(seen[3])) << "day 3 still ahead";
    EXPECT_LT(seen[3].g, seen[2].g - 0.1f) << "day 3 darker under its lock";
}
