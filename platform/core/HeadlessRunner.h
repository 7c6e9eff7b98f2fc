#pragma once

#include <functional>

namespace engine {

// Steps the current runtime at a fixed frame time, without a window: tests, benchmarks and tools. The optional
// callback runs before each frame (with the number the frame will have) to inject input or UI taps.
class HeadlessRunner
{
public:
    explicit HeadlessRunner(float frameTime = 1.0f / 60.0f) : frameTime_(frameTime) {}

    float frameTime() const { return frameTime_; }
    void setFrameTime(float seconds) { frameTime_ = seconds; }
    void setBeforeFrame(std::function<void(int frame)> callback) { beforeFrame_ = std::move(callback); }

    void runFrames(int count);
    // Enough frames to cover the unscaled seconds.
    void runSeconds(float seconds);
    // Runs frames until the condition holds after a frame; false when maxFrames ran without it.
    bool runUntil(const std::function<bool()>& condition, int maxFrames);

private:
    void frame();

    float frameTime_;
    std::function<void(int)> beforeFrame_;
};

} // namespace engine
