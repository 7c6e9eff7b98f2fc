/*
 * Fetches the runtime's own set of draw lists and decides whether a listed component may be drawn;
 * one without a scene may not.
 */
#include "platform/render/DrawLists.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

namespace engine {

DrawLists& DrawLists::current()
{
    return Runtime::current().state<DrawLists>();
}

bool DrawLists::live(const Component& component)
{
    const Scene* scene = component.gameObject()->scene();
    return component.isActiveAndEnabled() && scene && scene->isLoaded();
}

} // namespace engine
