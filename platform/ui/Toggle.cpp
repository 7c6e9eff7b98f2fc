/*
 * Switches toggles; turning one on clears the rest of its group. A change stores the state, shows
 * or hides the graphic, turns the group's others off and only then fires the toggle's own event.
 * The others go through the same path, so their events fire first.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Graphic.h"

#include <algorithm>

namespace engine {

void Toggle::setIsOn(bool on)
{
    apply(on, true);
}

void Toggle::setIsOnWithoutNotify(bool on)
{
    apply(on, false);
}

void Toggle::apply(bool on, bool notify)
{
    if (on == isOn_)
        return;
    isOn_ = on;
    if (Graphic* g = graphic.get())
        g->setEnabled(on);
    // Runs without notify too; the others still fire their own events.
    if (on)
        if (ToggleGroup* g = group_.get())
            g->notifyOn(*this);
    if (notify)
        onValueChanged.invoke(on);
}

void Toggle::setGroup(ToggleGroup* group)
{
    // Leaving first keeps a toggle from being listed twice when it rejoins the same group.
    if (ToggleGroup* old = group_.get())
        std::erase_if(old->members_, [this](const Ref<Toggle>& t) { return t.get() == this; });
    group_ = group;
    if (group) {
        group->members_.emplace_back(this);
        if (isOn_)
            group->notifyOn(*this);
    }
}

void Toggle::onEnable()
{
    if (Graphic* g = graphic.get())
        g->setEnabled(isOn_);
}

void Toggle::onPointerClick(const PointerEventData&)
{
    if (!isActiveAndEnabled() || !isInteractable())
        return;
    const ToggleGroup* g = group_.get();
    if (isOn_ && g && !g->allowSwitchOff)
        return;
    setIsOn(!isOn_);
}

void ToggleGroup::notifyOn(Toggle& on)
{
    // Walks a list of its own, so listeners may change the group's membership meanwhile.
    for (Toggle* t : toggles())
        if (t != &on)
            t->setIsOn(false);
}

bool ToggleGroup::anyTogglesOn() const
{
    const auto list = toggles();
    return std::any_of(list.begin(), list.end(), [](const Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::toggles() const
{
    std::vector<Toggle*> result;
    for (const Ref<Toggle>& t : members_)
        if (Toggle* toggle = t.get())
            result.push_back(toggle);
    return result;
}

} // namespace engine
