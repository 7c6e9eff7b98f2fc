/*
 * Picks the active colour grading by a new search on each call, keeping nothing between calls.
 */
#include "platform/render/ColorGrading.h"

#include "platform/core/GameObject.h"

namespace engine {

ColorGrading* ColorGrading::instance()
{
    for (ColorGrading* grading : GameObject::findObjectsOfType<ColorGrading>())
        if (grading->isActiveAndEnabled())
            return grading;
    return nullptr;
}

} // namespace engine
