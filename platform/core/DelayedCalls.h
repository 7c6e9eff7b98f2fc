#pragma once

#include "platform/core/Object.h"

#include <string>
#include <vector>

namespace engine {

class Component;
struct TimeState;

// Calls by method name after game seconds, once or repeating. A call dies with its component; disabling the
// component does not stop it.
class DelayedCalls
{
public:
    explicit DelayedCalls(const TimeState& time) : time_(time) {}

    void add(Component& owner, const std::string& method, float delay, float period, bool repeating);
    void cancel(const Component& owner, const std::string* method);
    bool pending(const Component& owner, const std::string* method) const;
    // Fires every call that is due, earliest first; a repeating call fires at most once per frame.
    void fireDue();

private:
    struct Entry
    {
        Ref<Component> owner;
        const Component* key;
        std::string method;
        double due;
        float period;
        bool repeating;
        bool cancelled = false;
    };

    const TimeState& time_;
    std::vector<Entry> entries_;
};

} // namespace engine
