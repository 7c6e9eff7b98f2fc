/*
 * Edits the terrain with single stamps and finger-drawn paths, each of which can be previewed
 * before it is applied. A preview stores the heights, splat maps and trees once and then changes
 * the live terrain; CancelModPreviewChanges puts the stored state back. Applying cancels the
 * preview first, makes the edit again, records it in stamps or paths and drops the stored state,
 * so that no later cancel can undo it. The four lists ending in ForPreview carry the trees and
 * objects an edit added or removed from the apply methods to the cancel.
 */
#include "editor/LevelEditor.h"

#include "maps/LevelEditorTools.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Projector.h"
#include "platform/terrain/Terrain.h"

#include <cmath>

using namespace engine;
namespace Tools = LevelEditorTools;

void LevelEditor::ChangeModType(TerrainModifyingType type)
{
    terrainModType = type;
    ChangeStampState(StampState::NotPlaced);
    CancelModPreviewChanges();
    RemovePath();
    // Raised last, so listeners find the old stamp, preview and path already gone.
    OnModTypeChanged.raise();
}

void LevelEditor::ChangeModAction(ModAction action)
{
    modAction = action;
    OnModActionChanged.raise();
}

void LevelEditor::ChangeModPaintTextureID(int id)
{
    modPaintTextureID = id;
}

// Keeps the projector in step with the state, as it is shown only while a stamp is placed.
// MoveStamp gets here through PlaceStamp on each drag step, so the event also fires when the state
// stays the same.
void LevelEditor::ChangeStampState(StampState state)
{
    stampState = state;
    ToggleStampProjector(state == StampState::Placed);
    UpdateStampProjector();
    OnStampStateChanged.raise();
}

void LevelEditor::UpdateStampProjector()
{
    if (!stampProjector || !stampProjector->material || !editorResources)
        return;
    // An index out of range leaves the texture as it was. The sign is tested first, since the cast
    // would turn -1 into a huge number.
    if (stampTextureID >= 0 && static_cast<std::size_t>(stampTextureID) < editorResources->stampTextures.size())
        stampProjector->material->setTexture(MaterialProperty::MainTexture,
                                             editorResources->stampTextures[static_cast<std::size_t>(stampTextureID)]);
}

void LevelEditor::ToggleStampProjector(bool show)
{
    if (stampProjector)
        stampProjector->gameObject()->setActive(show);
}

void LevelEditor::PlaceStamp(const Vector3& point)
{
    stampPosition = point;
    // Only the projector is raised by 20; stampPosition stays at the ground point, from which
    // sizes and edits are measured.
    if (stampProjector)
        stampProjector->transform()->setPosition(point + Vector3(0.0f, 20.0f, 0.0f));
    ChangeStampState(StampState::Placed);
}

// Moves the stamp by the distance the finger covered on the ground, so it keeps its offset from
// the finger. A hit going from (10, 2, 10) to (13, 4, 9) shifts it by (3, 0, -1). Storing the new
// hit at the end keeps the same motion from being added twice.
void LevelEditor::MoveStamp()
{
    const Vector3 p = dragFinger(nullptr);
    Vector3 hit;
    if (p.sqrMagnitude() < 1e-10f || !terrainRay(p, hit))
        return;
    const Vector3 d = hit - lastRaycastPos;
    PlaceStamp(stampPosition + Vector3(d.x, 0.0f, d.z));
    lastRaycastPos = hit;
}

// Drags the rim point that DoInput set, and takes the size from its flat distance to the centre: a
// rim 3 across and 4 along from the centre gives 5.
void LevelEditor::SizeStamp()
{
    const Vector3 p = dragFinger(nullptr);
    Vector3 hit;
    if (p.sqrMagnitude() < 1e-10f || !terrainRay(p, hit))
        return;
    const Vector3 d = hit - lastRaycastPos;
    stampLookPos += Vector3(d.x, 0.0f, d.z);
    Vector3 toRim = stampLookPos - stampPosition;
    toRim.y = 0.0f;
    if (stampProjector) {
        // The projector looks down with its up direction towards the rim, the same direction
        // DoInput uses to find the rim again when the next sizing starts.
        stampProjector->transform()->setRotation(Quaternion::lookRotation(Vector3::down(), toRim));
        stampRotation = stampProjector->transform()->eulerAngles().y;
    }
    stampSize = toRim.magnitude();
    if (stampProjector)
        stampProjector->orthographicSize = stampSize;
    lastRaycastPos = hit;
}

