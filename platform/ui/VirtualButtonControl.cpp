/*
 * Presses a named virtual button when a finger goes down and releases it on lift or disable.
 */
#include "platform/ui/VirtualButtonControl.h"

#include "platform/core/GameObject.h"
#include "platform/input/VirtualInput.h"

namespace engine {

std::string VirtualButtonControl::effectiveName() const
{
    return buttonName.empty() ? gameObject()->name() : buttonName;
}

void VirtualButtonControl::onPointerDown(const PointerEventData&)
{
    // Remembered so that the release names the same button even if the name changes during the
    // touch.
    held_ = effectiveName();
    VirtualInput::setButtonDown(held_);
    onPress.invoke();
}

void VirtualButtonControl::onPointerUp(const PointerEventData&)
{
    if (held_.empty())
        return;
    VirtualInput::setButtonUp(held_);
    held_.clear();
}

void VirtualButtonControl::onDisable()
{
    onPointerUp({});
}

} // namespace engine
