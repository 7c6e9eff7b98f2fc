#pragma once

#include "core/MapText.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
class Terrain;
} // namespace engine

struct LevelEditorResources;

// Rebuilds a community map into the scene's active terrain in one call, by the level builder's own steps run
// without their frames: tools, tests and benchmarks call this, the scenes run the level builder.
namespace MapBuild {

struct Options
{
    // Bake props, paint mud and batch, as a map built for play.
    bool forPlay = true;
};

struct Result
{
    int props = 0;
    int routes = 0;
    int extraObjects = 0;
    int nextExtraObjectID = 0;
    // The heights after generation, before any stamp or path.
    std::vector<float> baseHeights;
};

// The prop lines of a map as the editor writes it: every active prop below "PropsParent", depth first; an inactive
// prop is neither counted nor written.
std::vector<std::string> propLines();
// The route lines of every route below "Routes" with at least two checkpoints (shorter ones cannot be raced).
std::vector<std::string> routeLines();

Result build(const CommunityMap& map, engine::Terrain& terrain, engine::GameObject* waterPlane,
             const LevelEditorResources& resources, const Options& options = {});

} // namespace MapBuild
