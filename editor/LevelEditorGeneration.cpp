/*
 * Rebuilds the map's ground from the editor's settings. One coroutine runs the chain of toolkit
 * steps between two frame waits, reading the editor's fields and writing to the scene's terrain.
 * The random and the remove-all entries change those fields first and then start the same
 * coroutine, which stops with a warning if edits exist. The other methods hand the fields to one
 * toolkit operation each and do nothing without a terrain.
 */
#include "editor/LevelEditor.h"

#include "maps/LevelEditorTools.h"
#include "maps/PlayerRoute.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/terrain/Terrain.h"

using namespace engine;
namespace Tools = LevelEditorTools;

void LevelEditor::GenerateTerrain(bool dontShowNotification)
{
    startRoutine(GeneratingTerrainCor(dontShowNotification));
}

// With dontShowNotification true, both the check for existing edits and the started event are
// skipped, but the finished and generated events are still raised at the end.
Routine LevelEditor::GeneratingTerrainCor(bool dontShowNotification)
{
    // Mud stamps are not edits of the ground: they stay.
    if (!dontShowNotification) {
        // One stamp, path, route, ignored object ID or prop is enough to stop here, before the
        // terrain is touched. Listeners then get only the warning, with no started or finished
        // event.
        if (!stamps.empty() || !paths.empty() || !routes.empty() || !ignoredExtraObjectIDs.empty() ||
            Tools::PropsParent()->childCount() > 0) {
            OnModsResetWarning.raise();
            co_return;
        }
        OnProcessingTerrainStarted.raise(GeneratingTerrainText);
    }
    // Gives the listeners of the started event a frame before the long work, which runs without
    // another wait until the terrain is complete.
    co_await waitFrame();

    Terrain* t = terrain();
    if (!t || !editorResources)
        co_return;
    const float started = Time::realTimeSinceStart();
    // Target, position and width must be read before the steps below, because they can resize the
    // terrain and the camera correction needs the old values.
    const Vector3 oldTarget = cameraTarget_TargetPos;
    const Vector3 oldPosition = t->getPosition();
    const float oldWidth = t->terrainData()->size().x;
    TerrainData& data = *t->terrainData();
    if (data.terrainLayers().size() != editorResources->terrainLayers.size())
        data.setTerrainLayers(editorResources->terrainLayers);
    data.setTreePrototypes(editorResources->treePrototypes);
    // Order matters: the water step precedes the steps that are handed the water object, and
    // painting comes last, once the ground and cliffs are in place.
    ResetTerrain();
    GenerateStampBasedTerrain();
    ApplyWater();
    PlaceTrees();
    lastPlacedExtraObjectID = PlaceExtraObjects();
    PlaceCliffs();
    PaintBaseTexture();
    PaintRockAndWaterTextures();
    // Stamps and paths are not replayed by this coroutine, so this snapshot holds the generated
    // ground without them.
    defHeights = allHeights();
    defHeightsSet = true;
    // The camera stays over the same spot of the map.
    const float width = data.size().x;
    // Scales the target's offset from the terrain by the change in width. With an offset of (100,
    // 0, 50), an old width of 500 and a new one of 1000, the new offset is (200, 0, 100). A zero
    // old width would divide by zero, so the target is then left alone.
    if (oldWidth > 0.0f)
        cameraTarget_TargetPos = t->getPosition() + (oldTarget - oldPosition) / oldWidth * width;
    Log::info("Terrain generated for " + std::to_string(Time::realTimeSinceStart() - started));
    co_await waitFrame();

    OnProcessingTerrainFinished.raise();
    OnTerrainGenerated.raise();
}

