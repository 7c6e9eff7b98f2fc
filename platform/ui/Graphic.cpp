/*
 * Finds a graphic's rectangle on its own object, and fades a copy of its colour by the canvas
 * groups that apply there.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const
{
    return gameObject()->getComponent<RectTransform>();
}

Color Graphic::drawnColor() const
{
    Color c = color;
    c.a *= CanvasGroup::alphaOf(*gameObject());
    return c;
}

} // namespace engine
