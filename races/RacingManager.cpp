/*
 * Drives a route event through a few shared flags that onUpdate reads each frame. While InRace is
 * false it scans the registered routes and keeps ActiveRoute on the one whose lobby is open.
 * StartRace sets InRace and launches the countdown, which turns on RaceTimerEnabled when it ends.
 * Checkpoint hits raise CurrentCheckpoint until AllCheckpointsPassed is set, and then reaching the
 * start or finish marker closes a lap or the run. The finish stops the clock but leaves InRace
 * set, so Continue or CancelRace has to run before scanning resumes.
 */
#include "races/RacingManager.h"

#include "core/GameState.h"
#include "core/SharedTypes.h"
#include "core/XmlSerialization.h"
#include "multiplayer/VehicleNetView.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Runtime.h"
#include "platform/core/RuntimeRef.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/physics/RigidBody.h"
#include "races/Checkpoint.h"
#include "races/Route.h"
#include "scenes/CarUIControl.h"
#include "scenes/SceneNames.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"

#include <cctype>
#include <cmath>
#include <limits>

using namespace engine;

namespace {

// This game's RacingManager.
RuntimeRef<RacingManager> instance;

VehicleLoader* loader()
{
    return VehicleLoader::Instance.get();
}

} // namespace

RacingManager* RacingManager::Instance()
{
    return instance.get();
}

CustomVP::CarController1* RacingManager::carController()
{
    return loader() ? loader()->playerCarController.get() : nullptr;
}

BodyPartsSwitcher* RacingManager::partsSwitcher()
{
    return loader() ? loader()->playerPartsSwitcher.get() : nullptr;
}

RigidBody* RacingManager::playerRigidbody()
{
    if (!loader())
        return nullptr;
    if (RigidBody* body = loader()->playerRigidbody.get())
        return body;
    CustomVP::CarController1* car = carController();
    return car ? car->m_Rigidbody.get() : nullptr;
}

VehicleNetView* RacingManager::vehicleNetView()
{
    return loader() ? loader()->playerTView.get() : nullptr;
}

VehicleDataManager* RacingManager::dataManager()
{
    return Route::vehicleDataManager();
}

// Set here and not in onStart, because a Route looks the manager up in its own onStart to register
// itself.
void RacingManager::onCreate()
{
    instance = this;
}

void RacingManager::onDestroy()
{
    // Another manager may already have taken the slot, and clearing it without this test would
    // drop that one.
    if (instance.get() == this)
        instance = nullptr;
}

void RacingManager::onStart()
{
    carUIControl = CarUIControl::Instance;
    if (GameObject* original = Content::load(CheckpointSoundTemplate)) {
        GameObject* sound = GameObject::instantiate(*original, transform());
        CheckpointSound = sound->getComponent<AudioSource>();
    }
}

// Adds the route to the scan and hides its checkpoints, fences, ropes, start and finish until a
// race shows them. Nothing here takes a route out again, so the loops over AllRoutes test each
// reference before use.
void RacingManager::RegisterRoute(Route& route)
{
    AllRoutes.emplace_back(&route);
    route.HideShowAllCheckpoints(false);
    route.HideShowStartAndFinish(false);
}

int RacingManager::Hundredths(float seconds)
{
    // 1.125 s gives 112.5 and becomes 112, while 1.375 s gives 137.5 and becomes 138. Records,
    // payments and the finish window work in this unit.
    return static_cast<int>(std::nearbyint(seconds * 100.0f));
}

int RacingManager::TrailNumber(const std::string& routeName)
{
    std::string digits = routeName;
    for (size_t at; (at = digits.find("Route")) != std::string::npos;)
        digits.erase(at, 5);
    // Nine characters at most keep std::stoi inside the range of int: 999999999 fits, while a
    // longer number could overflow and throw.
    if (digits.empty() || digits.size() > 9)
        return 0;
    size_t i = digits[0] == '-' ? 1 : 0;
    if (i == digits.size())
        return 0;
    // One character that is not a digit makes the whole name count as no number: Route12 gives 12
    // and Route-3 gives -3, but Route7b gives 0.
    for (size_t k = i; k < digits.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(digits[k])))
            return 0;
    return std::stoi(digits);
}

