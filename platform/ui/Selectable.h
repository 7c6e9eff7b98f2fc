#pragma once

#include "platform/core/Component.h"
#include "platform/ui/PointerHandler.h"

namespace engine {

class RectTransform;

// Base of the widgets the player operates. A widget that is not interactable (itself, or through a canvas group
// above it) still catches touches but does nothing with them.
class Selectable : public Component, public PointerHandler
{
public:
    bool interactable = true;

    bool isInteractable() const;
    // Whether a touch is down on it now.
    bool isPressed() const { return pressed_; }
    RectTransform* rectTransform() const;

    unsigned pointerEvents() const override { return PointerDownKind | PointerUpKind; }
    void onPointerDown(const PointerEventData&) override { pressed_ = isInteractable(); }
    void onPointerUp(const PointerEventData&) override { pressed_ = false; }
    void onDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;
};

} // namespace engine
