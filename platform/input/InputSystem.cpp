/*
 * Collects input from SDL, scripts and direct calls in one queue and applies it at the start of
 * each frame. handleSdlEvent translates window events into the engine's own, with y flipped to
 * point up; the press, touch and tilt methods queue the same kinds of event. onFrameStart feeds
 * the queue to the InputState, keeps back what must wait a frame, then passes the keys either to
 * the on-screen keyboard or to the virtual buttons bound to them. Nothing queued shows in the
 * state before the next frame start.
 */
#include "platform/input/InputSystem.h"

#include "platform/core/Device.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/input/ScreenKeyboard.h"
#include "platform/input/SdlKeys.h"
#include "platform/input/VirtualInput.h"
#include "platform/render/Window.h"

#include <SDL2/SDL.h>

#include <set>

namespace engine {

namespace {

InputSystem* currentSystem = nullptr;
constexpr float gravity = 9.80665f;
// Touch fingers after the mouse's finger 0.
constexpr int firstSdlFinger = 1;

// The raw range is lopsided, -32768 to 32767, so each side has its own divisor and both ends reach
// exactly -1 and 1.
float stickValue(Sint16 raw)
{
    return raw < 0 ? raw / 32768.0f : raw / 32767.0f;
}

// The finger an event belongs to, or -1 when it belongs to none.
int fingerOf(const InputEvent& event)
{
    if (const auto* touch = std::get_if<TouchEvent>(&event))
        return touch->fingerId;
    // The mouse shares finger 0, so its moves and buttons, the right one included, queue up behind
    // a left release that waits.
    if (std::holds_alternative<MouseButtonEvent>(event) || std::holds_alternative<MouseMoveEvent>(event))
        return 0;
    return -1;
}

} // namespace

// The newest system becomes the current one. VirtualInput is reached through static calls rather
// than owned here, so it is cleared at both ends of a system's life.
InputSystem::InputSystem()
{
    currentSystem = this;
    VirtualInput::clear();
}

InputSystem::~InputSystem()
{
    // The Runtime may already be gone at shutdown, and then there is no hook to remove.
    if (attached_ && Runtime::exists())
        Runtime::current().removeHook(this);
    closeGamepad();
    // A system created after this one may have taken over and must stay current.
    if (currentSystem == this)
        currentSystem = nullptr;
    VirtualInput::clear();
}

InputSystem* InputSystem::current()
{
    return currentSystem;
}

void InputSystem::attach()
{
    // Without a Runtime attached_ stays false, so a later call can still attach; once attached,
    // further calls do nothing.
    if (!attached_ && Runtime::exists()) {
        Runtime::current().addHook(this, hookOrder);
        attached_ = true;
    }
}

// Out of line: inlined into callers, GCC 12 reports a false overlap in the event text's move (-Wrestrict).
void InputSystem::queue(InputEvent event)
{
    pending_.push_back(std::move(event));
}
void InputSystem::pressKey(KeyCode key)
{
    queue(KeyEvent{key, true});
}
void InputSystem::releaseKey(KeyCode key)
{
    queue(KeyEvent{key, false});
}
void InputSystem::touchDown(int fingerId, const Vector2& position)
{
    queue(TouchEvent{TouchEvent::Kind::Down, fingerId, position});
}
void InputSystem::touchMove(int fingerId, const Vector2& position)
{
    queue(TouchEvent{TouchEvent::Kind::Move, fingerId, position});
}
void InputSystem::touchUp(int fingerId, const Vector2& position)
{
    queue(TouchEvent{TouchEvent::Kind::Up, fingerId, position});
}
void InputSystem::scroll(float notches)
{
    queue(ScrollEvent{{0.0f, notches}});
}
void InputSystem::typeText(std::string text)
{
    queue(TextEvent{std::move(text)});
}
void InputSystem::setTilt(const Vector3& acceleration)
{
    queue(TiltEvent{acceleration});
}

void InputSystem::listenTo(Window& window)
{
    // A failure costs only the gamepad; keyboard, mouse and touch go on working.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::warning(std::string("No gamepad support: ") + SDL_GetError());
    // The listener captures a plain this, so the system must outlive the window's use of it. The
    // height is asked for at each event and so follows a resize.
    window.addEventListener([this](const SDL_Event& e) { handleSdlEvent(e, Device::screenHeight()); });
}

void InputSystem::bindKey(KeyCode key, const std::string& virtualButton)
{
    keyBindings_.emplace(static_cast<int>(key), virtualButton);
}

void InputSystem::onFrameStart(int frame)
{
    frame_ = frame;
    // Must come before the events, or it would wipe the flags they raise.
    state_.beginFrame();
    std::deque<InputEvent> deferred;
    std::set<int> waitingFingers;
    for (InputEvent& event : pending_) {
        // For down 1, up 1, down 2 in one batch, the up of finger 1 is kept for the next frame
        // while finger 2 begins in this one. Events without a finger are not held up by a waiting
        // one.
        const int finger = fingerOf(event);
        // Once a finger's event waits, its later events wait too, so they keep their order.
        if ((finger >= 0 && waitingFingers.contains(finger)) || !state_.apply(event)) {
            if (finger >= 0)
                waitingFingers.insert(finger);
            deferred.push_back(std::move(event));
        }
    }
    // Every old event has been applied or moved to deferred by now, so replacing the queue loses
    // nothing.
    pending_ = std::move(deferred);

    // While the player types into the on-screen keyboard the keys are the text's: they neither drive nor press a
    // bound button (a chat line with a "w" in it must not drive the vehicle).
    if (ScreenKeyboard::active()) {
        // Has to run before forgetKeys, which erases the text and key presses it reads. Touches,
        // mouse and gamepad keep their state.
        feedScreenKeyboard();
        state_.forgetKeys();
        return;
    }
    // Down is passed on before up, so a key tapped within one batch both presses and releases its
    // button.
    for (const auto& [key, button] : keyBindings_) {
        if (state_.keyDown(static_cast<KeyCode>(key)))
            VirtualInput::setButtonDown(button);
        if (state_.keyUp(static_cast<KeyCode>(key)))
            VirtualInput::setButtonUp(button);
    }
}

void InputSystem::feedScreenKeyboard()
{
    const auto keyboard = ScreenKeyboard::active();
    if (!keyboard)
        return;
    // Text goes in first, so a letter and Return arriving in one batch are typed and then
    // finished. Presses are flags, so several Backspaces in one frame count as one.
    keyboard->type(state_.text());
    if (state_.keyDown(KeyCode::Backspace))
        keyboard->backspace();
    if (state_.keyDown(KeyCode::Return) || state_.keyDown(KeyCode::KeypadEnter))
        keyboard->finish();
    if (state_.keyDown(KeyCode::Escape))
        keyboard->cancel();
}

// Takes a device index and keeps one gamepad at a time; others are ignored while it is open.
void InputSystem::openGamepad(int deviceIndex)
{
    if (gamepad_ || !SDL_IsGameController(deviceIndex))
        return;
    auto* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad)
        return;
    gamepad_ = pad;
    // The sensor counts only if it could also be switched on; otherwise tilt stays with the Q and
    // E keys.
    const bool sensor = SDL_GameControllerHasSensor(pad, SDL_SENSOR_ACCEL) &&
                        SDL_GameControllerSetSensorEnabled(pad, SDL_SENSOR_ACCEL, SDL_TRUE) == 0;
    queue(GamepadConnectionEvent{true, sensor});
}

