#pragma once

#include <optional>
#include <string>
#include <vector>

// What the driver does from a moment on, until the next step: pedals and handbrake 0..1, steering -1..1.
struct DriveStep
{
    float time = 0.0f;
    float throttle = 0.0f;
    float brake = 0.0f;
    float steer = 0.0f;
    bool handbrake = false;
};

// A drive as steps in time order. The text form is one step a line, "time throttle brake steer handbrake",
// separated by spaces or commas; '#' starts a comment. The built-in drive settles, accelerates to top speed, brakes
// to a stop and circles at full lock. On an automatic gearbox the brake pedal of a standing vehicle reverses it,
// so a drive lets go of the brake once stopped.
class DriveScript
{
public:
    static DriveScript standard();
    // None, with the reason in error, when a line does not read as a step or the times go backwards.
    static std::optional<DriveScript> parse(const std::string& text, std::string& error);

    const std::vector<DriveStep>& steps() const { return steps_; }
    // The step in force at a time: the last one that has started; an idle step before the first.
    DriveStep at(float time) const;
    float endTime() const { return steps_.empty() ? 0.0f : steps_.back().time; }

private:
    std::vector<DriveStep> steps_;
};
