#pragma once

namespace engine {

// The share of the window's width and height that the cameras draw the scene at, per game. A device that falls
// behind draws into smaller buffers that the back end stretches over the window; the interface is still drawn at
// the window's own size, so its texts stay sharp. Both shares start at 1.
namespace DynamicResolution {

// Shares are clamped to 0.1..1.
void resizeBuffers(float widthScale, float heightScale);
float widthScaleFactor();
float heightScaleFactor();

} // namespace DynamicResolution

} // namespace engine
