#pragma once

#include "core/MapText.h"
#include "maps/LevelEditorResources.h"
#include "maps/MapServices.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "platform/core/RuntimeRef.h"
#include "platform/core/Vector3.h"
#include "platform/terrain/Array2D.h"
#include "platform/terrain/TreeInstance.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class PlayerRoute;
class Prop;
namespace engine {
class Camera;
class Collider;
class GameObject;
class LineRenderer;
class Projector;
class Terrain;
class TerrainData;
class Transform;
} // namespace engine

enum class LevelCreationStep
{
    None = 0,
    Generation = 1,
    Modifying = 2,
    PlacingObjects = 3,
    PlacingRoutes = 4,
    AddingMud = 5,
    Finalizing = 6
};
enum class TerrainModifyingType
{
    Stamp = 0,
    Path = 1
};
enum class StampState
{
    NotPlaced = 0,
    Placed = 1
};
enum class PathState
{
    NotDrawn = 0,
    Drawing = 1,
    FinishedDrawing = 2
};
enum class PropPlacementState
{
    NotSelected = 0,
    Selected = 1,
    Placed = 2
};
enum class RouteCreationStep
{
    None = 0,
    Selected = 1,
    ModifyingCheckpoint = 2
};
enum class MudStampState
{
    NotSelected = 0,
    Selected = 1
};

// The level editor of the scene "LevelEditor": the map being edited (header, generation settings, stamps, paths,
// routes, mud stamps, and the props under "PropsParent"), the creation step, every tool's state, and the events the
// editor's screens listen to. A scene singleton; the first one made keeps Instance.
//
// Design note: the map is held as the text stores it plus what only the scene has (the terrain, the props, the
// route and mud objects), and every edit goes through the same toolkit operation the level builder replays, so a
// map written here and built from its text is the same ground. Previews are undone from a snapshot of the heights
// and splat maps taken before the first one; applied edits are undone only by regenerating.
class LevelEditor : public engine::Component, public MapEditorServices
{
public:
    static inline engine::RuntimeRef<LevelEditor> Instance;

    // The virtual buttons of the on-screen handles.
    static constexpr const char* MoveStampButton = "MoveStamp";
    static constexpr const char* SizeStampButton = "SizeStamp";
    static constexpr const char* RemoveStampButton = "RemoveStamp";
    static constexpr const char* RemovePathButton = "RemovePath";
    static constexpr const char* MovePropButton = "MoveProp";
    static constexpr const char* SizePropButton = "SizeProp";
    static constexpr const char* LiftPropButton = "LiftProp";
    static constexpr const char* ApplyCheckpointButton = "ApplyCheckpoint";
    static constexpr const char* RemoveCheckpointButton = "RemoveCheckpoint";
    static constexpr const char* MoveCheckpointButton = "MoveCheckpoint";
    static constexpr const char* MoveMudStampButton = "MoveMudStamp";
    static constexpr const char* SizeMudStampButton = "SizeMudStamp";
    static constexpr const char* RemoveMudStampButton = "RemoveMudStamp";
    static constexpr const char* ApplyMudStampButton = "ApplyMudStamp";
    static constexpr const char* NoLevelBuilder = "Attach LevelBuilder to LevelEditor object!";
    static constexpr const char* BuildingPreview = "Building preview...";
    static constexpr const char* ApplyingStampText = "Applying stamp...";
    static constexpr const char* ApplyingPathText = "Applying path...";
    static constexpr const char* GeneratingTerrainText = "Generating terrain...";
    static constexpr int MaxMudStamps = 3;

    std::shared_ptr<LevelEditorResources> editorResources;

    // ---- the map
    std::string mapName;
    std::string mapDescription;
    std::string mapID;
    int mapRating = 0;
    bool mapUploaded = false;
    bool mapVisible = false;
    int seed = 0;
    float terrainSize = 500.0f;
    float bumpsStrength = 0.01f;
    bool flatCenter = false;
    float treesDensity = 0.5f;
    bool treesByEdgesOnly = false;
    std::array<ExtraObjectReference, 3> usedExtraObjects;
    bool waterEnabled = false;
    bool frozenWater = false;
    float waterHeight = 0.0f;
    int mainTextureID = 0;
    std::vector<int> ignoredExtraObjectIDs;
    int lastPlacedExtraObjectID = 0;
    engine::Ref<engine::Transform> waterPlane;
    std::vector<TerrainStamp> stamps;
    std::vector<TerrainPath> paths;
    std::vector<engine::Ref<PlayerRoute>> routes;
    std::vector<CustomVP::MudStamp> mudStamps;
    engine::Array2D<float> defHeights;
    bool defHeightsSet = false;

    LevelCreationStep levelCreationStep = LevelCreationStep::None;

