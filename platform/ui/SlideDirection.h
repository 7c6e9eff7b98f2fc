#pragma once

namespace engine {

// Which way the value of a slider or scroll bar grows across its rectangle.
enum class SlideDirection
{
    LeftToRight,
    RightToLeft,
    BottomToTop,
    TopToBottom
};

constexpr bool isHorizontal(SlideDirection direction)
{
    return direction == SlideDirection::LeftToRight || direction == SlideDirection::RightToLeft;
}

// The value grows towards the left or the bottom edge, against the rectangle's own fractions.
constexpr bool isReversed(SlideDirection direction)
{
    return direction == SlideDirection::RightToLeft || direction == SlideDirection::TopToBottom;
}

} // namespace engine
