#pragma once

#include "platform/core/Component.h"

namespace engine {

class GameObject;

// Fades and locks a whole UI branch: alpha multiplies every widget below it, interactable off makes its widgets
// ignore input, blocksRaycasts off lets touches pass through to whatever lies behind.
class CanvasGroup final : public Component
{
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    // What the enabled groups on the object and its parents add up to.
    static float alphaOf(const GameObject& object);
    static bool interactableAt(const GameObject& object);
    static bool blocksRaycastsAt(const GameObject& object);
};

} // namespace engine
