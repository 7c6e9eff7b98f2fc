#include "core/GameState.h"
#include "platform/render/Texture2D.h"
#include "platform/store/StoredSettings.h"
#include "tests/support/HeadlessPlay.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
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
// Day 1's thanks by the river, half way through the owners' talk.
constexpr int ThanksFrame = 3450;

// The story days as a player plays them: one data folder where the game made its first start, then each day's
// input script from the jungle's selection screen to the day's payment, day 2 on the store day 1 left.
class StoryRun : public ::testing::Test
{
protected:
    int run(const std::string& options) const
    {
        int code = -1;
        playHeadless(folder_.path(), options, code);
        return code;
    }
    static std::string script(int day) { return playScript("story-day-" + std::to_string(day) + ".txt"); }
    int playDay(int day) const { return run("--scene 'Jungle Baked' --input-script '" + script(day) + "'"); }
    std::string data() const { return (folder_.path() / "data").string(); }
    std::string log() const { return (folder_.path() / "printed.txt").string(); }
    std::string printed() const { return contents(log()); }
    // The game's own log in the data folder, with the detail the console leaves out.
    std::string gameLog() const { return contents(data() + "/game.log"); }
    static std::string contents(const std::string& path)
    {
        std::ifstream in(path);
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
    EXPECT_NE(gameLog().find("Story: winch lesson: the winch is fastened"), std::string::npos)
        << "the winch lesson never saw ATTACH";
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

// Counts the lines of the run's output that hold the text.
int countOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The river days on from the store days 1 and 2 left: each is first started and restarted in its middle through the
// pause menu's RESTART DAY, which takes it back to its start without paying, then played to its payment.
class RiverStoryRun : public StoryRun
{
protected:
    // The day's own script up to the frame, then the pause menu's RESTART DAY and the restarted day's first part.
    int restartMidDay(int day, int frame) const
    {
        const std::string path = (folder_.path() / ("restart-" + std::to_string(day) + ".txt")).string();
        {
            std::ifstream in(script(day));
            std::ofstream out(path);
            for (std::string line; std::getline(in, line);)
                if (!line.empty() && line[0] != '#' && std::stoi(line) < frame)
                    out << line << "\n";
            out << frame << " key W up\n"
                << frame + 2 << " touch 0 down 1218 662\n"
                << frame + 4 << " touch 0 up 1218 662\n"
                << frame + 20 << " touch 0 down 640 317\n"
                << frame + 22 << " touch 0 up 640 317\n"
                << frame + 2200 << " quit\n";
        }
        return run("--scene 'Jungle Baked' --input-script '" + path + "'");
    }
    struct Keys
    {
        int money, lastDay, day;
    };
    Keys keys(int day) const
    {
        StoredSettings& store = StoredSettings::current();
        store.open(data());
        const Keys k{GameState::LoadStatsData().Money, store.getInt("mission1"),
                     store.getInt("MISSION" + std::to_string(day))};
        store.close();
        return k;
    }
    // Plays the day to its payment: the day's word on the console, its pay and its keys in the store.
    void playToPayment(int day, int reward, int lastDay) const
    {
        const Keys before = keys(day);
        ASSERT_EQ(playDay(day), 0) << printed();
        EXPECT_NE(printed().find("Story: day " + std::to_string(day) + " finished, pays " + std::to_string(reward) +
                                 " money"),
                  std::string::npos)
            << printed();
        const Keys after = keys(day);
        EXPECT_EQ(after.money, before.money + reward);
        EXPECT_EQ(after.lastDay, lastDay);
        EXPECT_EQ(after.day, day);
    }
    // The garage tutorial day 3 armed, played from the game's start: its engine upgrade opens day 4.
    void playGarageTutorial() const
    {
        const int money = keys(4).money;
        ASSERT_EQ(run("--input-script '" + playScript("garage-tutorial.txt") + "'"), 0) << printed();
        EXPECT_NE(printed().find("StartTutorial2"), std::string::npos) << printed();
        StoredSettings& store = StoredSettings::current();
        store.open(data());
        EXPECT_EQ(store.getInt("TutorialComplete"), 1);
        store.close();
        EXPECT_EQ(keys(4).money, money - 1000) << "the engine block's next stage";
    }
};

} // namespace

TEST_F(RiverStoryRun, DaysThreeToFiveRestartMidwayWithoutPayAndPlayToTheirPayments)
{
    ASSERT_EQ(run("--frames 900"), 0) << printed();
    ASSERT_EQ(playDay(1), 0) << printed();
    ASSERT_EQ(playDay(2), 0) << printed();

    struct Day
    {
        int day, reward, restartAt;
    };
    // Day 3 on its way home, day 4 with the passenger aboard, day 5 with the animal truck in tow.
    for (const Day d : {Day{3, 3500, 1500}, Day{4, 4000, 2500}, Day{5, 4500, 2000}}) {
        SCOPED_TRACE("day " + std::to_string(d.day));
        if (d.day == 4)
            playGarageTutorial();
        const Keys before = keys(d.day);
        ASSERT_EQ(restartMidDay(d.day, d.restartAt), 0) << printed();
        const std::string starts = "Story: day " + std::to_string(d.day) + " starts";
        EXPECT_EQ(countOf(printed(), starts), 2) << printed();
        EXPECT_EQ(printed().find("finished"), std::string::npos) << printed();
        if (d.day == 4) {
            EXPECT_EQ(countOf(printed(), "Story: the passenger is aboard"), 2) << "she walks up again" << printed();
        }
        const Keys restarted = keys(d.day);
        EXPECT_EQ(restarted.money, before.money);
        EXPECT_EQ(restarted.lastDay, before.lastDay);
        EXPECT_EQ(restarted.day, 0);

        ASSERT_NO_FATAL_FAILURE(playToPayment(d.day, d.reward, d.day));
    }
}

// The desert days on the store every earlier day and the garage tutorial left: day 6 brings the well's water home,
// day 7 opens the temple's treasure box; day 7 leaves "mission1" at 6, which keeps every day open.
TEST_F(RiverStoryRun, DaysSixAndSevenPlayToTheirPaymentsAfterTheEarlierDays)
{
    ASSERT_EQ(run("--frames 900"), 0) << printed();
    for (int day = 1; day <= 5; ++day) {
        if (day == 4)
            playGarageTutorial();
        ASSERT_EQ(playDay(day), 0) << printed();
        ASSERT_EQ(keys(day).day, day) << "day " << day << " " << printed();
    }
    struct Day
    {
        int day, reward, lastDay;
    };
    for (const Day d : {Day{6, 5000, 6}, Day{7, 5500, 6}}) {
        SCOPED_TRACE("day " + std::to_string(d.day));
        ASSERT_NO_FATAL_FAILURE(playToPayment(d.day, d.reward, d.lastDay));
    }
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
    ASSERT_EQ(shoot(script(1), RiverFrame, 1280, 720, shot), 0) << printed();
    Texture2D picture;
    ASSERT_TRUE(picture.loadFile(shot));
    const int water = countIn(picture, 0.1f, 0.1f, 0.9f, 0.6f,
                              [](const Color& c) { return c.b > c.r + 0.03f && c.g > c.r && c.r < 0.4f; });
    EXPECT_GT(water, 1280 * 720 / 80) << "no river in the cut-scene";
    const Color sky = meanAt(picture, 640, 690);
    EXPECT_GT(sky.b, sky.r) << "no sky above the river";
}

namespace {

// Day 4's pictures, drawn from its script on the store days 1 to 3 and the garage tutorial left.
class RiverPicture : public StoryPicture
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(run("--frames 900"), 0) << printed();
        for (int day = 1; day <= 3; ++day)
            ASSERT_EQ(playDay(day), 0) << printed();
        StoredSettings& store = StoredSettings::current();
        store.open(data());
        store.setInt("TutorialComplete", 1);
        store.close();
    }
    int shootDayFour(int frame, const std::string& shot) const { return shoot(script(4), frame, 1280, 720, shot); }
};

