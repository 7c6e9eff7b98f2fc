/*
 * Steps the runtime until it asks to quit or the frame limit is reached, with the caller's hooks
 * around each step. In real-time runs a step receives the time measured over the previous frame,
 * sleep included; the first one gets options.frameTime.
 */
#include "platform/render/FrameLoop.h"

#include "platform/core/Device.h"
#include "platform/core/Runtime.h"
#include "platform/render/Graphics.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace engine {

int runFrameLoop(Graphics& graphics, const FrameLoopOptions& options)
{
    using Clock = std::chrono::steady_clock;
    Runtime& runtime = Runtime::current();
    graphics.attach();
    int frames = 0;
    auto last = Clock::now();
    float frameTime = options.frameTime;
    while (!runtime.quitRequested() && (options.maxFrames <= 0 || frames < options.maxFrames)) {
        const auto start = Clock::now();
        if (options.beforeFrame)
            options.beforeFrame(frames + 1);
        runtime.step(frameTime);
        ++frames;
        if (options.afterFrame)
            options.afterFrame(frames);
        // Skips both the waiting and the measuring, so frameTime keeps its starting value.
        if (options.fixedFrameTime)
            continue;
        const int target = Device::targetFrameRate();
        if (target > 0) {
            // At a target of 50 the budget is 20 ms, so a frame that took 12 ms sleeps for 8.
            const auto budget = std::chrono::duration<double>(1.0 / target);
            const auto spent = Clock::now() - start;
            if (spent < budget)
                std::this_thread::sleep_for(budget - spent);
        }
        const auto now = Clock::now();
        frameTime = std::min(std::chrono::duration<float>(now - last).count(), 0.25f);
        last = now;
    }
    return frames;
}

} // namespace engine
