#pragma once

#include <string>

namespace engine {
class Transform;
}
class LightTree;

// The two-player trail races of the maps, as a designer lays them out: each trail of the trail table is a route of
// its map with a two-lane start grid, a start-light tree between the lanes, checkpoints and a finish, placed on the
// map's ground when the scene is built. A trail route shows only in a trail-race game.
namespace TrailCourses {

// Places the scene's trail race and the trails of that map under the scene's "Routes" (made when missing). The
// trails' points stand on the ground already in the scene.
void build(const std::string& sceneName);

// A start-light tree with its lamps: a post, and for each lane two pre-stage, two stage, three amber countdown lamps
// and a green start lamp, facing -z (toward the grid). All lamps start dark.
LightTree& lightTree(engine::Transform& parent);

} // namespace TrailCourses
