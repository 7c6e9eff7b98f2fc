#pragma once

#include <functional>

namespace engine {

class Graphics;

struct FrameLoopOptions
{
    // Stop after this many frames; 0 runs until the window closes or the game quits.
    int maxFrames = 0;
    // Headless runs step a fixed frame time as fast as they can; windowed runs measure real time.
    bool fixedFrameTime = false;
    float frameTime = 1.0f / 60.0f;
    // Runs before each frame with the number the frame will have (1 first).
    std::function<void(int frame)> beforeFrame;
    // Runs after each frame with its number; it may end the run (Runtime::applicationQuit).
    std::function<void(int frame)> afterFrame;
};

// Drives the current runtime frame after frame. Windowed, a frame never lasts less than the device's target
// frame rate allows (when one is set); the longest step is capped at a quarter second so a stall (a dragged
// window, a debugger) does not hand physics a huge step. Returns the number of frames run.
int runFrameLoop(Graphics& graphics, const FrameLoopOptions& options);

} // namespace engine
