#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace engine {

// Calls its click listeners when a touch that went down on it lifts on it, if interactable.
class Button : public Selectable
{
public:
    UiEvent<> onClick;

    unsigned pointerEvents() const override { return Selectable::pointerEvents() | PointerClickKind; }
    void onPointerClick(const PointerEventData&) override
    {
        if (isActiveAndEnabled() && isInteractable())
            onClick.invoke();
    }
};

} // namespace engine
