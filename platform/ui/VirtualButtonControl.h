#pragma once

#include "platform/core/Component.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiEvent.h"

#include <string>

namespace engine {

// An on-screen button of the virtual input: a finger going down on it presses the named button, lifting releases
// it. Without a name set it uses its object's name at the moment of the touch, so renaming the object renames the
// button. Disabled while held (its panel hidden), it releases the button so nothing stays held. onPress runs as the
// finger goes down, after the button is pressed: what the press hides (the button itself, its panel) is gone before
// the finger lifts, so a click there would never come.
class VirtualButtonControl : public Component, public PointerHandler
{
public:
    std::string buttonName;
    UiEvent<> onPress;

    std::string effectiveName() const;

    unsigned pointerEvents() const override { return PointerDownKind | PointerUpKind; }
    void onPointerDown(const PointerEventData&) override;
    void onPointerUp(const PointerEventData&) override;
    void onDisable() override;

private:
    std::string held_;
};

} // namespace engine
