#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"

#include <memory>

namespace engine {
struct Sprite;
}

// What one item shows on the minimap: its picture, the objects that draw it and its routes on the map, the scene's
// controller, and its size there. It holds them for the minimap and does nothing itself.
class ControlMap : public engine::Component
{
public:
    std::shared_ptr<engine::Sprite> itemSprite;
    engine::Ref<engine::GameObject> MinimapRenderer;
    engine::Ref<engine::GameObject> gameController;
    engine::Ref<engine::GameObject> minimapRoutes;
    engine::Vector3 sizeOnMinimap{2.0f, 0.0f, 2.0f};
};