void LevelEditor::RemoveStamp()
{
    ChangeStampState(StampState::NotPlaced);
    CancelModPreviewChanges();
}

void LevelEditor::InitializeLineRenderer()
{
    GameObject* holder = GameObject::create("Line renderer");
    auto* line = holder->addComponent<LineRenderer>();
    line->useWorldSpace = true;
    line->material = pathMaterial;
    line->alignment = LineAlignment::Local;
    line->widthMultiplier = pathWidth;
    line->setPositionCount(0);
    // With Local alignment the line faces the way its object does, so the turn lays it flat on the
    // ground. The points are in world space and do not move with it.
    holder->transform()->setRotation(Quaternion::euler(90.0f, 0.0f, 0.0f));
    lineRenderer = line;
}

void LevelEditor::UpdatePathSettings()
{
    if (!lineRenderer)
        return;
    lineRenderer->widthMultiplier = pathWidth;
    if (lineRenderer->material && editorResources && selectedPathPattern >= 0 &&
        static_cast<std::size_t>(selectedPathPattern) < editorResources->pathPatterns.size())
        lineRenderer->material->setTexture(
            MaterialProperty::MainTexture,
            editorResources->pathPatterns[static_cast<std::size_t>(selectedPathPattern)]);
}

// Adds points to the path while exactly one finger is down. The line's last position follows the
// finger at each step, but a new point is stored only when the finger is far enough from the last
// one.
void LevelEditor::DrawPath()
{
    if (Input::touchCount() != 1)
        return;
    const Touch touch = Input::getTouch(0);
    const std::size_t n = pathPositions.size();
    Vector3 hit;
    if (terrainRay({touch.position.x, touch.position.y, 0.0f}, hit)) {
        tempPathPoint = hit;
        if (n > 0) {
            // The whole path lies at the height of its first point, so the distance below is
            // measured flat and a slope does not add points. With pathWaypointsDistance 5, a
            // finger 3 units away adds nothing and one 6 units away adds a point.
            tempPathPoint.y = pathPositions.front().y;
            if (Vector3::distance(tempPathPoint, lastPathPoint) > pathWaypointsDistance)
                AddPathPoint(tempPathPoint);
        } else {
            // A path starts with its first point twice: the line's last position follows the finger.
            pathPositions = {hit, hit};
            lastPathPoint = hit;
            if (lineRenderer) {
                lineRenderer->setPositionCount(2);
                lineRenderer->setPosition(0, hit);
            }
        }
        if (lineRenderer && lineRenderer->positionCount() > 0)
            lineRenderer->setPosition(lineRenderer->positionCount() - 1, tempPathPoint);
    }
    // The path ends once it exceeds the limit, so it can hold one position more: with a limit of
    // 50 it is finished at 51.
    if (static_cast<int>(pathPositions.size()) > maxPathWaypoints)
        ChangePathState(PathState::FinishedDrawing);
}

void LevelEditor::AddPathPoint(const Vector3& point)
{
    Vector3 p = point;
    if (!pathPositions.empty())
        p.y = pathPositions.front().y;
    pathPositions.push_back(p);
    lastPathPoint = p;
    if (lineRenderer) {
        // The line grows by one and the point goes to the last but one place, leaving the end to
        // the finger. A line of first point and finger becomes first point, new point, finger.
        lineRenderer->setPositionCount(lineRenderer->positionCount() + 1);
        lineRenderer->setPosition(lineRenderer->positionCount() - 2, p);
    }
}

// Also takes back any preview, so it must not run on a path that is still to be applied:
// CurrentPath reads the points cleared here.
void LevelEditor::RemovePath()
{
    CancelModPreviewChanges();
    pathPositions.clear();
    if (lineRenderer)
        lineRenderer->setPositionCount(0);
    ChangePathState(PathState::NotDrawn);
}

