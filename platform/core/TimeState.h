#pragma once

namespace engine {

// The clocks one runtime keeps. Sums are doubles so long runs do not drift; reads are float as game code computes.
struct TimeState
{
    double gameTime = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    float frameTime = 0.0f;
    float unscaledFrameTime = 0.0f;
    float fixedStep = 0.02f;
    float timeScale = 1.0f;
    int frameCount = 0;
    bool inFixedStep = false;
};

} // namespace engine