    // ---- camera and touch (set by the scene)
    engine::Ref<engine::Transform> cameraTarget;
    engine::Vector3 cameraTarget_TargetPos;
    float minDistance = 5.0f;
    float maxDistance = 600.0f;
    float moveSensevitity = 0.2f;
    float rotateSensevitity = 0.2f;
    float zoomSensevitity = 0.1f;
    engine::Ref<engine::Camera> mainCamera;
    float camX = 0.0f, camY = 45.0f;
    float camXTarget = 0.0f, camYTarget = 45.0f;
    float distance = 600.0f, distanceTarget = 600.0f;
    bool movingStamp = false, sizingStamp = false, movingProp = false, sizingProp = false, liftingProp = false,
         movingCheckpoint = false, movingMudStamp = false, sizingMudStamp = false;
    bool draggingScreen = false;
    bool drawingPath = false;
    engine::Vector3 lastTouchPos;
    engine::Vector3 lastRaycastPos;

    // ---- stamps, paths and the preview cache
    TerrainModifyingType terrainModType = TerrainModifyingType::Stamp;
    ModAction modAction = ModAction::LandscapeRaising;
    float modStrength = 0.5f;
    int modPaintTextureID = 0;
    int addingExtraObjectID = -1;
    engine::Ref<engine::Projector> stampProjector;
    int stampTextureID = 0;
    float stampSize = 35.0f;
    float stampRotation = 0.0f;
    StampState stampState = StampState::NotPlaced;
    engine::Vector3 stampPosition;
    engine::Vector3 stampLookPos;
    std::vector<engine::Vector3> pathPositions;
    PathState pathState = PathState::NotDrawn;
    engine::Vector3 lastPathPoint;
    engine::Vector3 tempPathPoint;
    int selectedPathPattern = 0;
    float pathWidth = 8.0f;
    float pathWaypointsDistance = 5.0f;
    int maxPathWaypoints = 200;
    std::shared_ptr<engine::Material> pathMaterial;
    engine::Ref<engine::LineRenderer> lineRenderer;
    engine::Array2D<float> heightsBeforePreview;
    engine::Array3D<float> splatBeforePreview;
    // The trees as they stood before the first preview, in their order.
    std::vector<engine::TreeInstance> treesBeforePreview;
    bool previewCached = false;
    std::vector<engine::TreeInstance> treesAddedForPreview;
    std::vector<engine::TreeInstance> treesRemovedForPreview;
    std::vector<engine::GameObject*> extraObjectsAddedForPreview;
    std::vector<engine::Ref<engine::GameObject>> extraObjectsRemovedForPreview;

    // ---- props
    int selectedPropID = -1;
    engine::Ref<Prop> PlacedProp;
    PropPlacementState propState = PropPlacementState::NotSelected;
    bool alignBySlope = false;
    engine::Vector3 placedPropLookPos;
    float liftSensevitity = 0.02f;
    int spawnPointPropID = 10;
    // The size circle's radius, from the screens (they come with the editor's user interface).
    float circleRadius = 10.0f;

    // ---- routes and mud
    int selectedRouteID = -1;
    int selectedCheckpointID = -1;
    RouteCreationStep routeCreationStep = RouteCreationStep::None;
    int selectedMudStampID = -1;
    MudStampState mudStampState = MudStampState::NotSelected;
    engine::Color selectedMudStampColor{0.95f, 0.6f, 0.2f, 0.7f};
    engine::Color deselectedMudStampColor{0.45f, 0.3f, 0.15f, 0.5f};
    float minMudStampSize = 5.0f;
    float maxMudStampSize = 60.0f;
    engine::Vector3 mudStampLookPos;

    // ---- test drive
    engine::Array3D<float> tempSplatMap;
    bool splatCached = false;

    // ---- events: the editor's screens listen to them
    engine::Event<> OnCreationStepChanged;
    engine::Event<> OnTerrainGenerated;
    engine::Event<> OnStampStateChanged;
    engine::Event<> OnModActionChanged;
    engine::Event<const std::string&> OnProcessingTerrainStarted;
    engine::Event<> OnProcessingTerrainFinished;
    engine::Event<> OnModsResetWarning;
    engine::Event<> OnTerrainValuesRandomized;
    engine::Event<> OnModTypeChanged;
    engine::Event<> OnPathStateChanged;
    engine::Event<> OnSelectedPropChanged;
    engine::Event<> OnPropStateChanged;
    engine::Event<float> OnPlacedObjectScaleChanged;
    engine::Event<> OnRouteCreationStepChanged;
    engine::Event<> OnRouteCreated;
    engine::Event<bool> OnLevelUploadFinished;
    engine::Event<bool> OnLevelRemovalFinished;
    engine::Event<> OnSelectedMudStampChanged;

    // ---- accessors
    engine::Terrain* terrain() const;
    engine::TerrainData* terData() const;
    engine::Collider* terCollider() const;
    int heightmapWidth() const;
    int alphamapWidth() const;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

