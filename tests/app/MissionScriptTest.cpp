#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

namespace {

constexpr const char* headless = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ALSOFT_DRIVERS=null";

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

std::string lineWith(const std::string& printed, const std::string& start)
{
    const size_t at = printed.rfind(start);
    return at == std::string::npos ? std::string() : printed.substr(at, printed.find('\n', at) - at);
}

} // namespace

// Each free-roam mission's script plays it from the start pad, into its zone, through START to its payment, on a
// data folder where the game has made its first start, and ends by its quit line; twice the same way.
TEST(MissionScripts, EachMissionPlaysFromTheStartPadToItsPaymentTheSameWayTwice)
{
    struct Case
    {
        const char* script;
        std::string started;
        std::string paid;
        std::string ended;
    };
    const Case cases[] = {
        {"mission-checkpoints.txt", "Checkpoint mission 1 started", "Checkpoint mission 1 complete: paid 2500 money",
         "ran 1650 frames headless"},
        {"mission-trailer.txt", "Trailer transport 1 started", "Trailer transport 1 complete: paid 2000 money",
         "ran 1650 frames headless"},
        {"mission-wood.txt", "Wood delivery 1: logs loaded", "Wood delivery 1 complete: paid 1500 money",
         "ran 1500 frames headless"},
        {"mission-jeep.txt", "Pulling site 1: pulling", "Jeep pulled at site 1: paid 500 money",
         "ran 2400 frames headless"},
    };
    for (const Case& c : cases) {
        std::string ends[2];
        for (int run = 0; run < 2; ++run) {
            TempFolder folder{"mission-script"};
            int code = -1;
            play(folder.path(), "--frames 900", code);
            ASSERT_EQ(code, 0) << "first start";
            const std::string script = std::string(SOURCE_ROOT) + "/content/play/" + c.script;
            const std::string printed =
                play(folder.path(), "--scene 'Freemode Jungle' --input-script '" + script + "'", code);
            ASSERT_EQ(code, 0) << c.script << "\n" << printed;
            EXPECT_NE(printed.find(c.started), std::string::npos) << c.script << "\n" << printed;
            EXPECT_NE(printed.find(c.paid), std::string::npos) << c.script << "\n" << printed;
            EXPECT_NE(printed.find(c.ended), std::string::npos) << c.script << ": ended by its quit line";
            ends[run] = lineWith(printed, "Free roam: ");
        }
        EXPECT_FALSE(ends[0].empty()) << c.script;
        EXPECT_EQ(ends[0], ends[1]) << c.script;
    }
}
