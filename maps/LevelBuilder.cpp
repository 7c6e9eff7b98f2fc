/*
 * Turns a map's text into terrain, water, trees, props and routes, and writes an edited map back
 * to text. A downloaded map passes from the parser through TakeMap into the members, and BuildMap
 * then works through them as a routine spread over frames. The order of its steps matters: edits
 * are laid over the generated ground, and objects are set back onto the ground after it has
 * changed. ApplyStamp and ApplyPath make single edits outside the full build, sharing with it the
 * stored heights in defHeights and the lastPlacedExtraObject counter. Saving goes the other way,
 * reading the props from the scene.
 */
#include "maps/LevelBuilder.h"

#include "core/GameState.h"
#include "maps/LevelEditorTools.h"
#include "maps/LevelWebHandler.h"
#include "maps/MapServices.h"
#include "maps/PlayerRoute.h"
#include "maps/Prop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/StaticBatch.h"
#include "platform/terrain/Terrain.h"
#include "platform/ui/Text.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/SurfaceManager.h"

#include <algorithm>

using namespace engine;
namespace Tools = LevelEditorTools;

namespace {

// A frame between two parts of the build, or none when the build runs at once.
struct NextPart
{
    // When set, await_ready reports true, so the routine doesn't suspend at its breaks and the
    // passes run one after another in a single go.
    bool atOnce;
    RoutineAwait frame = waitFrame();
    bool await_ready() const noexcept { return atOnce; }
    void await_suspend(Routine::Handle h) { frame.await_suspend(h); }
    void await_resume() const noexcept {}
};

// Stamps and paths are both sorted by this test, because height edits are gathered into one pass
// that works from defHeights.
bool changesHeight(ModAction a)
{
    return a == ModAction::LandscapeRaising || a == ModAction::LandscapeLowering;
}

bool touchesObjects(ModAction a)
{
    return a == ModAction::AddingExtraObjects || a == ModAction::RemovingExtraObjects;
}

// An adding or removing edit makes up to a thousand tries and sets every extra object back onto the ground.
std::int64_t objectEditWork()
{
    // ApplyStamp doesn't report its work, so this estimate stands in for it in the frame's share:
    // with 100 extra objects it comes to 4000 + 100 * 200 = 24000.
    return 4000 + static_cast<std::int64_t>(Tools::ExtraObjectsParent()->childCount()) * 200;
}

} // namespace

// The water plane is optional: when none is found the member stays empty and the passes are given
// a null water object.
void LevelBuilder::onCreate()
{
    if (GameObject* water = GameObject::find(WaterPlaneName))
        waterPlane = water->transform();
    if (Terrain* t = terrain())
        Tools::ResetTerrain(*t);
}

void LevelBuilder::onStart()
{
    if (sceneLoadingWindow)
        sceneLoadingWindow->setActive(true);
    // A missing id and an empty one mean the same: there is no map to fetch, and the editor, if
    // there is one, starts a new map instead.
    const std::string id = GameState::mapToDownload.value_or(std::string());
    if (!id.empty()) {
        DownloadLevel(id);
        // The loading window stays open on this path; BuildMap closes it after its last step.
        return;
    }
    if (MapEditorServices* editor = MapEditorServices::current())
        editor->StartNewMap(Random::shared().range(0, 10000));
    if (sceneLoadingWindow)
        sceneLoadingWindow->setActive(false);
}

Terrain* LevelBuilder::terrain() const
{
    return Terrain::activeTerrain();
}

// Returns before the map is there: the text comes in through the callback, which goes on to
// OnLevelDownloaded. In the edit scene the editor is told first that processing has begun.
void LevelBuilder::DownloadLevel(const std::string& fileName)
{
    if (editScene)
        if (MapEditorServices* editor = MapEditorServices::current())
            editor->ProcessingTerrainStarted(DownloadingMap);
    GetWebHandler()->DownloadLevel(fileName, [this](const std::string& text) { OnLevelDownloaded(text); });
}

