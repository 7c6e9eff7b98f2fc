#pragma once

#include "platform/core/Vector2.h"

namespace engine {

enum class TouchPhase
{
    Began,
    Moved,
    Stationary,
    Ended,
    Canceled
};

// One finger on the screen as the game sees it this frame. Positions are screen pixels from the bottom-left corner,
// y up; the delta is the movement since the previous frame. The mouse's left button is finger 0.
struct Touch
{
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

} // namespace engine
