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
    // Runs the game with these options (plus its own data folder) and gives its exit code.
    int run(const std::string& prefix, const std::string& options) const
    {
        const std::string command = prefix + " '" OFFROAD_PATH "' " + options + " --data-dir '" +
                                    (folder_.path() / "data").string() + "' > '" +
                                    (folder_.path() / "log.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string file(const char* name) const { return (folder_.path() / name).string(); }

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
    // own so they rarely race for the same. Sound goes to OpenAL's null driver.
    const std::string display = std::to_string(100 + ::getpid() % 5000);
    ASSERT_EQ(
        run("xvfb-run -a -n " + display + " -s '-screen 0 1280x720x24' env LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null",
            "--frames 8 --screenshot '" + shot + "'"),
        0);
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
