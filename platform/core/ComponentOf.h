#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {

// The component a reference points at, asked without the component's own type: how a lower layer reaches the object
// of a higher layer's component it holds. None once it is gone.
inline Component* componentOf(const RefBase& ref)
{
    return dynamic_cast<Component*>(ref.object());
}

} // namespace engine
