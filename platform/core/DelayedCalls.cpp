/*
 * Keeps a list of calls by method name and fires those whose time has come. add checks the request
 * and stores its due time; fireDue sorts the list, calls through CallRegistry and removes finished
 * entries at the end. Since a called method may itself add or cancel calls, cancel only marks
 * entries and the loop works by index.
 */
#include "platform/core/DelayedCalls.h"

#include "platform/core/Assert.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TimeState.h"

#include <algorithm>

namespace engine {

void DelayedCalls::add(Component& owner, const std::string& method, float delay, float period, bool repeating)
{
    ENGINE_ASSERT(owner.alive(), "a call by name asked of a destroyed component");
    if (!CallRegistry::has(owner, method)) {
        Log::error("No method \"" + method + "\" to call by name on \"" + owner.name() + "\"");
        return;
    }
    // Written as a negation so that a NaN period is refused too.
    if (repeating && !(period > 0.0f)) {
        Log::error("Repeating call \"" + method + "\" needs a period above 0; it is called once");
        repeating = false;
    }
    const double now = time_.inFixedStep ? time_.fixedTime : time_.gameTime;
    entries_.push_back({&owner, &owner, method, now + std::max(delay, 0.0f), period, repeating});
}

// A null method cancels all calls of the owner. Erasing here would shift the entries under a
// running fireDue.
void DelayedCalls::cancel(const Component& owner, const std::string* method)
{
    for (Entry& e : entries_)
        if (e.key == &owner && (!method || e.method == *method))
            e.cancelled = true;
}

bool DelayedCalls::pending(const Component& owner, const std::string* method) const
{
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.key == &owner && !e.cancelled && e.owner && (!method || e.method == *method);
    });
}

void DelayedCalls::fireDue()
{
    // Earliest first; equal times keep the order they were asked for.
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.due < b.due; });
    // Calls added during the loop lie beyond this count and wait for the next fireDue, even with
    // no delay.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (entries_[i].cancelled || entries_[i].due > time_.gameTime)
            continue;
        Component* owner = entries_[i].owner.get();
        if (!owner) {
            entries_[i].cancelled = true;
            continue;
        }
        // Settled before the call, so the method can cancel its own repetition. Adding the period
        // to the old due time keeps the rhythm: due at 1.0 with period 0.5 and fired at 2.2, the
        // next is due at 1.5 and fires on the following pass.
        if (entries_[i].repeating)
            entries_[i].due += entries_[i].period;
        else
            entries_[i].cancelled = true;
        // The call may add entries and so move the vector: copy the name first.
        const std::string method = entries_[i].method;
        CallRegistry::call(*owner, method);
    }
    std::erase_if(entries_, [](const Entry& e) { return e.cancelled || !e.owner; });
}

} // namespace engine
