#pragma once

#include <optional>
#include <string>
#include <vector>

// How steep a slope a vehicle template climbs from rest at full throttle, with every driven axle and lock engaged
// (what a player picks for a hill), once in low range and once in high. A slope counts as climbed when the vehicle
// gets ClimbMetres up it within ClimbSeconds without rolling over. Slopes are tried from 1 degree up in 1-degree
// steps; the first that fails ends the search.
struct ClimbFigures
{
    // The steepest slope climbed; none when not even 1 degree was.
    std::optional<float> lowRangeDegrees;
    std::optional<float> highRangeDegrees;
    // What stopped the climb one degree steeper, per range ("rolled over", "slid backwards", ...).
    std::string lowRangeStoppedBy;
    std::string highRangeStoppedBy;
};

class ClimbTest
{
public:
    static constexpr float MaxDegrees = 45.0f;
    static constexpr float ClimbMetres = 20.0f;
    static constexpr float ClimbSeconds = 40.0f;

    // One try from rest; the reason it failed in stoppedBy. False with an error when the template is missing.
    static bool climbs(const std::string& vehicle, float slopeDegrees, bool lowRange, std::string& stoppedBy,
                       std::string& error);
    static bool run(const std::string& vehicle, ClimbFigures& figures, std::string& error);
};