    // ---- core
    void ChangeLevelCreationStep(LevelCreationStep newStep);
    void UploadMap();
    void RemoveMap();
    void LevelUploaded();
    void LevelUploadFailed();
    void LevelRemoved();
    void LevelRemovalFailed();
    std::vector<engine::Transform*> GetSpawnPoints() const;
    int CountProps() const;
    void PreBakeProps();
    void CancelPreBakeProps();
    void CacheSplatMaps();
    void RestoreSplatMaps();

    // ---- camera and touch
    void InitializeCamera();
    void DoInput();
    void DoCamera();
    void CatchLastRaycastPos();
    void OnTouchTap(const engine::Vector3& screenPos, bool fingerMoved, bool doubleTap);

    // ---- generation
    void GenerateTerrain(bool dontShowNotification);
    engine::Routine GeneratingTerrainCor(bool dontShowNotification);
    void GenerateRandomTerrain();
    void RemoveAllModsAndProceedGeneratingTerrain();
    void ResetTerrain();
    void GenerateStampBasedTerrain();
    void GeneratePerlinTerrain();
    void ApplyWater();
    void PlaceTrees();
    int PlaceExtraObjects();
    void PlaceCliffs();
    void PaintBaseTexture();
    void PaintRockAndWaterTextures();
    void CorrectExtraObjectsTransforms();
    void CorrectCliffsPositions();

    // ---- stamps and paths
    void ChangeModType(TerrainModifyingType type);
    void ChangeModAction(ModAction action);
    void ChangeModPaintTextureID(int id);
    void ChangeStampState(StampState state);
    void UpdateStampProjector();
    void ToggleStampProjector(bool show);
    void PlaceStamp(const engine::Vector3& point);
    void MoveStamp();
    void SizeStamp();
    void RemoveStamp();
    void InitializeLineRenderer();
    void UpdatePathSettings();
    void DrawPath();
    void AddPathPoint(const engine::Vector3& point);
    void RemovePath();
    void ChangePathState(PathState state);
    void PreviewStamp();
    void PreviewPath();
    void ApplyAndSaveStamp();
    void ApplyAndSavePath();
    void ApplyStamp(bool previewOnly);
    void ApplyPath(bool previewOnly);
    void CancelModPreviewChanges();
    void ClearPreviewCache();
    TerrainStamp CurrentStamp() const;
    TerrainPath CurrentPath() const;

    // ---- props
    void SelectProp(int propID);
    void ChangePropState(PropPlacementState state);
    void PlaceProp(const engine::Vector3& point);
    void CatchProp(Prop* prop);
    void MoveProp();
    void SizeProp();
    void LiftProp();
    void ResetPropScale();
    void SetAlignBySlope(bool align);
    void RemoveProp();
    void ApplyProp();
    void ResetSelectedProp();
    void DuplicateProp();

    // ---- routes and mud
    void CreateNewRoute();
    void SelectRoute(int index);
    void ChangeRouteCreationStep(RouteCreationStep step);
    void ApplyCheckpoint();
    void SelectCheckpoint(int id);
    void AddRouteWaypoint(const engine::Vector3& point);
    void MoveCheckpoint();
    void RemoveCheckpoint();
    void ChangeCurrentRouteName(const std::string& name);
    void RemoveCurrentRoute();
    void ApplyRoute();
    void CheckRoutesLenghts();
    engine::Transform* SelectedCheckpoint() const;
    void AddMudStamp(const engine::Vector3& point);
    void SelectMudStamp(int index);
    void MoveMudStamp();
    void SizeMudStamp();
    engine::Vector3 FilterMudStampPosition(int index, const engine::Vector3& point) const;
    void ChangeMudStampPattern(int newPatternID);
    void ChangeMudDepth(float depth);
    void ChangeMudViscosity(float viscosity);
    void RemoveMudStamp();
    void ApplyMudStamp();
    void RemoveAllMudStamps();
    CustomVP::MudStamp* SelectedMudStamp();

    // ---- what the level builder asks of the editor
    void ProcessingTerrainStarted(const std::string& status) override;
    void StartNewMap(int newSeed) override;
    void TakeBuiltMap(LevelBuilder& builder) override;
    CommunityMap EditedMap() override;
    std::string& EditedMapID() override;

private:
    engine::Routine previewRoutine(bool stamp);
    engine::Routine applyRoutine(bool stamp);
    engine::GameObject* waterObject() const;
    engine::Array2D<float> allHeights() const;
    engine::Array3D<float> allSplat() const;
    // The world point of the terrain under a screen point, if the terrain collider is hit within the distance.
    bool terrainRay(const engine::Vector3& screen, engine::Vector3& hit, float maxDistance = 10000.0f) const;
    // The finger's screen point this frame, zero unless exactly one finger touches; moves the handle with it.
    engine::Vector3 dragFinger(engine::Transform* handle);
    void catchTap(const engine::Vector3& screenPos);
    void takeProp(Prop* prop);

    mutable engine::Ref<engine::Terrain> cachedTerrain;
};
