#pragma once

#include "platform/core/Object.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

namespace detail {

// Every runtime's targets of the RuntimeRefs, by each reference's number.
struct RuntimeRefSlots
{
    struct Slot
    {
        Object* target = nullptr;
        std::weak_ptr<void> life;
    };
    std::vector<Slot> slots;
};

size_t nextRuntimeRefNumber();
// The current runtime's slot of that number; none when no runtime runs.
RuntimeRefSlots::Slot* currentRuntimeRefSlot(size_t number);
// Points the current runtime's slot at the target; without a runtime only clearing is allowed.
void setCurrentRuntimeRef(size_t number, Object* target);

} // namespace detail

// A weak reference that every runtime holds on its own: the scene singletons (`Instance`, `_instance`).
//
// Design: a scene singleton is the game's, not the process's: two runtimes in one process (the players of a room
// test) each have their own HUD and loader, and a fresh runtime starts with none. Declared as a static member like a
// plain Ref, it reads and writes the current runtime's slot, so the code that sets it when created and clears it
// when destroyed, and every caller that reads it, stays as it was. With no runtime it reads as none.
template <class T> class RuntimeRef
{
public:
    constexpr RuntimeRef() = default;
    RuntimeRef(const RuntimeRef&) = delete;
    RuntimeRef& operator=(const RuntimeRef&) = delete;

    T* get() const
    {
        const detail::RuntimeRefSlots::Slot* slot = detail::currentRuntimeRefSlot(number());
        return slot && !slot->life.expired() ? static_cast<T*>(slot->target) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const
    {
        const detail::RuntimeRefSlots::Slot* slot = detail::currentRuntimeRefSlot(number());
        return slot && !slot->life.expired();
    }
    operator Ref<T>() const { return Ref<T>(get()); }

    RuntimeRef& operator=(T* target)
    {
        detail::setCurrentRuntimeRef(number(), target);
        return *this;
    }
    RuntimeRef& operator=(const Ref<T>& target) { return *this = target.get(); }
    RuntimeRef& operator=(std::nullptr_t)
    {
        detail::setCurrentRuntimeRef(number(), nullptr);
        return *this;
    }

    friend bool operator==(const RuntimeRef& a, const T* b) { return a.get() == b; }
    friend bool operator==(const RuntimeRef& a, std::nullptr_t) { return !a; }

private:
    // Numbered on first use, so a reference read during another file's static start-up is already sound.
    size_t number() const
    {
        if (number_ == 0)
            number_ = detail::nextRuntimeRefNumber();
        return number_;
    }

    mutable size_t number_ = 0;
};

} // namespace engine