void RacingManager::onUpdate()
{
    CustomVP::CarController1* car = carController();
    if (!car)
        return;
    if (!InRace) {
        if (Time::frameCount() % ScanEveryFrames == 0 && GameState::GameType != GameType::TrailRace &&
            !VehicleLoader::InDroneMode())
            scanForEvents();
        if (!InRace)
            return;
    }
    // The finish is tested before this frame's time is added. When it is reached, finish turns
    // RaceTimerEnabled off, so RaceTime keeps the value the result was worked out from and the HUD
    // shows the same one.
    checkFinish();
    if (RaceTimerEnabled)
        RaceTime += Time::frameTime();
    if (CarUIControl* hud = carUIControl.get())
        hud->UpdateTimer(RaceTime);
}

// Needs a car controller, which onUpdate has checked. A lobby opens when the nearest route in
// range changes and closes when none is left in range.
void RacingManager::scanForEvents()
{
    AnyEventIsNear = false;
    const Vector3 car = carController()->transform()->position();
    Route* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::infinity();
    int candidates = 0;
    for (const Ref<Route>& r : AllRoutes) {
        Route* route = r.get();
        if (!route || !route->gameObject()->activeInHierarchy())
            continue;
        const float d = Vector3::distance(route->transform()->position(), car);
        // The range is exclusive: with the default of 10, a route at 10.0 is out and one at 9.9 is
        // in. Of two equally near routes the one registered first wins, because the comparison
        // below is strict.
        if (d >= EventsDetectionDistance)
            continue;
        ++candidates;
        if (d < nearestDistance) {
            nearest = route;
            nearestDistance = d;
        }
    }
    if (nearest) {
        if (nearest != CurrentLobbyRoute.get()) {
            ShowingEventLobby = true;
            AnyEventIsNear = true;
            ActiveRoute = nearest;
            CurrentLobbyRoute = nearest;
            if (CarUIControl* hud = carUIControl.get())
                hud->ShowEventLobby();
            Log::info("Route lobby: " + nearest->RouteName);
            // ActiveRoute has to be set before this call: without a login the route fills the
            // lobby at once through showLobby, which ignores a route that is not the active one.
            nearest->RefreshRecord();
        }
    } else if (ShowingEventLobby) {
        Log::info("Close routes: " + std::to_string(candidates));
        ShowingEventLobby = false;
        if (CarUIControl* hud = carUIControl.get())
            hud->HideEventLobby();
        ActiveRoute = nullptr;
        CurrentLobbyRoute = nullptr;
    }
}

void RacingManager::setGuidance(Transform* target)
{
    if (CarUIControl* hud = carUIControl.get())
        hud->CurrentCheckpoint = target;
}

void RacingManager::playCheckpointSound()
{
    if (AudioSource* sound = CheckpointSound.get())
        sound->play();
}

