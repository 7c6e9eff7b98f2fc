#pragma once

#include "platform/core/CallRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {

// An event list a designer wires in the scene: calls of operations by name on components, each with the arguments
// the scene gives it. The targets are weak: a gone target is skipped. Copying the scene object keeps the wiring,
// pointed at the copies of targets inside the copied tree.
class SceneEvent
{
public:
    struct Call
    {
        Ref<Component> target;
        // A method the target's class registered with CallRegistry.
        std::string method;
        CallArguments arguments;
    };

    void bind(Component& target, std::string method, CallArguments arguments = {})
    {
        calls_.push_back({&target, std::move(method), std::move(arguments)});
    }
    const std::vector<Call>& calls() const { return calls_; }
    bool empty() const { return calls_.empty(); }

    // Runs every call in the order wired.
    void invoke() const
    {
        // A call may change the wiring of the list it runs from (a zone reset in the scene): run a copy.
        const std::vector<Call> calls = calls_;
        for (const Call& call : calls)
            if (Component* target = call.target.get())
                CallRegistry::call(*target, call.method, call.arguments);
    }

private:
    std::vector<Call> calls_;
};

} // namespace engine
