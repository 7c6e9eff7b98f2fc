/*
 * Supplies the driver's inputs over time, either from a built-in drive or from text. parse turns
 * each line into a step and refuses the whole script at the first bad one, so the steps are in
 * time order with values in range. at relies on that order to stop its search early.
 */
#include "app/drivelab/DriveScript.h"

#include <algorithm>
#include <cmath>
#include <sstream>

DriveScript DriveScript::standard()
{
    DriveScript script;
    // Fields are time, throttle, brake, steer, handbrake. The idle step at 31 s releases the brake
    // before the circle begins at 37 s.
    script.steps_ = {{0.0f, 0.0f, 0.0f, 0.0f, false},  {3.0f, 1.0f, 0.0f, 0.0f, false},
                     {25.0f, 0.0f, 1.0f, 0.0f, false}, {31.0f, 0.0f, 0.0f, 0.0f, false},
                     {37.0f, 0.4f, 0.0f, 1.0f, false}, {60.0f, 0.0f, 1.0f, 0.0f, false},
                     {65.0f, 0.0f, 0.0f, 0.0f, false}};
    return script;
}

std::optional<DriveScript> DriveScript::parse(const std::string& text, std::string& error)
{
    DriveScript script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines count too, so the number in an error matches the text as
        // written.
        ++number;
        line = line.substr(0, line.find('#'));
        std::replace(line.begin(), line.end(), ',', ' ');
        std::istringstream fields(line);
        DriveStep step;
        int handbrake = 0;
        if (!(fields >> step.time)) {
            // Nothing but blanks left, including the carriage return of a Windows line ending,
            // means an empty line rather than a broken step.
            if (line.find_first_not_of(" \t\r") == std::string::npos)
                continue;
            error = "line " + std::to_string(number) + ": no time";
            return std::nullopt;
        }
        std::string rest;
        // Reading one more field catches a line with too many values.
        if (!(fields >> step.throttle >> step.brake >> step.steer >> handbrake) || (fields >> rest)) {
            error = "line " + std::to_string(number) + ": needs time throttle brake steer handbrake";
            return std::nullopt;
        }
        const bool inRange = std::isfinite(step.time) && step.time >= 0.0f && step.throttle >= 0.0f &&
                             step.throttle <= 1.0f && step.brake >= 0.0f && step.brake <= 1.0f && step.steer >= -1.0f &&
                             step.steer <= 1.0f && (handbrake == 0 || handbrake == 1);
        if (!inRange) {
            error = "line " + std::to_string(number) + ": a value is out of range";
            return std::nullopt;
        }
        // Equal times pass; at then returns the later of the two.
        if (!script.steps_.empty() && step.time < script.steps_.back().time) {
            error = "line " + std::to_string(number) + ": time goes backwards";
            return std::nullopt;
        }
        step.handbrake = handbrake == 1;
        script.steps_.push_back(step);
    }
    if (script.steps_.empty()) {
        error = "no steps";
        return std::nullopt;
    }
    return script;
}

DriveStep DriveScript::at(float time) const
{
    DriveStep current;
    for (const DriveStep& step : steps_) {
        if (step.time > time)
            break;
        current = step;
    }
    return current;
}