bool passengerShirt(const Color& c)
{
    return c.r > 0.45f && c.b > 0.25f && c.g < 0.3f && c.r > c.b;
}

} // namespace

// The passenger at the truck's far door as it opens, and a moment later in the seat beside the driver, no longer
// beside the truck.
TEST_F(RiverPicture, ThePassengerGetsInAtTheFarDoor)
{
    const std::string atDoor = file("door.png"), inside = file("inside.png");
    ASSERT_EQ(shootDayFour(1906, atDoor), 0) << printed();
    ASSERT_EQ(shootDayFour(2200, inside), 0) << printed();
    Texture2D door, seated;
    ASSERT_TRUE(door.loadFile(atDoor));
    ASSERT_TRUE(seated.loadFile(inside));
    // Beside the truck's right flank, seen from the chase camera behind it.
    EXPECT_GT(countIn(door, 0.55f, 0.4f, 0.65f, 0.65f, passengerShirt), 150) << "no passenger at the door";
    EXPECT_LT(countIn(seated, 0.57f, 0.3f, 1.0f, 0.8f, passengerShirt), 20) << "the passenger was left outside";
    // Her shirt through the cab's rear window, darker there than out in the sun.
    EXPECT_GT(countIn(seated, 0.5f, 0.55f, 0.57f, 0.68f,
                      [](const Color& c) { return c.r > 0.2f && c.r > 1.8f * c.g && c.b > 1.4f * c.g && c.r > c.b; }),
              100)
        << "no passenger in the seat";
}

