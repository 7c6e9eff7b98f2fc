#pragma once

#include <cstdint>
#include <string>

class Route;

enum class AwardLevel
{
    Completion = 0,
    Copper = 1,
    Silver = 2,
    Gold = 3
};

// The limits of one award level; times in hundredths of a second. Only the time limit is ever set.
struct RouteGoalLimit
{
    int AwardLevel = 0;
    std::int64_t TimeLimit = 0;
    int WinchLimit = 0;
    int FlipLimit = 0;
    float DamageLimit = 0.0f;
};

// What a finished route event pays. Level 4 (at or under the record) has no enumerator of its own.
struct RoutePayment
{
    int AwardLevel = 0;
    int Cash = 0;
    int Gold = 0;
    int XP = 0;
    int CompletionCash = 0;
    int CompletionXP = 0;
    bool Trailblazer = false;
    int TrailblazerGoldBonus = 0;

    // 0 "Completion", 1 "Copper", 2 "Silver", anything else "Gold".
    std::string AwardLevelString() const;
};

// The payment rule of a route for one vehicle type. A designer may give a route one per type; without one the route
// builds the default goal from its best known time, scaled by how long the route is and by the vehicle type. Times
// in hundredths of a second, penalties in seconds.
struct RouteGoal
{
    int BaseCashPayment = 0;
    int BaseGoldPayment = 0;
    int BaseXPPayment = 0;
    int TrailblazerGoldBonus = 0;
    int LevelUpCashIncrement = 0;
    int LevelUpGoldIncrement = 0;
    int LevelUpXPPayment = 0;
    // Below 1: the route has no record.
    std::int64_t RecordTime = 0;
    // The route the goal belongs to; none for a goal on its own. Never owned.
    const ::Route* Route = nullptr;
    std::int64_t GoldPercentage = 20;
    std::int64_t SilverPercentage = 40;
    std::int64_t CopperPercentage = 100;
    int WinchPenalty = 10;
    int FlipPenalty = 20;
    int VehicleType = 0;

    static RouteGoal Default(std::int64_t record, const ::Route* route, int type);

    // damageCount is taken and changes nothing.
    RoutePayment GetPayment(int completionTime, int winchCount, int flipCount, float damageCount) const;
    int GetAwardLevelAchieved(int completionTime, int winchCount, int flipCount, float damageCount) const;
    RouteGoalLimit GetLimits(int awardLevel) const;
};
