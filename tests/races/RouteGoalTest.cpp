/*
 * Checks how a finished route is paid: award level, cash, gold, experience and the first
 * finisher's bonus. A goal is derived from a record, a route and a vehicle type, sets a time limit
 * for each level, and turns a finishing time and the winch uses into a payment. The tests go from
 * the full payment table to the limits behind it, and then to a route that carries a goal of its
 * own for one vehicle type.
 */
#include "races/RouteGoal.h"
#include "core/SharedTypes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "races/Route.h"

#include <gtest/gtest.h>

namespace {

// Goals take the vehicle type as a plain int, so the enum values are cast once here.
constexpr int Truck = static_cast<int>(CustomVP::VehicleType::Truck);
constexpr int SideBySide = static_cast<int>(CustomVP::VehicleType::SideBySide);
constexpr int Crawler = static_cast<int>(CustomVP::VehicleType::Crawler);
constexpr int Bike = static_cast<int>(CustomVP::VehicleType::Bike);

TEST(RouteGoalTest, PaymentsFollowTheRecordTheVehicleAndTheTime)
{
    engine::Runtime runtime;
    Route* eligible = engine::GameObject::create("Eligible")->addComponent<Route>();
    // Eligibility alone is not enough: the table's bonus rows also have a record of 0, meaning
    // that nobody has finished yet.
    eligible->TrailblazerEligible = true;
    Route* unread = engine::GameObject::create("Unread")->addComponent<Route>();

    struct Case
    {
        const char* name;
        int type;
        std::int64_t record;
        const Route* route;
        int time;
        int winches;
        int level, cash, gold, xp;
        bool trailblazer;
        int bonus;
    };
    // Times are in hundredths of a second, so one winch use adds 1000: 13500 becomes 14500, just
    // over the 14400 limit, and drops from level 3 to 2. With a 12000 record a truck gets 1200
    // cash and 3 XP, plus 100 cash, 1 gold and 1 XP for each level. Long records shift the cash
    // with exact borders, as 24000 and 24001 show. A first finisher gets level 3 whatever the
    // time, and the bonus of 10 is reported apart from the gold.
    const Case cases[] = {
        {"at or under the record", Truck, 12000, nullptr, 11500, 0, 4, 1600, 4, 7, false, 0},
        {"within 20 %", Truck, 12000, nullptr, 14000, 0, 3, 1500, 3, 6, false, 0},
        {"on the gold limit", Truck, 12000, nullptr, 14400, 0, 3, 1500, 3, 6, false, 0},
        {"within 40 %", Truck, 12000, nullptr, 16000, 0, 2, 1400, 2, 5, false, 0},
        {"within double", Truck, 12000, nullptr, 20000, 0, 1, 1300, 1, 4, false, 0},
        {"slower", Truck, 12000, nullptr, 30000, 0, 0, 1200, 0, 3, false, 0},
        {"a winch use adds ten seconds", Truck, 12000, nullptr, 13500, 1, 2, 1400, 2, 5, false, 0},
        {"first finisher of an eligible route", Truck, 0, eligible, 50000, 0, 3, 1500, 3, 6, true, 10},
        {"record unread", Truck, 0, unread, 50000, 0, 0, 750, 0, 3, false, 0},
        {"no route", Truck, 0, nullptr, 50000, 0, 0, 1200, 0, 3, false, 0},
        {"short route, other type", Bike, 2000, nullptr, 1900, 0, 4, 600, 0, 7, false, 0},
        {"side-by-side, long record", SideBySide, 30000, nullptr, 29000, 0, 4, 2400, 0, 7, false, 0},
        {"crawler at 18000 shifts nothing", Crawler, 18000, nullptr, 40000, 0, 0, 1500, 1, 5, false, 0},
        {"crawler at 18001 shifts +500", Crawler, 18001, nullptr, 40000, 0, 0, 2000, 1, 5, false, 0},
        {"24000 still +500", Truck, 24000, nullptr, 90000, 0, 0, 1700, 0, 3, false, 0},
        {"24001 shifts +1000", Truck, 24001, nullptr, 90000, 0, 0, 2200, 0, 3, false, 0},
        {"7499 shifts -500", Truck, 7499, nullptr, 90000, 0, 0, 750, 0, 3, false, 0},
        {"crawler trailblazer", Crawler, 0, eligible, 1, 0, 3, 1950, 4, 8, true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the time and the winch uses vary; the last two arguments stay the same for every
        // row.
        const RoutePayment p = RouteGoal::Default(c.record, c.route, c.type).GetPayment(c.time, c.winches, 0, 55.0f);
        EXPECT_EQ(p.AwardLevel, c.level);
        EXPECT_EQ(p.Cash, c.cash);
        EXPECT_EQ(p.Gold, c.gold);
        EXPECT_EQ(p.XP, c.xp);
        EXPECT_EQ(p.Trailblazer, c.trailblazer);
        EXPECT_EQ(p.TrailblazerGoldBonus, c.bonus);
    }
}

TEST(RouteGoalTest, LimitsAndLevelNames)
{
    const RouteGoal goal = RouteGoal::Default(12000, nullptr, Truck);
    // Level 0 shares the record's own limit with level 4. Levels 1 to 3 allow 2, 1.4 and 1.2 times
    // the record, and a time equal to a limit still earns its level.
    EXPECT_EQ(goal.GetLimits(0).TimeLimit, 12000);
    EXPECT_EQ(goal.GetLimits(1).TimeLimit, 24000);
    EXPECT_EQ(goal.GetLimits(2).TimeLimit, 16800);
    EXPECT_EQ(goal.GetLimits(3).TimeLimit, 14400);
    EXPECT_EQ(goal.GetLimits(4).TimeLimit, 12000);
    // Single precision, truncated: 20 % of 12345 is 2469.
    EXPECT_EQ(RouteGoal::Default(12345, nullptr, Truck).GetLimits(3).TimeLimit, 14814);
    // Entries 0 to 4 belong to the levels of the same number; the sixth is the name expected for
    // -1, which reads as gold too.
    const char* names[] = {"Completion", "Copper", "Silver", "Gold", "Gold", "Gold"};
    for (int level = -1; level <= 4; ++level) {
        RoutePayment p;
        p.AwardLevel = level;
        EXPECT_EQ(p.AwardLevelString(), names[level < 0 ? 5 : level]) << level;
    }
}

TEST(RouteGoalTest, AGoalForTheVehicleTypeReplacesTheDefault)
{
    engine::Runtime runtime;
    Route* route = engine::GameObject::create("Route")->addComponent<Route>();
    // The default goal for the truck is measured against this record, so 11500 reaches level 4
    // there.
    route->RouteRecord = 12000;
    RouteGoal own;
    own.VehicleType = Crawler;
    own.RecordTime = 5000;
    own.BaseCashPayment = 100;
    own.LevelUpCashIncrement = 10;
    route->RouteGoals.push_back(own);
    // The base of 100 and four steps of 10 make 140, and a time equal to the record counts as
    // level 4.
    EXPECT_EQ(route->GetRoutePayment(Crawler, 5000, 0, 0, 0.0f).Cash, 140) << "level 4 against its own record";
    EXPECT_EQ(route->GetRoutePayment(Truck, 11500, 0, 0, 0.0f).Cash, 1600) << "other types keep the default";
}

} // namespace