// The settings are overwritten before the coroutine looks for edits. If it warns,
// RemoveAllModsAndProceedGeneratingTerrain later generates from these new values, since it leaves
// the settings alone.
void LevelEditor::GenerateRandomTerrain()
{
    Random& rng = Random::shared();
    terrainSize = static_cast<float>(rng.range(300, 1000));
    seed = rng.range(0, 10000);
    bumpsStrength = rng.range(0.3f, 1.0f);
    flatCenter = rng.range(0.0f, 1.0f) < 0.5f;
    treesDensity = rng.range(0.0f, 1.0f);
    treesByEdgesOnly = true;
    mainTextureID = rng.range(0, 3);
    // A draw between 0 and 1 compared with 0.2 turns water on about one time in five: 0.15 does,
    // 0.6 does not. The other yes-or-no settings are chosen the same way.
    waterEnabled = rng.range(0.0f, 1.0f) < 0.2f;
    waterHeight = rng.range(0.45f, 0.52f);
    frozenWater = rng.range(0.0f, 1.0f) < 0.3f;
    const int sets = editorResources ? static_cast<int>(editorResources->extraObjectsDictionary.size()) : 0;
    for (ExtraObjectReference& slot : usedExtraObjects) {
        slot.arrayID = rng.range(-1, sets);
        slot.density = rng.range(0.0f, 1.0f);
        slot.onlyByEdges = rng.range(0.0f, 1.0f) < 0.5f;
    }
    OnTerrainValuesRandomized.raise();
    startRoutine(GeneratingTerrainCor(false));
}

// Unlike a plain regeneration, this also drops the mud stamps.
void LevelEditor::RemoveAllModsAndProceedGeneratingTerrain()
{
    stamps.clear();
    paths.clear();
    routes.clear();
    ignoredExtraObjectIDs.clear();
    mudStamps.clear();
    // Destroyed at once because the coroutine counts the children of PropsParent(); props still
    // waiting to be destroyed would raise the warning again.
    GameObject::destroyImmediate(Tools::PropsParent()->gameObject());
    GameObject::destroyImmediate(Tools::RoutesParent()->gameObject());
    GameObject::destroyImmediate(Tools::MudStampsParent()->gameObject());
    startRoutine(GeneratingTerrainCor(false));
}

void LevelEditor::ResetTerrain()
{
    if (Terrain* t = terrain())
        Tools::ResetTerrain(*t);
}

// Reads editorResources without a check, as do several steps below; the coroutine tests it before
// calling them.
void LevelEditor::GenerateStampBasedTerrain()
{
    if (Terrain* t = terrain())
        Tools::GenerateStampBasedTerrain(*t, editorResources->terrainGenerationStamps, seed, terrainSize, flatCenter,
                                         bumpsStrength);
}

void LevelEditor::GeneratePerlinTerrain()
{
    if (Terrain* t = terrain())
        Tools::GeneratePerlinTerrain(*t, seed, terrainSize, flatCenter, bumpsStrength);
}

void LevelEditor::ApplyWater()
{
    if (Terrain* t = terrain())
        Tools::ApplyWater(*t, waterObject(), waterEnabled, terrainSize, waterHeight, frozenWater,
                          editorResources->frozenWaterMaterial, editorResources->waterMaterial);
}

void LevelEditor::PlaceTrees()
{
    if (Terrain* t = terrain())
        Tools::PlaceTrees(*t, waterObject(), seed, terrainSize, editorResources->maxTreesCount, treesDensity,
                          treesByEdgesOnly);
}

int LevelEditor::PlaceExtraObjects()
{
    Terrain* t = terrain();
    // Without a terrain the current ID is returned, so assigning the result to
    // lastPlacedExtraObjectID changes nothing.
    return t ? Tools::PlaceExtraObjects(*t, waterObject(), seed, usedExtraObjects,
                                        editorResources->extraObjectsDictionary, terrainSize)
             : lastPlacedExtraObjectID;
}

void LevelEditor::PlaceCliffs()
{
    if (Terrain* t = terrain())
        Tools::PlaceCliffs(*t, editorResources->cliffTemplates, terrainSize, seed, editorResources->baseCliffsCount,
                           editorResources->minHillAngle);
}

void LevelEditor::PaintBaseTexture()
{
    if (Terrain* t = terrain())
        Tools::PaintBaseTexture(*t, mainTextureID);
}

void LevelEditor::PaintRockAndWaterTextures()
{
    if (Terrain* t = terrain())
        Tools::PaintRockAndWaterTextures(*t, waterObject(), waterEnabled, frozenWater,
                                         editorResources->underwaterTextureID, editorResources->rockTextureID,
                                         editorResources->minRockAngle, editorResources->maxRockAngle, mainTextureID);
}

void LevelEditor::CorrectExtraObjectsTransforms()
{
    if (Terrain* t = terrain())
        Tools::CorrectExtraObjectsTransforms(*t, seed);
}

void LevelEditor::CorrectCliffsPositions()
{
    if (Terrain* t = terrain())
        Tools::CorrectCliffsPositions(*t);
}
