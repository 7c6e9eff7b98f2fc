#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

// Shows or hides a scene object the scene may have left unset; an unset one is skipped.
inline void show(const engine::Ref<engine::GameObject>& object, bool visible)
{
    if (engine::GameObject* o = object.get())
        o->setActive(visible);
}
