#pragma once

#include <cstdint>

namespace engine {

// Colour as four bytes, as textures and vertex colours store it. Convert with Color::fromColor32/toColor32.
struct Color32
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_) : r(r_), g(g_), b(b_), a(a_)
    {
    }

    constexpr bool operator==(const Color32& o) const = default;
};

} // namespace engine
