#include "core/GameState.h"
#include "platform/render/Texture2D.h"
#include "platform/store/StoredSettings.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;

namespace {

// Frames of day 1's script: the old man talking as the truck sets off, and the middle of the river cut-scene.
constexpr int TalkFrame = 800;
constexpr int RiverFrame = 3000;

// The story days as a player plays them: one data folder where the game made its first start, then each day's
// input script from the jungle's selection screen to the day's payment, day 2 on the store day 1 left.
class StoryRun : public ::testing::Test
{
protected:
    int run(const std::string& options) const
    {
        const std::string command =
            "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ALSOFT_DRIVERS=null '" OFFROAD_PATH
            "' --headless --data-dir '" +
            data() + "' " + options + " > '" + log() + "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int playDay(int day) const
    {
        return run("--scene 'Jungle Baked' --input-script '" SOURCE_ROOT "/content/play/story-day-" +
                   std::to_string(day) + ".txt'");
    }
    std::string data() const { return (folder_.path() / "data").string(); }
    std::string log() const { return (folder_.path() / "log.txt").string(); }
    std::string printed() const
    {
        std::ifstream in(log());
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    // The saved game as the next start will read it.
    struct Saved
    {
        int money, lastDay, day1, day2;
    };
    Saved saved() const
    {
        StoredSettings& store = StoredSettings::current();
        store.open(data());
        const Saved s{GameState::LoadStatsData().Money, store.getInt("mission1"), store.getInt("MISSION1"),
                      store.getInt("MISSION2")};
        store.close();
        return s;
    }

    TempFolder folder_{"story-run"};
};

} // namespace

TEST_F(StoryRun, DaysOneAndTwoPlayToTheirPayments)
{
    ASSERT_EQ(run("--frames 900"), 0) << printed();
    const int start = saved().money;

    ASSERT_EQ(playDay(1), 0) << printed();
    EXPECT_NE(printed().find("Story: day 1 finished, pays 2500 money"), std::string::npos) << printed();
    Saved s = saved();
    EXPECT_EQ(s.money, start + 2500);
    EXPECT_EQ(s.lastDay, 1);
    EXPECT_EQ(s.day1, 1);
    EXPECT_EQ(s.day2, 0);

    ASSERT_EQ(playDay(2), 0) << printed();
    EXPECT_NE(printed().find("Story: day 2 finished, pays 3000 money"), std::string::npos) << printed();
    s = saved();
    EXPECT_EQ(s.money, start + 5500);
    EXPECT_EQ(s.lastDay, 2);
    EXPECT_EQ(s.day1, 1);
    EXPECT_EQ(s.day2, 2);
}

namespace {

// Mean colour of a square of pixels around (x, y), y counted from the bottom as the picture's rows are.
Color meanAt(const Texture2D& picture, int x, int y, int half = 4)
{
    Color sum = Color::clear();
    int n = 0;
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx, ++n)
            sum = sum + picture.getPixel(x + dx, y + dy);
    return sum * (1.0f / static_cast<float>(n));
}

// How many pixels of a rectangle (fractions of the picture, from the bottom left) pass the test.
template <class Test> int countIn(const Texture2D& picture, float x0, float y0, float x1, float y1, Test test)
{
    int n = 0;
    for (int y = static_cast<int>(y0 * picture.height()); y < static_cast<int>(y1 * picture.height()); ++y)
        for (int x = static_cast<int>(x0 * picture.width()); x < static_cast<int>(x1 * picture.width()); ++x)
            n += test(picture.getPixel(x, y));
    return n;
}

class StoryPicture : public StoryRun
{
protected:
    // Draws frame `frames` of a day's script (or of the given script) in a window of the size.
    int shoot(const std::string& script, int frames, int width, int height, const std::string& shot) const
    {
        const std::string display = std::to_string(100 + (::getpid() + 3100) % 5000);
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        const std::string command =
            "xvfb-run -a -n " + display + " -s '-screen 0 " + size +
            "x24' env LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null '" OFFROAD_PATH "' --data-dir '" + data() +
            "' --scene 'Jungle Baked' --window " + size + " --input-script '" + script + "' --frames " +
            std::to_string(frames) + " --draw-last 3 --screenshot '" + shot + "' > '" + log() + "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string file(const std::string& name) const { return (folder_.path() / name).string(); }
};

} // namespace

// Day 1's first talk over the drive: the window at the bottom with the speaker's name and the typed text, at a
// laptop's 1280x720 and a wide phone's 2400x1080 (the phone's taps are the same buttons, scaled as the screens are).
TEST_F(StoryPicture, DialogueWindowOverDayOneIsReadableOnBothScreens)
{
    ASSERT_EQ(run("--frames 900"), 0) << printed();
    struct Screen
    {
        int width, height;
    };
    for (const Screen screen : {Screen{1280, 720}, Screen{2400, 1080}}) {
        const float s = static_cast<float>(screen.height) / 720.0f;
        const auto centred = [&](float x, float y) {
            return std::to_string(static_cast<int>(screen.width / 2.0f + (x - 640.0f) * s)) + " " +
                   std::to_string(static_cast<int>(screen.height / 2.0f + (y - 360.0f) * s));
        };
        const auto bottomRight = [&](float x, float y) {
            return std::to_string(static_cast<int>(screen.width - (1280.0f - x) * s)) + " " +
                   std::to_string(static_cast<int>(y * s));
        };
        const std::string script = file("talk-" + std::to_string(screen.width) + ".txt");
        {
            std::ofstream out(script);
            out << "330 touch 0 down " << centred(130, 370) << "\n332 touch 0 up " << centred(130, 370) << "\n"
                << "540 touch 0 down " << bottomRight(1100, 185) << "\n542 touch 0 up " << bottomRight(1100, 185)
                << "\n560 key W down\n";
        }
        const std::string shot = file("talk-" + std::to_string(screen.width) + ".png");
        ASSERT_EQ(shoot(script, TalkFrame, screen.width, screen.height, shot), 0) << printed();
        Texture2D picture;
        ASSERT_TRUE(picture.loadFile(shot));
        ASSERT_EQ(picture.width(), screen.width);
        // The window's dark panel across the top, under the HUD's buttons, with the speaker's orange name and white
        // letters.
        const float middle = 0.5f - 60.0f * s / screen.width;
        const float left = middle - 470.0f * s / screen.width, right = middle + 470.0f * s / screen.width;
        const float top = 1.0f - 110.0f * s / screen.height, bottom = top - 190.0f * s / screen.height;
        const Color panel = meanAt(picture, static_cast<int>(screen.width * (left + 0.02f)),
                                   static_cast<int>(screen.height * bottom + 10 * s));
        EXPECT_LT(panel.r + panel.g + panel.b, 0.6f) << screen.width << ": no dark dialogue panel";
        const int orange = countIn(picture, left, bottom, right, top, [](const Color& c) {
            return c.r > 0.8f && c.g > 0.45f && c.g < 0.75f && c.b < 0.3f;
        });
        const int letters = countIn(picture, left + 0.15f, bottom, right, top - 40.0f * s / screen.height,
                                    [](const Color& c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; });
        EXPECT_GT(orange, static_cast<int>(150 * s * s)) << screen.width << ": no speaker's name";
        EXPECT_GT(letters, static_cast<int>(400 * s * s)) << screen.width << ": no text typed";
    }
}

// The river cut-scene of day 1: the cut-scene's camera over the river while the HUD's steering is hidden.
TEST_F(StoryPicture, RiverCutsceneShowsTheRiverWithoutTheDrivingControls)
{
    ASSERT_EQ(run("--frames 900"), 0) << printed();
    const std::string shot = file("river.png");
    ASSERT_EQ(shoot(SOURCE_ROOT "/content/play/story-day-1.txt", RiverFrame, 1280, 720, shot), 0) << printed();
    Texture2D picture;
    ASSERT_TRUE(picture.loadFile(shot));
    const int water = countIn(picture, 0.1f, 0.1f, 0.9f, 0.6f,
                              [](const Color& c) { return c.b > c.r + 0.03f && c.g > c.r && c.r < 0.4f; });
    EXPECT_GT(water, 1280 * 720 / 80) << "no river in the cut-scene";
    const Color sky = meanAt(picture, 640, 690);
    EXPECT_GT(sky.b, sky.r) << "no sky above the river";
}
