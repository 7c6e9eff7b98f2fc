#include "maps/MapBuild.h"

#include "maps/LevelEditorTools.h"
#include "maps/PlayerRoute.h"
#include "maps/Prop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/StaticBatch.h"
#include "platform/terrain/Terrain.h"

#include <algorithm>

using namespace engine;
namespace Tools = LevelEditorTools;

namespace MapBuild {

std::vector<std::string> propLines()
{
    std::vector<std::string> lines;
    for (Prop* prop : Tools::PropsParent()->gameObject()->getComponentsInChildren<Prop>())
        if (prop->isActiveAndEnabled() || prop->gameObject()->activeInHierarchy())
            lines.push_back(prop->Serialize());
    return lines;
}

std::vector<std::string> routeLines()
{
    std::vector<std::string> lines;
    for (PlayerRoute* route : Tools::RoutesParent()->gameObject()->getComponentsInChildren<PlayerRoute>(true))
        if (route->checkpoints.size() >= 2)
            lines.push_back(route->Serialize());
    return lines;
}

Result build(const CommunityMap& map, Terrain& terrain, GameObject* waterPlane, const LevelEditorResources& res,
             const Options& options)
{
    Result result;
    auto done = [&](const char* stage) {
        if (options.stageDone)
            options.stageDone(stage);
    };
    TerrainData& data = *terrain.terrainData();
    if (static_cast<int>(data.terrainLayers().size()) != static_cast<int>(res.terrainLayers.size()))
        data.setTerrainLayers(res.terrainLayers);
    data.setTreePrototypes(res.treePrototypes);
    const auto size = static_cast<float>(map.terrainSize);

    Tools::ResetTerrain(terrain);
    Tools::GenerateStampBasedTerrain(terrain, res.terrainGenerationStamps, map.seed, size, map.flatCenter,
                                     map.bumpsStrength);
    Tools::ApplyWater(terrain, waterPlane, map.waterEnabled, size, map.waterHeight, map.frozenWater,
                      res.frozenWaterMaterial, res.waterMaterial);
    done("Generating terrain");
    Tools::PlaceTrees(terrain, waterPlane, map.seed, size, res.maxTreesCount, map.treesDensity, map.treesByEdgesOnly);
    int nextId =
        Tools::PlaceExtraObjects(terrain, waterPlane, map.seed, map.usedExtraObjects, res.extraObjectsDictionary, size);
    Tools::PlaceCliffs(terrain, res.cliffTemplates, size, map.seed, res.baseCliffsCount, res.minHillAngle);
    done("Placing trees, objects and cliffs");
    Tools::PaintBaseTexture(terrain, map.mainTextureID);
    const bool water = waterPlane && map.waterEnabled;
    auto paintRock = [&] {
        Tools::PaintRockAndWaterTextures(terrain, waterPlane, water, map.frozenWater, res.underwaterTextureID,
                                         res.rockTextureID, res.minRockAngle, res.maxRockAngle, map.mainTextureID);
    };
    paintRock();
    const Array2D<float> defHeights = data.getHeights(0, 0, data.heightmapResolution(), data.heightmapResolution());
    done("Painting terrain");

    // Stamps by action: heights in one pass, smoothing and painting on arrays written once, then the others.
    std::vector<TerrainStamp> stamps = map.stamps;
    std::stable_sort(stamps.begin(), stamps.end(), [](const TerrainStamp& a, const TerrainStamp& b) {
        return static_cast<int>(a.stampAction) < static_cast<int>(b.stampAction);
    });
    Tools::ApplyAllHeightStamps(terrain, stamps, defHeights, res.stampTextures);
    std::vector<Tools::MaskPixels> pixels;
    for (const auto& t : res.stampTextures)
        pixels.push_back(t ? Tools::MaskPixels::of(*t) : Tools::MaskPixels{});
    auto fits = [&](const TerrainStamp& s) {
        return s.stampTextureID >= 0 && s.stampTextureID < static_cast<int>(pixels.size());
    };
    Array2D<float> heights = data.getHeights(0, 0, data.heightmapResolution(), data.heightmapResolution());
    bool smoothed = false;
    for (const TerrainStamp& s : stamps)
        if (s.stampAction == ModAction::Smoothing && fits(s)) {
            const Tools::MaskPixels& m = pixels[static_cast<std::size_t>(s.stampTextureID)];
            Tools::ApplySmoothStampFast(terrain, heights, s, m.width, m.pixels);
            smoothed = true;
        }
    if (smoothed)
        data.setHeights(0, 0, heights);
    Array3D<float> splat = data.getAlphamaps(0, 0, data.alphamapWidth(), data.alphamapHeight());
    bool painted = false;
    for (const TerrainStamp& s : stamps)
        if (s.stampAction == ModAction::Painting && fits(s)) {
            const Tools::MaskPixels& m = pixels[static_cast<std::size_t>(s.stampTextureID)];
            Tools::ApplyPaintStampFast(data, terrain.getPosition(), splat, m.pixels, m.width, s.stampRotation,
                                       {s.stampPosition.x, s.stampPosition.y, 0.0f}, s.stampSize, s.extraInt);
            painted = true;
        }
    if (painted)
        data.setAlphamaps(0, 0, splat);
    for (const TerrainStamp& s : stamps) {
        std::vector<TreeInstance> trees;
        std::vector<GameObject*> objects;
        if (s.stampAction == ModAction::AddingExtraObjects)
            nextId = Tools::ApplyAddExtraObjectsStamp(terrain, waterPlane, s, res.stampTextures, map.seed,
                                                      res.extraObjectsDictionary, size, water, trees, objects, nextId);
        else if (s.stampAction == ModAction::RemovingExtraObjects)
            Tools::ApplyRemoveExtraObjectsStamp(terrain, s, map.seed, res.stampTextures, trees, objects, false);
    }
    done("Applying stamps");

    Tools::ApplyAllHeightPaths(terrain, map.paths, defHeights, res.pathPatterns);
    for (const TerrainPath& p : map.paths) {
        std::vector<TreeInstance> trees;
        std::vector<GameObject*> objects;
        switch (p.pathAction) {
        case ModAction::Smoothing:
            Tools::ApplySmoothPath(terrain, p, res.pathPatterns);
            break;
        case ModAction::Painting:
            Tools::ApplyPaintPath(terrain, p, res.pathPatterns);
            break;
        case ModAction::AddingExtraObjects:
            nextId = Tools::ApplyAddExtraObjectsPath(terrain, waterPlane, p, res.pathPatterns, map.seed,
                                                     res.extraObjectsDictionary, size, water, trees, objects, nextId);
            break;
        case ModAction::RemovingExtraObjects:
            Tools::ApplyRemoveExtraObjectsPath(terrain, p, map.seed, res.pathPatterns, trees, objects, false);
            break;
        default:
            break;
        }
    }
    paintRock();
    done("Applying paths");

    const MapIdLimits limits = res.limits();
    for (const std::string& line : map.propsStrings) {
        PropRecord record;
        if (!record.Deserialize(line, limits))
            continue;
        const GameObject* original = res.propsDictionary[static_cast<std::size_t>(record.propID)].get();
        if (!original)
            continue;
        GameObject* object = GameObject::instantiate(*original, Tools::PropsParent());
        Prop* prop = object->getComponent<Prop>();
        if (!prop) {
            GameObject::destroyImmediate(object);
            continue;
        }
        prop->Initialize();
        prop->apply(record);
        ++result.props;
    }
    done("Placing props");
    for (const std::string& line : map.routeStrings) {
        GameObject* holder = GameObject::create("PlayerRoute", Tools::RoutesParent());
        auto* route = holder->addComponent<PlayerRoute>();
        if (!route->Deserialize(line)) {
            GameObject::destroyImmediate(holder);
            continue;
        }
        route->InitializeLineRenderer(res.routeMaterial);
        route->UpdateCheckpointMarkers();
        route->BakeRoute();
        ++result.routes;
    }
    done("Placing routes");
    Tools::CorrectExtraObjectsTransforms(terrain, map.seed);
    Tools::CorrectCliffsPositions(terrain);
    Tools::RemoveIgnoredExtraObjects(map.ignoredExtraObjectIDs);
    Tools::ApplyMudStamps(map.mudStamps, terrain);
    done("Mud and final placement");

    if (options.forPlay) {
        for (Prop* prop : Tools::PropsParent()->gameObject()->getComponentsInChildren<Prop>(true))
            prop->BakeProp();
        StaticBatch::combine(*Tools::PropsParent()->gameObject());
        StaticBatch::combine(*Tools::ExtraObjectsParent()->gameObject());
        done("Baking and batching");
    }
    result.extraObjects = Tools::ExtraObjectsParent()->childCount();
    result.nextExtraObjectID = nextId;
    return result;
}

} // namespace MapBuild
