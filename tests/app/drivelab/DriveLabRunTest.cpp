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
    // Runs the lab with these options and gives its exit code; what it printed is in output.
    int run(const std::string& options)
    {
        const std::filesystem::path out = folder_.path() / "out.json";
        const std::string command = "'" DRIVELAB_PATH "' " + options + " --data-dir '" +
                                    (folder_.path() / "data").string() + "' > '" + out.string() + "' 2>/dev/null";
        const int status = std::system(command.c_str());
        std::ifstream file(out);
        std::ostringstream text;
        text << file.rdbuf();
        output = text.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    TempFolder folder_{"drivelab-run"};
    std::string output;
};

TEST_F(DriveLabRun, ScriptedDrivePrintsItsFigures)
{
    ASSERT_EQ(run("--vehicle Truck --steps '0 1 0 0 0; 12 0 1 0 0; 18 0 0 0 0'"), 0) << output;
    const nlohmann::json figures = nlohmann::json::parse(output);
    EXPECT_EQ(figures["vehicle"], "Truck");
    ASSERT_TRUE(figures["timeTo30MphSeconds"].is_number());
    EXPECT_LT(figures["timeTo30MphSeconds"].get<float>(), 10.0f);
    EXPECT_GE(figures["topSpeedMph"].get<float>(), 30.0f);
    ASSERT_TRUE(figures["stoppingDistanceFrom30MphMetres"].is_number());
    EXPECT_GT(figures["stoppingDistanceFrom30MphMetres"].get<float>(), 5.0f);
    EXPECT_LT(figures["stoppingDistanceFrom30MphMetres"].get<float>(), 25.0f);
    EXPECT_TRUE(figures["turningCircleMetres"].is_null()) << "never at full lock";
    EXPECT_GT(figures["restHeightMetres"].get<float>(), 0.2f);
    EXPECT_FLOAT_EQ(figures["simulatedSeconds"].get<float>(), 18.0f);
    EXPECT_GT(figures["msPerSimulatedSecond"].get<float>(), 0.0f);
}

TEST_F(DriveLabRun, ScriptFileAndFullLockGiveATurningCircle)
{
    const std::filesystem::path script = folder_.path() / "circle.txt";
    std::ofstream(script) << "# slow circle at full left lock\n0, 0.4, 0, -1, 0\n20 0 0 0 0\n";
    ASSERT_EQ(run("--vehicle ATV --slope 0 --script '" + script.string() + "'"), 0) << output;
    const nlohmann::json figures = nlohmann::json::parse(output);
    ASSERT_TRUE(figures["turningCircleMetres"].is_number());
    EXPECT_GT(figures["turningCircleMetres"].get<float>(), 3.0f);
    EXPECT_LT(figures["turningCircleMetres"].get<float>(), 30.0f);
}

TEST_F(DriveLabRun, RefusesBadScriptsAndUnknownVehicles)
{
    const std::string bad[] = {"--steps '0 2 0 0 0'", "--steps '5 1 0 0 0; 2 0 0 0 0'",
                               "--steps '0 1 0'",     "--slope 80",
                               "--slope 12abc",       "--speed 3"};
    for (const std::string& options : bad)
        EXPECT_EQ(run(options), 2) << options;
    EXPECT_EQ(run("--vehicle Hovercraft"), 1);
}

} // namespace