void LevelBuilder::OnLevelDownloaded(const std::string& levelData)
{
    Log::info("level loaded");
    // A map's text can be long, so no more than its first 4096 characters go to the log.
    Log::info(levelData.substr(0, 4096));
    editorResources = Tools::editorResources();
    if (!editorResources) {
        Log::error("The map editor's asset table is missing; the map is not built");
        return;
    }
    CommunityMap map;
    // A true result from the reader ends the load before TakeMap, so the members keep the values
    // they had and no build starts.
    if (MapText::read(levelData, editorResources->limits(), map))
        return;
    TakeMap(map);
    // The handle is kept so that CancelBuildingMap can stop the build halfway.
    levelBuildingRoutine = startRoutine(BuildMap());
}

// Copies the map's values and builds nothing by itself. The asset table is fetched here too if it
// isn't there yet, so a map can be handed over without having gone through OnLevelDownloaded.
void LevelBuilder::TakeMap(const CommunityMap& map)
{
    mapName = map.mapName;
    mapDescription = map.mapDescription;
    mapRating = map.mapRating;
    mapVisible = map.mapVisible;
    seed = map.seed;
    terrainSize = map.terrainSize;
    bumpsStrength = map.bumpsStrength;
    flatCenter = map.flatCenter;
    treesDensity = map.treesDensity;
    treesByEdgesOnly = map.treesByEdgesOnly;
    waterEnabled = map.waterEnabled;
    frozenWater = map.frozenWater;
    waterHeight = map.waterHeight;
    mainTextureID = map.mainTextureID;
    usedExtraObjects = map.usedExtraObjects;
    ignoredExtraObjectIDs = map.ignoredExtraObjectIDs;
    mudStamps = map.mudStamps;
    stamps = map.stamps;
    paths = map.paths;
    propsStrings = map.propsStrings;
    routeStrings = map.routeStrings;
    if (!editorResources)
        editorResources = Tools::editorResources();
}

// The text is kept in status even when the scene has no label to show it.
void LevelBuilder::UpdateMapBuildingStatus(const std::string& text)
{
    status = text;
    if (mapBuildStatusText)
        mapBuildStatusText->text = text;
}

void LevelBuilder::CancelBuildingMap()
{
    // The build is stopped before the menu scene is loaded, so it doesn't carry on with the
    // terrain of a scene being left.
    if (levelBuildingRoutine)
        stopRoutine(levelBuildingRoutine);
    SceneManager::load(MenuScene);
}

// Prepares the pass without running it: the caller runs it in portions or in one go. The terrain
// and the asset table are dereferenced unchecked, so both must be there before the call.
std::unique_ptr<Tools::TerrainPass> LevelBuilder::rockAndWater()
{
    const LevelEditorResources& r = *editorResources;
    return Tools::RockAndWaterPass(*terrain(), waterPlane ? waterPlane->gameObject() : nullptr, waterEnabled,
                                   frozenWater, r.underwaterTextureID, r.rockTextureID, r.minRockAngle, r.maxRockAngle,
                                   mainTextureID);
}

