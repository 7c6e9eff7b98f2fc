/*
 * Holds the name-to-object maps through which controls and game code meet: both sides look a name
 * up and get the same shared object, so a write by one is what the other reads. Most calls go
 * through take, which creates what is missing. Buttons store frame numbers instead of events, so a
 * press is seen by comparing frames and needs no clearing.
 */
#include "platform/input/VirtualInput.h"

#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

#include <map>

namespace engine {

namespace {

int currentFrame()
{
    // Without a runtime the frame stays 0, so down() and up() compare with -1 and stay false,
    // while held() still works.
    return Runtime::exists() ? Time::frameCount() : 0;
}

struct Registry
{
    std::map<std::string, std::shared_ptr<VirtualAxis>> axes;
    std::map<std::string, std::shared_ptr<VirtualButton>> buttons;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

template <class T> std::shared_ptr<T> take(std::map<std::string, std::shared_ptr<T>>& map, const std::string& name)
{
    // operator[] inserts an empty pointer for a new name, which is filled at once so that readers
    // can dereference the result.
    auto& slot = map[name];
    if (!slot)
        slot = std::make_shared<T>(name);
    return slot;
}

template <class T> std::vector<std::string> names(const std::map<std::string, std::shared_ptr<T>>& map)
{
    std::vector<std::string> result;
    for (const auto& [name, item] : map)
        result.push_back(name);
    return result;
}

} // namespace

void VirtualButton::pressed()
{
    if (held_)
        return;
    held_ = true;
    pressedFrame_ = currentFrame();
}

void VirtualButton::released()
{
    // Unlike a press, a release is stamped even when the button was not held.
    held_ = false;
    releasedFrame_ = currentFrame();
}

bool VirtualButton::down() const
{
    // A press recorded in frame 10 reads as down throughout frame 11 and no longer in frame 12.
    return pressedFrame_ == currentFrame() - 1;
}

bool VirtualButton::up() const
{
    return releasedFrame_ == currentFrame() - 1;
}

namespace VirtualInput {

bool axisExists(const std::string& name)
{
    return registry().axes.contains(name);
}
bool buttonExists(const std::string& name)
{
    return registry().buttons.contains(name);
}
std::shared_ptr<VirtualAxis> takeAxis(const std::string& name)
{
    return take(registry().axes, name);
}
std::shared_ptr<VirtualButton> takeButton(const std::string& name)
{
    return take(registry().buttons, name);
}
void registerAxis(std::shared_ptr<VirtualAxis> axis)
{
    // std::move is only a cast here; the pointer is emptied inside the assignment, after name()
    // has given the key.
    if (axis)
        registry().axes[axis->name()] = std::move(axis);
}
void registerButton(std::shared_ptr<VirtualButton> button)
{
    if (button)
        registry().buttons[button->name()] = std::move(button);
}
void unregisterAxis(const std::string& name)
{
    registry().axes.erase(name);
}
std::shared_ptr<VirtualAxis> holdAxis(const std::string& name)
{
    auto axis = takeAxis(name);
    axis->setHolders(axis->holders() + 1);
    return axis;
}
void releaseAxis(const std::shared_ptr<VirtualAxis>& axis)
{
    if (!axis || axis->holders() == 0)
        return;
    // Zeroed even while others hold the axis, so a departing control leaves no stuck value; the
    // others' next write restores theirs.
    axis->update(0.0f);
    axis->setHolders(axis->holders() - 1);
    if (axis->holders() > 0)
        return;
    auto& axes = registry().axes;
    // The name may by now belong to another object, after registerAxis or clear, and that one must
    // stay.
    if (const auto found = axes.find(axis->name()); found != axes.end() && found->second == axis)
        axes.erase(found);
}
void unregisterButton(const std::string& name)
{
    registry().buttons.erase(name);
}

float getAxis(const std::string& name)
{
    return takeAxis(name)->value();
}
void setAxis(const std::string& name, float value)
{
    takeAxis(name)->update(value);
}
void setAxisPositive(const std::string& name)
{
    setAxis(name, 1.0f);
}
void setAxisNegative(const std::string& name)
{
    setAxis(name, -1.0f);
}
void setAxisZero(const std::string& name)
{
    setAxis(name, 0.0f);
}

bool getButton(const std::string& name)
{
    return takeButton(name)->held();
}
bool getButtonDown(const std::string& name)
{
    return takeButton(name)->down();
}
bool getButtonUp(const std::string& name)
{
    return takeButton(name)->up();
}
void setButtonDown(const std::string& name)
{
    takeButton(name)->pressed();
}
void setButtonUp(const std::string& name)
{
    takeButton(name)->released();
}

std::vector<std::string> axisNames()
{
    return names(registry().axes);
}
std::vector<std::string> buttonNames()
{
    return names(registry().buttons);
}
void clear()
{
    registry().axes.clear();
    registry().buttons.clear();
}

} // namespace VirtualInput

} // namespace engine
