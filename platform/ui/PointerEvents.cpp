#include "platform/ui/PointerEvents.h"

namespace engine {

void PointerEvents::add(PointerEventType type, Callback callback)
{
    entries_.push_back(Entry{type, std::move(callback)});
}

void PointerEvents::fire(PointerEventType type, const PointerEventData& e)
{
    // A callback may add entries while it runs.
    const std::vector<Entry> entries = entries_;
    for (const Entry& entry : entries)
        if (entry.type == type && entry.callback)
            entry.callback(e);
}

} // namespace engine
