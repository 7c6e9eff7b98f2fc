/*
 * Runs the drivelab program once per vehicle as a child process and judges the JSON report it
 * prints. Each run writes to its own file in a temporary folder, while all of them share one data
 * directory there.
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

// The vehicles on the rig families' own axles each drive the lab's stock run: they settle on their springs, pull
// up to 30 mph, stop, and circle at full lock without rolling over.
TEST(RigVehiclesDrive, EachSettlesReaches30StopsAndTurnsUpright)
{
    const TempFolder folder("rig-vehicles-drive");
    for (const char* vehicle :
         {"Pickup", "TandemTruck", "LinkedTruck", "RockCrawler", "IndependentTruck", "TrophyTruck", "HotRod", "IBeamTruck"}) {
        const std::filesystem::path out = folder.path() / (std::string(vehicle) + ".json");
        const std::string command = "'" DRIVELAB_PATH "' --vehicle " + std::string(vehicle) + " --data-dir '" +
                                    (folder.path() / "data").string() + "' > '" + out.string() + "' 2>/dev/null";
        const int status = std::system(command.c_str());
        // The exit status is checked before the report is read, because a failed run can leave an
        // empty or partial file, on which the parser throws. A failed ASSERT also ends the whole
        // test, so the vehicles after it in the list are not driven.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << vehicle;
        std::ifstream file(out);
        std::ostringstream text;
        text << file.rdbuf();
        const nlohmann::json f = nlohmann::json::parse(text.str());
        EXPECT_GT(f["restHeightMetres"].get<float>(), 0.3f) << vehicle;
        // The type is tested before the value is read: get<float>() throws on a null, whereas this
        // assertion names the vehicle and prints the whole report.
        ASSERT_TRUE(f["timeTo30MphSeconds"].is_number()) << vehicle << text.str();
        EXPECT_LT(f["timeTo30MphSeconds"].get<float>(), 15.0f) << vehicle;
        ASSERT_TRUE(f["stoppingDistanceFrom30MphMetres"].is_number()) << vehicle << text.str();
        EXPECT_LT(f["stoppingDistanceFrom30MphMetres"].get<float>(), 30.0f) << vehicle;
        ASSERT_TRUE(f["turningCircleMetres"].is_number()) << vehicle << text.str();
        EXPECT_LT(f["turningCircleMetres"].get<float>(), 40.0f) << vehicle;
        EXPECT_TRUE(f["rolledOverAtSeconds"].is_null()) << vehicle << text.str();
        EXPECT_TRUE(f["slidBackwardsAtSeconds"].is_null()) << vehicle << text.str();
    }
}

} // namespace