void LevelEditor::ChangePathState(PathState state)
{
    pathState = state;
    OnPathStateChanged.raise();
}

void LevelEditor::PreviewStamp()
{
    startRoutine(previewRoutine(true));
}

void LevelEditor::PreviewPath()
{
    startRoutine(previewRoutine(false));
}

void LevelEditor::ApplyAndSaveStamp()
{
    startRoutine(applyRoutine(true));
}

void LevelEditor::ApplyAndSavePath()
{
    startRoutine(applyRoutine(false));
}

Routine LevelEditor::previewRoutine(bool stamp)
{
    OnProcessingTerrainStarted.raise(BuildingPreview);
    // Waiting a frame lets the processing message appear before the heavy work holds up the frame.
    co_await waitFrame();
    // The last preview is taken back first, so previews do not pile up on each other.
    CancelModPreviewChanges();
    // Cancelling keeps the stored state, so it is taken only for the first preview and still shows
    // the terrain as it was before any of them.
    if (!previewCached) {
        heightsBeforePreview = allHeights();
        splatBeforePreview = allSplat();
        if (TerrainData* d = terData())
            treesBeforePreview = d->treeInstances();
        previewCached = true;
    }
    if (stamp)
        ApplyStamp(true);
    else
        ApplyPath(true);
    co_await waitFrame();
    OnProcessingTerrainFinished.raise();
}

Routine LevelEditor::applyRoutine(bool stamp)
{
    OnProcessingTerrainStarted.raise(stamp ? ApplyingStampText : ApplyingPathText);
    co_await waitFrame();
    // A map past the bounds a build may do would be refused by every game and by the map server.
    CommunityMap edits;
    edits.terrainSize = MapNumbers::truncateToInt(terrainSize);
    edits.stamps = stamps;
    edits.paths = paths;
    // The new edit is counted on copies, so a refusal leaves the recorded edits, the preview and
    // the placed stamp or path as they are.
    if (stamp)
        edits.stamps.push_back(CurrentStamp());
    else
        edits.paths.push_back(CurrentPath());
    if (const std::optional<std::string> tooMuch = MapText::workProblem(edits)) {
        Log::warning("The edit is not applied: the map would have " + *tooMuch);
        // The end is raised on refusal too, as listeners have already been told that processing
        // began.
        OnProcessingTerrainFinished.raise();
        co_return;
    }
    if (stamp) {
        // Removing the stamp first takes back the preview but keeps its position, size and
        // rotation, which ApplyStamp then reads through CurrentStamp.
        RemoveStamp();
        ApplyStamp(false);
    } else {
        CancelModPreviewChanges();
        ApplyPath(false);
        // Here the removal comes last, because it clears the points that ApplyPath needs. Its
        // cancel does not undo the edit, since ApplyPath has dropped the stored state by then.
        RemovePath();
    }
    co_await waitFrame();
    OnProcessingTerrainFinished.raise();
}

TerrainStamp LevelEditor::CurrentStamp() const
{
    TerrainStamp s;
    s.stampAction = modAction;
    // The position is two-dimensional: its y holds the world z.
    s.stampPosition = {stampPosition.x, stampPosition.z};
    s.stampTextureID = stampTextureID;
    s.stampRotation = stampRotation;
    s.stampSize = stampSize;
    s.stampStrength = modStrength;
    // The meaning of this number depends on the action: the object to add, the texture to paint,
    // or 0 where neither applies.
    s.extraInt = modAction == ModAction::AddingExtraObjects ? addingExtraObjectID
                 : modAction == ModAction::Painting         ? modPaintTextureID
                                                            : 0;
    return s;
}

