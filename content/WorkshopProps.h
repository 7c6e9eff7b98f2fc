#pragma once

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"

#include <memory>
#include <string>

namespace engine {
class GameObject;
class Mesh;
} // namespace engine

namespace content::shapes {
class MeshParts;
}

// The dressing of the garage's rooms: what makes a room read as a workshop, drawn over the rooms' own floors and
// walls (which carry the colliders). Props have no colliders: the vehicles only ever meet the floor.
namespace content::workshop {

// One merged, collider-free prop of one colour, standing in the world.
engine::GameObject* prop(const std::string& name, const shapes::MeshParts& parts, const engine::Color& colour,
                         float gloss = 0.2f);
// The same, lit by nothing: lamp faces and windows.
engine::GameObject* glow(const std::string& name, const shapes::MeshParts& parts, const engine::Color& colour);

// The garage: painted floor markings round the bay and the parking places, a darker band along the walls, steel
// columns, the roller door in the back wall with its housing and guide rails, a tool board and a red tool chest by
// the bench, a shelf rack with tyres and boxes, oil drums, wall lamps and high windows.
void dressGarage();

// The suspension test room around the vehicle's place `at`: distance boards along the lane, a darker band and steel
// columns along the walls, lamp fittings under the roof and a striped stop bar across the lane's end.
void dressTestRoom(const engine::Vector3& at);

} // namespace content::workshop
