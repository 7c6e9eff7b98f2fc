#pragma once

namespace engine {

// The current runtime's clocks. Inside a physics step frameTime() is the fixed step and gameTime() the physics
// clock. At time scale 0 the frame time is 0 and no physics step runs. Real time is the sum of unscaled frame times,
// so a headless run is repeatable.
namespace Time {

float frameTime();
float unscaledFrameTime();
float fixedStep();
void setFixedStep(float seconds);
float timeScale();
// Negative scales are refused with an error line.
void setTimeScale(float scale);
float gameTime();
float unscaledTime();
float realTimeSinceStart();
// Frames started so far: 1 during the first frame.
int frameCount();

} // namespace Time

} // namespace engine
