#pragma once

#include "platform/render/RenderFrame.h"

namespace engine {

class Texture2D;

struct RenderStats
{
    int cameras = 0;
    int drawCalls = 0;
    std::int64_t triangles = 0;
    int shadowCasters = 0;
};

// Draws frames. The GL back end needs the window's context; the null back end draws nothing and only counts, so
// headless runs and tests keep every scene state without a display.
class RenderBackend
{
public:
    virtual ~RenderBackend() = default;

    // Starts a window frame of this size in pixels and resets the stats.
    virtual void beginFrame(int width, int height) = 0;
    // Draws one camera into its target (or the window), in the order given.
    virtual void draw(const RenderFrame& frame) = 0;
    // The window's current picture, bottom row first; false when there is none (null back end).
    virtual bool readScreen(Texture2D& out) = 0;
    virtual bool drawsPixels() const = 0;
    // After the last camera (and the UI) of a window frame.
    virtual void endFrame() {}
    // The texture as the UI's draw lists name it (a Dear ImGui texture id); none when nothing is drawn.
    virtual void* uiTexture(const Texture2D&) { return nullptr; }

    const RenderStats& stats() const { return stats_; }

protected:
    RenderStats stats_;
};

} // namespace engine
