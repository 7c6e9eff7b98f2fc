#pragma once

#include "platform/render/RenderBackend.h"

namespace engine {

// Draws nothing: counts what would be drawn and keeps the last frame's camera for tests.
class NullRenderBackend : public RenderBackend
{
public:
    void beginFrame(int width, int height) override;
    void draw(const RenderFrame& frame) override;
    bool readScreen(Texture2D& out) override { return false; }
    bool drawsPixels() const override { return false; }

    const CameraView& lastView() const { return lastView_; }

private:
    CameraView lastView_;
};

} // namespace engine