// Does nothing without an active route, a car and two valid waypoints, since the first waypoint
// gives the start position and the second the heading. The counters of the previous run are reset
// before the HUD shows them.
void RacingManager::StartRace()
{
    Route* route = ActiveRoute.get();
    CustomVP::CarController1* car = carController();
    if (!route || !car || route->Waypoints.size() < 2 || !route->Waypoints[0] || !route->Waypoints[1])
        return;
    InRace = true;
    RaceTime = 0.0f;
    WinchUsedTimes = 0;
    AllCheckpointsPassed = false;
    RaceTimerEnabled = false;
    CurrentCheckpoint = 0;
    CurrentLap = 1;
    // Kept so that finish can count only the damage of this run: starting at 80 and ending at 65
    // makes 15.
    StartHealth = car->CarHealth;
    FlippedOverCount = 0;
    if (CarUIControl* hud = carUIControl.get()) {
        hud->HideEventLobby();
        hud->HideShowRaceUI(true, true);
        hud->UpdateWinchUsedText(WinchUsedTimes);
        hud->UpdateLapText(CurrentLap, route->LapsNumber);
    }
    setGuidance(route->SpawnedCheckpoints.empty() ? nullptr : route->SpawnedCheckpoints[0]->transform());
    if (RigidBody* body = playerRigidbody()) {
        body->setVelocity(Vector3::zero());
        body->setAngularVelocity(Vector3::zero());
    }
    const Vector3 start = route->Waypoints[0]->position() + Vector3::up() * 2.0f;
    Transform* vehicle = car->transform();
    vehicle->setPosition(start);
    vehicle->setRotation(Quaternion::lookRotation(route->Waypoints[1]->position() - start));
    route->HideShowStartAndFinish(true);
    route->ShowCheckpoint(0);
    HideShowEventMarks(false);
    if (route->SpawnedCheckpoints.empty())
        AllCheckpointsPassed = true;
    // The handle is kept so that CancelRace can stop a countdown still under way.
    countdownRoutine = startRoutine(countdown());
}

// Keeps the vehicle inactive while 3, 2 and 1 are shown for a second each, then releases it and
// starts the clock. Until RaceTimerEnabled is set, checkFinish returns early. The HUD is looked up
// again after each wait, as it may have gone in the meantime.
Routine RacingManager::countdown()
{
    CarUIControl* hud = carUIControl.get();
    if (hud)
        hud->HideShowCountdown(true);
    if (CustomVP::CarController1* car = carController())
        car->vehicleIsActive = false;
    for (int second = CountdownSeconds; second >= 1; --second) {
        if ((hud = carUIControl.get()))
            hud->ShowCountdownText(second);
        co_await waitSeconds(1.0f);
    }
    if ((hud = carUIControl.get()))
        hud->HideShowCountdown(false);
    if (CustomVP::CarController1* car = carController())
        car->vehicleIsActive = true;
    RaceTimerEnabled = true;
}

void RacingManager::CollidedWithCheckpoint(const Checkpoint& checkpoint)
{
    // Only the one the race waits for counts: another touched out of order, or the same one again (every collider
    // of the vehicle enters the volume), changes nothing.
    if (!InRace || !ActiveRoute || checkpoint.ID != CurrentCheckpoint || AllCheckpointsPassed)
        return;
    nextCheckpoint();
}

// CollidedWithCheckpoint has made sure that ActiveRoute is set. With three checkpoints, passing ID
// 2 raises CurrentCheckpoint to 3, which equals the count: guidance moves to the finish marker and
// ShowCheckpoint(3) hides the last checkpoint.
void RacingManager::nextCheckpoint()
{
    Route& route = *ActiveRoute;
    ++CurrentCheckpoint;
    const int count = static_cast<int>(route.SpawnedCheckpoints.size());
    if (CurrentCheckpoint < count)
        setGuidance(route.SpawnedCheckpoints[static_cast<size_t>(CurrentCheckpoint)]->transform());
    else {
        AllCheckpointsPassed = true;
        GameObject* target = route.FinishMarker();
        setGuidance(target ? target->transform() : nullptr);
    }
    route.ShowCheckpoint(CurrentCheckpoint);
    Log::info("Checkpoint " + std::to_string(CurrentCheckpoint) + " of " + std::to_string(count));
    if (CarUIControl* hud = carUIControl.get())
        hud->ShowNotification("Checkpoint", false);
    playCheckpointSound();
}

void RacingManager::checkFinish()
{
    Route* route = ActiveRoute.get();
    CustomVP::CarController1* car = carController();
    // RaceTimerEnabled also keeps the finish from being handled twice, since finish clears it
    // while InRace stays true.
    if (!route || !car || !AllCheckpointsPassed || !RaceTimerEnabled)
        return;
    GameObject* marker = route->Circuit ? route->SpawnedStart.get() : route->SpawnedFinish.get();
    if (!marker)
        return;
    if (Vector3::distance(car->transform()->position(), marker->transform()->position()) >= CheckpointDetectionDistance)
        return;
    // With LapsNumber 3, laps 1 and 2 of a circuit lead to newLap and lap 3 to finish. An open
    // course finishes on its first arrival.
    if (route->Circuit && CurrentLap != route->LapsNumber)
        newLap();
    else
        finish();
}

