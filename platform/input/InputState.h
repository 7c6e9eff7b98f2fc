#pragma once

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/input/Gamepad.h"
#include "platform/input/InputEvent.h"
#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"

#include <array>
#include <string>
#include <vector>

namespace engine {

// The input of one frame, built from the events gathered since the previous frame.
//
// Design: a press and a release of a key in the same batch both count (down and up in that frame), but a finger that
// goes down and up in one batch keeps its up for the next frame, so every tap is seen as Began and then Ended, the
// way the game's touch code expects.
class InputState
{
public:
    InputState();

    // Starts a frame: clears the this-frame flags, drops fingers that ended, marks the others stationary.
    void beginFrame();
    // False when the event must wait for the next frame (the up of a finger that began in this one).
    bool apply(const InputEvent& event);

    bool key(KeyCode key) const { return validKey(key) && keys_[index(key)]; }
    bool keyDown(KeyCode key) const { return validKey(key) && keysDown_[index(key)]; }
    bool keyUp(KeyCode key) const { return validKey(key) && keysUp_[index(key)]; }
    bool anyKey() const;
    bool anyKeyDown() const;

    const std::vector<Touch>& touches() const { return touches_; }

    // Buttons 0 (left), 1 (right), 2 (middle).
    bool mouseButton(int button) const { return validMouse(button) && mouse_[button]; }
    bool mouseButtonDown(int button) const { return validMouse(button) && mouseDown_[button]; }
    bool mouseButtonUp(int button) const { return validMouse(button) && mouseUp_[button]; }
    const Vector2& mousePosition() const { return mousePosition_; }
    const Vector2& mouseDelta() const { return mouseDelta_; }
    // Wheel notches this frame; y positive away from the player.
    const Vector2& scrollDelta() const { return scroll_; }

    // Text typed this frame.
    const std::string& text() const { return text_; }
    // The keys went into something being typed: for the rest of the frame none reads as held, pressed or released,
    // and no text is left over.
    void forgetKeys();

    bool gamepadConnected() const { return gamepadConnected_; }
    float gamepadAxis(GamepadAxis axis) const { return padAxes_[static_cast<size_t>(axis)]; }
    bool gamepadButton(GamepadButton b) const { return padButtons_[static_cast<size_t>(b)]; }
    bool gamepadButtonDown(GamepadButton b) const { return padDown_[static_cast<size_t>(b)]; }
    bool gamepadButtonUp(GamepadButton b) const { return padUp_[static_cast<size_t>(b)]; }

    // Device tilt: the motion sensor's reading when there is one, else the tilt keys (Q left, E right).
    Vector3 acceleration() const;

    // "Horizontal" and "Vertical" from the keys (arrows, WASD) and the left stick, in -1..1; "Mouse ScrollWheel"
    // (0.1 per notch), "Mouse X" and "Mouse Y" (pixels this frame). Unknown names read 0.
    float axis(const std::string& name) const;

private:
    static size_t index(KeyCode key) { return static_cast<size_t>(key); }
    static bool validKey(KeyCode key) { return key > KeyCode::None && key < KeyCode::Count; }
    static bool validMouse(int button) { return button >= 0 && button < 3; }
    Touch* findTouch(int fingerId);
    bool applyTouch(const TouchEvent& e);
    void pressFinger(int fingerId, const Vector2& position);

    std::array<bool, keyCodeCount> keys_{};
    std::array<bool, keyCodeCount> keysDown_{};
    std::array<bool, keyCodeCount> keysUp_{};
    std::vector<Touch> touches_;
    std::array<bool, 3> mouse_{};
    std::array<bool, 3> mouseDown_{};
    std::array<bool, 3> mouseUp_{};
    Vector2 mousePosition_;
    Vector2 mouseDelta_;
    Vector2 scroll_;
    std::string text_;
    bool gamepadConnected_ = false;
    bool sensorTilt_ = false;
    std::array<float, gamepadAxisCount> padAxes_{};
    std::array<bool, gamepadButtonCount> padButtons_{};
    std::array<bool, gamepadButtonCount> padDown_{};
    std::array<bool, gamepadButtonCount> padUp_{};
    Vector3 sensorAcceleration_;
};

} // namespace engine
