/*
 * Names operation states and delivers an operation's completion callback, either from finish or
 * directly from setCompleted when the result is already there.
 */
#include "platform/core/InstantiateOperation.h"

#include "platform/core/GameObject.h"

namespace engine {

const char* statusName(OperationStatus status)
{
    switch (status) {
    case OperationStatus::None:
        return "None";
    case OperationStatus::Succeeded:
        return "Succeeded";
    case OperationStatus::Failed:
        return "Failed";
    }
    return "None";
}

void InstantiateOperation::setCompleted(std::function<void(InstantiateOperation&)> completed)
{
    if (isDone()) {
        completed(*this);
        return;
    }
    completed_ = std::move(completed);
}

void InstantiateOperation::finish(GameObject* result)
{
    result_ = result;
    status_ = result ? OperationStatus::Succeeded : OperationStatus::Failed;
    if (completed_) {
        // Moved out first, so the callback runs once and may itself call setCompleted, which now
        // runs its argument at once.
        const auto completed = std::move(completed_);
        completed(*this);
    }
}

} // namespace engine
