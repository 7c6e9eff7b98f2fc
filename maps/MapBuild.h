#pragma once

#include "core/MapText.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Terrain;
} // namespace engine

struct LevelEditorResources;

// Rebuilds a community map into a terrain in one go, in the order the map builder's steps run: the terrain from
// the seed (reset, generation, water, trees, extra objects, cliffs, painting), the stamps (heights in one pass,
// smoothing and painting from pixel arrays, then the rest in list order), the paths (heights in one pass, then the
// rest), the props and routes from their lines, mud, and for play the bake and static batching. The map builder
// spreads the same steps over frames behind its status text; tools, tests and benchmarks call this.
namespace MapBuild {

struct Options
{
    // Bake props and batch the props and extra objects, as a map built for play.
    bool forPlay = true;
    // Told the name of each stage as it ends.
    std::function<void(const std::string& stage)> stageDone;
};

struct Result
{
    int props = 0;
    int routes = 0;
    int extraObjects = 0;
    int nextExtraObjectID = 0;
};

// The prop lines of a map as the editor writes it: every active prop below "PropsParent", depth first; an inactive
// prop is neither counted nor written.
std::vector<std::string> propLines();
// The route lines of every route below "Routes" with at least two checkpoints (shorter ones cannot be raced).
std::vector<std::string> routeLines();

Result build(const CommunityMap& map, engine::Terrain& terrain, engine::GameObject* waterPlane,
             const LevelEditorResources& resources, const Options& options = {});

} // namespace MapBuild
