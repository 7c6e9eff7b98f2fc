/*
 * Holds the state of the map being edited and moves it between the editing steps, the terrain and
 * the level builder. A map enters through StartNewMap or TakeBuiltMap, is changed by the tools
 * that onUpdate runs while their flags are set, and leaves as the CommunityMap that EditedMap
 * assembles. ChangeLevelCreationStep is the common passage between steps: it ends unfinished work,
 * clears selections and then raises its event. Upload and removal go to the LevelBuilder on the
 * same object and come back through callbacks.
 */
#include "editor/LevelEditor.h"

#include "core/GameState.h"
#include "editor/LevelEditorUI.h"
#include "maps/LevelBuilder.h"
#include "maps/LevelEditorTools.h"
#include "maps/PlayerRoute.h"
#include "maps/Prop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/Projector.h"
#include "platform/terrain/Terrain.h"
#include "platform/terrain/TerrainCollider.h"

#include <algorithm>

using namespace engine;
namespace Tools = LevelEditorTools;

Terrain* LevelEditor::terrain() const
{
    // The active terrain is looked up again only while the cached reference is empty. Without one,
    // the accessors built on this return null, 0 or an empty array.
    if (!cachedTerrain)
        cachedTerrain = Terrain::activeTerrain();
    return cachedTerrain.get();
}

TerrainData* LevelEditor::terData() const
{
    Terrain* t = terrain();
    return t ? t->terrainData().get() : nullptr;
}

Collider* LevelEditor::terCollider() const
{
    Terrain* t = terrain();
    return t ? t->gameObject()->getComponent<Collider>() : nullptr;
}

int LevelEditor::heightmapWidth() const
{
    return terData() ? terData()->heightmapResolution() : 0;
}

int LevelEditor::alphamapWidth() const
{
    return terData() ? terData()->alphamapWidth() : 0;
}

GameObject* LevelEditor::waterObject() const
{
    return waterPlane ? waterPlane->gameObject() : nullptr;
}

Array2D<float> LevelEditor::allHeights() const
{
    const int R = heightmapWidth();
    return terData() ? terData()->getHeights(0, 0, R, R) : Array2D<float>();
}

Array3D<float> LevelEditor::allSplat() const
{
    TerrainData* d = terData();
    return d ? d->getAlphamaps(0, 0, d->alphamapWidth(), d->alphamapHeight()) : Array3D<float>();
}

void LevelEditor::onCreate()
{
    // The first editor keeps Instance, whereas the service registration below goes to the editor
    // created last.
    if (!Instance)
        Instance = this;
    editorResources = Tools::editorResources();
    MapEditorServices::set(this);
    if (!waterPlane)
        if (GameObject* water = GameObject::find(LevelBuilder::WaterPlaneName))
            waterPlane = water->transform();
}

void LevelEditor::onDestroy()
{
    // Each registration is cleared only if it still points here, so destroying one editor does not
    // wipe out another's.
    if (Instance.get() == this)
        Instance = nullptr;
    if (MapEditorServices::current() == this)
        MapEditorServices::set(nullptr);
}

void LevelEditor::onStart()
{
    usedExtraObjects = {};
    modStrength = 0.5f;
    stampTextureID = 0;
    stampSize = 35.0f;
    stampRotation = 0.0f;
    InitializeLineRenderer();
    InitializeCamera();
    UpdateStampProjector();
    ChangeLevelCreationStep(LevelCreationStep::None);
    ChangeModType(TerrainModifyingType::Stamp);
}

void LevelEditor::onUpdate()
{
    DoInput();
    DoCamera();
    if (drawingPath)
        DrawPath();
    if (movingProp)
        MoveProp();
    if (sizingProp)
        SizeProp();
    if (movingStamp)
        MoveStamp();
    if (sizingStamp)
        SizeStamp();
    if (liftingProp)
        LiftProp();
    if (movingCheckpoint)
        MoveCheckpoint();
    if (movingMudStamp)
        MoveMudStamp();
    if (sizingMudStamp)
        SizeMudStamp();
}

