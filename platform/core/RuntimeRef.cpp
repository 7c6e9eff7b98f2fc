#include "platform/core/RuntimeRef.h"

#include "platform/core/Assert.h"
#include "platform/core/Runtime.h"

#include <atomic>

namespace engine::detail {

size_t nextRuntimeRefNumber()
{
    // Numbers start at 1: 0 marks a reference not yet numbered.
    static std::atomic<size_t> next{1};
    return next++;
}

RuntimeRefSlots::Slot* currentRuntimeRefSlot(size_t number)
{
    if (!Runtime::exists())
        return nullptr;
    std::vector<RuntimeRefSlots::Slot>& slots = Runtime::current().state<RuntimeRefSlots>().slots;
    return number < slots.size() ? &slots[number] : nullptr;
}

void setCurrentRuntimeRef(size_t number, Object* target)
{
    ENGINE_ASSERT(!target || Runtime::exists(), "a scene singleton set with no game running");
    // With no game there is nothing to clear, and a singleton set outside every game would belong to none.
    if (!Runtime::exists())
        return;
    std::vector<RuntimeRefSlots::Slot>& slots = Runtime::current().state<RuntimeRefSlots>().slots;
    if (number >= slots.size()) {
        if (!target)
            return;
        slots.resize(number + 1);
    }
    slots[number] = {target, target ? target->lifeToken() : std::weak_ptr<void>()};
}

} // namespace engine::detail
