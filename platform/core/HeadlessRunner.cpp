/*
 * Advances the current runtime frame by frame: each run method loops over frame, which calls the
 * callback and then steps.
 */
#include "platform/core/HeadlessRunner.h"

#include "platform/core/Runtime.h"

#include <cmath>

namespace engine {

void HeadlessRunner::frame()
{
    Runtime& runtime = Runtime::current();
    if (beforeFrame_)
        beforeFrame_(runtime.time().frameCount + 1);
    runtime.step(frameTime_);
}

void HeadlessRunner::runFrames(int count)
{
    for (int i = 0; i < count && !Runtime::current().quitRequested(); ++i)
        frame();
}

void HeadlessRunner::runSeconds(float seconds)
{
    // The small subtraction absorbs float error: 0.5 s at 1/60 gives about 30, and a result just
    // above it must not become 31. 0.51 s gives 30.6, so 31 frames.
    if (frameTime_ > 0.0f)
        runFrames(static_cast<int>(std::ceil(seconds / frameTime_ - 1e-4f)));
}

bool HeadlessRunner::runUntil(const std::function<bool()>& condition, int maxFrames)
{
    // Unlike runFrames, this does not stop on a quit request.
    for (int i = 0; i < maxFrames; ++i) {
        frame();
        if (condition())
            return true;
    }
    return false;
}

} // namespace engine
