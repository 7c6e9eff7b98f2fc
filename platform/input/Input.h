#pragma once

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/input/Gamepad.h"
#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"

#include <string>
#include <vector>

namespace engine {

// What game code reads of this frame's input (see InputSystem). With no input system everything reads idle.
// Touches stay readable whether or not the UI used them.
namespace Input {

bool getKey(KeyCode key);
bool getKeyDown(KeyCode key);
bool getKeyUp(KeyCode key);
bool anyKey();
bool anyKeyDown();

int touchCount();
// The touch at that index (0 .. touchCount() - 1); an idle touch outside that range.
Touch getTouch(int index);
std::vector<Touch> touches();

bool getMouseButton(int button);
bool getMouseButtonDown(int button);
bool getMouseButtonUp(int button);
Vector2 mousePosition();
Vector2 mouseScrollDelta();

// "Horizontal", "Vertical", "Mouse ScrollWheel", "Mouse X", "Mouse Y".
float getAxis(const std::string& name);

bool gamepadConnected();
float getGamepadAxis(GamepadAxis axis);
bool getGamepadButton(GamepadButton button);
bool getGamepadButtonDown(GamepadButton button);
bool getGamepadButtonUp(GamepadButton button);

Vector3 acceleration();
std::string inputString();

} // namespace Input

} // namespace engine
