#pragma once

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/input/Gamepad.h"
#include "platform/input/KeyCode.h"

#include <string>
#include <variant>

namespace engine {

// What the window or a script reports between frames. Positions are screen pixels, bottom-left origin, y up.
struct KeyEvent
{
    KeyCode key = KeyCode::None;
    bool down = true;
};
struct TouchEvent
{
    enum class Kind
    {
        Down,
        Move,
        Up,
        Cancel
    };
    Kind kind = Kind::Down;
    int fingerId = 0;
    Vector2 position;
};
struct MouseButtonEvent
{
    int button = 0;
    bool down = true;
};
struct MouseMoveEvent
{
    Vector2 position;
};
struct ScrollEvent
{
    Vector2 delta;
};
struct TextEvent
{
    std::string text;
};
struct GamepadAxisEvent
{
    GamepadAxis axis = GamepadAxis::LeftX;
    // -1..1 for sticks (y up is positive), 0..1 for triggers.
    float value = 0.0f;
};
struct GamepadButtonEvent
{
    GamepadButton button = GamepadButton::South;
    bool down = true;
};
struct GamepadConnectionEvent
{
    bool connected = true;
    bool hasMotionSensor = false;
};
// Acceleration in units of gravity in the device's frame; flat on a table it reads (0, 0, -1).
struct TiltEvent
{
    Vector3 acceleration;
};

using InputEvent = std::variant<KeyEvent, TouchEvent, MouseButtonEvent, MouseMoveEvent, ScrollEvent, TextEvent,
                                GamepadAxisEvent, GamepadButtonEvent, GamepadConnectionEvent, TiltEvent>;

} // namespace engine