void LevelEditor::ChangeLevelCreationStep(LevelCreationStep newStep)
{
    // Leaving the modifying step, even to enter it again, first drops the unplaced stamp, the
    // previewed changes and the path. This must run while levelCreationStep still holds the old
    // step.
    if (levelCreationStep == LevelCreationStep::Modifying) {
        ChangeStampState(StampState::NotPlaced);
        CancelModPreviewChanges();
        RemovePath();
    }
    stampSize = 35.0f;
    if (stampProjector)
        stampProjector->orthographicSize = 35.0f;
    ClearPreviewCache();
    CheckRoutesLenghts();
    ToggleStampProjector(false);
    levelCreationStep = newStep;
    SelectRoute(-1);
    SelectMudStamp(-1);
    ChangePropState(PropPlacementState::NotSelected);
    // The heights are captured once, at the first step change that finds a terrain. Later calls
    // leave them alone, so edits do not creep into the baseline, and heights taken from a builder
    // are not overwritten.
    if (!defHeightsSet && terData()) {
        defHeights = allHeights();
        defHeightsSet = true;
    }
    OnCreationStepChanged.raise();
}

void LevelEditor::UploadMap()
{
    LevelBuilder* builder = gameObject()->getComponent<LevelBuilder>();
    if (!builder) {
        Log::error(NoLevelBuilder);
        return;
    }
    builder->UploadLevel(
        *this, [this] { LevelUploaded(); }, [this] { LevelUploadFailed(); });
}

void LevelEditor::RemoveMap()
{
    LevelBuilder* builder = gameObject()->getComponent<LevelBuilder>();
    if (!builder) {
        Log::error(NoLevelBuilder);
        return;
    }
    builder->RemoveLevel(
        *this, [this] { LevelRemoved(); }, [this] { LevelRemovalFailed(); });
}

void LevelEditor::LevelUploaded()
{
    // The flag passed to the upload and removal events means failure: false here, true in
    // LevelUploadFailed.
    OnLevelUploadFinished.raise(false);
    mapUploaded = true;
    Tools::AddMapToMyMaps(mapID);
    ChangeLevelCreationStep(LevelCreationStep::None);
}

void LevelEditor::LevelUploadFailed()
{
    OnLevelUploadFinished.raise(true);
    ChangeLevelCreationStep(LevelCreationStep::None);
}

void LevelEditor::LevelRemoved()
{
    OnLevelRemovalFinished.raise(false);
    mapUploaded = false;
    Tools::RemoveFromMyMaps(mapID);
    ChangeLevelCreationStep(LevelCreationStep::None);
}

void LevelEditor::LevelRemovalFailed()
{
    OnLevelRemovalFinished.raise(true);
    ChangeLevelCreationStep(LevelCreationStep::None);
}

std::vector<Transform*> LevelEditor::GetSpawnPoints() const
{
    std::vector<Transform*> points;
    Transform* parent = Tools::PropsParent();
    // The name only has to contain SpawnPointName, so a copy with a suffix still counts.
    // CountProps uses the opposite test on the same children: of 10 children with 3 spawn points
    // it returns 7.
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->gameObject()->name().find(LevelBuilder::SpawnPointName) != std::string::npos)
            points.push_back(parent->child(i));
    return points;
}

int LevelEditor::CountProps() const
{
    Transform* parent = Tools::PropsParent();
    int count = 0;
    for (int i = 0; i < parent->childCount(); ++i)
        count += parent->child(i)->gameObject()->name().find(LevelBuilder::SpawnPointName) == std::string::npos;
    return count;
}

void LevelEditor::PreBakeProps()
{
    for (Prop* prop : Tools::PropsParent()->gameObject()->getComponentsInChildren<Prop>(true))
        prop->PreBakeProp();
}

void LevelEditor::CancelPreBakeProps()
{
    for (Prop* prop : Tools::PropsParent()->gameObject()->getComponentsInChildren<Prop>(true))
        prop->CancelPreBake();
}

void LevelEditor::CacheSplatMaps()
{
    tempSplatMap = allSplat();
    splatCached = true;
}

void LevelEditor::RestoreSplatMaps()
{
    // One cached copy serves one restore: the flag is lowered after writing back, so a second call
    // does nothing until CacheSplatMaps runs again. Without a terrain the copy stays pending.
    if (!splatCached || !terData())
        return;
    terData()->setAlphamaps(0, 0, tempSplatMap);
    splatCached = false;
}

