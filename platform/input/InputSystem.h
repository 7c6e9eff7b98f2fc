#pragma once

#include "platform/core/FrameHook.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputState.h"

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

union SDL_Event;

namespace engine {

class Window;

// Gathers input at the start of every frame and makes it what Input reads for that frame. A window feeds it SDL
// events; headless runs and tests queue events themselves (the scripted input), which take the same path.
//
// Installed as current while it lives; joins the current runtime on attach. Its frame-start hook runs after the
// window has read its events and before the UI dispatches pointer events.
class InputSystem : public FrameHook
{
public:
    static constexpr int hookOrder = 150;

    InputSystem();
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    static InputSystem* current();
    void attach();

    // Scripted input, applied at the next frame start in the order queued.
    void queue(InputEvent event);
    void pressKey(KeyCode key);
    void releaseKey(KeyCode key);
    void touchDown(int fingerId, const Vector2& position);
    void touchMove(int fingerId, const Vector2& position);
    void touchUp(int fingerId, const Vector2& position);
    void scroll(float notches);
    void typeText(std::string text);
    void setTilt(const Vector3& acceleration);

    // Takes the window's events from now on, and opens a gamepad when one is plugged in.
    void listenTo(Window& window);
    // Translates a window event (screen height turns SDL's top-left origin into the game's bottom-left one).
    void handleSdlEvent(const SDL_Event& event, int screenHeight);

    // A key that presses and releases a virtual button, so the keyboard drives the on-screen controls' names.
    void bindKey(KeyCode key, const std::string& virtualButton);

    const InputState& state() const { return state_; }
    int frame() const { return frame_; }

    void onFrameStart(int frame) override;

private:
    void openGamepad(int deviceIndex);
    void closeGamepad();
    void feedScreenKeyboard();

    InputState state_;
    std::deque<InputEvent> pending_;
    std::unordered_multimap<int, std::string> keyBindings_;
    std::unordered_map<long long, int> sdlFingers_;
    void* gamepad_ = nullptr;
    int frame_ = 0;
    bool attached_ = false;
};

} // namespace engine
