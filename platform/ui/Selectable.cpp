/*
 * Decides whether a widget may be operated, from its own flag and its canvas groups, and finds its
 * rectangle.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace engine {

bool Selectable::isInteractable() const
{
    return interactable && CanvasGroup::interactableAt(*gameObject());
}

RectTransform* Selectable::rectTransform() const
{
    return gameObject()->getComponent<RectTransform>();
}

} // namespace engine
