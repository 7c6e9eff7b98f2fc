#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A widget's listener list (click, value changed). Invoking walks a copy, so a listener may add or remove
// listeners, or set the widget's value again (which invokes the list re-entrantly), while it runs. Listeners are
// added at run time and hold on to what they captured, so a copied widget (an instantiated template, a cloned
// sibling) starts with none rather than calling into the original's objects.
template <class... Args> class UiEvent
{
public:
    using Listener = std::function<void(Args...)>;

    UiEvent() = default;
    UiEvent(const UiEvent&) {}
    UiEvent& operator=(const UiEvent&) { return *this; }

    // Returns an id for removeListener.
    int addListener(Listener listener)
    {
        listeners_.push_back({nextId_, std::move(listener)});
        return nextId_++;
    }
    void removeListener(int id)
    {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void removeAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    void invoke(Args... args) const
    {
        const std::vector<Entry> copy = listeners_;
        for (const Entry& e : copy)
            e.listener(args...);
    }

private:
    struct Entry
    {
        int id;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

} // namespace engine
