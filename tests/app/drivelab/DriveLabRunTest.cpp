/*
 * Runs the drive lab program as a separate process and checks what a caller can see: its exit
 * code, the JSON figures or list on standard output, and the messages on standard error. The tests
 * go through the fixture's run, which captures both streams in files and loads them into two
 * strings that the next run replaces. A test therefore has to parse or check one run's text before
 * starting another. Figures for things that did not happen are expected as null, and the notes say
 * in words what went wrong.
 */
#include "tests/support/TempFolder.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

class DriveLabRun : public ::testing::Test
{
protected:
    // Runs the lab with these options and gives its exit code; what it printed is in output and errors.
    int run(const std::string& options)
    {
        const std::filesystem::path out = folder_.path() / "out.json";
        const std::filesystem::path err = folder_.path() / "err.txt";
        // The options go into the shell command unquoted, so a value holding spaces or semicolons,
        // such as a list of steps, must bring its own single quotes. Without them the shell would
        // end the command at the first semicolon.
        const std::string command = "'" DRIVELAB_PATH "' " + options + " --data-dir '" +
                                    (folder_.path() / "data").string() + "' > '" + out.string() + "' 2> '" +
                                    err.string() + "'";
        const int status = std::system(command.c_str());
        output = read(out);
        errors = read(err);
        // A run that did not exit normally, or a shell that could not be started, gives -1, which
        // matches none of the codes the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A file that cannot be opened reads as an empty string rather than failing here.
    static std::string read(const std::filesystem::path& path)
    {
        std::ifstream file(path);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // GoogleTest builds a new fixture for each test, so runs within one test share this folder and
    // its data directory, while separate tests do not.
    TempFolder folder_{"drivelab-run"};
    std::string output;
    std::string errors;
};

TEST_F(DriveLabRun, ScriptedDrivePrintsItsFigures)
{
    // A step is its start time in seconds, then throttle, brake, steering and one more value. Here
    // that means full throttle from 0 s, full brake from 12 s and everything released from 18 s.
    ASSERT_EQ(run("--vehicle Truck --steps '0 1 0 0 0; 12 0 1 0 0; 18 0 0 0 0'"), 0) << output;
    const nlohmann::json figures = nlohmann::json::parse(output);
    EXPECT_EQ(figures["vehicle"], "Truck");
    // Checked with ASSERT because get<float>() throws on null. The key itself must be present too,
    // since operator[] on a const json object requires it.
    ASSERT_TRUE(figures["timeTo30MphSeconds"].is_number());
    EXPECT_LT(figures["timeTo30MphSeconds"].get<float>(), 10.0f);
    EXPECT_GE(figures["topSpeedMph"].get<float>(), 30.0f);
    ASSERT_TRUE(figures["stoppingDistanceFrom30MphMetres"].is_number());
    EXPECT_GT(figures["stoppingDistanceFrom30MphMetres"].get<float>(), 5.0f);
    EXPECT_LT(figures["stoppingDistanceFrom30MphMetres"].get<float>(), 25.0f);
    EXPECT_TRUE(figures["turningCircleMetres"].is_null()) << "never at full lock";
    EXPECT_GT(figures["restHeightMetres"].get<float>(), 0.2f);
    EXPECT_FLOAT_EQ(figures["simulatedSeconds"].get<float>(), 28.0f) << "the last step is held for 10 s";
    EXPECT_GT(figures["msPerSimulatedSecond"].get<float>(), 0.0f);
    EXPECT_TRUE(figures["rolledOverAtSeconds"].is_null());
    EXPECT_TRUE(figures["slidBackwardsAtSeconds"].is_null());
}

TEST_F(DriveLabRun, TheLastStepIsHeldSoADriveEndingOnTheBrakeStops)
{
    ASSERT_EQ(run("--steps '0 1 0 0 0; 12 0 1 0 0'"), 0) << output;
    const nlohmann::json figures = nlohmann::json::parse(output);
    ASSERT_TRUE(figures["stoppingDistanceFrom30MphMetres"].is_number()) << output;
    // The brake step starts at 12 s and is held for 10 s more, giving 22 s.
    EXPECT_FLOAT_EQ(figures["simulatedSeconds"].get<float>(), 22.0f);
}

// A drive that went wrong says what happened and gives no figure for what did not.
TEST_F(DriveLabRun, RollingOverSlidingBackAndNeverMovingAreReportedNotMeasured)
{
    struct Case
    {
        const char* options;
        // The three flags say whether the matching figures are numbers (true) or null (false).
        bool rolledOver;
        bool slidBack;
        bool moved;
        const char* note;
    };
    // The tandem truck case passes no steps, so it gets the lab's own default drive.
    const Case cases[] = {
        {"--vehicle Truck --slope 30 --steps '0 1 0 0 0'", false, true, false, "slid backwards"},
        // Laden and circling at full lock across a 10 degree slope, the tandem truck rolls back into the turn and
        // over before it has made 30 mph.
        {"--vehicle TandemTruck --slope 10", true, true, true, "rolled over"},
        {"--vehicle Truck --steps '0 0 0 0 0'", false, false, false, "never moved forwards"},
        {"--vehicle Truck --slope 5 --steps '0 0.4 0 1 0'", false, false, true, "never turned a full circle"},
    };
    for (const Case& c : cases) {
        // A drive that goes wrong is still a successful run: the exit code stays 0 and the outcome
        // is told in the figures and notes.
        ASSERT_EQ(run(c.options), 0) << c.options;
        const nlohmann::json figures = nlohmann::json::parse(output);
        EXPECT_EQ(figures["rolledOverAtSeconds"].is_number(), c.rolledOver) << c.options;
        EXPECT_EQ(figures["slidBackwardsAtSeconds"].is_number(), c.slidBack) << c.options;
        EXPECT_EQ(figures["slidBackwardsMetres"].is_number(), c.slidBack) << c.options;
        EXPECT_EQ(figures["topSpeedMph"].is_number(), c.moved) << c.options;
        EXPECT_TRUE(figures["timeTo30MphSeconds"].is_null()) << c.options;
        EXPECT_TRUE(figures["turningCircleMetres"].is_null()) << c.options;
        // Dumping the notes to one string lets the search find the phrase whichever note holds it.
        EXPECT_NE(figures["notes"].dump().find(c.note), std::string::npos) << c.options << "\n" << output;
    }
}

TEST_F(DriveLabRun, ScriptFileAndFullLockGiveATurningCircle)
{
    const std::filesystem::path script = folder_.path() / "circle.txt";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the lab reads it. The text also covers a comment line and values split by commas as well as
    // by spaces.
    std::ofstream(script) << "# slow circle at full left lock\n0, 0.4, 0, -1, 0\n20 0 0 0 0\n";
    ASSERT_EQ(run("--vehicle ATV --slope 0 --script '" + script.string() + "'"), 0) << output;
    const nlohmann::json figures = nlohmann::json::parse(output);
    ASSERT_TRUE(figures["turningCircleMetres"].is_number());
    EXPECT_GT(figures["turningCircleMetres"].get<float>(), 3.0f);
    EXPECT_LT(figures["turningCircleMetres"].get<float>(), 30.0f);
}

TEST_F(DriveLabRun, RefusesBadScriptsAndUnknownVehicles)
{
    // Among these are a throttle of 2, a step time going back from 5 to 2, too few values, and
    // slopes past the 45 degree limit. As run appends --data-dir, the bare --vehicle is followed
    // by another option, not by the end of the line.
    const std::string bad[] = {"--steps '0 2 0 0 0'", "--steps '5 1 0 0 0; 2 0 0 0 0'",
                               "--steps '0 1 0'",     "--slope 80",
                               "--slope 12abc",       "--speed 3",
                               "--slope 45.5",        "--vehicle"};
    for (const std::string& options : bad) {
        EXPECT_EQ(run(options), 2) << options;
        // Stops the test before back() is called on an empty string, which is undefined.
        ASSERT_FALSE(errors.empty()) << options;
        EXPECT_EQ(errors.back(), '\n') << options;
    }
    // A well-formed command naming an unknown vehicle gives 1, distinct from the 2 for bad
    // options.
    EXPECT_EQ(run("--vehicle Hovercraft"), 1);
    EXPECT_EQ(errors.back(), '\n');
}

TEST_F(DriveLabRun, ListsEveryVehicleItCanDriveAndTakesTheSteepestSlope)
{
    ASSERT_EQ(run("--list"), 0);
    // The whole output is compared, so a new vehicle must be added here in its sorted place.
    EXPECT_EQ(output,
              "ATV\nCamaro\nCuda\nDirtBike\nDragATV\nElCamino\nHotRod\nIBeamTruck\nIndependentTruck\nLinkedTruck\n"
              "MonsterTruck\nMustang\nNova\nPickup\nRockCrawler\nSideBySide\nSixWheeler\nSnowBike\nSportATV\n"
              "TandemTruck\nTracked\nTrophyTruck\nTruck\n");
    // Both ends of the range are accepted, uphill and downhill; 45.5 is refused above.
    EXPECT_EQ(run("--slope 45 --steps '0 0 0 0 0'"), 0) << errors;
    EXPECT_EQ(run("--slope -45 --steps '0 0 0 0 0'"), 0) << errors;
}

} // namespace

namespace {

TEST_F(DriveLabRun, TrucksClimbThirtyDegreesInLowRangeAndFifteenInHigh)
{
    for (const char* truck : {"Truck", "SixWheeler"}) {
        ASSERT_EQ(run(std::string("--climb --vehicle ") + truck), 0) << output << errors;
        const nlohmann::json figures = nlohmann::json::parse(output);
        EXPECT_EQ(figures["vehicle"], truck);
        ASSERT_TRUE(figures["climbLowRangeDegrees"].is_number()) << output;
        ASSERT_TRUE(figures["climbHighRangeDegrees"].is_number()) << output;
        EXPECT_GE(figures["climbLowRangeDegrees"].get<float>(), 30.0f) << truck;
        EXPECT_GE(figures["climbHighRangeDegrees"].get<float>(), 15.0f) << truck;
        // Exactly two notes are allowed, so any extra remark from the lab fails this.
        EXPECT_EQ(figures["notes"].size(), 2u) << "what stopped each range one degree steeper";
    }
}

TEST_F(DriveLabRun, ClimbOfABikeSaysWhatStoppedItOneDegreeSteeper)
{
    // The bike stands on its assistant, so it climbs like the rest; each range says what stopped it.
    ASSERT_EQ(run("--climb --vehicle DirtBike"), 0) << output << errors;
    const nlohmann::json figures = nlohmann::json::parse(output);
    // Only the presence of a figure is required for the bike, with no minimum angle as for the
    // trucks.
    EXPECT_TRUE(figures["climbLowRangeDegrees"].is_number()) << output;
    EXPECT_TRUE(figures["climbHighRangeDegrees"].is_number()) << output;
    EXPECT_NE(figures["notes"].dump().find("low range: "), std::string::npos) << output;
    EXPECT_EQ(run("--climb --vehicle NoSuchThing"), 1);
}

} // namespace