void InputSystem::closeGamepad()
{
    if (!gamepad_)
        return;
    SDL_GameControllerClose(static_cast<SDL_GameController*>(gamepad_));
    gamepad_ = nullptr;
    // Queued behind the gamepad's earlier events, so its buttons and sticks are cleared after
    // those have been applied.
    queue(GamepadConnectionEvent{false, false});
}

void InputSystem::handleSdlEvent(const SDL_Event& e, int screenHeight)
{
    const float height = static_cast<float>(screenHeight);
    // SDL gives finger positions as 0..1 from the top-left corner: on a screen 720 high, 0.25
    // becomes 720 - 180 = 540.
    const auto fingerPosition = [&](float nx, float ny) {
        return Vector2(nx * static_cast<float>(Device::screenWidth()), height - ny * height);
    };
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Repeats are dropped because forgetKeys clears the held flags while the player types, and
        // a repeat would then read as a new press.
        if (e.key.repeat == 0)
            queue(KeyEvent{keyFromSdl(e.key.keysym.sym), e.type == SDL_KEYDOWN});
        break;
    case SDL_TEXTINPUT:
        queue(TextEvent{e.text.text});
        break;
    case SDL_MOUSEMOTION:
        // Touch screens also report a mouse; the fingers already stand for it.
        if (e.motion.which != SDL_TOUCH_MOUSEID)
            queue(MouseMoveEvent{{static_cast<float>(e.motion.x), height - static_cast<float>(e.motion.y)}});
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID)
            break;
        // Other buttons become -1, which InputState ignores.
        const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                           : e.button.button == SDL_BUTTON_RIGHT  ? 1
                           : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                  : -1;
        // A button event carries no position, so the pointer is moved first and the press and its
        // touch land where the click was.
        queue(MouseMoveEvent{{static_cast<float>(e.button.x), height - static_cast<float>(e.button.y)}});
        queue(MouseButtonEvent{button, e.type == SDL_MOUSEBUTTONDOWN});
        break;
    }
    case SDL_MOUSEWHEEL:
        queue(ScrollEvent{{e.wheel.preciseX, e.wheel.preciseY}});
        break;
    case SDL_FINGERDOWN: {
        int id = firstSdlFinger;
        std::set<int> used;
        for (const auto& [sdlId, gameId] : sdlFingers_)
            used.insert(gameId);
        // Picks the lowest free id: with 1 and 2 down and 1 lifted, the next finger is 1 again.
        while (used.contains(id))
            ++id;
        sdlFingers_[static_cast<long long>(e.tfinger.fingerId)] = id;
        queue(TouchEvent{TouchEvent::Kind::Down, id, fingerPosition(e.tfinger.x, e.tfinger.y)});
        break;
    }
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const auto it = sdlFingers_.find(static_cast<long long>(e.tfinger.fingerId));
        // A finger whose down was not seen here has no id, so its events are skipped.
        if (it == sdlFingers_.end())
            break;
        const bool up = e.type == SDL_FINGERUP;
        queue(TouchEvent{up ? TouchEvent::Kind::Up : TouchEvent::Kind::Move, it->second,
                         fingerPosition(e.tfinger.x, e.tfinger.y)});
        if (up)
            sdlFingers_.erase(it);
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // When a device is added, which is a device index; on removal it is an instance id, hence
        // the comparison through the open joystick below.
        openGamepad(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (gamepad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(
                            static_cast<SDL_GameController*>(gamepad_))) == e.cdevice.which)
            closeGamepad();
        break;
    case SDL_CONTROLLERAXISMOTION: {
        const GamepadAxis axis = gamepadAxisFromSdl(e.caxis.axis);
        float value = stickValue(e.caxis.value);
        // The game's sticks read y up as positive.
        if (axis == GamepadAxis::LeftY || axis == GamepadAxis::RightY)
            value = -value;
        queue(GamepadAxisEvent{axis, value});
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        queue(GamepadButtonEvent{gamepadButtonFromSdl(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN});
        break;
    case SDL_CONTROLLERSENSORUPDATE:
        // SDL reports metres per second squared, while TiltEvent carries units of gravity: 9.80665
        // becomes 1.
        if (e.csensor.sensor == SDL_SENSOR_ACCEL)
            queue(TiltEvent{{e.csensor.data[0] / gravity, e.csensor.data[1] / gravity, e.csensor.data[2] / gravity}});
        break;
    default:
        break;
    }
}

} // namespace engine
