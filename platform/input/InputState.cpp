/*
 * Folds a batch of input events into the state of one frame. beginFrame must run first: it clears
 * what lasted one frame and keeps what is held, and apply then adds the events in order. Keys,
 * mouse and gamepad buttons each keep a held flag plus down and up flags that are raised only when
 * the held flag changes. The left mouse button also drives finger 0 through applyTouch, so touch
 * code works with a mouse. An event that apply refuses must be offered again next frame.
 */
#include "platform/input/InputState.h"

#include "platform/core/MathUtil.h"

#include <algorithm>
#include <type_traits>

namespace engine {

namespace {

constexpr int mouseFinger = 0;
constexpr float scrollAxisPerNotch = 0.1f;
// Sticks rest a little off centre; below this they read 0.
constexpr float stickDeadZone = 0.19f;

// Values past the dead zone are not rescaled, so the reading jumps from 0 to 0.19 at its edge.
float stick(float value)
{
    return std::fabs(value) < stickDeadZone ? 0.0f : value;
}

} // namespace

// Until a first tilt event arrives, a gamepad with a motion sensor reads as lying level.
InputState::InputState() : sensorAcceleration_(0.0f, 0.0f, -1.0f) {}

void InputState::forgetKeys()
{
    keys_.fill(false);
    keysDown_.fill(false);
    keysUp_.fill(false);
    text_.clear();
}

// Held keys, buttons, stick positions and the pointer carry over, as events report only changes.
void InputState::beginFrame()
{
    keysDown_.fill(false);
    keysUp_.fill(false);
    mouseDown_.fill(false);
    mouseUp_.fill(false);
    padDown_.fill(false);
    padUp_.fill(false);
    mouseDelta_ = Vector2::zero();
    scroll_ = Vector2::zero();
    text_.clear();
    // An ended finger stays in the list for the rest of its last frame, so readers see the end
    // once before it goes.
    std::erase_if(touches_,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2::zero();
    }
}

// The pointer goes into touches_, so it holds only until a touch is added or erased.
Touch* InputState::findTouch(int fingerId)
{
    const auto it =
        std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
    return it == touches_.end() ? nullptr : &*it;
}

void InputState::pressFinger(int fingerId, const Vector2& position)
{
    if (Touch* t = findTouch(fingerId)) {
        // A second down without an up (a lost event): the finger starts over where it now is.
        t->deltaPosition = Vector2::zero();
        t->position = position;
        t->phase = TouchPhase::Began;
        return;
    }
    touches_.push_back(Touch{fingerId, position, Vector2::zero(), TouchPhase::Began});
}

// Returns false only for the up or cancel of a finger still in Began. Tap in one batch: the down
// gives Began and the up is refused; the next beginFrame makes the finger Stationary, and the up
// offered again gives Ended.
bool InputState::applyTouch(const TouchEvent& e)
{
    if (e.kind == TouchEvent::Kind::Down) {
        pressFinger(e.fingerId, e.position);
        return true;
    }
    Touch* t = findTouch(e.fingerId);
    // Events for an unknown or already ended finger count as handled; refusing them would keep
    // them queued.
    if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled)
        return true;
    if (e.kind != TouchEvent::Kind::Move && t->phase == TouchPhase::Began)
        return false;
    // Adds up over the frame: from (10, 10), moves to (14, 10) and (15, 10) give a delta of (5,
    // 0). A finger in Began collects the delta too but keeps its phase, so its start is not hidden
    // by a move.
    t->deltaPosition += e.position - t->position;
    t->position = e.position;
    if (e.kind == TouchEvent::Kind::Up)
        t->phase = TouchPhase::Ended;
    else if (e.kind == TouchEvent::Kind::Cancel)
        t->phase = TouchPhase::Canceled;
    else if (t->phase != TouchPhase::Began && t->deltaPosition != Vector2::zero())
        t->phase = TouchPhase::Moved;
    return true;
}

