#include "content/CustomizePanels.h"
#include "content/MenuScenes.h"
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
#include <tuple>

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

    void checkMenuPicture(int width, int height);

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
        {"--headless --weather snow", 2, "--weather needs dry or rain, not snow"},
        {"--headless --frames 9 --draw-last 0", 2, "--draw-last needs a whole number of at least 1, not 0"},
        {"--headless --draw-last 3", 2, "--draw-last needs --frames"},
        // The view scene, whose start prints nothing of its own.
        {"--scene View --headless --frames 2 --services http://127.0.0.1:9", 0,
         "warning: The online services at http://127.0.0.1:9 do not answer: playing offline\n"
         "Mud & Rock: ran 2 frames headless\n"},
        {"--scene View --headless --frames 2 --data-dir '" + unwritable + "'", 0,
         "error: Saves are off: the data folder " + unwritable +
             " cannot be written (Not a directory)\n"
             "Mud & Rock: ran 2 frames headless\n"},
        // No display: no library's own lines about it, only the game's.
        {"--scene View --frames 2", 0, "running headless\nMud & Rock: ran 2 frames headless\n"},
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

// A data folder that cannot be written still holds the player's save: the game says saves are off, then reads
// the save that is there (no second first start, no starter garage) and leaves it as it was.
TEST_F(OffroadRun, AnUnwritableDataFolderIsReadAndLeftAlone)
{
    const std::string headless = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ALSOFT_DRIVERS=null";
    ASSERT_EQ(run(headless, "--headless --frames 300"), 0) << printed();
    const std::string first = printed();
    const std::size_t id = first.find("Vehicle_");
    ASSERT_NE(id, std::string::npos) << first;
    const auto saved = [&] {
        std::ifstream in(file("data") + "/settings.db", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    const std::string before = saved();
    // The log file cannot be opened for writing: the folder counts as unwritable, whoever runs the test.
    std::filesystem::remove(file("data") + "/game.log");
    std::filesystem::create_directory(file("data") + "/game.log");
    {
        std::ofstream script(file("play.txt"));
        script << "260 touch 0 down 1070 100\n261 touch 0 up 1070 100\n" // PLAY
               << "300 touch 0 down 860 430\n301 touch 0 up 860 430\n";  // FREE ROAM
    }
    ASSERT_EQ(run(headless, "--headless --frames 400 --input-script '" + file("play.txt") + "'"), 0) << printed();
    const std::string text = printed();
    EXPECT_NE(text.find("error: Saves are off: the data folder"), std::string::npos) << text;
    EXPECT_EQ(text.find("First start"), std::string::npos) << text;
    EXPECT_NE(text.find("Menu: main menu with 5000 money, 50 gold, 1 vehicles"), std::string::npos) << text;
    EXPECT_NE(text.find("Menu: driving Truck (" + first.substr(id, 13) + ")"), std::string::npos) << text;
    EXPECT_EQ(saved(), before) << "the save was written";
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
            "--scene View --frames 8 --screenshot '" + shot + "'"),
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

    // The vehicles parked along the bottom of the view stand on rubber: the near-black of tyres and tracks is found
    // nowhere else on the grass, water or props.
    int tyre = 0;
    for (int y = 440; y < 640; y += 2)
        for (int x = 60; x < 1120; x += 2) {
            const Color c = picture.getPixel(x, picture.height() - 1 - y);
            tyre += c.r < 0.15f && c.g < 0.15f && c.b < 0.15f ? 1 : 0;
        }
    EXPECT_GT(tyre, 400) << "no wheels on the parked vehicles";
}

namespace {

// The gas pedal of the driving HUD at 1280 x 720, in pixels from the bottom-left corner as touches give them.
constexpr int gasX = 1192, gasY = 133;
// The frame the finger goes down: after the loading screen, which stays 0.1 s after the vehicle is in.
constexpr int pressFrame = 12;

// Metres the free-roam log says the vehicle ended from its start; -1 when it does not say.
float drivenMetres(const std::string& log)
{
    const std::size_t ends = log.find("Free roam: ");
    const std::size_t at = log.find(" ends at ", ends);
    const std::size_t comma = log.find("), ", at);
    if (ends == std::string::npos || at == std::string::npos || comma == std::string::npos)
        return -1.0f;
    return std::stof(log.substr(comma + 3));
}

} // namespace

// --scene starts the free-roam map headless too, and the mouse as a finger on the gas pedal drives the truck north.
TEST_F(OffroadRun, HeadlessFreeRoamDrivesOnTheGasPedal)
{
    {
        std::ofstream script(file("drive.txt"));
        script << pressFrame << " touch 0 down " << gasX << " " << gasY << "\n";
    }
    const std::string headless = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ALSOFT_DRIVERS=null";
    ASSERT_EQ(
        run(headless, "--headless --scene 'Freemode Jungle' --frames 240 --input-script '" + file("drive.txt") + "'"),
        0)
        << printed();
    EXPECT_GT(drivenMetres(printed()), 10.0f) << printed();

    EXPECT_EQ(run(headless, "--headless --scene Nowhere --frames 2"), 2);
    EXPECT_NE(printed().find("--scene names no scene of the game: Nowhere"), std::string::npos) << printed();
    {
        std::ofstream script(file("bad.txt"));
        script << "5 touch 0 press 1 2\n";
    }
    EXPECT_EQ(run(headless, "--headless --frames 2 --input-script '" + file("bad.txt") + "'"), 2);
    EXPECT_NE(printed().find("--input-script: line 1: a touch goes down, moves or goes up, not 'press'"),
              std::string::npos)
        << printed();

    // A script's quit line sets how long a headless run lasts, and the game quits as a closed window does.
    {
        std::ofstream script(file("quit.txt"));
        script << pressFrame << " touch 0 down " << gasX << " " << gasY << "\n90 quit\n";
    }
    ASSERT_EQ(run(headless, "--headless --scene 'Freemode Jungle' --input-script '" + file("quit.txt") + "'"), 0)
        << printed();
    EXPECT_NE(printed().find("ran 90 frames headless"), std::string::npos) << printed();
    EXPECT_NE(printed().find(" ends at "), std::string::npos) << printed();
}

// A bug a player reports must replay exactly: the same script on copies of a data folder where the game made its
// first start (its own vehicle id, a backup pending, a daily reward taken) drives from the garage into free roam
// and ends every time at the very same place, leaving the very same save.
TEST_F(OffroadRun, AScriptedRunRepeatsBitForBitOnCopiesOfAStartedDataFolder)
{
    const std::string headless = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ALSOFT_DRIVERS=null";
    ASSERT_EQ(run(headless, "--headless --frames 300 --data-dir '" + file("started") + "'"), 0) << printed();
    {
        // The copies' calendar is not the first start's day: no daily reward opens over the garage.
        std::ofstream script(file("road.txt"));
        script << "260 touch 0 down 1070 100\n261 touch 0 up 1070 100\n" // PLAY
               << "300 touch 0 down 860 430\n301 touch 0 up 860 430\n"   // FREE ROAM
               << "340 touch 0 down " << gasX << " " << gasY << "\n";
    }
    const auto saved = [&](const std::string& folder) {
        std::ifstream in(folder + "/settings.db", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    std::set<std::string> ends, saves;
    for (const char* copy : {"copy-a", "copy-b", "copy-c"}) {
        std::filesystem::copy(file("started"), file(copy), std::filesystem::copy_options::recursive);
        ASSERT_EQ(run(headless, "--headless --frames 900 --data-dir '" + file(copy) + "' --input-script '" +
                                    file("road.txt") + "'"),
                  0)
            << printed();
        const std::string text = printed();
        const std::size_t at = text.find("Free roam: Truck ends at ");
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_GT(drivenMetres(text), 50.0f) << text;
        ends.insert(text.substr(at, text.find('\n', at) - at));
        saves.insert(saved(file(copy)));
    }
    EXPECT_EQ(ends.size(), 1u) << "the same script ended in different places";
    EXPECT_EQ(saves.size(), 1u) << "the same script left different saves";
}

// The console keeps to what a player needs: a start, a backup and a drive print none of the game's debug lines nor
// the in-process services' request lines, which go to game.log with the rest.
TEST_F(OffroadRun, TheConsoleKeepsToWhatAPlayerNeedsAndGameLogHasTheRest)
{
    const std::string headless = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ALSOFT_DRIVERS=null";
    ASSERT_EQ(run(headless, "--headless --frames 300"), 0) << printed();
    std::string console = printed();
    {
        std::ofstream script(file("road.txt"));
        script << "260 touch 0 down 1070 100\n261 touch 0 up 1070 100\n" // PLAY
               << "300 touch 0 down 860 430\n301 touch 0 up 860 430\n"   // FREE ROAM
               << "340 touch 0 down " << gasX << " " << gasY << "\n";
    }
    ASSERT_EQ(run(headless, "--headless --frames 500 --input-script '" + file("road.txt") + "'"), 0) << printed();
    console += printed();
    EXPECT_NE(console.find("Menu: main menu with"), std::string::npos) << console;
    EXPECT_NE(console.find("Free roam: Truck ends at"), std::string::npos) << console;
    EXPECT_EQ(console.find("Room server at"), std::string::npos) << "a run that never went online opened rooms";
    std::ifstream in(file("data") + "/game.log");
    const std::string log((std::istreambuf_iterator<char>(in)), {});
    for (const char* debug : {"Raw Length: ", "Compressed Length: ", "Uncompressed Length: ", "vehicle1",
                              "Checking for mud", "POST /api/login 200"}) {
        EXPECT_EQ(console.find(debug), std::string::npos) << debug << " on the console:\n" << console;
        EXPECT_NE(log.find(debug), std::string::npos) << debug << " not in game.log:\n" << log;
    }
}

// The garage's AD button plays the stand-in advert at the first tap, and the advert pays once it has run.
TEST_F(OffroadRun, TheGaragesAdvertButtonPlaysAnAdvertThatPays)
{
    {
        std::ofstream script(file("advert.txt"));
        script << "230 touch 0 down 1010 172\n231 touch 0 up 1010 172\n" // the daily reward's OK
               << "260 touch 0 down 936 590\n261 touch 0 up 936 590\n"   // AD: +$2000
               << "500 quit\n";
    }
    ASSERT_EQ(run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ALSOFT_DRIVERS=null",
                  "--headless --input-script '" + file("advert.txt") + "'"),
              0)
        << printed();
    EXPECT_NE(printed().find("Ad client starting"), std::string::npos) << printed();
    EXPECT_NE(printed().find("Advert watched: pays 2000 money"), std::string::npos) << printed();
}

// The driving picture under a virtual display: a finger holds the gas for a few seconds. The picture shows the HUD
// (gas and brake pedals, the dark gauge), the red truck ahead of the camera on grass under a blue sky, the log says
// the truck moved, and the picture after the drive differs from the one at its start.
TEST_F(OffroadRun, ScreenshotOfTheFreeRoamDriveShowsTheHudAndTheTruckMoving)
{
    {
        std::ofstream script(file("drive.txt"));
        script << pressFrame << " touch 0 down " << gasX << " " << gasY << "\n";
    }
    const std::string display = std::to_string(100 + (::getpid() + 2500) % 5000);
    const std::string prefix =
        "xvfb-run -a -n " + display + " -s '-screen 0 1280x720x24' env LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null";
    const std::string drive = "--scene 'Freemode Jungle' --weather dry --input-script '" + file("drive.txt") + "'";
    ASSERT_EQ(run(prefix, drive + " --frames 10 --draw-last 3 --screenshot '" + file("start.png") + "'"), 0)
        << printed();
    ASSERT_EQ(run(prefix, drive + " --frames 200 --draw-last 3 --screenshot '" + file("drive.png") + "'"), 0)
        << printed();
    EXPECT_GT(drivenMetres(printed()), 8.0f) << printed();

    Texture2D start, driven;
    ASSERT_TRUE(start.loadFile(file("start.png")));
    ASSERT_TRUE(driven.loadFile(file("drive.png")));
    ASSERT_EQ(driven.width(), 1280);
    ASSERT_EQ(driven.height(), 720);

    // Above the pedal's label.
    const Color gas = meanAround(driven, gasX, 720 - gasY - 70);
    EXPECT_GT(gas.g, gas.r + 0.2f) << "no green gas pedal";
    EXPECT_GT(gas.g, gas.b + 0.2f);
    const Color brake = meanAround(driven, 1052, 640);
    EXPECT_GT(brake.r, brake.g + 0.3f) << "no red brake pedal";
    const Color gauge = meanAround(driven, 560, 660, 2);
    EXPECT_LT(gauge.r + gauge.g + gauge.b, 0.6f) << "no dark gauge";
    const Color sky = meanAround(driven, 640, 30);
    EXPECT_GT(sky.b, sky.r + 0.1f) << "no blue sky";
    const Color grass = meanAround(driven, 900, 300);
    EXPECT_GT(grass.g, grass.r + 0.1f) << "no grass";
    const Color truck = meanAround(driven, 640, 400);
    EXPECT_GT(truck.r, truck.g + 0.25f) << "no red truck ahead of the camera";

    // The world moves past between the two pictures; the HUD around it stays.
    int changed = 0, sampled = 0;
    for (int y = 240; y < 720; y += 6)
        for (int x = 0; x < 1280; x += 6) {
            const Color a = start.getPixel(x, y), b = driven.getPixel(x, y);
            changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.15f;
            ++sampled;
        }
    EXPECT_GT(changed, sampled / 20) << "the picture did not change while driving";
}

// A first start headless: the boot grants the starter vehicle and balance in the data folder and moves on to the
// menu; the second start grants nothing.
TEST_F(OffroadRun, HeadlessFirstStartGrantsAndReachesTheMenu)
{
    ASSERT_EQ(
        run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ALSOFT_DRIVERS=null", "--headless --frames 900"), 0);
    std::string text = printed();
    EXPECT_NE(text.find("First start: Truck as Vehicle_"), std::string::npos) << text;
    EXPECT_NE(text.find(", 2000 money, 50 gold, quality level"), std::string::npos) << text;
    // The first day of the login calendar pays on top.
    EXPECT_NE(text.find("Daily reward: day 1 pays 3000 money"), std::string::npos) << text;
    EXPECT_NE(text.find("Menu: main menu with 5000 money, 50 gold, 1 vehicles"), std::string::npos) << text;
    EXPECT_TRUE(std::filesystem::exists(file("data") + "/settings.db"));
    ASSERT_EQ(
        run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ALSOFT_DRIVERS=null", "--headless --frames 400"), 0);
    text = printed();
    EXPECT_EQ(text.find("First start"), std::string::npos) << text;
    EXPECT_EQ(text.find("Daily reward"), std::string::npos) << "paid once a day";
    EXPECT_NE(text.find("Menu: main menu with 5000 money, 50 gold, 1 vehicles"), std::string::npos) << text;

    // Another install draws its own first vehicle id.
    const auto firstId = [](const std::string& log) {
        const std::size_t at = log.find("First start: Truck as ");
        return at == std::string::npos ? std::string() : log.substr(at + 22, 13);
    };
    std::set<std::string> ids;
    for (const char* install : {"install-a", "install-b"}) {
        ASSERT_EQ(run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ALSOFT_DRIVERS=null",
                      "--headless --frames 5 --data-dir '" + file(install) + "'"),
                  0);
        ids.insert(firstId(printed()));
    }
    EXPECT_EQ(ids.size(), 2u) << "every install's first vehicle had the same id";
    EXPECT_FALSE(ids.contains(""));
}

// Share of pixels in the given part of the picture (fractions of its size) that pass the test.
template <class Test>
float shareOf(const Texture2D& picture, float left, float top, float right, float bottom, Test test)
{
    int passed = 0, n = 0;
    for (int y = static_cast<int>(top * picture.height()); y < static_cast<int>(bottom * picture.height()); y += 4)
        for (int x = static_cast<int>(left * picture.width()); x < static_cast<int>(right * picture.width()); x += 4) {
            passed += test(picture.getPixel(x, picture.height() - 1 - y));
            ++n;
        }
    return n ? static_cast<float>(passed) / static_cast<float>(n) : 0.0f;
}

// The same for the starter truck's red.
float redShare(const Texture2D& picture, float left, float top, float right, float bottom)
{
    return shareOf(picture, left, top, right, bottom,
                   [](const Color& c) { return c.r > 0.45f && c.g < 0.2f && c.b < 0.2f; });
}

// The windowed game after its boot pause: the garage with the starter truck on the bay, the main menu's play button,
// the side bar and the player's money and gold at the top, all scaled with the screen's height.
void OffroadRun::checkMenuPicture(int width, int height)
{
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string shot = file(("menu-" + size + ".png").c_str());
    const std::string display = std::to_string(100 + (::getpid() + width) % 5000);
    // A scripted run steps a fixed frame time: the boot's pause ends on frame 180 and the menu's fade by 215. The
    // first start opens the daily reward, whose OK sits below and right of the screen's centre.
    const float scale = static_cast<float>(height) / 720.0f;
    const int okX = static_cast<int>(static_cast<float>(width) / 2.0f + 370.0f * scale);
    const int okY = static_cast<int>(static_cast<float>(height) / 2.0f - 188.0f * scale);
    {
        std::ofstream script(file("menu.txt"));
        script << "230 touch 0 down " << okX << " " << okY << "\n231 touch 0 up " << okX << " " << okY << "\n";
    }
    ASSERT_EQ(run("xvfb-run -a -n " + display + " -s '-screen 0 " + size +
                      "x24' env LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null",
                  "--window " + size + " --input-script '" + file("menu.txt") +
                      "' --frames 260 --draw-last 3 --screenshot '" + shot + "'"),
              0);
    EXPECT_NE(printed().find("Menu: main menu"), std::string::npos) << printed();
    Texture2D picture;
    ASSERT_TRUE(picture.loadFile(shot));
    ASSERT_EQ(picture.width(), width);
    ASSERT_EQ(picture.height(), height);
    // The layout is made for 720 pixels of height and scaled to the screen's.
    const auto at = [&](float fromRight, float fromTop) {
        return std::pair<int, int>(static_cast<int>(static_cast<float>(width) - fromRight * scale),
                                   static_cast<int>(fromTop * scale));
    };
    const auto& p = MenuScenes::playButton;
    const auto [playX, playY] = at(p.right + 40, 720 - p.bottom - 20);
    const Color play = meanAround(picture, playX, playY);
    EXPECT_GT(play.r, 0.8f) << "no orange play button at the bottom right";
    EXPECT_GT(play.g, 0.35f);
    EXPECT_LT(play.b, 0.25f);
    const Color logo = meanAround(picture, static_cast<int>(30 * scale), static_cast<int>(30 * scale), 2);
    EXPECT_GT(logo.r, 0.8f) << "no logo at the top left";
    const Color sideBar = meanAround(picture, static_cast<int>(60 * scale), static_cast<int>(200 * scale), 2);
    EXPECT_LT(sideBar.r, 0.3f) << "no side bar buttons";
    // The edge of the money chip's green badge, clear of its "$".
    const auto [moneyX, moneyY] = at(24 + 220 - 12, 56);
    const Color money = meanAround(picture, moneyX, moneyY, 2);
    EXPECT_GT(money.g, 0.7f) << "no money chip";
    EXPECT_GT(redShare(picture, 0.35f, 0.3f, 0.72f, 0.65f), 0.08f) << "no red starter truck on the bay";
}

TEST_F(OffroadRun, ScreenshotAfterTheBootShowsTheMainMenu)
{
    checkMenuPicture(1280, 720);
}

TEST_F(OffroadRun, ScreenshotAfterTheBootShowsTheMainMenuOnAWidePhone)
{
    checkMenuPicture(2400, 1080);
}

// The same for a clear blue.
float blueShare(const Texture2D& picture, float left, float top, float right, float bottom)
{
    return shareOf(picture, left, top, right, bottom,
                   [](const Color& c) { return c.b > 0.3f && c.b > c.r + 0.15f && c.b > c.g + 0.08f; });
}

// The paint shop after a first start: from the garage's side bar into customisation, the paint screen and a blue
// swatch. The starter truck stands repainted blue among the paint screen's buttons at once, with no gloss bought
// (a player's tap alone repaints), still blue back on the CUSTOMIZE screen, and blue after the glossy finish is
// bought with the starting gold.
TEST_F(OffroadRun, ScreenshotOfTheTruckRepaintedInThePaintShop)
{
    // Scripted runs step a fixed frame time: the boot's pause ends on frame 180, the menu's fade by 215. Points are
    // counted from the bottom left.
    const auto paintButton = CustomizePanels::categoryCentre(1);
    const std::string toPaint = "230 touch 0 down 1010 172\n231 touch 0 up 1010 172\n" // the daily reward's OK
                                "260 touch 0 down 214 234\n261 touch 0 up 214 234\n"   // CUSTOMIZE on the side bar
                                "300 touch 0 down " +
                                std::to_string(paintButton.x) + " " + std::to_string(720 - paintButton.y) +
                                "\n301 touch 0 up " + std::to_string(paintButton.x) + " " +
                                std::to_string(720 - paintButton.y) +
                                "\n"
                                "310 touch 0 down 672 176\n311 touch 0 up 672 176\n"; // the blue swatch
    const auto shoot = [&](const std::string& name, const std::string& taps, int frames) {
        std::ofstream(file("paint.txt")) << toPaint << taps;
        const std::string shot = file(name.c_str());
        const std::string display = std::to_string(100 + (::getpid() + 4100) % 5000);
        EXPECT_EQ(run("xvfb-run -a -n " + display +
                          " -s '-screen 0 1280x720x24' env LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null",
                      "--input-script '" + file("paint.txt") + "' --frames " + std::to_string(frames) +
                          " --draw-last 3 --screenshot '" + shot + "'"),
                  0)
            << printed();
        Texture2D picture;
        EXPECT_TRUE(picture.loadFile(shot)) << name;
        return picture;
    };
    for (const auto& [name, taps, frames] :
         {std::tuple<std::string, std::string, int>{"paint.png", "", 330},
          {"customize.png", "330 touch 0 down 134 69\n331 touch 0 up 134 69\n", 380},  // BACK
          {"gloss.png", "320 touch 0 down 174 492\n321 touch 0 up 174 492\n", 380}}) { // GLOSS: 50 G
        SCOPED_TRACE(name);
        const Texture2D picture = shoot(name, taps, frames);
        EXPECT_GT(blueShare(picture, 0.35f, 0.3f, 0.72f, 0.65f), 0.08f) << "no blue truck at the customisation point";
        EXPECT_LT(redShare(picture, 0.35f, 0.3f, 0.72f, 0.65f), 0.02f) << "the truck kept its red";
        if (name == "customize.png")
            continue;
        const Color redSwatch = meanAround(picture, 352, 720 - 176);
        EXPECT_GT(redSwatch.r, redSwatch.g + 0.4f) << "no colour swatches";
        // Gloss bought: the matte and glossy choice replaces the gold button.
        const Color choice = meanAround(picture, 34, 200);
        if (name == "gloss.png") {
            EXPECT_LT(choice.r, 0.4f) << "the gold gloss button is still there";
        }
    }
}

// The whole way from the boot to a drive, at the menu's own buttons: the daily popup is closed, Play and then free
// roam are tapped, and the free-roam map shows the starter truck driving with the HUD.
TEST_F(OffroadRun, ScreenshotOfTheFirstDriveFromTheGarage)
{
    {
        // Scripted runs step a fixed frame time: the boot's pause ends on frame 180, the menu's fade by 215.
        std::ofstream script(file("play.txt"));
        script << "230 touch 0 down 1010 172\n231 touch 0 up 1010 172\n" // the daily reward's OK
               << "260 touch 0 down 1070 100\n261 touch 0 up 1070 100\n" // PLAY
               << "300 touch 0 down 860 430\n301 touch 0 up 860 430\n"   // FREE ROAM
               << "340 touch 0 down " << gasX << " " << gasY << "\n";
    }
    const std::string display = std::to_string(100 + (::getpid() + 3700) % 5000);
    ASSERT_EQ(
        run("xvfb-run -a -n " + display + " -s '-screen 0 1280x720x24' env LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null",
            "--weather dry --input-script '" + file("play.txt") + "' --frames 560 --draw-last 3 --screenshot '" +
                file("play.png") + "'"),
        0)
        << printed();
    EXPECT_NE(printed().find("Menu: driving Truck (Vehicle_"), std::string::npos) << printed();
    EXPECT_NE(printed().find(") in Freemode Jungle"), std::string::npos) << printed();
    EXPECT_GT(drivenMetres(printed()), 8.0f) << printed();
    Texture2D driven;
    ASSERT_TRUE(driven.loadFile(file("play.png")));
    const Color gas = meanAround(driven, gasX, 720 - gasY - 70);
    EXPECT_GT(gas.g, gas.r + 0.2f) << "no green gas pedal";
    const Color sky = meanAround(driven, 640, 30);
    EXPECT_GT(sky.b, sky.r + 0.1f) << "no blue sky";
    const Color truck = meanAround(driven, 640, 400);
    EXPECT_GT(truck.r, truck.g + 0.25f) << "no red truck ahead of the camera";
}
