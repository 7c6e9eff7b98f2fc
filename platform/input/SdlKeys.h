#pragma once

#include "platform/input/Gamepad.h"
#include "platform/input/KeyCode.h"

namespace engine {

// The game's key for an SDL key symbol; None for keys the game does not read.
KeyCode keyFromSdl(int sdlKey);
// The game's button for an SDL controller button; Count for others.
GamepadButton gamepadButtonFromSdl(int sdlButton);
GamepadAxis gamepadAxisFromSdl(int sdlAxis);

} // namespace engine
