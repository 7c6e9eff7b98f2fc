#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// A named float that an on-screen control (or the keyboard) writes and the game reads. A control keeps its axis
// object: after the name is removed it goes on writing into it, but readers no longer see it.
class VirtualAxis
{
public:
    explicit VirtualAxis(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    float value() const { return value_; }
    void update(float value) { value_ = value; }
    // Controls holding the axis (VirtualInput::holdAxis and releaseAxis keep the count).
    int holders() const { return holders_; }
    void setHolders(int holders) { holders_ = holders; }

private:
    std::string name_;
    float value_ = 0.0f;
    int holders_ = 0;
};

// A named button with a held flag and the frame numbers of its last press and release. A press while held changes
// nothing. Down and up are true only in the frame right after the frame that recorded them.
class VirtualButton
{
public:
    explicit VirtualButton(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void pressed();
    void released();
    bool held() const { return held_; }
    bool down() const;
    bool up() const;
    int pressedFrame() const { return pressedFrame_; }
    int releasedFrame() const { return releasedFrame_; }

private:
    static constexpr int never = -5;

    std::string name_;
    bool held_ = false;
    int pressedFrame_ = never;
    int releasedFrame_ = never;
};

// The registry of virtual axes and buttons shared by every control and reader of a run. Reading a name nothing
// registered registers it on the spot (0, not held). Frame numbers come from the current runtime's clock.
namespace VirtualInput {

bool axisExists(const std::string& name);
bool buttonExists(const std::string& name);
// The axis registered under the name, or a new one registered now.
std::shared_ptr<VirtualAxis> takeAxis(const std::string& name);
std::shared_ptr<VirtualButton> takeButton(const std::string& name);
// Registers the object under its name, replacing whatever was registered there.
void registerAxis(std::shared_ptr<VirtualAxis> axis);
void registerButton(std::shared_ptr<VirtualButton> button);
// Unregisters the name for everyone who shares it.
void unregisterAxis(const std::string& name);

// Design: several on-screen controls write one axis ("Horizontal" by the steering wheel and the drone stick,
// "Vertical" by the pedals and the stick). Had each one unregistered the name when it went away, hiding one panel
// would cut off the controls still showing, which then write into an axis nobody reads (the throttle dying after a
// drone flight). So a control holds the axis while it is enabled and lets go when disabled: the axis goes back to 0,
// and the name is unregistered only when its last holder lets go.
std::shared_ptr<VirtualAxis> holdAxis(const std::string& name);
// Nothing for none, or for an axis no longer held.
void releaseAxis(const std::shared_ptr<VirtualAxis>& axis);
void unregisterButton(const std::string& name);

float getAxis(const std::string& name);
void setAxis(const std::string& name, float value);
void setAxisPositive(const std::string& name);
void setAxisNegative(const std::string& name);
void setAxisZero(const std::string& name);

bool getButton(const std::string& name);
bool getButtonDown(const std::string& name);
bool getButtonUp(const std::string& name);
void setButtonDown(const std::string& name);
void setButtonUp(const std::string& name);

std::vector<std::string> axisNames();
std::vector<std::string> buttonNames();
// Forgets every name: a new run (and each test) starts empty.
void clear();

} // namespace VirtualInput

} // namespace engine
