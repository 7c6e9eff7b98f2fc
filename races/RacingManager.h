#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "races/RouteGoal.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AudioSource;
class RigidBody;
} // namespace engine
namespace CustomVP {
class CarController1;
}
class BodyPartsSwitcher;
class CarUIControl;
class Checkpoint;
class Route;
class VehicleDataManager;
class VehicleNetView;

// Route completion flags as one XML record: route object names and their completed flags, index-aligned.
struct RoutesData
{
    std::optional<std::vector<std::string>> RoutesNames;
    std::optional<std::vector<bool>> RoutesCompleteness;

    static constexpr std::string_view kRecordName = "RoutesData";
    template <class Self, class Fields> static void fields(Self& self, Fields& field)
    {
        field("RoutesNames", self.RoutesNames);
        field("RoutesCompleteness", self.RoutesCompleteness);
    }
};

// The scene's single-player route events. While the player drives freely it watches for the vehicle near a route and
// opens that route's lobby; the start button puts the vehicle on the start, counts 3-2-1 and times the run through
// the checkpoints and laps; at the finish it submits the time, pays the route's payment and shows the finish
// window. Reached through Instance().
class RacingManager : public engine::Component
{
public:
    static constexpr const char* CheckpointSoundTemplate = "Sounds/Checkpoint";
    static constexpr int ScanEveryFrames = 10;
    static constexpr int CountdownSeconds = 3;

    using OnRouteCompleteDelegate = std::function<void(Route&, int vehicleType, const RoutePayment&)>;

    bool InRace = false;
    engine::Ref<CarUIControl> carUIControl;
    bool AnyEventIsNear = false;
    engine::Ref<Route> ActiveRoute;
    std::vector<engine::Ref<Route>> AllRoutes;
    int CurrentCheckpoint = 0;
    int CurrentLap = 1;
    float StartHealth = 0.0f;
    int FlippedOverCount = 0;
    float RaceTime = 0.0f;
    int WinchUsedTimes = 0;
    bool WinchUsingCounted = false;
    bool AllCheckpointsPassed = false;
    bool RaceTimerEnabled = false;
    bool ShowingEventLobby = false;
    engine::Ref<engine::AudioSource> CheckpointSound;
    float CheckpointDetectionDistance = 10.0f;
    float EventsDetectionDistance = 10.0f;
    engine::RoutineHandle countdownRoutine;
    std::string SerializedString;
    OnRouteCompleteDelegate OnRouteCompleteHandler;
    engine::Ref<Route> ClosestRoute;
    engine::Ref<Route> CurrentLobbyRoute;

    static RacingManager* Instance();

    bool IsPlayerBusy() const { return InRace || AnyEventIsNear; }
    // The vehicle loader's player references; none without a loader.
    static CustomVP::CarController1* carController();
    static BodyPartsSwitcher* partsSwitcher();
    static engine::RigidBody* playerRigidbody();
    static VehicleNetView* vehicleNetView();
    static VehicleDataManager* dataManager();

    void RegisterRoute(Route& route);
    void StartRace();
    void CollidedWithCheckpoint(const Checkpoint& checkpoint);
    void CancelRace();
    void Continue();
    void HideShowEventMarks(bool Show);
    void HideAllCheckpoints();
    void FlippedOver();
    void SaveVehicleData();
    void GetToGarage();
    std::string ExportData();
    void ImportData(const std::string& XmlString);
    void ImportTestData();

    // A route name's trail number: "Route" taken out, the rest read as a whole number (0 when it is none).
    static int TrailNumber(const std::string& routeName);
    // Hundredths of a second of a race time, halves to even.
    static int Hundredths(float seconds);

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    void scanForEvents();
    void checkFinish();
    void nextCheckpoint();
    void newLap();
    void finish();
    void setGuidance(engine::Transform* target);
    void playCheckpointSound();
    void hideRouteMarkers(Route& route);
    engine::Routine countdown();
};
