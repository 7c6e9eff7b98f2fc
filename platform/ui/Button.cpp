#include "platform/ui/Button.h"

#include "platform/core/CallRegistry.h"

namespace engine {

void Button::click()
{
    // A call may destroy or rebind buttons: walk a copy.
    const std::vector<BoundCall> calls = boundCalls;
    for (const BoundCall& call : calls)
        if (Component* target = call.target.get())
            CallRegistry::call(*target, call.method);
    onClick.invoke();
}

void Button::onPointerClick(const PointerEventData&)
{
    if (isActiveAndEnabled() && isInteractable())
        click();
}

} // namespace engine
