#include "content/ViewScene.h"
#include "platform/render/Texture2D.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/wait.h>

using namespace engine;

namespace {

class OffroadRun : public ::testing::Test
{
protected:
    // Runs the game with these options (plus its own data folder unless they name one) and gives its exit code;
    // what it printed, stdout and stderr together, is in log.txt.
    int run(const std::string& prefix, const std::string& options) const
    {
        const std::string dataDir =
            options.find("--data-dir") == std::string::npos ? " --data-dir '" + file("data") + "'" : "";
        const std::string command =
            prefix + " '" OFFROAD_PATH "' " + options + dataDir + " > '" + file("log.txt") + "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string file(const char* name) const { return (folder_.path() / name).string(); }
    std::string printed() const
    {
        std::ifstream log(file("log.txt"));
        return std::string((std::istreambuf_iterator<char>(log)), {});
    }

    TempFolder folder_{"offroad-run"};
};

// Mean colour of a square of pixels around (x, y), y counted from the top like the panel layout.
Color meanAround(const Texture2D& picture, int x, int yFromTop, int half = 4)
{
    Color sum = Color::clear();
    int n = 0;
    const int y = picture.height() - 1 - yFromTop;
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx) {
            sum = sum + picture.getPixel(x + dx, y + dy);
            ++n;
        }
    return sum * (1.0f / static_cast<float>(n));
}

} // namespace

TEST_F(OffroadRun, HeadlessNeedsNoDisplayAndRefusesBadOptions)
{
    struct Case
    {
        const char* options;
        int exitCode;
    };
    const Case cases[] = {
        {"--headless --frames 3", 0},
        // Nothing is drawn headless, so the asked-for picture cannot be saved: the run says so.
        {"--headless --frames 2 --screenshot shot.png", 3},
        {"--headless --frames zero", 2},
        {"--headless --frames -4", 2},
        // Without a display a picture cannot be taken, not even off screen.
        {"--frames 3 --screenshot shot.png", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        EXPECT_EQ(run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ALSOFT_DRIVERS=null", c.options),
                  c.exitCode);
    }
}

// Mistakes on the command line and a machine that cannot do everything each give one clear line of the game's own,
// and everything printed ends with a newline.
TEST_F(OffroadRun, OptionsAndTroublesGiveOneClearLine)
{
    struct Case
    {
        std::string options;
        int exitCode;
        std::string says;
    };
    // Under the file the output goes to, so no folder can be made there.
    const std::string unwritable = file("log.txt") + "/data";
    const Case cases[] = {
        {"--help", 2, "usage: offroad"},
        {"--headless --bogus", 2, "unknown option --bogus\nusage: offroad"},
        {"--headless --frames", 2, "--frames needs a value\nusage: offroad"},
        {"--screenshot --headless", 2, "--screenshot needs a value\nusage: offroad"},
        {"--headless --frames 99999999999", 2, "--frames 99999999999 is too large"},
        {"--headless --frames 2 --services http://127.0.0.1:9", 0,
         "warning: The online services at http://127.0.0.1:9 do not answer: playing offline\n"
         "Mud & Rock: ran 2 frames headless\n"},
        {"--headless --frames 2 --data-dir '" + unwritable + "'", 0,
         "error: Saves are off: the data folder " + unwritable +
             " cannot be written (Not a directory)\n"
             "Mud & Rock: ran 2 frames headless\n"},
        // No display: no library's own lines about it, only the game's.
        {"--frames 2", 0, "running headless\nMud & Rock: ran 2 frames headless\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        EXPECT_EQ(run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR", c.options),
                  c.exitCode);
        const std::string text = printed();
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
        EXPECT_EQ(text.find("XDG_RUNTIME_DIR"), std::string::npos) << text;
        int troubles = 0;
        for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1)
            troubles += text.compare(at, 9, "warning: ") == 0 || text.compare(at, 7, "error: ") == 0;
        EXPECT_LE(troubles, 1) << text;
    }
}

// Without a display the game plays headless and says so, rather than drawing off screen where nobody sees it and
// the window can never be closed.
TEST_F(OffroadRun, WithoutADisplayTheGamePlaysHeadless)
{
    ASSERT_EQ(run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ALSOFT_DRIVERS=null", "--frames 3"), 0);
    std::ifstream log(file("log.txt"));
    const std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(text.find("running headless"), std::string::npos) << text;
    EXPECT_NE(text.find("ran 3 frames headless"), std::string::npos) << text;
}

// The view scene under a virtual display with software GL: the picture must show sky above, terrain below and
// the UI panel with its button where the layout puts them.
TEST_F(OffroadRun, ScreenshotOfTheViewSceneShowsSkyTerrainAndPanel)
{
    const std::string shot = file("view.png");
    // Several test runs may start virtual displays at once: begin the search for a free one at a number of our
    // own so they rarely race for the same. Sound goes through ALSA, which on a machine without a sound card prints
    // lines of its own: the game holds them back and says it runs silent.
    const std::string display = std::to_string(100 + ::getpid() % 5000);
    ASSERT_EQ(
        run("xvfb-run -a -n " + display + " -s '-screen 0 1280x720x24' env LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=alsa",
            "--frames 8 --screenshot '" + shot + "'"),
        0);
    const std::string text = printed();
    EXPECT_EQ(text.find("ALSA lib"), std::string::npos) << text;
    EXPECT_EQ(text.find("AL lib"), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');
    Texture2D picture;
    ASSERT_TRUE(picture.loadFile(shot));
    ASSERT_EQ(picture.width(), 1280);
    ASSERT_EQ(picture.height(), 720);

    std::set<std::uint32_t> colours;
    for (int y = 0; y < picture.height(); y += 8)
        for (int x = 0; x < picture.width(); x += 8) {
            const Color c = picture.getPixel(x, y);
            colours.insert(static_cast<std::uint32_t>(c.r * 255) << 16 | static_cast<std::uint32_t>(c.g * 255) << 8 |
                           static_cast<std::uint32_t>(c.b * 255));
        }
    EXPECT_GT(colours.size(), 200u) << "the picture is close to blank";

    const Color sky = meanAround(picture, 900, 20);
    EXPECT_GT(sky.b, sky.r + 0.1f) << "no blue sky at the top";
    EXPECT_GT(sky.b, 0.6f);

    const Color ground = meanAround(picture, 640, 690);
    EXPECT_GT(ground.g, ground.b + 0.1f) << "no terrain at the bottom";

    const auto& p = ViewScene::panel;
    const Color panel = meanAround(picture, static_cast<int>(p.left + p.width - 30), static_cast<int>(p.top + 40), 2);
    EXPECT_LT(panel.r, 0.2f) << "no dark panel at the top left";
    EXPECT_LT(panel.b, 0.25f);
    const Color button = meanAround(picture, static_cast<int>(p.left + 40), static_cast<int>(p.top + p.height - 40), 2);
    EXPECT_GT(button.r, 0.8f) << "no yellow button in the panel";
    EXPECT_GT(button.g, 0.6f);
    EXPECT_LT(button.b, 0.3f);
}
