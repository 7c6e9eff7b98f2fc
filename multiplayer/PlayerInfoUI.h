#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <string>

namespace engine {
class GameObject;
class Text;
class Transform;
} // namespace engine

// A name tag over another player's vehicle: the player's shown name, what it follows, and a badge that turns into
// the drone badge while that player flies the drone. It goes with its vehicle. The HUD makes and places the tags.
class PlayerInfoUI : public engine::Component
{
public:
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::GameObject> NormalBadge;
    engine::Ref<engine::GameObject> droneBadge;
    bool followsView = false;
    bool inDrone = false;

    // The name is shown as typed: markup in another player's name is never read.
    void Populate(const std::string& displayName, engine::Transform* followed);
    void ToggleDroneBadge(bool drone);
    void onUpdate() override;
};