// Each step sets the status text and then gives up a frame, so the text can be drawn before the
// work it announces. Long passes are run in portions of FrameWork until they report that they are
// done. Locals live on across the breaks, as they belong to the routine.
Routine LevelBuilder::BuildMap()
{
    Terrain* ground = terrain();
    if (!ground || !editorResources) {
        Log::error(ground ? "The map editor's asset table is missing" : "Terrain is not found");
        co_return;
    }
    // Stays false until the very last step, so a build that is stopped halfway doesn't count as
    // built.
    built = false;
    const LevelEditorResources& res = *editorResources;
    const bool atOnce = !stepByFrame;
    GameObject* water = waterPlane ? waterPlane->gameObject() : nullptr;
    const auto size = static_cast<float>(terrainSize);
    auto runPass = [&](Tools::TerrainPass& pass) { return pass.run(FrameWork); };

    // 1
    const float started = Time::realTimeSinceStart();
    // Stays null outside the edit scene, and the two later uses test for that.
    MapEditorServices* editor = editScene ? MapEditorServices::current() : nullptr;
    if (editor)
        editor->ProcessingTerrainStarted(BuildingTerrain);
    TerrainData& data = *ground->terrainData();
    // Layers are compared by count alone: a terrain that already has as many as the table keeps
    // its own.
    if (data.terrainLayers().size() != res.terrainLayers.size())
        data.setTerrainLayers(res.terrainLayers);
    data.setTreePrototypes(res.treePrototypes);
    UpdateMapBuildingStatus(GeneratingTerrain);
    co_await NextPart{atOnce};

    // 2
    Tools::ResetTerrain(*ground);
    {
        auto generation =
            Tools::StampBasedTerrainPass(*ground, res.terrainGenerationStamps, seed, size, flatCenter, bumpsStrength);
        while (!runPass(*generation))
            co_await NextPart{atOnce};
    }
    UpdateMapBuildingStatus(PouringWater);
    co_await NextPart{atOnce};

    // 3
    Tools::ApplyWater(*ground, water, waterEnabled, size, waterHeight, frozenWater, res.frozenWaterMaterial,
                      res.waterMaterial);
    UpdateMapBuildingStatus(PlantingTrees);
    co_await NextPart{atOnce};

    // 4
    Tools::PlaceTrees(*ground, water, seed, size, res.maxTreesCount, treesDensity, treesByEdgesOnly);
    UpdateMapBuildingStatus(PlacingRocks);
    co_await NextPart{atOnce};

    // 5
    lastPlacedExtraObject =
        Tools::PlaceExtraObjects(*ground, water, seed, usedExtraObjects, res.extraObjectsDictionary, size);
    UpdateMapBuildingStatus(PlacingCliffs);
    co_await NextPart{atOnce};

    // 6
    Tools::PlaceCliffs(*ground, res.cliffTemplates, size, seed, res.baseCliffsCount, res.minHillAngle);
    UpdateMapBuildingStatus(ApplyingTextures);
    co_await NextPart{atOnce};

    // 7: the edits sorted by kind, each kind keeping the map's list order.
    PaintBaseTexture();
    {
        auto paint = rockAndWater();
        while (!runPass(*paint))
            co_await NextPart{atOnce};
    }
    // Sorting changes the order between kinds but not within one: a list of paint, raise, paint,
    // smooth is applied as raise, smooth, then the two paints in turn.
    std::vector<TerrainStamp> heightStamps, smoothStamps, paintStamps, objectStamps;
    for (const TerrainStamp& s : stamps) {
        if (changesHeight(s.stampAction))
            heightStamps.push_back(s);
        else if (s.stampAction == ModAction::Smoothing)
            smoothStamps.push_back(s);
        else if (s.stampAction == ModAction::Painting)
            paintStamps.push_back(s);
        else if (touchesObjects(s.stampAction))
            objectStamps.push_back(s);
    }
    UpdateMapBuildingStatus(ApplyingHeightStamps);
    co_await NextPart{atOnce};

    // 8
    defHeights = data.getHeights(0, 0, data.heightmapResolution(), data.heightmapResolution());
    {
        // defHeights was read after the ground was generated and before the first edit. Height
        // stamps, the height paths of step 12 and later single edits all receive this same base,
        // so it must not be read again in between.
        auto heights = Tools::AllHeightStampsPass(*ground, heightStamps, defHeights, res.stampTextures);
        while (!runPass(*heights))
            co_await NextPart{atOnce};
    }
    UpdateMapBuildingStatus(ApplyingSmoothStamps);
    co_await NextPart{atOnce};

    // Long lists show how far they got about 20 times; a frame that has done its share of work also ends early.
    std::int64_t spent = 0;
    // With 100 stamps the threshold is 5, so the text changes at 0, 5, 10 and so on, reading 0%,
    // 5%, 10%. Below 20 stamps the threshold is 0; testing it first avoids a division by zero and
    // leaves the work done as the sole reason for a break. The caller has to set spent back to 0
    // after a true result.
    auto batchStart = [&](std::size_t i, std::size_t count, const char* text) {
        const std::size_t threshold = count / 20;
        if (threshold >= 1 && i % threshold == 0) {
            UpdateMapBuildingStatus(std::string(text) + " (" + std::to_string(i * 100 / count) + "%)");
            return true;
        }
        return spent >= FrameWork;
    };

    // 9
    std::vector<Tools::MaskPixels> textureData;
    // A missing texture still gets an empty entry, so that a stamp's texture number stays valid as
    // an index into this list.
    for (const auto& t : res.stampTextures)
        textureData.push_back(t ? Tools::MaskPixels::of(*t) : Tools::MaskPixels{});
    // Gives null for a number outside the list, and the loops below then skip that stamp. The
    // pointers stay good because textureData doesn't grow after this point.
    auto pixelsOf = [&](const TerrainStamp& s) -> const Tools::MaskPixels* {
        return s.stampTextureID >= 0 && static_cast<std::size_t>(s.stampTextureID) < textureData.size()
                   ? &textureData[static_cast<std::size_t>(s.stampTextureID)]
                   : nullptr;
    };
    {
        // The stamps share one copy of the heights, which is written back once after the loop, so
        // each works on what the one before it left.
        Array2D<float> heights = data.getHeights(0, 0, data.heightmapResolution(), data.heightmapResolution());
        for (std::size_t i = 0; i < smoothStamps.size(); ++i) {
            if (batchStart(i, smoothStamps.size(), ApplyingSmoothStamps)) {
                spent = 0;
                co_await NextPart{atOnce};
            }
            if (const Tools::MaskPixels* m = pixelsOf(smoothStamps[i]))
                spent += Tools::ApplySmoothStampFast(*ground, heights, smoothStamps[i], m->width, m->pixels);
        }
        // Without smoothing stamps the ground hasn't moved, so neither the heights nor the objects
        // need setting again.
        if (!smoothStamps.empty()) {
            data.setHeights(0, 0, heights);
            CorrectExtraObjectsTransforms();
        }
    }
    // The next loop counts its own work, so nothing may be carried over from this one.
    spent = 0;
    UpdateMapBuildingStatus(ApplyingTextureStamps);
    co_await NextPart{atOnce};

    // 10
    {
        // As with the heights, the paint stamps share one copy of the texture weights, written
        // back once at the end.
        Array3D<float> splat = data.getAlphamaps(0, 0, data.alphamapWidth(), data.alphamapHeight());
        for (std::size_t i = 0; i < paintStamps.size(); ++i) {
            if (batchStart(i, paintStamps.size(), ApplyingTextureStamps)) {
                spent = 0;
                co_await NextPart{atOnce};
            }
            const TerrainStamp& s = paintStamps[i];
            if (const Tools::MaskPixels* m = pixelsOf(s))
                spent +=
                    Tools::ApplyPaintStampFast(data, ground->getPosition(), splat, m->pixels, m->width, s.stampRotation,
                                               {s.stampPosition.x, s.stampPosition.y, 0.0f}, s.stampSize, s.extraInt);
        }
        if (!paintStamps.empty()) {
            data.setAlphamaps(0, 0, splat);
            co_await NextPart{atOnce};
        }
        // Runs even without paint stamps: the height and smoothing edits have changed the slopes
        // since step 7, and rock is placed by angle. Coming after the stamps, it also has the last
        // word over their paint.
        auto paint = rockAndWater();
        while (!runPass(*paint))
            co_await NextPart{atOnce};
    }
    spent = 0;
    UpdateMapBuildingStatus(ApplyingObjectStamps);
    co_await NextPart{atOnce};

    // 11
    for (std::size_t i = 0; i < objectStamps.size(); ++i) {
        if (batchStart(i, objectStamps.size(), ApplyingObjectStamps)) {
            spent = 0;
            co_await NextPart{atOnce};
        }
        // Only adding and removing edits are in this list, so ApplyStamp does no repainting here.
        ApplyStamp(objectStamps[i]);
        spent += objectEditWork();
    }
    // Unlike stamps, the paths that don't change height stay in one list, so smoothing, painting
    // and object paths follow each other as the map has them.
    std::vector<TerrainPath> heightPaths, otherPaths;
    for (const TerrainPath& p : paths)
        (changesHeight(p.pathAction) ? heightPaths : otherPaths).push_back(p);
    UpdateMapBuildingStatus(ApplyingHeightPaths);
    co_await NextPart{atOnce};

    // 12
    {
        auto heights = Tools::AllHeightPathsPass(*ground, heightPaths, defHeights, res.pathPatterns);
        while (!runPass(*heights))
            co_await NextPart{atOnce};
        auto paint = rockAndWater();
        while (!runPass(*paint))
            co_await NextPart{atOnce};
    }
    // The height paths have moved the ground, so the objects are set back onto it before the
    // remaining paths add or remove more.
    CorrectExtraObjectsTransforms();
    for (std::size_t i = 0; i < otherPaths.size(); ++i) {
        // The count starts at 0, so the first of five paths shows 0/5. The closing bracket is
        // added here, so ApplyingOtherPaths has to supply the opening one.
        UpdateMapBuildingStatus(std::string(ApplyingOtherPaths) + std::to_string(i) + "/" +
                                std::to_string(otherPaths.size()) + ")");
        co_await NextPart{atOnce};
        const TerrainPath& p = otherPaths[i];
        std::vector<TreeInstance> trees;
        std::vector<GameObject*> objects;
        switch (p.pathAction) {
        case ModAction::Smoothing:
            Tools::ApplySmoothPath(*ground, p, res.pathPatterns);
            // Setting every extra object back onto the ground takes a frame of its own.
            co_await NextPart{atOnce};
            CorrectExtraObjectsTransforms();
            break;
        case ModAction::Painting:
            Tools::ApplyPaintPath(*ground, p, res.pathPatterns);
            break;
        case ModAction::AddingExtraObjects:
            lastPlacedExtraObject = Tools::ApplyAddExtraObjectsPath(
                *ground, water, p, res.pathPatterns, seed, res.extraObjectsDictionary, size, waterEnabled,
                treesAddedForPreview, extraObjectsAddedForPreview, lastPlacedExtraObject);
            break;
        case ModAction::RemovingExtraObjects:
            Tools::ApplyRemoveExtraObjectsPath(*ground, p, seed, res.pathPatterns, treesRemovedForPreview,
                                               extraObjectsRemovedForPreview, false);
            break;
        // Raising and lowering paths were sorted out above and have already been applied in one
        // pass.
        default:
            break;
        }
        // Smoothing and painting repaint rock and water, over frames of their own.
        if (p.pathAction == ModAction::Smoothing || p.pathAction == ModAction::Painting) {
            co_await NextPart{atOnce};
            auto paint = rockAndWater();
            while (!runPass(*paint))
                co_await NextPart{atOnce};
        }
    }
    // The collider is switched off and on once after the last of these paths, not after each, and
    // is left alone when there were none.
    if (!otherPaths.empty())
        if (Collider* c = ground->gameObject()->getComponent<Collider>()) {
            c->setEnabled(false);
            c->setEnabled(true);
        }

    // 13
    UpdateMapBuildingStatus(PlacingProps);
    co_await NextPart{atOnce};

    // 14: the old props go at once, so the container is made afresh for the new ones.
    GameObject::destroyImmediate(Tools::PropsParent()->gameObject());
    // The upper bound is cut to the list's length, so the last batch may be short: if
    // PropsPerFrame were 10, 25 props would go in as 0 to 9, 10 to 19 and 20 to 24.
    for (std::size_t i = 0; i < propsStrings.size(); i += PropsPerFrame) {
        if (i > 0)
            co_await NextPart{atOnce};
        placeProps(i, std::min(propsStrings.size(), i + PropsPerFrame));
    }
    UpdateMapBuildingStatus(PlacingRoutes);
    co_await NextPart{atOnce};

    // 15
    PlaceRoutes();
    UpdateMapBuildingStatus(FinalizingMap);
    co_await NextPart{atOnce};

    // 16
    Tools::RemoveIgnoredExtraObjects(ignoredExtraObjectIDs);
    // The removal by id waits until the steps that add extra objects are over, as an object must
    // exist to be removed. What remains is then set onto the final ground, and the cliffs
    // likewise.
    CorrectExtraObjectsTransforms();
    CorrectCliffsPositions();

    // 17
    const std::vector<Transform*> spawnPoints = GetSpawnPoints();
    VehicleLoader* loader = VehicleLoader::Instance.get();
    if (loader) {
        // The old points are dropped first, so those of an earlier build don't mix with the new
        // ones.
        loader->SpawnPoints.clear();
        for (Transform* t : spawnPoints)
            loader->SpawnPoints.emplace_back(t);
    }
    // The steps inside are for driving on the map; in other scenes the props stay unbaked and
    // unbatched and the spawn points stay visible.
    if (playingScene) {
        // Raised after the spawn points have been filled in, so the loader has this map's points
        // when it acts on the flag.
        if (loader)
            loader->loadVehicle = true;
        if (CustomMapServices* services = CustomMapServices::current())
            services->InitializePlayerRoutes();
        // Just the markers are hidden: the loader goes on using their transforms.
        for (Transform* t : spawnPoints)
            t->gameObject()->setActive(false);
        UpdateMapBuildingStatus(AddingRoads);
        co_await NextPart{atOnce};

        // 18
        std::vector<Prop*> props;
        // The props are listed before the first is baked, because the loop is spread over frames
        // and needs an index that stays steady.
        for (Prop* prop : Tools::PropsParent()->gameObject()->getComponentsInChildren<Prop>())
            props.push_back(prop);
        for (std::size_t i = 0; i < props.size(); ++i) {
            if (i > 0 && i % PropsPerFrame == 0)
                co_await NextPart{atOnce};
            props[i]->BakeProp();
        }
        if (CustomVP::SurfaceManager* surfaces = CustomVP::SurfaceManager::Instance.get())
            surfaces->FindWater();
        UpdateMapBuildingStatus(AddingMud);
        co_await NextPart{atOnce};

        // 19
        Tools::ApplyMudStamps(mudStamps, *ground);
        co_await NextPart{atOnce};
        // The manager is looked up afresh after the breaks rather than kept from before them.
        if (CustomVP::SurfaceManager* surfaces = CustomVP::SurfaceManager::Instance.get()) {
            surfaces->CreateMudTerrains(&mudStamps);
            surfaces->FindWater();
        }
        if (CustomMapServices* services = CustomMapServices::current())
            services->InitializeStashes();
        // Batching takes frames of its own.
        co_await NextPart{atOnce};
        // Batching comes last for props and extra objects alike, once baking and every correction
        // of positions are behind them, since it combines the objects as they stand.
        StaticBatch::combine(*Tools::PropsParent()->gameObject());
        co_await NextPart{atOnce};
        StaticBatch::combine(*Tools::ExtraObjectsParent()->gameObject());
    }

    // The editor takes over the finished map while built is still false; the flag is set a few
    // lines further on.
    if (editor)
        editor->TakeBuiltMap(*this);
    UpdateMapBuildingStatus("");
    if (sceneLoadingWindow)
        sceneLoadingWindow->setActive(false);
    built = true;
    Log::info("Level build time: " + std::to_string(Time::realTimeSinceStart() - started));
}

