#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

#include <string>
#include <vector>

namespace engine {

// Calls its click actions when a touch that went down on it lifts on it, if interactable: first the operations a
// scene binds to it by name (they survive copying the scene object, pointing at the copies), then the listeners
// added at run time. Removing all listeners leaves the scene's bindings.
class Button : public Selectable
{
public:
    struct BoundCall
    {
        Ref<Component> target;
        // A method the target's class registered with CallRegistry.
        std::string method;
    };

    UiEvent<> onClick;
    std::vector<BoundCall> boundCalls;

    void bindCall(Component& target, const std::string& method) { boundCalls.push_back({&target, method}); }
    // Runs the click actions as a tap does.
    void click();

    unsigned pointerEvents() const override { return Selectable::pointerEvents() | PointerClickKind; }
    void onPointerClick(const PointerEventData&) override;
};

} // namespace engine
