#pragma once

#include "platform/core/Component.h"

namespace engine {
class GameObject;
}

// Logs the vertex and triangle-index counts of every mesh under its object (hidden ones too) when enabled: a
// designer's check of how heavy a prop is.
class ListMeshVertCount : public engine::Component
{
public:
    void onEnable() override;
};

// A target for animation events: hides its own object.
class AnimationEvents : public engine::Component
{
public:
    void DisableObj();
};

namespace SceneObjectExtensions {
// Whether the object is active in the scene, its parents included.
bool GetActive(const engine::GameObject& object);
} // namespace SceneObjectExtensions
