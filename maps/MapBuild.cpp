/*
 * Drives a level builder from start to finish inside one call, and reads the scene back as counts
 * or text lines. The build puts a builder on a temporary object, sets it up, starts its routine,
 * collects the results and destroys the object. Counts and lines come from the same shared
 * parents, so they describe what stands there when asked.
 */
#include "maps/MapBuild.h"

#include "maps/LevelBuilder.h"
#include "maps/LevelEditorTools.h"
#include "maps/PlayerRoute.h"
#include "maps/Prop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/terrain/Terrain.h"

using namespace engine;
namespace Tools = LevelEditorTools;

namespace MapBuild {

std::vector<std::string> propLines()
{
    std::vector<std::string> lines;
    for (Prop* prop : Tools::PropsParent()->gameObject()->getComponentsInChildren<Prop>())
        lines.push_back(prop->Serialize());
    return lines;
}

std::vector<std::string> routeLines()
{
    std::vector<std::string> lines;
    // Passing true takes in inactive routes too, unlike the props above.
    for (PlayerRoute* route : Tools::RoutesParent()->gameObject()->getComponentsInChildren<PlayerRoute>(true))
        if (route->checkpoints.size() >= 2)
            lines.push_back(route->Serialize());
    return lines;
}

Result build(const CommunityMap& map, Terrain& terrain, GameObject* waterPlane, const LevelEditorResources& res,
             const Options& options)
{
    Result result;
    // A refused build returns zero counts and no heights.
    if (Terrain::activeTerrain() != &terrain) {
        Log::error("A map is built into the scene's active terrain");
        return result;
    }
    GameObject* holder = GameObject::create("MapBuild");
    // The builder's table pointer aliases an empty shared pointer: it points at res but owns
    // nothing, so destroying the builder leaves res alone.
    auto* builder = holder->addComponent<LevelBuilder>();
    // The table outlives the build; the builder only borrows it.
    builder->editorResources = std::shared_ptr<LevelEditorResources>(std::shared_ptr<LevelEditorResources>{},
                                                                     const_cast<LevelEditorResources*>(&res));
    builder->waterPlane = waterPlane ? waterPlane->transform() : nullptr;
    builder->playingScene = options.forPlay;
    // Must be set before the routine starts, as the results are read right after.
    builder->stepByFrame = false;
    builder->TakeMap(map);
    // Without frames the routine runs to its end at once.
    builder->startRoutine(builder->BuildMap());
    result.props = Tools::PropsParent()->childCount();
    result.routes = Tools::RoutesParent()->childCount();
    result.extraObjects = Tools::ExtraObjectsParent()->childCount();
    result.nextExtraObjectID = builder->lastPlacedExtraObject;
    // Copied before the holder is destroyed, and the builder with it.
    result.baseHeights = builder->defHeights.values();
    GameObject::destroyImmediate(holder);
    return result;
}

} // namespace MapBuild
