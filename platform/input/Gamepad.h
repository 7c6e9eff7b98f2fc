/*
 * Names a controller's axes and buttons; the values double as indices into InputState's arrays,
 * which Count sizes, so it must stay last in both lists.
 */
#pragma once

namespace engine {

enum class GamepadAxis
{
    LeftX,
    LeftY,
    RightX,
    RightY,
    LeftTrigger,
    RightTrigger,
    Count
};

enum class GamepadButton
{
    South,
    East,
    West,
    North,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    LeftStick,
    RightStick,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};

constexpr int gamepadAxisCount = static_cast<int>(GamepadAxis::Count);
constexpr int gamepadButtonCount = static_cast<int>(GamepadButton::Count);

} // namespace engine