void RacingManager::newLap()
{
    Route& route = *ActiveRoute;
    // On a course with checkpoints this clears the flag. Left set, it would count another lap on
    // the next frame, while the vehicle is still beside the start marker. Clock, winch uses and
    // flips run on across laps.
    AllCheckpointsPassed = route.SpawnedCheckpoints.empty();
    CurrentCheckpoint = 0;
    ++CurrentLap;
    route.ShowCheckpoint(0);
    if (CarUIControl* hud = carUIControl.get()) {
        hud->UpdateLapText(CurrentLap, route.LapsNumber);
        hud->ShowNotification("New lap", false);
    }
    setGuidance(route.SpawnedCheckpoints.empty() ? nullptr : route.SpawnedCheckpoints[0]->transform());
    playCheckpointSound();
}

// Relies on checkFinish for a valid route and car. The payment comes from the time in hundredths,
// winch uses, flips and health lost; it is credited through GameState, shown in the finish window
// and passed to OnRouteCompleteHandler.
void RacingManager::finish()
{
    Route& route = *ActiveRoute;
    CustomVP::CarController1* car = carController();
    car->vehicleIsActive = false;
    RaceTimerEnabled = false;
    playCheckpointSound();
    const VehicleDataManager* data = dataManager();
    const int type = data ? static_cast<int>(data->vehicleType) : 0;
    if (type == 0) {
        Log::error("VEHICLE TYPE IS NOT SET FOR THE CURRENT VEHICLE!");
        return;
    }
    const int time = Hundredths(RaceTime);
    route.SubmitTime(time, false);
    const RoutePayment payment =
        route.GetRoutePayment(type, time, WinchUsedTimes, FlippedOverCount, StartHealth - car->CarHealth);
    Log::info("TRAILBLAZER BONUS!" + std::to_string(payment.TrailblazerGoldBonus));
    GameState::AddCurrency(payment.Cash, Currency::Money);
    if (payment.Gold + payment.TrailblazerGoldBonus > 0)
        GameState::AddCurrency(payment.Gold + payment.TrailblazerGoldBonus, Currency::Gold);
    GameState::AddXP(payment.XP);
    // The route now has a record (this run): a rerun from the same lobby is no longer the first.
    route.TrailblazerEligible = false;
    const int trail = TrailNumber(route.RouteName);
    std::string keeper;
    // SubmitTime does not touch RouteRecord, so this still compares with the record known before
    // the run: 4500 against 4700 names the player as keeper, while an equal time leaves the old
    // keeper.
    if (time < route.RouteRecord)
        keeper = GameState::playerName().value_or(std::string());
    else {
        keeper = route.GetRecordKeeper();
        if (keeper.empty())
            keeper = "Undefined";
    }
    if (CarUIControl* hud = carUIControl.get()) {
        CarUIControl::FinishPayment shown;
        shown.awardLevel = payment.AwardLevelString();
        shown.Cash = payment.Cash;
        shown.Gold = payment.Gold;
        shown.XP = payment.XP;
        shown.Trailblazer = payment.Trailblazer;
        shown.TrailblazerGoldBonus = payment.TrailblazerGoldBonus;
        hud->HideShowFinishWindow(true, shown, time, route.RouteRecord, trail, keeper);
    }
    Log::info("Route " + route.RouteName + " finished in " + std::to_string(time) +
              " hundredths: " + payment.AwardLevelString() + ", " + std::to_string(payment.Cash) + " money, " +
              std::to_string(payment.Gold + payment.TrailblazerGoldBonus) + " gold, " + std::to_string(payment.XP) +
              " XP");
    if (OnRouteCompleteHandler)
        OnRouteCompleteHandler(route, type, payment);
}

