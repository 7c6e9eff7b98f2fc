#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <sys/wait.h>

namespace {

constexpr const char* headless = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ALSOFT_DRIVERS=null";

// Runs the game headless on a data folder and gives what it printed; the exit code goes to `code`.
std::string play(const std::filesystem::path& folder, const std::string& options, int& code)
{
    const std::string log = (folder / "printed.txt").string();
    const std::string command = std::string(headless) + " '" OFFROAD_PATH "' --headless --data-dir '" +
                                (folder / "data").string() + "' " + options + " > '" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The last line that starts with `start`.
std::string lineWith(const std::string& printed, const std::string& start)
{
    const size_t at = printed.rfind(start);
    return at == std::string::npos ? std::string() : printed.substr(at, printed.find('\n', at) - at);
}

} // namespace

// The route race script plays the jungle sprint from the start pad to its finish and payment, on a data folder
// where the game has made its first start, and plays it the same way every time.
TEST(RouteRaceScript, PlaysTheJungleSprintToItsPaymentTheSameWayTwice)
{
    const std::string script = std::string(SOURCE_ROOT) + "/content/play/route-race.txt";
    std::string finishes[2], ends[2];
    for (int run = 0; run < 2; ++run) {
        TempFolder folder{"route-race-script"};
        int code = -1;
        play(folder.path(), "--frames 900", code);
        ASSERT_EQ(code, 0) << "first start";
        const std::string printed =
            play(folder.path(), "--scene 'Freemode Jungle' --input-script '" + script + "'", code);
        ASSERT_EQ(code, 0) << printed;
        EXPECT_NE(printed.find("Route lobby: Route1"), std::string::npos) << printed;
        for (const char* gate : {"Checkpoint 1 of 3", "Checkpoint 2 of 3", "Checkpoint 3 of 3"})
            EXPECT_NE(printed.find(gate), std::string::npos) << gate << "\n" << printed;
        finishes[run] = lineWith(printed, "Route Route1 finished in ");
        EXPECT_TRUE(std::regex_match(finishes[run],
                                     std::regex("Route Route1 finished in [0-9]+ hundredths: Completion, 750 money, "
                                                "0 gold, 3 XP")))
            << printed;
        ends[run] = lineWith(printed, "Free roam: ");
        EXPECT_NE(printed.find("ran 1150 frames headless"), std::string::npos) << "ended by its quit line";
    }
    EXPECT_EQ(finishes[0], finishes[1]);
    EXPECT_EQ(ends[0], ends[1]);
}

// The track maker, run on a scene as a designer runs it: scripted clicks lay a loop, Return carves and bakes it.
TEST(TrackMakerScript, ClicksLayALoopOnTheJungleAndReturnBakesIt)
{
    TempFolder folder{"track-maker"};
    const std::string script = std::string(SOURCE_ROOT) + "/content/play/track-maker.txt";
    const std::string log = (folder.path() / "printed.txt").string();
    const std::string command = std::string(headless) + " '" TRACKMAKER_PATH "' --headless --data-dir '" +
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
