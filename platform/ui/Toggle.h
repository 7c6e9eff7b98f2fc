#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace engine {

class Graphic;
class ToggleGroup;

// An on/off switch; a click flips it. Its check mark graphic is shown while on. In a group, turning one on turns
// the others off, and the one that is on cannot be clicked off unless the group allows it.
class Toggle : public Selectable
{
public:
    UiEvent<bool> onValueChanged;
    Ref<Graphic> graphic;

    bool isOn() const { return isOn_; }
    // Fires onValueChanged when the state changes.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);
    ToggleGroup* group() const { return group_.get(); }
    void setGroup(ToggleGroup* group);

    unsigned pointerEvents() const override { return Selectable::pointerEvents() | PointerClickKind; }
    void onPointerClick(const PointerEventData&) override;
    void onEnable() override;

private:
    void apply(bool on, bool notify);

    bool isOn_ = true;
    Ref<ToggleGroup> group_;
};

class ToggleGroup : public Component
{
public:
    bool allowSwitchOff = false;

    // Turns every toggle of the group but this one off.
    void notifyOn(Toggle& on);
    bool anyTogglesOn() const;
    std::vector<Toggle*> toggles() const;

private:
    friend class Toggle;
    std::vector<Ref<Toggle>> members_;
};

} // namespace engine