TerrainPath LevelEditor::CurrentPath() const
{
    TerrainPath p;
    p.pathAction = modAction;
    // The points are passed on as drawn, with the first one still there twice.
    p.pathPositions = pathPositions;
    p.pathStrength = modStrength;
    p.pathWidth = pathWidth;
    p.pathPattern = selectedPathPattern;
    p.extraInt = modAction == ModAction::AddingExtraObjects ? addingExtraObjectID
                 : modAction == ModAction::Painting         ? modPaintTextureID
                                                            : 0;
    return p;
}

// Makes the edit on the live terrain, whether as a preview or for good. Only a lasting one is
// recorded in stamps, and it is recorded even if the chosen action then finds nothing to change.
void LevelEditor::ApplyStamp(bool previewOnly)
{
    Terrain* t = terrain();
    if (!t || !editorResources)
        return;
    const TerrainStamp stamp = CurrentStamp();
    if (!previewOnly) {
        stamps.push_back(stamp);
        ClearPreviewCache();
    }
    const Tools::Masks& masks = editorResources->stampTextures;
    std::vector<GameObject*> hidden;
    switch (stamp.stampAction) {
    case ModAction::LandscapeRaising:
    case ModAction::LandscapeLowering:
        Tools::ApplyHeightStamp(*t, stamp, defHeights, masks);
        // The heights have changed, so what rests on them is brought up to date afterwards.
        // Painting leaves the heights alone and needs only the textures.
        PaintRockAndWaterTextures();
        CorrectExtraObjectsTransforms();
        CorrectCliffsPositions();
        break;
    case ModAction::Smoothing:
        Tools::ApplySmoothStamp(*t, stamp, masks);
        PaintRockAndWaterTextures();
        CorrectExtraObjectsTransforms();
        CorrectCliffsPositions();
        break;
    case ModAction::Painting:
        // The mask is picked by index here, so the range has to be checked first; the other
        // actions are handed the whole list.
        if (stamp.stampTextureID >= 0 && static_cast<std::size_t>(stamp.stampTextureID) < masks.size())
            Tools::ApplyPaintStamp(*t, *masks[static_cast<std::size_t>(stamp.stampTextureID)], stamp.stampRotation,
                                   {stamp.stampPosition.x, stamp.stampPosition.y, 0.0f}, stamp.stampSize,
                                   stamp.extraInt);
        PaintRockAndWaterTextures();
        break;
    case ModAction::AddingExtraObjects:
        // The last ID goes in and the new last one comes back, so numbering runs on from edit to
        // edit.
        lastPlacedExtraObjectID = Tools::ApplyAddExtraObjectsStamp(
            *t, waterObject(), stamp, masks, seed, editorResources->extraObjectsDictionary, terrainSize, waterEnabled,
            treesAddedForPreview, extraObjectsAddedForPreview, lastPlacedExtraObjectID);
        break;
    case ModAction::RemovingExtraObjects:
        Tools::ApplyRemoveExtraObjectsStamp(*t, stamp, seed, masks, treesRemovedForPreview, hidden, previewOnly);
        // The objects are kept as references, so a cancel can tell which of them still exist
        // before showing them.
        for (GameObject* o : hidden)
            extraObjectsRemovedForPreview.emplace_back(o);
        break;
    }
    // A lasting edit fills the preview lists as well. If they were not emptied here, the next
    // cancel would take its trees and objects away again.
    if (!previewOnly)
        ClearPreviewCache();
}