// The rope from the truck to the rock while the rock is dragged off the road.
TEST_F(RiverPicture, TheRockHangsOnTheRopeWhileItIsPulled)
{
    const std::string shot = file("rope.png");
    ASSERT_EQ(shootDayFour(3150, shot), 0) << printed();
    Texture2D picture;
    ASSERT_TRUE(picture.loadFile(shot));
    const int rope = countIn(picture, 0.16f, 0.55f, 0.36f, 0.7f, [](const Color& c) {
        return c.r > 0.35f && c.r < 0.7f && c.g > 0.28f && c.g < 0.55f && c.b < 0.32f && c.r > c.b + 0.12f;
    });
    EXPECT_GT(rope, 60) << "no rope between the truck and the rock";
    const int rock = countIn(picture, 0.08f, 0.55f, 0.25f, 0.72f, [](const Color& c) {
        return std::abs(c.r - c.g) < 0.06f && std::abs(c.g - c.b) < 0.06f && c.r > 0.3f && c.r < 0.6f;
    });
    EXPECT_GT(rock, 2000) << "no rock at the rope's end";
}

// Day 3's first ending: the old man's word over the results, the results with the day's money below it, and the
// way to the garage beside them, none hiding another.
TEST_F(StoryPicture, DayThreeEndsWithTheGarageTutorialsWordOverTheResults)
{
    ASSERT_EQ(run("--frames 900"), 0) << printed();
    for (int day = 1; day <= 2; ++day)
        ASSERT_EQ(playDay(day), 0) << printed();
    const std::string shot = file("day3.png");
    ASSERT_EQ(shoot(script(3), 2550, 1280, 720, shot), 0) << printed();
    Texture2D picture;
    ASSERT_TRUE(picture.loadFile(shot));
    const auto white = [](const Color& c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; };
    const auto orange = [](const Color& c) { return c.r > 0.85f && c.g > 0.5f && c.g < 0.72f && c.b < 0.2f; };
    // The talk's letters in the window across the top, the money in the results, the garage button lower left.
    EXPECT_GT(countIn(picture, 0.22f, 0.68f, 0.8f, 0.76f, white), 2000) << "no tutorial talk";
    EXPECT_GT(countIn(picture, 0.44f, 0.35f, 0.56f, 0.42f, white), 400) << "no money in the results";
    EXPECT_GT(countIn(picture, 0.37f, 0.48f, 0.63f, 0.54f, orange), 2000) << "no DAY COMPLETE";
    EXPECT_GT(countIn(picture, 0.04f, 0.06f, 0.24f, 0.14f, orange), 8000) << "no way to the garage";
}

