#include "tests/support/HeadlessPlay.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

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
            playHeadless(folder.path(), "--frames 900", code);
            ASSERT_EQ(code, 0) << "first start";
            const std::string printed = playHeadless(
                folder.path(), "--scene 'Freemode Jungle' --input-script '" + playScript(c.script) + "'", code);
            ASSERT_EQ(code, 0) << c.script << "\n" << printed;
            EXPECT_NE(printed.find(c.started), std::string::npos) << c.script << "\n" << printed;
            EXPECT_NE(printed.find(c.paid), std::string::npos) << c.script << "\n" << printed;
            EXPECT_NE(printed.find(c.ended), std::string::npos) << c.script << ": ended by its quit line";
            ends[run] = lastLineWith(printed, "Free roam: ");
        }
        EXPECT_FALSE(ends[0].empty()) << c.script;
        EXPECT_EQ(ends[0], ends[1]) << c.script;
    }
}