// Places the props from index from up to but not including to. A line that can't be read, or a
// prop without an original, is skipped and the rest still go in, so the container may hold fewer
// props than there are lines.
void LevelBuilder::placeProps(std::size_t from, std::size_t to)
{
    const LevelEditorResources& res = *editorResources;
    const MapIdLimits limits = res.limits();
    for (std::size_t i = from; i < to; ++i) {
        PropRecord record;
        if (!record.Deserialize(propsStrings[i], limits))
            continue;
        // The number is used as an index without a further check, so this relies on Deserialize
        // refusing any propID outside the limits.
        const GameObject* original = res.propsDictionary[static_cast<std::size_t>(record.propID)].get();
        if (!original)
            continue;
        GameObject* object = GameObject::instantiate(*original, Tools::PropsParent());
        Prop* prop = object->getComponent<Prop>();
        if (!prop) {
            // Removed at once rather than left behind, as GetSpawnPoints goes through the
            // container's children by name and would still come across it.
            GameObject::destroyImmediate(object);
            continue;
        }
        prop->Initialize();
        prop->apply(record);
        prop->Highlight(false);
    }
}

// Starts from an empty container, so building again doesn't double the routes. The line renderer
// is set up before the text is read; a route that can't be read is removed together with its
// holder, and the others are still placed.
void LevelBuilder::PlaceRoutes()
{
    GameObject::destroyImmediate(Tools::RoutesParent()->gameObject());
    for (const std::string& line : routeStrings) {
        GameObject* holder = GameObject::create("Route", Tools::RoutesParent());
        auto* route = holder->addComponent<PlayerRoute>();
        route->InitializeLineRenderer(editorResources->routeMaterial);
        if (!route->Deserialize(line)) {
            GameObject::destroyImmediate(holder);
            continue;
        }
        route->UpdateCheckpointMarkers();
        route->UpdateLineRenderer();
        route->BakeRoute();
    }
}

