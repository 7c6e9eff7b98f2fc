#include "tests/support/TempFolder.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// Every vehicle template the lab drives.
const std::vector<std::string> templates = {
    "ATV",          "Camaro",      "Cuda",       "DirtBike",         "DragATV",
    "ElCamino",     "HotRod",      "IBeamTruck", "IndependentTruck", "LinkedTruck",
    "MonsterTruck", "Mustang",     "Nova",       "Pickup",           "RockCrawler",
    "SideBySide",   "SixWheeler",  "SnowBike",   "SportATV",         "TandemTruck",
    "Tracked",      "TrophyTruck", "Truck"};

// A player's ordinary drives on level ground: the lab's standard run; full lock from rest on a light throttle, two
// ways; flat out, then full brake; a long sweeping turn.
struct Drive
{
    const char* name;
    const char* steps;
};
const Drive standard{"standard", ""};
const Drive lockLight{"full lock at 0.15", "0 0.15 0 1 0; 30 0.15 0 1 0"};
const Drive lockFirm{"full lock at 0.3", "0 0.3 0 1 0; 30 0.3 0 1 0"};
const Drive flatOutThenBrake{"flat out then full brake", "0 1 0 0 0; 15 0 1 0 0"};
const Drive sweep{"sweeping turn", "0 0.4 0 0.25 0; 28 0.4 0 0.25 0"};

// The lab's figures of a drive with these options, or an empty object when it did not run.
nlohmann::json labFigures(const std::string& options, const TempFolder& folder)
{
    const std::filesystem::path out = folder.path() / "out.json";
    const std::string command = "'" DRIVELAB_PATH "' " + options + " --data-dir '" + (folder.path() / "data").string() +
                                "' > '" + out.string() + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return nlohmann::json::object();
    std::ifstream file(out);
    std::ostringstream text;
    text << file.rdbuf();
    return nlohmann::json::parse(text.str(), nullptr, false);
}

std::optional<float> figure(const nlohmann::json& f, const char* key)
{
    if (!f.is_object() || !f.contains(key) || !f[key].is_number())
        return std::nullopt;
    return f[key].get<float>();
}

class EveryTemplateDrive : public ::testing::TestWithParam<std::string>
{
protected:
    nlohmann::json drive(const Drive& d)
    {
        std::string options = "--vehicle " + GetParam();
        if (*d.steps)
            options += " --steps '" + std::string(d.steps) + "'";
        return labFigures(options, folder_);
    }

    TempFolder folder_{"every-template-drive"};
};

// Nothing goes over or runs back with the throttle open; it settles on its running gear, pulls to 30 mph within
// 20 s, tops 25 mph, stops from 30 within 30 m, and circles within 25 m at full lock on one of the light throttles.
TEST_P(EveryTemplateDrive, StaysUpCirclesAndMeetsItsFigures)
{
    std::optional<float> tightest;
    for (const Drive* d : {&standard, &lockLight, &lockFirm, &flatOutThenBrake, &sweep}) {
        SCOPED_TRACE(d->name);
        const nlohmann::json f = drive(*d);
        ASSERT_TRUE(f.is_object() && f.contains("notes")) << "the lab ran";
        EXPECT_FALSE(figure(f, "rolledOverAtSeconds")) << f.dump(2);
        EXPECT_FALSE(figure(f, "slidBackwardsAtSeconds")) << f.dump(2);
        if (d == &lockLight || d == &lockFirm) {
            const std::optional<float> circle = figure(f, "turningCircleMetres");
            if (circle && (!tightest || *circle < *tightest))
                tightest = circle;
        }
        if (d != &standard)
            continue;
        EXPECT_GT(figure(f, "restHeightMetres").value_or(0.0f), 0.3f) << f.dump(2);
        EXPECT_LE(figure(f, "timeTo30MphSeconds").value_or(1e9f), 20.0f) << f.dump(2);
        EXPECT_GE(figure(f, "topSpeedMph").value_or(0.0f), 25.0f) << f.dump(2);
        EXPECT_LE(figure(f, "stoppingDistanceFrom30MphMetres").value_or(1e9f), 30.0f) << f.dump(2);
        EXPECT_TRUE(figure(f, "turningCircleMetres")) << "finishes the standard run's circle " << f.dump(2);
    }
    EXPECT_LE(tightest.value_or(1e9f), 25.0f) << "a circle at full lock on a light throttle";
}

INSTANTIATE_TEST_SUITE_P(Templates, EveryTemplateDrive, ::testing::ValuesIn(templates),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The table above is every template the lab can drive.
TEST(EveryTemplateDriveTable, NamesEveryTemplateTheLabLists)
{
    const TempFolder folder("every-template-list");
    const std::filesystem::path out = folder.path() / "list.txt";
    const std::string command = "'" DRIVELAB_PATH "' --list > '" + out.string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream file(out);
    std::vector<std::string> listed;
    for (std::string line; std::getline(file, line);)
        if (!line.empty())
            listed.push_back(line);
    EXPECT_EQ(listed, templates);
}

} // namespace

namespace {

// The starter truck with every axle driven makes 30 mph on snow, sand and ice, each slower than on grass, and on
// ice it needs at least half as far again to stop from 30.
TEST(GroundsDrive, FourWheelDriveTruckMakesThirtyOnEveryLooseGroundAndSlidesFurtherOnIce)
{
    const TempFolder folder("grounds-drive");
    const auto on = [&](const char* ground) {
        return labFigures(std::string("--vehicle Truck --four-wheel-drive --surface ") + ground, folder);
    };
    const nlohmann::json grass = on("Grass");
    const std::optional<float> grassTo30 = figure(grass, "timeTo30MphSeconds");
    const std::optional<float> grassStop = figure(grass, "stoppingDistanceFrom30MphMetres");
    ASSERT_TRUE(grassTo30 && grassStop) << grass.dump(2);
    for (const char* ground : {"Snow", "Sand", "Ice"}) {
        SCOPED_TRACE(ground);
        const nlohmann::json f = on(ground);
        const std::optional<float> to30 = figure(f, "timeTo30MphSeconds");
        ASSERT_TRUE(to30) << f.dump(2);
        EXPECT_GT(*to30, *grassTo30);
        EXPECT_LT(figure(f, "topSpeedMph").value_or(1e9f), figure(grass, "topSpeedMph").value_or(0.0f));
        EXPECT_FALSE(figure(f, "rolledOverAtSeconds"));
        if (std::string(ground) == "Ice") {
            const std::optional<float> stop = figure(f, "stoppingDistanceFrom30MphMetres");
            ASSERT_TRUE(stop) << f.dump(2);
            EXPECT_GE(*stop, 1.5f * *grassStop);
        }
    }
}

} // namespace
