/*
 * Works out the combined effect of nested canvas groups by walking from the object itself up to
 * the root on every call, with nothing cached. Alphas multiply and flags are and-ed, so an object
 * under no active group gets 1 and true.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"

namespace engine {

namespace {

template <class F> void forEachGroup(const GameObject& object, F&& visit)
{
    for (const Transform* t = object.transform(); t; t = t->parent()) {
        const GameObject& o = *t->gameObject();
        for (int i = 0; i < o.componentCount(); ++i)
            if (const CanvasGroup* g = GameObject::as<CanvasGroup>(o.component(i)); g && g->isActiveAndEnabled())
                visit(*g);
    }
}

} // namespace

float CanvasGroup::alphaOf(const GameObject& object)
{
    float alpha = 1.0f;
    // Each alpha is clamped before it is multiplied in: 0.5 under 2 gives 0.5, not 1.
    forEachGroup(object, [&](const CanvasGroup& g) { alpha *= math::clamp01(g.alpha); });
    return alpha;
}

bool CanvasGroup::interactableAt(const GameObject& object)
{
    bool result = true;
    forEachGroup(object, [&](const CanvasGroup& g) { result = result && g.interactable; });
    return result;
}

bool CanvasGroup::blocksRaycastsAt(const GameObject& object)
{
    bool result = true;
    forEachGroup(object, [&](const CanvasGroup& g) { result = result && g.blocksRaycasts; });
    return result;
}

} // namespace engine