// Looks at the direct children of the props container, in their order there. The name need only
// contain SpawnPointName, so a copy with something added to its name still counts. The result is
// empty when the map has none.
std::vector<Transform*> LevelBuilder::GetSpawnPoints() const
{
    std::vector<Transform*> points;
    Transform* parent = Tools::PropsParent();
    for (int i = 0; i < parent->childCount(); ++i) {
        Transform* child = parent->child(i);
        if (child->gameObject()->name().find(SpawnPointName) != std::string::npos)
            points.push_back(child);
    }
    return points;
}

// The handler is added on first use and found again afterwards, so requests from this object share
// one.
LevelWebHandler* LevelBuilder::GetWebHandler()
{
    if (LevelWebHandler* handler = gameObject()->getComponent<LevelWebHandler>())
        return handler;
    return gameObject()->addComponent<LevelWebHandler>();
}

// Works on a copy of the edited map: the author and the fresh prop list go into the text and leave
// the editor's own map as it was. The props are read from the scene, so the text has them as they
// stand now.
std::string LevelBuilder::WriteLevel(MapEditorServices& editor)
{
    CommunityMap map = editor.EditedMap();
    // Taken by reference, so a name made up here stays with the editor and the next upload goes
    // out under the same id.
    std::string& id = editor.EditedMapID();
    if (id.empty())
        id = Tools::RandomName();
    map.author = GameState::playerName().value_or(std::string());
    map.propsStrings.clear();
    for (Prop* prop : Tools::PropsParent()->gameObject()->getComponentsInChildren<Prop>())
        map.propsStrings.push_back(prop->Serialize());
    return MapText::write(map);
}

