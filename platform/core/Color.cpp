/*
 * Converts float colours to bytes and blends them with a clamped factor; clamping before scaling
 * makes a channel of 1.5 give 255 instead of wrapping.
 */
#include "platform/core/Color.h"

#include "platform/core/MathUtil.h"

namespace engine {

namespace {

std::uint8_t toByte(float channel)
{
    return static_cast<std::uint8_t>(math::roundToInt(math::clamp01(channel) * 255.0f));
}

} // namespace

Color32 Color::toColor32() const
{
    return {toByte(r), toByte(g), toByte(b), toByte(a)};
}

Color Color::lerp(const Color& a, const Color& b, float t)
{
    return lerpUnclamped(a, b, math::clamp01(t));
}

} // namespace engine