// Works as ApplyStamp does, with path patterns in place of stamp masks. It does not empty the
// preview lists before the edit, so applyRoutine has to cancel the preview first.
void LevelEditor::ApplyPath(bool previewOnly)
{
    Terrain* t = terrain();
    if (!t || !editorResources)
        return;
    const TerrainPath path = CurrentPath();
    if (!previewOnly)
        paths.push_back(path);
    const Tools::Masks& patterns = editorResources->pathPatterns;
    std::vector<GameObject*> hidden;
    switch (path.pathAction) {
    case ModAction::LandscapeRaising:
    case ModAction::LandscapeLowering:
        Tools::ApplyHeightPath(*t, path, defHeights, patterns);
        PaintRockAndWaterTextures();
        CorrectExtraObjectsTransforms();
        CorrectCliffsPositions();
        break;
    case ModAction::Smoothing:
        Tools::ApplySmoothPath(*t, path, patterns);
        PaintRockAndWaterTextures();
        CorrectExtraObjectsTransforms();
        CorrectCliffsPositions();
        break;
    case ModAction::Painting:
        Tools::ApplyPaintPath(*t, path, patterns);
        PaintRockAndWaterTextures();
        break;
    case ModAction::AddingExtraObjects:
        lastPlacedExtraObjectID = Tools::ApplyAddExtraObjectsPath(
            *t, waterObject(), path, patterns, seed, editorResources->extraObjectsDictionary, terrainSize, waterEnabled,
            treesAddedForPreview, extraObjectsAddedForPreview, lastPlacedExtraObjectID);
        break;
    case ModAction::RemovingExtraObjects:
        Tools::ApplyRemoveExtraObjectsPath(*t, path, seed, patterns, treesRemovedForPreview, hidden, previewOnly);
        for (GameObject* o : hidden)
            extraObjectsRemovedForPreview.emplace_back(o);
        break;
    }
    // Without this, the cancel inside RemovePath would undo the path just applied.
    if (!previewOnly)
        ClearPreviewCache();
}

// Puts the terrain back as it was before the preview but keeps the stored state for the next one.
// An edit meant to last therefore has to call ClearPreviewCache, or a later cancel would write the
// old heights over it. With nothing stored and the lists empty it changes nothing.
void LevelEditor::CancelModPreviewChanges()
{
    TerrainData* d = terData();
    if (previewCached && d) {
        d->setHeights(0, 0, heightsBeforePreview);
        d->setAlphamaps(0, 0, splatBeforePreview);
    }
    if (!extraObjectsAddedForPreview.empty()) {
        // The numbers used by the preview are given back: if three objects took the last ID from
        // 12 to 15, it is 12 again, and the next edit hands out the same IDs.
        lastPlacedExtraObjectID -= static_cast<int>(extraObjectsAddedForPreview.size());
        for (GameObject* o : extraObjectsAddedForPreview)
            GameObject::destroyImmediate(o);
    }
    for (const Ref<GameObject>& o : extraObjectsRemovedForPreview)
        if (o)
            o->setActive(true);
    // The trees go back in their old order: a removing edit draws one number per tree in list order, so trees put
    // back at the end would make the next removal pick other trees here than the built map does.
    if (d && previewCached) {
        d->setTreeInstances(treesBeforePreview);
    } else if (d && (!treesAddedForPreview.empty() || !treesRemovedForPreview.empty())) {
        std::vector<TreeInstance> trees = d->treeInstances();
        Log::info("Trees: " + std::to_string(trees.size()));
        Log::info("Added trees: " + std::to_string(treesAddedForPreview.size()));
        // Without a stored list, added trees are found by place: x and z must each lie within
        // 0.001, and height is ignored. A tree at x 0.5004 matches one added at 0.5, but one at
        // 0.502 does not.
        std::erase_if(trees, [&](const TreeInstance& tree) {
            for (const TreeInstance& added : treesAddedForPreview)
                if (std::fabs(tree.position.x - added.position.x) < 0.001f &&
                    std::fabs(tree.position.z - added.position.z) < 0.001f)
                    return true;
            return false;
        });
        trees.insert(trees.end(), treesRemovedForPreview.begin(), treesRemovedForPreview.end());
        d->setTreeInstances(std::move(trees));
    }
    treesAddedForPreview.clear();
    treesRemovedForPreview.clear();
    extraObjectsAddedForPreview.clear();
    extraObjectsRemovedForPreview.clear();
}

// Accepts the terrain as it stands by forgetting how to undo the edit. Nothing in the scene
// changes: added objects stay, and hidden ones remain hidden.
void LevelEditor::ClearPreviewCache()
{
    previewCached = false;
    heightsBeforePreview = {};
    splatBeforePreview = {};
    treesBeforePreview.clear();
    treesAddedForPreview.clear();
    treesRemovedForPreview.clear();
    extraObjectsAddedForPreview.clear();
    extraObjectsRemovedForPreview.clear();
}
