/*
 * Pairs a colour texture with a depth size and holds the process-wide active target. The active
 * slot shares ownership, so a target stays alive while it is set there, and setting null clears
 * it.
 */
#include "platform/render/RenderTarget.h"

#include <algorithm>

namespace engine {

// Sizes below 1 are raised to 1.
RenderTarget::RenderTarget(int width, int height, int depthBits)
    : texture_(std::make_shared<Texture2D>(std::max(1, width), std::max(1, height), Color::clear())),
      depthBits_(depthBits)
{
    texture_->wrap = TextureWrap::Clamp;
    texture_->name = "RenderTarget";
}

namespace {
std::shared_ptr<RenderTarget>& activeTarget()
{
    static std::shared_ptr<RenderTarget> target;
    return target;
}
} // namespace

const std::shared_ptr<RenderTarget>& RenderTarget::active()
{
    return activeTarget();
}

void RenderTarget::setActive(std::shared_ptr<RenderTarget> target)
{
    activeTarget() = std::move(target);
}

} // namespace engine
