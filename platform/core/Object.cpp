/*
 * Keeps a per-thread chain of clone contexts: copied references register with the innermost living
 * one, so contexts must end in reverse order of creation.
 */
#include "platform/core/Object.h"

namespace engine {

namespace {
thread_local CloneContext* activeContext = nullptr;
}

CloneContext::CloneContext() : previous_(activeContext)
{
    activeContext = this;
}

CloneContext::~CloneContext()
{
    activeContext = previous_;
}

void CloneContext::collect(RefBase* ref)
{
    if (activeContext)
        activeContext->refs_.push_back(ref);
}

void CloneContext::remapReferences()
{
    for (RefBase* ref : refs_) {
        const auto it = copies_.find(ref->target_);
        // A reference whose target has died stays as it is and reads as none.
        if (it != copies_.end() && ref->object())
            ref->retarget(it->second);
    }
    refs_.clear();
}

} // namespace engine
