/*
 * Turns a route's best known time into what a finished event pays. Default shifts a cash base by
 * the length of the record and picks increments by vehicle type; GetPayment then finds the award
 * level by holding the penalised finish time against GetLimits and pays base plus level times
 * increment. No method changes the goal it is called on, so one goal can price many finishes.
 */
#include "races/RouteGoal.h"

#include "core/SharedTypes.h"
#include "races/Route.h"

#include <algorithm>

std::string RoutePayment::AwardLevelString() const
{
    switch (AwardLevel) {
    case 0:
        return "Completion";
    case 1:
        return "Copper";
    case 2:
        return "Silver";
    default:
        return "Gold";
    }
}

namespace {

// Short or unknown routes pay less, long ones more.
int recordShift(std::int64_t record)
{
    // Bounds are in hundredths of a second: a 60 s record (6000) gives -500, a 200 s one (20000)
    // gives +500, and exactly 180 s still gives 0.
    if (record <= 0)
        return 0;
    if (record < 3000)
        return -1000;
    if (record < 7500)
        return -500;
    if (record <= 18000)
        return 0;
    if (record <= 24000)
        return 500;
    return 1000;
}

} // namespace

RouteGoal RouteGoal::Default(std::int64_t record, const ::Route* route, int type)
{
    int a = recordShift(record);
    // A route whose record could not be read pays as a short one.
    if (route && record == 0 && !route->TrailblazerEligible)
        a = -500;
    RouteGoal goal;
    switch (static_cast<CustomVP::VehicleType>(type)) {
    case CustomVP::VehicleType::Truck:
        // The floor matters for short routes: a 20 s record gives 1200 - 1000 = 200, which is
        // raised to 750.
        goal.BaseCashPayment = std::max(1200 + a, 750);
        goal.LevelUpCashIncrement = 100;
        goal.LevelUpGoldIncrement = 1;
        goal.BaseXPPayment = 3;
        goal.TrailblazerGoldBonus = 10;
        break;
    case CustomVP::VehicleType::SideBySide:
        goal.BaseCashPayment = std::max(1100 + a, 500);
        goal.LevelUpCashIncrement = 75;
        goal.BaseXPPayment = 3;
        goal.TrailblazerGoldBonus = 5;
        break;
    case CustomVP::VehicleType::Crawler:
        goal.BaseCashPayment = std::max(1500 + a, 750);
        goal.LevelUpCashIncrement = 150;
        goal.BaseGoldPayment = 1;
        goal.LevelUpGoldIncrement = 1;
        goal.BaseXPPayment = 5;
        goal.TrailblazerGoldBonus = 10;
        break;
    default:
        goal.BaseCashPayment = std::max(750 + a, 400);
        goal.LevelUpCashIncrement = 50;
        goal.BaseXPPayment = 3;
        goal.TrailblazerGoldBonus = 5;
        break;
    }
    goal.LevelUpXPPayment = 1;
    goal.RecordTime = record;
    goal.Route = route;
    return goal;
}

RouteGoalLimit RouteGoal::GetLimits(int awardLevel) const
{
    RouteGoalLimit limit;
    limit.AwardLevel = awardLevel;
    limit.TimeLimit = RecordTime;
    // Level 4 and level 0 fall through to -1, which leaves the bare record as their limit. With
    // the default percentages a record of 10000 gives gold 12000, silver 14000 and copper 20000.
    const std::int64_t percentage = awardLevel == 3   ? GoldPercentage
                                    : awardLevel == 2 ? SilverPercentage
                                    : awardLevel == 1 ? CopperPercentage
                                                      : -1;
    // Single precision, truncated toward zero, as the lobby and the payment have always shown it.
    if (percentage >= 0)
        limit.TimeLimit = RecordTime + static_cast<std::int64_t>(static_cast<float>(percentage) / 100.0f *
                                                                 static_cast<float>(RecordTime));
    limit.TimeLimit = std::max<std::int64_t>(limit.TimeLimit, 0);
    return limit;
}

int RouteGoal::GetAwardLevelAchieved(int completionTime, int winchCount, int flipCount, float) const
{
    // Penalties are seconds, hence the factor 100: a time of 10000 with one winch and one flip
    // counts as 13000, silver against a record of 10000.
    const std::int64_t penalised =
        static_cast<std::int64_t>(completionTime) + 100LL * (winchCount * WinchPenalty + flipCount * FlipPenalty);
    // Strictest level first, so the first limit that holds is the best award.
    for (int level = 4; level >= 1; --level)
        if (GetLimits(level).TimeLimit >= penalised)
            return level;
    return 0;
}

RoutePayment RouteGoal::GetPayment(int completionTime, int winchCount, int flipCount, float damageCount) const
{
    RoutePayment payment;
    int level = 0;
    if (RecordTime >= 1)
        level = GetAwardLevelAchieved(completionTime, winchCount, flipCount, damageCount);
    else if (Route && Route->TrailblazerEligible) {
        level = 3;
        payment.Trailblazer = true;
        // Reported beside the payment, not added to Gold.
        payment.TrailblazerGoldBonus = TrailblazerGoldBonus;
    }
    payment.AwardLevel = level;
    payment.Cash = BaseCashPayment + level * LevelUpCashIncrement;
    payment.Gold = BaseGoldPayment + level * LevelUpGoldIncrement;
    payment.XP = BaseXPPayment + level * LevelUpXPPayment;
    return payment;
}