void LevelBuilder::UploadLevel(MapEditorServices& editor, std::function<void()> success, std::function<void()> failure)
{
    // The text has to be written before the id is read on the next line, because WriteLevel fills
    // in an empty id.
    const std::string text = WriteLevel(editor);
    GetWebHandler()->UploadLevel(text, editor.EditedMapID(), std::move(success), std::move(failure));
}

void LevelBuilder::UploadLevel()
{
    if (MapEditorServices* editor = MapEditorServices::current())
        UploadLevel(*editor, {}, {});
}

// Uses the id as it stands; unlike uploading, this doesn't make one up for a map without a name.
void LevelBuilder::RemoveLevel(MapEditorServices& editor, std::function<void()> success, std::function<void()> failure)
{
    GetWebHandler()->RemoveLevel(editor.EditedMapID(), std::move(success), std::move(failure));
}

// Applies one edit in full within the call. Edits that move the ground repaint rock and water and
// set the extra objects back onto it; painting needs the repaint alone, and object edits need
// neither. Height edits work from defHeights, which BuildMap fills, so a build must have got that
// far first.
void LevelBuilder::ApplyStamp(const TerrainStamp& stamp)
{
    Terrain* ground = terrain();
    if (!ground || !editorResources)
        return;
    const LevelEditorResources& res = *editorResources;
    GameObject* water = waterPlane ? waterPlane->gameObject() : nullptr;
    switch (stamp.stampAction) {
    case ModAction::LandscapeRaising:
    case ModAction::LandscapeLowering:
        Tools::ApplyHeightStamp(*ground, stamp, defHeights, res.stampTextures);
        PaintRockAndWaterTextures();
        CorrectExtraObjectsTransforms();
        break;
    case ModAction::Smoothing:
        Tools::ApplySmoothStamp(*ground, stamp, res.stampTextures);
        PaintRockAndWaterTextures();
        CorrectExtraObjectsTransforms();
        break;
    case ModAction::Painting:
        // Here the texture is picked out of the list by the caller, so the number is checked
        // first; the other kinds hand over the whole list together with the stamp.
        if (stamp.stampTextureID >= 0 && static_cast<std::size_t>(stamp.stampTextureID) < res.stampTextures.size())
            Tools::ApplyPaintStamp(*ground, *res.stampTextures[static_cast<std::size_t>(stamp.stampTextureID)],
                                   stamp.stampRotation, {stamp.stampPosition.x, stamp.stampPosition.y, 0.0f},
                                   stamp.stampSize, stamp.extraInt);
        PaintRockAndWaterTextures();
        break;
    case ModAction::AddingExtraObjects:
        // The counter goes in and comes back updated, so each adding edit carries on from where
        // the one before it stopped.
        lastPlacedExtraObject = Tools::ApplyAddExtraObjectsStamp(
            *ground, water, stamp, res.stampTextures, seed, res.extraObjectsDictionary, static_cast<float>(terrainSize),
            waterEnabled, treesAddedForPreview, extraObjectsAddedForPreview, lastPlacedExtraObject);
        break;
    case ModAction::RemovingExtraObjects:
        Tools::ApplyRemoveExtraObjectsStamp(*ground, stamp, seed, res.stampTextures, treesRemovedForPreview,
                                            extraObjectsRemovedForPreview, false);
        break;
    }
}

