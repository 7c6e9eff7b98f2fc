#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Vector2.h"

#include <string>

namespace engine {

class HeadlessRunner;
class InputSystem;

// Drives the UI of a headless run the way a player's finger would: every action goes through the input system as
// touches and runs frames, so widgets see exactly what they would see on a phone. Paths are object names from a
// root object down, "Canvas/Panel/Button"; inactive objects are found too.
class UiDriver
{
public:
    UiDriver(InputSystem& input, HeadlessRunner& runner) : input_(input), runner_(runner) {}

    static GameObject* find(const std::string& path);
    template <class T> static T* get(const std::string& path)
    {
        GameObject* o = find(path);
        return o ? o->getComponent<T>() : nullptr;
    }
    // The screen point at the centre of the widget's rectangle; false when there is no such widget.
    static bool centerOf(const std::string& path, Vector2& out);
    static bool isActive(const std::string& path);
    // The text of a Text on the object (or below it); empty when there is none.
    static std::string text(const std::string& path);

    // Puts a finger down at the widget's centre for one frame and lifts it the next; false when the widget is
    // missing or inactive (nothing is pressed then).
    bool tap(const std::string& path, int finger = 0);
    void tapAt(const Vector2& point, int finger = 0);
    // Each runs one frame.
    void press(const Vector2& point, int finger = 0);
    void drag(const Vector2& point, int finger = 0);
    void release(const Vector2& point, int finger = 0);
    void step(int frames = 1);

private:
    InputSystem& input_;
    HeadlessRunner& runner_;
};

} // namespace engine
