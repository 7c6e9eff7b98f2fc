#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

#include <string>
#include <vector>

namespace engine {
class RigidBody;
class Text;
class Transform;
} // namespace engine

// What the free-roam missions share: their objects shown and hidden in lists, the player's vehicle put at a mark,
// the HUD's checkpoint arrow pointed at the next target, and the texts and pay of a mission's results.
namespace FreeRoamMission {

void show(const engine::Ref<engine::GameObject>& object, bool shown);
void showAll(const std::vector<engine::Ref<engine::GameObject>>& objects, bool shown);
// Every object of the list but one.
void showAllBut(const std::vector<engine::Ref<engine::GameObject>>& objects, const engine::GameObject* except,
                bool shown);
void setText(const engine::Ref<engine::Text>& text, const std::string& value);

engine::GameObject* playerVehicle();
engine::RigidBody* playerBody();
void freeze(bool frozen);
// The player's vehicle at the mark's position and rotation, at rest.
void placePlayer(const engine::Transform* mark);

// The HUD's race panel with its arrow toward the target, or both off for none.
void guideTo(engine::Transform* target);

// Whether the player is in a route race: a mission does not start then.
bool inRouteRace();

} // namespace FreeRoamMission