// The counterpart of ApplyStamp for paths, with the same follow-up work per kind and the same need
// for defHeights. The patterns are handed over as a whole list, so no number is checked here.
void LevelBuilder::ApplyPath(const TerrainPath& path)
{
    Terrain* ground = terrain();
    if (!ground || !editorResources)
        return;
    const LevelEditorResources& res = *editorResources;
    GameObject* water = waterPlane ? waterPlane->gameObject() : nullptr;
    switch (path.pathAction) {
    case ModAction::LandscapeRaising:
    case ModAction::LandscapeLowering:
        Tools::ApplyHeightPath(*ground, path, defHeights, res.pathPatterns);
        PaintRockAndWaterTextures();
        CorrectExtraObjectsTransforms();
        break;
    case ModAction::Smoothing:
        Tools::ApplySmoothPath(*ground, path, res.pathPatterns);
        PaintRockAndWaterTextures();
        CorrectExtraObjectsTransforms();
        break;
    case ModAction::Painting:
        Tools::ApplyPaintPath(*ground, path, res.pathPatterns);
        PaintRockAndWaterTextures();
        break;
    case ModAction::AddingExtraObjects:
        lastPlacedExtraObject = Tools::ApplyAddExtraObjectsPath(
            *ground, water, path, res.pathPatterns, seed, res.extraObjectsDictionary, static_cast<float>(terrainSize),
            waterEnabled, treesAddedForPreview, extraObjectsAddedForPreview, lastPlacedExtraObject);
        break;
    case ModAction::RemovingExtraObjects:
        Tools::ApplyRemoveExtraObjectsPath(*ground, path, seed, res.pathPatterns, treesRemovedForPreview,
                                           extraObjectsRemovedForPreview, false);
        break;
    }
}

