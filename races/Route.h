#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/terrain/Array2D.h"
#include "races/RouteGoal.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
struct BackendError;
class LineRenderer;
struct BackendLeaderboardEntry;
class Texture2D;
} // namespace engine
class LightTree;
class RouteManager;
class VehicleDataManager;

// Four posts on the two sides of the course at a waypoint and the next one, joined by a rope on each side.
struct RopeFencedSegment
{
    float SegmentWidth = 10.0f;
    engine::Ref<engine::GameObject> FenceTemplate;
    int StartWaypoint = 0;
};

// Stored with a route; nothing builds block fences.
struct BlockFencedSegment
{
    float SegmentWidth = 10.0f;
    engine::Ref<engine::GameObject> BlockTemplate;
    int StartWaypoint = 0;
    float DistanceBetweenBlocks = 0.0f;
};

// A race course a designer lays out in a map scene: waypoints in driving order and the markers placed along them
// (start, finish, event mark, checkpoints) with optional rope fences. The markers are placed once by the authoring
// operations when the scene is made; while playing, a route only shows and hides them and hands out checkpoint
// identities. Its record and payment rules hang on it too.
//
// Design: the route race manager, the trail race and capture the flag all read routes the same way: a checkpoint's
// identity is its place in SpawnedCheckpoints and its volume carries a Checkpoint, so any race that counts
// checkpoints in order can run on any route.
class Route : public engine::Component
{
public:
    static constexpr const char* CheckpointsHolderName = "Checkpoints";
    static constexpr const char* RopeMaterialPath = "Materials/Rope";
    static constexpr const char* RefreshedSuffix = "Refreshed";
    static constexpr const char* RecordKeeperSuffix = "RecordKeeper";
    // A checkpoint's trigger: across the course, height, along it.
    static constexpr float CheckpointWidth = 5.0f;
    static constexpr float CheckpointHeight = 10.0f;
    static constexpr float CheckpointDepth = 1.0f;
    // No vehicle covers a course faster than this (metres a second); a time that claims so is no record.
    static constexpr float FastestPossibleSpeed = 70.0f;

    std::vector<engine::Ref<engine::Transform>> Waypoints;
    engine::Ref<engine::GameObject> StartTemplate;
    engine::Ref<engine::GameObject> FinishTemplate;
    engine::Ref<engine::GameObject> EventMarkTemplate;
    std::vector<engine::Ref<engine::GameObject>> CheckpointsTemplates;
    std::int64_t RouteRecord = 0;
    bool RecordLoaded = false;
    std::vector<RouteGoal> RouteGoals;
    int MinimumXP = 0;
    int RecommendedVehicleType = 0;
    engine::Ref<engine::Transform> CheckpointsHolder;
    engine::Ref<engine::GameObject> SpawnedStart;
    engine::Ref<engine::GameObject> SpawnedFinish;
    engine::Ref<engine::GameObject> SpawnedEventMark;
    std::vector<engine::Ref<engine::GameObject>> SpawnedCheckpoints;
    std::vector<engine::Ref<engine::GameObject>> SpawnedFences;
    std::vector<engine::Ref<engine::LineRenderer>> SpawnedRopes;
    std::vector<RopeFencedSegment> RopeFencedSegments;
    int CheckpointsNumber = 0;
    bool Circuit = false;
    bool Completed = false;
    int LapsNumber = 1;
    std::string RouteName = "Route1";
    std::string EventDescription;
    std::string FinishText;
    int DelayTime = 0;
    bool AlwaysShowCheckpoints = false;
    engine::Ref<RouteManager> Manager;
    bool TrailblazerEligible = false;
    bool MultiplayerTrail = false;
    std::string MultiplayerName;
    engine::Ref<engine::Transform> Player1StartPos;
    engine::Ref<engine::Transform> Player2StartPos;
    engine::Ref<LightTree> lightTree;

    // Authoring only: the course's colour (also on the minimap) and its painting into the terrain.
    engine::Color RouteColor = engine::Color(1.0f, 0.55f, 0.1f, 1.0f);
    bool ThickLine = true;
    bool DrawTextureOnTerrain = false;
    std::string RouteTexture;
    std::string StampTexture;
    bool RandomStep = false;
    float MinStep = 1.0f;
    float MaxStep = 3.0f;
    float StampStep = 2.0f;
    int StampDiameter = 4;
    bool RandomOpacity = false;
    float TargetOpacity = 1.0f;
    engine::Array3D<float> undoAlphaData;
    bool undoSaved = false;
    engine::Ref<engine::Transform> StartWP;
    engine::Ref<engine::Transform> EndWP;
    std::vector<engine::Ref<engine::GameObject>> SpawnedBlocks;
    std::vector<BlockFencedSegment> BlockFencedSegments;
    float DistanceBetweenBlocks = 0.0f;

    // The player vehicle's data manager through the vehicle loader; none without a vehicle.
    static VehicleDataManager* vehicleDataManager();

    void HideShowAllCheckpoints(bool Show);
    void HideShowStartAndFinish(bool Show);
    void HideShowEventMark(bool Show);
    // Checkpoint ID becomes the one to reach (all ahead of it too with AlwaysShowCheckpoints); fences stay up.
    void ShowCheckpoint(int ID);
    // The marker the race ends at: the finish, or the start on a circuit.
    engine::GameObject* FinishMarker() const;
    // Length of the course along its waypoints, with the closing leg on a circuit.
    float CourseLength() const;

    // Payments of the route's goal for the vehicle type, or of the default goal.
    RoutePayment GetRoutePayment(int vehicleType, int completionTime, int winchCount, int flipCount,
                                 float damageCount) const;
    // The goal the lobby shows: the first one, else the default for the record and vehicle type.
    RouteGoal LobbyGoal(int vehicleType) const;

    // Records (hundredths of a second) on the backend's statistics, with their local copies.
    std::string RecordKey() const;
    void SubmitTime(int time, bool fromError);
    void RefreshRecord();
    std::string GetRecordKeeper() const;
    void GotLeaderboard(const std::vector<engine::BackendLeaderboardEntry>& entries);
    void GetLeaderboardError(const engine::BackendError& error);
    // Whether a finish time can be a time driven on this course at all.
    bool PossibleTime(int time) const;

    // Authoring, run when the scene is made: the course, its markers and fences, and its painting.
    void UpdateRoute();
    void CreateFenceForAllWaypoints();
    void DrawTexture();
    void UndoDrawingTexture();
    void ClearUndo();

    void onStart() override;

private:
    engine::Transform* checkpointsHolder();
    void redrawCourse();
    void placeStart();
    void placeFinish();
    void placeCheckpoints();
    void placeEventMark();
    void placeRopeFences();
    // Sets an object on the ground under it, the route's own markers hidden so they are not the ground.
    void setOnGround(engine::GameObject& object);
    void showOwnMarkers(bool show);
    void showLobby() const;
};
