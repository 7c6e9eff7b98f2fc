#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <string>
#include <vector>

class CarUIControl;
class PlayerRoute;

// Races on the player-made routes of a built community map (and of the editor's test drive). Near a route's first
// checkpoint it opens the lobby and loads the route's record from the route-record server; the start button runs a
// 3-2-1 countdown and a timed run through the checkpoints; the last one pays money and gold by tier, scaled by the
// route's length, and submits the time to the server, which keeps the record per route id. Reached through
// Instance().
class PlayerRouteRacingManager : public engine::Component
{
public:
    static constexpr const char* RecordPath = "RoutesHandlerNew.php";
    static constexpr int RequestAttempts = 10;
    static constexpr int CountdownSeconds = 3;
    // Routes of 2 km and more pay the full table.
    static constexpr float FullPayLength = 2000.0f;
    // No vehicle covers a route faster than this (metres a second); such a time goes to no server.
    static constexpr float FastestPossibleSpeed = 70.0f;

    engine::Ref<CarUIControl> carUIControl;
    float routeDetectionRadius = 10.0f;
    float checkpointDetectionRadius = 8.0f;
    bool inRace = false;
    bool raceTimerEnabled = false;
    std::vector<engine::Ref<PlayerRoute>> routes;
    int currentCheckpointID = 0;
    float raceTime = 0.0f;
    engine::Ref<PlayerRoute> currentRoute;
    engine::Ref<PlayerRoute> lastRoute;
    engine::Ref<PlayerRoute> tempRoute;
    engine::RoutineHandle countdownCor;
    engine::RoutineHandle loadRouteInfoCor;
    bool initialized = false;

    // How the last submission ended: the server took it, it refused or never answered, or none was sent.
    enum class SubmitResult
    {
        None,
        Pending,
        Done,
        Refused
    };
    SubmitResult lastSubmit = SubmitResult::None;

    static PlayerRouteRacingManager* Instance();
    engine::GameObject* playerVehicle() const;
    engine::Transform* CurrentCheckpoint() const;

    void Initialize();
    void StartRace();
    void CancelRace();
    void Continue();
    void GetToGarage();
    void OnTimeSubmitted(const std::string&) {}

    // A finish's tier, pay and award text; record and time in seconds, length in metres.
    struct Reward
    {
        std::string awardLevel;
        int money = 0;
        int golds = 0;
        int xp = 0;
    };
    static Reward RewardFor(float time, float record, float routeLength);
    static float LengthScale(float routeLength);
    // Whether a time can be one driven on the route at all.
    static bool PossibleTime(float time, float routeLength);

    void onCreate() override;
    void onUpdate() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void scanRoutes(const engine::Vector3& vehicle);
    void checkCheckpoints(const engine::Vector3& vehicle);
    void finish();
    void RouteRecordLoaded(const std::string& reply, PlayerRoute& route);
    void setGuidance(engine::Transform* target);
    engine::Routine LoadRouteInfo(engine::Ref<PlayerRoute> route);
    engine::Routine SubmitTime(std::string url);
    engine::Routine countdown();
};