// Keeps the map's list order across all kinds, whereas BuildMap sorts by kind first. Repainting
// and correcting happen after each stamp that calls for them, so a long list costs far more than
// in the build.
void LevelBuilder::ApplyAllStamps()
{
    for (const TerrainStamp& s : stamps)
        ApplyStamp(s);
}

// Height paths aren't gathered into one pass here either: each is applied by itself, in list
// order.
void LevelBuilder::ApplyAllPaths()
{
    for (const TerrainPath& p : paths)
        ApplyPath(p);
}

// Runs the same pass as the build, but with All in place of FrameWork, so there is no loop and no
// frame given up. Without a terrain or asset table it does nothing, which rockAndWater itself
// needs to be spared.
void LevelBuilder::PaintRockAndWaterTextures()
{
    if (terrain() && editorResources)
        rockAndWater()->run(Tools::TerrainPass::All);
}

// Passes the map's seed, the same one the objects were placed with, so seed has to stay unchanged
// between placing and correcting.
void LevelBuilder::CorrectExtraObjectsTransforms()
{
    if (Terrain* t = terrain())
        Tools::CorrectExtraObjectsTransforms(*t, seed);
}

void LevelBuilder::PaintBaseTexture()
{
    if (Terrain* t = terrain())
        Tools::PaintBaseTexture(*t, mainTextureID);
}

void LevelBuilder::CorrectCliffsPositions()
{
    if (Terrain* t = terrain())
        Tools::CorrectCliffsPositions(*t);
}