void RacingManager::hideRouteMarkers(Route& route)
{
    route.HideShowStartAndFinish(false);
    route.HideShowAllCheckpoints(false);
}

void RacingManager::Continue()
{
    if (CustomVP::CarController1* car = carController())
        car->vehicleIsActive = true;
    if (CarUIControl* hud = carUIControl.get()) {
        if (GameObject* window = hud->FinishInfo.get())
            window->setActive(false);
        hud->HideShowRaceUI(false, false);
        hud->CurrentCheckpoint = nullptr;
    }
    if (Route* route = ActiveRoute.get()) {
        route->Completed = true;
        hideRouteMarkers(*route);
    }
    InRace = false;
    // The lobby opens afresh, with the record this run may have set.
    CurrentLobbyRoute = nullptr;
    ShowingEventLobby = false;
    HideShowEventMarks(true);
}

// Leaves the race much as Continue does, but does not mark the route completed, and unpauses the
// HUD at the end.
void RacingManager::CancelRace()
{
    RaceTimerEnabled = false;
    if (CustomVP::CarController1* car = carController())
        car->vehicleIsActive = true;
    // A countdown left running would still turn on RaceTimerEnabled after the race is over.
    stopRoutine(countdownRoutine);
    countdownRoutine = RoutineHandle();
    if (CarUIControl* hud = carUIControl.get()) {
        hud->HideShowRaceUI(false, false);
        hud->HideShowCountdown(false);
        hud->CurrentCheckpoint = nullptr;
    }
    if (Route* route = ActiveRoute.get())
        hideRouteMarkers(*route);
    InRace = false;
    CurrentLobbyRoute = nullptr;
    ShowingEventLobby = false;
    HideShowEventMarks(true);
    if (CarUIControl* hud = carUIControl.get())
        hud->Unpause(false);
}

void RacingManager::HideShowEventMarks(bool Show)
{
    for (const Ref<Route>& route : AllRoutes)
        if (route)
            route->HideShowEventMark(Show);
}

void RacingManager::HideAllCheckpoints()
{
    for (const Ref<Route>& route : AllRoutes)
        if (route)
            hideRouteMarkers(*route);
}

void RacingManager::FlippedOver()
{
    if (InRace)
        ++FlippedOverCount;
}

void RacingManager::SaveVehicleData()
{
    if (VehicleDataManager* data = dataManager())
        data->SaveVehicleData();
}

void RacingManager::GetToGarage()
{
    SaveVehicleData();
    SceneManager::load(SceneNames::Menu);
}

// Both lists get one entry per live route in the same step, so they stay index-aligned. The text
// is also kept in SerializedString, which ImportTestData reads back.
std::string RacingManager::ExportData()
{
    RoutesData data;
    data.RoutesNames.emplace();
    data.RoutesCompleteness.emplace();
    for (const Ref<Route>& route : AllRoutes)
        if (route) {
            data.RoutesNames->push_back(route->gameObject()->name());
            data.RoutesCompleteness->push_back(route->Completed);
        }
    SerializedString = XmlSerialization::SerializeData(data);
    return SerializedString;
}

void RacingManager::ImportData(const std::string& XmlString)
{
    const std::optional<RoutesData> data = XmlSerialization::DeserializeData<RoutesData>(XmlString);
    if (data && data->RoutesNames && data->RoutesCompleteness) {
        const auto& names = *data->RoutesNames;
        const auto& done = *data->RoutesCompleteness;
        // Stops at the shorter list, so a record with 5 names and 3 flags restores 3. Routes are
        // matched by object name: those sharing a name get the same flag, and those not listed
        // keep theirs.
        for (size_t i = 0; i < names.size() && i < done.size(); ++i)
            for (const Ref<Route>& route : AllRoutes)
                if (route && route->gameObject()->name() == names[i])
                    route->Completed = done[i];
    }
    HideShowEventMarks(true);
}

void RacingManager::ImportTestData()
{
    ImportData(SerializedString);
}
