#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <string>

namespace engine {

class GameObject;
class Text;

// The touch keyboard drawn over the game while a ScreenKeyboard is open: a line showing what was typed, digit and
// letter keys, a space bar, delete, cancel and done. Placed on a full-screen rectangle of a canvas, it builds its
// keys on creation and shows them only while something is being typed.
class OnScreenKeyboard : public Component
{
public:
    static constexpr const char* kRows[] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};

    // Filled on creation.
    Ref<GameObject> keys;
    Ref<Text> typed;

    void onCreate() override;
    void onUpdate() override;

    // Presses one key of the keyboard by its label ("a", "7", "SPACE", "DEL", "DONE", "CANCEL").
    static void press(const std::string& key);
};

} // namespace engine
