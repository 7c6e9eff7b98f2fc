#include "platform/render/Texture2D.h"
#include "tests/support/HeadlessPlay.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <sys/wait.h>

// The route race script plays the jungle sprint from the start pad to its finish and payment, on a data folder
// where the game has made its first start, and plays it the same way every time.
TEST(RouteRaceScript, PlaysTheJungleSprintToItsPaymentTheSameWayTwice)
{
    const std::string script = playScript("route-race.txt");
    std::string finishes[2], ends[2];
    for (int run = 0; run < 2; ++run) {
        TempFolder folder{"route-race-script"};
        int code = -1;
        playHeadless(folder.path(), "--frames 900", code);
        ASSERT_EQ(code, 0) << "first start";
        const std::string printed =
            playHeadless(folder.path(), "--scene 'Freemode Jungle' --input-script '" + script + "'", code);
        ASSERT_EQ(code, 0) << printed;
        EXPECT_NE(printed.find("Route lobby: Route1"), std::string::npos) << printed;
        for (const char* gate : {"Checkpoint 1 of 3", "Checkpoint 2 of 3", "Checkpoint 3 of 3"})
            EXPECT_NE(printed.find(gate), std::string::npos) << gate << "\n" << printed;
        finishes[run] = lastLineWith(printed, "Route Route1 finished in ");
        EXPECT_TRUE(std::regex_match(finishes[run],
                                     std::regex("Route Route1 finished in [0-9]+ hundredths: Completion, 750 money, "
                                                "0 gold, 3 XP")))
            << printed;
        ends[run] = lastLineWith(printed, "Free roam: ");
        EXPECT_NE(printed.find("ran 1150 frames headless"), std::string::npos) << "ended by its quit line";
    }
    EXPECT_EQ(finishes[0], finishes[1]);
    EXPECT_EQ(ends[0], ends[1]);
}

// The track maker, run on a scene as a designer runs it: scripted clicks lay a loop, Return carves and bakes it.
TEST(TrackMakerScript, ClicksLayALoopOnTheJungleAndReturnBakesIt)
{
    TempFolder folder{"track-maker"};
    const std::string script = playScript("track-maker.txt");
    const std::string log = (folder.path() / "printed.txt").string();
    const std::string command = std::string(headlessEnvironment) + " '" TRACKMAKER_PATH "' --headless --data-dir '" +
                                (folder.path() / "data").string() + "' --input-script '" + script + "' > '" + log +
                                "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(log);
    const std::string printed((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(printed.find("Race track baked with 4 points"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Track maker: ran 60 frames"), std::string::npos) << printed;
}

// A second and a half into the sprint, seen from the chase camera: the race panel with its clock and lap over the
// truck, and the course ahead between its fences with the first gate in the trail's dirt.
TEST(RouteRaceScript, ScreenshotOfTheSprintUnderWay)
{
    TempFolder folder{"route-race-shot"};
    int code = -1;
    playHeadless(folder.path(), "--frames 900", code);
    ASSERT_EQ(code, 0);
    const std::string shot = (folder.path() / "race.png").string();
    // The script up to the race's start: gas, and START on the lobby.
    {
        std::ofstream lines(folder.path() / "start.txt");
        lines << "60 key W down\n340 touch 0 down 640 233\n342 touch 0 up 640 233\n";
    }
    const std::string command = underVirtualDisplay() + "ALSOFT_DRIVERS=null '" OFFROAD_PATH "' --data-dir '" +
                                (folder.path() / "data").string() +
                                "' --scene 'Freemode Jungle' --weather dry --input-script '" +
                                (folder.path() / "start.txt").string() + "' --frames 620 --draw-last 3 --screenshot '" +
                                shot + "' > '" + (folder.path() / "shot.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    engine::Texture2D picture;
    ASSERT_TRUE(picture.loadFile(shot));
    ASSERT_EQ(picture.width(), 1280);
    // y from the bottom. The race panel: dark, under the clock's white digits.
    const engine::Color panel = picture.getPixel(500, 500);
    EXPECT_LT(panel.r + panel.g + panel.b, 0.8f) << "no race panel";
    int white = 0, gate = 0;
    for (int y = 520; y < 560; ++y)
        for (int x = 570; x < 710; ++x) {
            const engine::Color c = picture.getPixel(x, y);
            white += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
        }
    EXPECT_GT(white, 100) << "no clock on the race panel";
    // The orange gate poles and the red finish banner stand ahead, above the panel.
    for (int y = 560; y < 640; ++y)
        for (int x = 560; x < 720; ++x) {
            const engine::Color c = picture.getPixel(x, y);
            gate += c.r > 0.7f && c.b < 0.25f && c.g < 0.7f;
        }
    EXPECT_GT(gate, 20) << "no gate or banner ahead";
}