bool InputState::apply(const InputEvent& event)
{
    return std::visit(
        [this](const auto& e) -> bool {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, KeyEvent>) {
                // Taken as handled, since a refused event would come back every frame.
                if (!validKey(e.key))
                    return true;
                const size_t i = index(e.key);
                // Compared with the held flag before it changes, so a second down on a held key is
                // no new press. Down and up in one batch set both flags and leave the key not
                // held.
                if (e.down && !keys_[i])
                    keysDown_[i] = true;
                if (!e.down && keys_[i])
                    keysUp_[i] = true;
                keys_[i] = e.down;
            } else if constexpr (std::is_same_v<E, TouchEvent>) {
                return applyTouch(e);
            } else if constexpr (std::is_same_v<E, MouseButtonEvent>) {
                if (!validMouse(e.button))
                    return true;
                const size_t b = static_cast<size_t>(e.button);
                // Decided before any mouse flag changes, so the button and finger 0 are released
                // in the same frame. It also means the applyTouch call below cannot refuse, and
                // its result can be ignored.
                if (e.button == 0 && !e.down) {
                    const Touch* finger = findTouch(mouseFinger);
                    if (finger && finger->phase == TouchPhase::Began)
                        return false;
                }
                if (e.down && !mouse_[b])
                    mouseDown_[b] = true;
                if (!e.down && mouse_[b])
                    mouseUp_[b] = true;
                mouse_[b] = e.down;
                if (e.button == 0)
                    applyTouch(TouchEvent{e.down ? TouchEvent::Kind::Down : TouchEvent::Kind::Up, mouseFinger,
                                          mousePosition_});
            } else if constexpr (std::is_same_v<E, MouseMoveEvent>) {
                mouseDelta_ += e.position - mousePosition_;
                mousePosition_ = e.position;
                // A pointer moving without the left button held makes no touch.
                if (mouse_[0])
                    applyTouch(TouchEvent{TouchEvent::Kind::Move, mouseFinger, e.position});
            } else if constexpr (std::is_same_v<E, ScrollEvent>) {
                scroll_ += e.delta;
            } else if constexpr (std::is_same_v<E, TextEvent>) {
                text_ += e.text;
            } else if constexpr (std::is_same_v<E, GamepadAxisEvent>) {
                if (e.axis != GamepadAxis::Count)
                    padAxes_[static_cast<size_t>(e.axis)] = math::clamp(e.value, -1.0f, 1.0f);
            } else if constexpr (std::is_same_v<E, GamepadButtonEvent>) {
                if (e.button == GamepadButton::Count)
                    return true;
                const size_t b = static_cast<size_t>(e.button);
                if (e.down && !padButtons_[b])
                    padDown_[b] = true;
                if (!e.down && padButtons_[b])
                    padUp_[b] = true;
                padButtons_[b] = e.down;
            } else if constexpr (std::is_same_v<E, GamepadConnectionEvent>) {
                gamepadConnected_ = e.connected;
                sensorTilt_ = e.connected && e.hasMotionSensor;
                // A gamepad that is gone sends no releases, so its held input is dropped here,
                // without raising up flags.
                if (!e.connected) {
                    padAxes_.fill(0.0f);
                    padButtons_.fill(false);
                }
            } else if constexpr (std::is_same_v<E, TiltEvent>) {
                // A tilt event is enough to switch from the tilt keys to the reading, so setTilt
                // works without a gamepad.
                sensorTilt_ = true;
                sensorAcceleration_ = e.acceleration;
            }
            return true;
        },
        event);
}

bool InputState::anyKey() const
{
    return std::find(keys_.begin(), keys_.end(), true) != keys_.end();
}

bool InputState::anyKeyDown() const
{
    return std::find(keysDown_.begin(), keysDown_.end(), true) != keysDown_.end();
}

Vector3 InputState::acceleration() const
{
    if (sensorTilt_)
        return sensorAcceleration_;
    // Q and E together cancel to 0.
    const float x = (key(KeyCode::E) ? 1.0f : 0.0f) - (key(KeyCode::Q) ? 1.0f : 0.0f);
    return {x, 0.0f, -1.0f};
}

float InputState::axis(const std::string& name) const
{
    // Each side counts once however many of its keys are held: A with LeftArrow gives -1, A with D
    // gives 0.
    const auto keyPair = [this](KeyCode negA, KeyCode negB, KeyCode posA, KeyCode posB) {
        return (key(posA) || key(posB) ? 1.0f : 0.0f) - (key(negA) || key(negB) ? 1.0f : 0.0f);
    };
    // Keys and stick add up before the clamp: D with the stick at 0.5 gives 1, A with the same
    // stick gives -0.5.
    if (name == "Horizontal")
        return math::clamp(keyPair(KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow) +
                               stick(gamepadAxis(GamepadAxis::LeftX)),
                           -1.0f, 1.0f);
    if (name == "Vertical")
        return math::clamp(keyPair(KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow) +
                               stick(gamepadAxis(GamepadAxis::LeftY)),
                           -1.0f, 1.0f);
    if (name == "Mouse ScrollWheel")
        return scroll_.y * scrollAxisPerNotch;
    if (name == "Mouse X")
        return mouseDelta_.x;
    if (name == "Mouse Y")
        return mouseDelta_.y;
    return 0.0f;
}

} // namespace engine