namespace {

// The desert days drawn from their scripts on a store where the earlier days are marked done.
class SandPicture : public StoryPicture
{
protected:
    int shootDay(int day, int frame, const std::string& shot) const
    {
        if (run("--frames 900") != 0)
            return -1;
        StoredSettings& store = StoredSettings::current();
        store.open(data());
        store.setInt("mission1", day - 1);
        store.close();
        return shoot(script(day), frame, 1280, 720, shot);
    }
};

} // namespace

// Day 6 at the well while the pull button is held: the grey bucket on its rope has come up out of the well, over
// the stone wall, and the HOLD TO DRAW WATER button is on the right.
TEST_F(SandPicture, TheBucketComesUpOutOfTheWellWhileThePullIsHeld)
{
    const std::string shot = file("well.png");
    ASSERT_EQ(shootDay(6, 2620, shot), 0) << printed();
    Texture2D picture;
    ASSERT_TRUE(picture.loadFile(shot));
    const int bucket = countIn(picture, 0.42f, 0.5f, 0.51f, 0.61f, [](const Color& c) {
        return std::abs(c.r - c.g) < 0.05f && std::abs(c.g - c.b) < 0.06f && c.r > 0.3f && c.r < 0.65f;
    });
    EXPECT_GT(bucket, 800) << "no bucket above the well";
    const Color button = meanAt(picture, 1110, 495, 6);
    EXPECT_GT(button.r, 0.9f);
    EXPECT_LT(button.b, 0.3f) << "no pull button";
}

// Day 7's victory at the opened treasure box: the celebration's sparks fly over the temple and the box's gold
// shines.
TEST_F(SandPicture, TheVictoryScenePlaysAtTheOpenedBox)
{
    const std::string shot = file("victory.png");
    ASSERT_EQ(shootDay(7, 3420, shot), 0) << printed();
    Texture2D picture;
    ASSERT_TRUE(picture.loadFile(shot));
    const int sparks = countIn(picture, 0.3f, 0.6f, 0.75f, 0.95f,
                               [](const Color& c) { return c.r > 0.8f && c.g > 0.25f && c.g < 0.55f && c.b < 0.35f; });
    EXPECT_GT(sparks, 300) << "no celebration";
    const int gold = countIn(picture, 0.4f, 0.3f, 0.6f, 0.6f, [](const Color& c) {
        return c.r > 0.55f && c.g > 0.45f && c.b < 0.3f && c.r - c.b > 0.35f;
    });
    EXPECT_GT(gold, 400) << "no treasure shining";
}

// The owners' thanks by the river are filmed by a camera of their own, on the two of them, not by the first talk's
// camera back at the empty mud hole.
TEST_F(StoryPicture, OwnersThanksAreFilmedWhereTheyStand)
{
    ASSERT_EQ(run("--frames 900"), 0) << printed();
    const std::string shot = file("thanks.png");
    ASSERT_EQ(shoot(script(1), ThanksFrame, 1280, 720, shot), 0) << printed();
    Texture2D picture;
    ASSERT_TRUE(picture.loadFile(shot));
    // The girl's red shirt and the boy's green one, in the middle of the picture under the talk's text.
    const int red = countIn(picture, 0.44f, 0.3f, 0.6f, 0.55f,
                            [](const Color& c) { return c.r > 0.45f && c.b > c.g + 0.04f && c.r > 1.8f * c.b; });
    const int green = countIn(picture, 0.44f, 0.3f, 0.6f, 0.55f,
                              [](const Color& c) { return c.g > 0.3f && c.g > c.r + 0.12f && c.b > c.r + 0.05f; });
    EXPECT_GT(red, 150) << "no girl in the thanks talk";
    EXPECT_GT(green, 150) << "no boy in the thanks talk";
}
