#pragma once

#include "platform/render/ResourceId.h"
#include "platform/render/Texture2D.h"

#include <memory>

namespace engine {

// An off-screen image a camera draws into. After each draw the back end copies the colour into texture(), so game
// code reads pixels, encodes PNGs or puts the result on a material like any other texture.
class RenderTarget
{
public:
    RenderTarget(int width, int height, int depthBits = 24);

    int width() const { return texture_->width(); }
    int height() const { return texture_->height(); }
    int depthBits() const { return depthBits_; }
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    std::uint64_t id() const { return id_.value(); }

    // The target pixel reads come from (Texture2D::readPixels); none means the screen.
    static const std::shared_ptr<RenderTarget>& active();
    static void setActive(std::shared_ptr<RenderTarget> target);

private:
    std::shared_ptr<Texture2D> texture_;
    int depthBits_;
    ResourceId id_;
};

} // namespace engine
