#pragma once

#include "core/MapText.h"
#include "maps/LevelEditorResources.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/terrain/Array2D.h"
#include "platform/terrain/TreeInstance.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class LevelWebHandler;
class MapEditorServices;
namespace LevelEditorTools {
class TerrainPass;
}
namespace engine {
class Terrain;
class Text;
class Transform;
} // namespace engine

// Turns a community map into a scene and a scene back into a map. It sits on the map object of the play scene
// "CustomMap", where a downloaded map is built for driving, and of the editor scene "LevelEditor", where it builds a
// downloaded map for further editing and writes, uploads and removes the edited map.
//
// Design note: the build is one routine of steps, each step one frame's work behind its status text. Where a step
// would take long on a big map (generating, painting, the height edits, many records), it is cut into parts of
// bounded work (LevelEditorTools::TerrainPass), each part a frame of its own under the same status, so no frame
// waits long whatever the map holds within the map text's bounds. The parts leave the ground exactly as the whole
// step at once, and a tool that builds at once (MapBuild) runs the same routine without the frames.
class LevelBuilder : public engine::Component
{
public:
    static constexpr const char* DownloadingMap = "Downloading map...";
    static constexpr const char* BuildingTerrain = "Building terrain...";
    static constexpr const char* GeneratingTerrain = "Generating terrain";
    static constexpr const char* PouringWater = "Pouring water";
    static constexpr const char* PlantingTrees = "Planting trees";
    static constexpr const char* PlacingRocks = "Placing rocks";
    static constexpr const char* PlacingCliffs = "Placing cliffs";
    static constexpr const char* ApplyingTextures = "Applying textures";
    static constexpr const char* ApplyingHeightStamps = "Applying height stamps";
    static constexpr const char* ApplyingSmoothStamps = "Applying smooth stamps";
    static constexpr const char* ApplyingTextureStamps = "Applying texture stamps";
    static constexpr const char* ApplyingObjectStamps = "Applying trees/props stamps";
    static constexpr const char* ApplyingHeightPaths = "Applying height paths";
    static constexpr const char* ApplyingOtherPaths = "Applying other paths (";
    static constexpr const char* PlacingProps = "Placing props";
    static constexpr const char* PlacingRoutes = "Placing routes";
    static constexpr const char* FinalizingMap = "Finalizing map";
    static constexpr const char* AddingRoads = "Adding roads";
    static constexpr const char* AddingMud = "Adding mud";
    static constexpr const char* MenuScene = "Menu";
    static constexpr const char* WaterPlaneName = "WaterPlane";
    static constexpr const char* SpawnPointName = "SpawnPoint";

    // The work a frame of the build may do, in terrain cell visits (LevelEditorTools::TerrainPass).
    static constexpr std::int64_t FrameWork = 1500000;
    // Props made, or baked, in one frame.
    static constexpr int PropsPerFrame = 100;

    std::shared_ptr<LevelEditorResources> editorResources;

    std::string mapName;
    std::string mapDescription;
    int mapRating = 0;
    bool mapVisible = false;
    int seed = 0;
    int terrainSize = 0;
    float bumpsStrength = 0.0f;
    bool flatCenter = false;
    float treesDensity = 0.0f;
    bool treesByEdgesOnly = false;
    bool waterEnabled = false;
    bool frozenWater = false;
    float waterHeight = 0.0f;
    int mainTextureID = 0;

    // The next free extra-object id: set by the scatter, advanced by every adding stamp or path.
    int lastPlacedExtraObject = 0;
    std::vector<int> ignoredExtraObjectIDs;
    std::array<ExtraObjectReference, 3> usedExtraObjects;
    std::vector<TerrainStamp> stamps;
    std::vector<CustomVP::MudStamp> mudStamps;
    std::vector<TerrainPath> paths;
    // Read and checked, placed only at their steps.
    std::vector<std::string> propsStrings;
    std::vector<std::string> routeStrings;

    std::vector<engine::TreeInstance> treesAddedForPreview;
    std::vector<engine::TreeInstance> treesRemovedForPreview;
    std::vector<engine::GameObject*> extraObjectsAddedForPreview;
    std::vector<engine::GameObject*> extraObjectsRemovedForPreview;

    // The heights right after generation, before any stamp or path: what height edits are measured from.
    engine::Array2D<float> defHeights;
    engine::Ref<engine::Transform> waterPlane;

    // Which scene this is; set on the scene object.
    bool playingScene = false;
    bool editScene = false;
    engine::Ref<engine::Text> mapBuildStatusText;
    engine::Ref<engine::GameObject> sceneLoadingWindow;
    engine::RoutineHandle levelBuildingRoutine;

    // Whether each part of the build gets a frame of its own; a tool building at once clears it.
    bool stepByFrame = true;
    // The last status set, and whether a build ran to its end.
    std::string status;
    bool built = false;

    void onCreate() override;
    void onStart() override;

    void DownloadLevel(const std::string& fileName);
    // Reads the text into the fields and starts the build; a text that does not read builds nothing.
    void OnLevelDownloaded(const std::string& levelData);
    // The fields from a map read elsewhere.
    void TakeMap(const CommunityMap& map);
    engine::Routine BuildMap();
    void CancelBuildingMap();
    void UpdateMapBuildingStatus(const std::string& text);

    void UploadLevel(MapEditorServices& editor, std::function<void()> success, std::function<void()> failure);
    void UploadLevel();
    void RemoveLevel(MapEditorServices& editor, std::function<void()> success, std::function<void()> failure);
    LevelWebHandler* GetWebHandler();
    // The map text of the editor's state: its fields and lists, and the active props below "PropsParent".
    static std::string WriteLevel(MapEditorServices& editor);

    // The direct children of "PropsParent" whose name holds "SpawnPoint", in child order.
    std::vector<engine::Transform*> GetSpawnPoints() const;

    void ApplyStamp(const TerrainStamp& stamp);
    void ApplyPath(const TerrainPath& path);
    void ApplyAllStamps();
    void ApplyAllPaths();
    void PaintRockAndWaterTextures();
    void CorrectExtraObjectsTransforms();
    void PaintBaseTexture();
    void CorrectCliffsPositions();

private:
    engine::Terrain* terrain() const;
    // Rock and water painting as a pass over frames.
    std::unique_ptr<LevelEditorTools::TerrainPass> rockAndWater();
    // Props and routes from their lines, as the build places them.
    void placeProps(std::size_t from, std::size_t to);
    void PlaceRoutes();
};
