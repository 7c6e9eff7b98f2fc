/*
 * Serves the clocks of the current runtime to callers who hold no state of their own. Each call
 * fetches the TimeState again, and nothing here moves a clock forward. The setters leave the old
 * value in place when they refuse one.
 */
#include "platform/core/Time.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

#include <string>

namespace engine {

namespace {
TimeState& state()
{
    return Runtime::current().time();
}
} // namespace

float Time::frameTime()
{
    const TimeState& t = state();
    return t.inFixedStep ? t.fixedStep : t.frameTime;
}

float Time::unscaledFrameTime()
{
    return state().unscaledFrameTime;
}

float Time::fixedStep()
{
    return state().fixedStep;
}

void Time::setFixedStep(float seconds)
{
    // Negating the comparison also refuses NaN, which compares false with everything and would
    // pass a test for seconds <= 0.
    if (!(seconds > 0.0f)) {
        Log::error("Fixed step " + std::to_string(seconds) + " refused: it must be above 0");
        return;
    }
    state().fixedStep = seconds;
}

float Time::timeScale()
{
    return state().timeScale;
}

void Time::setTimeScale(float scale)
{
    // NaN is refused as above, but 0 passes.
    if (!(scale >= 0.0f)) {
        Log::error("Time scale " + std::to_string(scale) + " refused: it must be 0 or more");
        return;
    }
    state().timeScale = scale;
}

float Time::gameTime()
{
    const TimeState& t = state();
    return static_cast<float>(t.inFixedStep ? t.fixedTime : t.gameTime);
}

float Time::unscaledTime()
{
    return static_cast<float>(state().unscaledTime);
}

float Time::realTimeSinceStart()
{
    return static_cast<float>(state().unscaledTime);
}

int Time::frameCount()
{
    return state().frameCount;
}

} // namespace engine
