/*
 * Forwards the game's input reads to the state of the current InputSystem, or to a constant idle
 * state when no system exists, so callers need no check of their own. That state is built from
 * queued events when the system starts a frame.
 */
#include "platform/input/Input.h"

#include "platform/input/InputSystem.h"

namespace engine::Input {

namespace {

// The static idle state outlives the call, so the returned reference stays valid. It gets no
// events: keys read up, and acceleration reads (0, 0, -1).
const InputState& state()
{
    static const InputState idle;
    const InputSystem* system = InputSystem::current();
    return system ? system->state() : idle;
}

} // namespace

bool getKey(KeyCode key)
{
    return state().key(key);
}
bool getKeyDown(KeyCode key)
{
    return state().keyDown(key);
}
bool getKeyUp(KeyCode key)
{
    return state().keyUp(key);
}
bool anyKey()
{
    return state().anyKey();
}
bool anyKeyDown()
{
    return state().anyKeyDown();
}

int touchCount()
{
    return static_cast<int>(state().touches().size());
}
Touch getTouch(int index)
{
    const auto& list = state().touches();
    // Checked as a signed number; cast first, -1 would become a huge index.
    if (index < 0 || index >= static_cast<int>(list.size()))
        return Touch{-1, {}, {}, TouchPhase::Canceled};
    return list[static_cast<size_t>(index)];
}
std::vector<Touch> touches()
{
    return state().touches();
}

bool getMouseButton(int button)
{
    return state().mouseButton(button);
}
bool getMouseButtonDown(int button)
{
    return state().mouseButtonDown(button);
}
bool getMouseButtonUp(int button)
{
    return state().mouseButtonUp(button);
}
Vector2 mousePosition()
{
    return state().mousePosition();
}
Vector2 mouseScrollDelta()
{
    return state().scrollDelta();
}

float getAxis(const std::string& name)
{
    return state().axis(name);
}

bool gamepadConnected()
{
    return state().gamepadConnected();
}
float getGamepadAxis(GamepadAxis axis)
{
    // Count lies one past the last element and InputState indexes its gamepad arrays unchecked, so
    // it is answered here.
    return axis == GamepadAxis::Count ? 0.0f : state().gamepadAxis(axis);
}
bool getGamepadButton(GamepadButton button)
{
    return button != GamepadButton::Count && state().gamepadButton(button);
}
bool getGamepadButtonDown(GamepadButton button)
{
    return button != GamepadButton::Count && state().gamepadButtonDown(button);
}
bool getGamepadButtonUp(GamepadButton button)
{
    return button != GamepadButton::Count && state().gamepadButtonUp(button);
}

Vector3 acceleration()
{
    return state().acceleration();
}
std::string inputString()
{
    return state().text();
}

} // namespace engine::Input