// ---- what the level builder asks

void LevelEditor::ProcessingTerrainStarted(const std::string& status)
{
    OnProcessingTerrainStarted.raise(status);
}

void LevelEditor::StartNewMap(int newSeed)
{
    seed = newSeed;
    if (auto* screens = gameObject()->getComponent<LevelEditorUI>())
        screens->InitializeUI();
    startRoutine(GeneratingTerrainCor(true));
    ChangeLevelCreationStep(LevelCreationStep::Generation);
}

void LevelEditor::TakeBuiltMap(LevelBuilder& builder)
{
    lastPlacedExtraObjectID = builder.lastPlacedExtraObject;
    defHeights = builder.defHeights;
    // Marks the builder's heights as the baseline, so that ChangeLevelCreationStep does not
    // capture the already modified terrain in their place.
    defHeightsSet = true;
    ignoredExtraObjectIDs = builder.ignoredExtraObjectIDs;
    mapName = builder.mapName;
    mapDescription = builder.mapDescription;
    mapRating = builder.mapRating;
    mapUploaded = true;
    mapVisible = builder.mapVisible;
    seed = builder.seed;
    terrainSize = static_cast<float>(builder.terrainSize);
    bumpsStrength = builder.bumpsStrength;
    flatCenter = builder.flatCenter;
    treesDensity = builder.treesDensity;
    treesByEdgesOnly = builder.treesByEdgesOnly;
    waterEnabled = builder.waterEnabled;
    frozenWater = builder.frozenWater;
    waterHeight = builder.waterHeight;
    mainTextureID = builder.mainTextureID;
    usedExtraObjects = builder.usedExtraObjects;
    paths = builder.paths;
    stamps = builder.stamps;
    routes.clear();
    // Routes are collected from the scene objects under RoutesParent and not copied from the
    // builder, as the editor keeps references to the live components.
    for (PlayerRoute* route : Tools::RoutesParent()->gameObject()->getComponentsInChildren<PlayerRoute>(true))
        routes.emplace_back(route);
    mudStamps = builder.mudStamps;
    if (Terrain* t = terrain())
        for (CustomVP::MudStamp& stamp : mudStamps)
            stamp.stampIndicator = Tools::CreateMudIndicator(stamp, *t);
    SelectMudStamp(-1);
    mapID = GameState::mapToDownload.value_or(std::string());
    // The screens are set up only after the fields above are filled, so that they can start from
    // the loaded map's values.
    if (auto* screens = gameObject()->getComponent<LevelEditorUI>())
        screens->InitializeUI();
    OnTerrainGenerated.raise();
    OnProcessingTerrainFinished.raise();
}

// The counterpart of TakeBuiltMap: a map setting added to one has to be added to the other, or it
// is lost when a saved map is edited again. Route lengths are checked before the routes are
// serialized, and emptied route references are skipped.
CommunityMap LevelEditor::EditedMap()
{
    CheckRoutesLenghts();
    CommunityMap map;
    map.mapName = mapName;
    map.mapDescription = mapDescription;
    map.mapRating = mapRating;
    map.mapVisible = mapVisible;
    map.seed = seed;
    map.terrainSize = MapNumbers::truncateToInt(terrainSize);
    map.bumpsStrength = bumpsStrength;
    map.flatCenter = flatCenter;
    map.treesDensity = treesDensity;
    map.treesByEdgesOnly = treesByEdgesOnly;
    map.waterEnabled = waterEnabled;
    map.frozenWater = frozenWater;
    map.waterHeight = waterHeight;
    map.mainTextureID = mainTextureID;
    map.usedExtraObjects = usedExtraObjects;
    map.ignoredExtraObjectIDs = ignoredExtraObjectIDs;
    map.mudStamps = mudStamps;
    map.stamps = stamps;
    map.paths = paths;
    for (const Ref<PlayerRoute>& route : routes)
        if (route)
            map.routeStrings.push_back(route->Serialize());
    return map;
}

std::string& LevelEditor::EditedMapID()
{
    // Returned by reference so that a caller can write the id as well as read it; LevelUploaded
    // and LevelRemoved then use that value for the list of the player's own maps.
    return mapID;
}
