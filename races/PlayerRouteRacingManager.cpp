/*
 * Runs timed races on player-made routes, driven by onUpdate once Initialize has filled the route
 * list. Out of a race it looks for a route start near the vehicle; in one it tests the current
 * checkpoint and adds up the time. StartRace places the vehicle and starts the countdown, which
 * releases vehicle and timer; finish pays and submits, and Continue or CancelRace ends the race.
 * inRace keeps currentRoute fixed meanwhile, and raceTimerEnabled marks the part that is timed.
 */
#include "races/PlayerRouteRacingManager.h"

#include "core/GameState.h"
#include "core/Utility1.h"
#include "maps/LevelEditorTools.h"
#include "maps/PlayerRoute.h"
#include "platform/core/Log.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Runtime.h"
#include "platform/core/RuntimeRef.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TextFormat.h"
#include "platform/core/Time.h"
#include "platform/net/HttpClient.h"
#include "platform/physics/RigidBody.h"
#include "platform/services/ServiceAddress.h"
#include "scenes/CarUIControl.h"
#include "scenes/SceneNames.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

// This game's PlayerRouteRacingManager.
RuntimeRef<PlayerRouteRacingManager> instance;

CustomVP::CarController1* car()
{
    VehicleLoader* loader = VehicleLoader::Instance.get();
    return loader ? loader->playerCarController.get() : nullptr;
}

void setVehicleActive(bool active)
{
    if (CustomVP::CarController1* c = car())
        c->vehicleIsActive = active;
}

// A route races from its first checkpoint to its last: one with fewer than two has nothing to race.
bool raceable(const PlayerRoute& route)
{
    return route.checkpoints.size() >= 2 &&
           std::all_of(route.checkpoints.begin(), route.checkpoints.end(), [](const auto& c) { return bool(c); });
}

} // namespace

PlayerRouteRacingManager* PlayerRouteRacingManager::Instance()
{
    return instance.get();
}

void PlayerRouteRacingManager::onCreate()
{
    instance = this;
}

void PlayerRouteRacingManager::onDestroy()
{
    // Another manager may have registered itself since, and its registration must survive the end
    // of this one.
    if (instance.get() == this)
        instance = nullptr;
}

// A race cut short here would leave the vehicle held and the race panels open, so it is cancelled;
// before Initialize there is nothing to undo.
void PlayerRouteRacingManager::onDisable()
{
    if (initialized)
        CancelRace();
}

GameObject* PlayerRouteRacingManager::playerVehicle() const
{
    VehicleLoader* loader = VehicleLoader::Instance.get();
    return loader ? loader->playerVehicle.get() : nullptr;
}

Transform* PlayerRouteRacingManager::CurrentCheckpoint() const
{
    const PlayerRoute* route = currentRoute.get();
    if (!route || currentCheckpointID < 0 || currentCheckpointID >= static_cast<int>(route->checkpoints.size()))
        return nullptr;
    return route->checkpoints[static_cast<size_t>(currentCheckpointID)].get();
}

// Builds the list afresh, so a second call picks up routes added since without doubling the
// earlier ones.
void PlayerRouteRacingManager::Initialize()
{
    routes.clear();
    if (Transform* container = LevelEditorTools::RoutesParent())
        for (PlayerRoute* route : container->gameObject()->getComponentsInChildren<PlayerRoute>(true))
            routes.emplace_back(route);
    carUIControl = CarUIControl::Instance;
    initialized = true;
}

float PlayerRouteRacingManager::LengthScale(float routeLength)
{
    // A route whose checkpoints all stand on one spot is no course: it pays no money or gold.
    if (routeLength <= 0.0f)
        return 0.0f;
    // A route of 500 m gives 0.25 of the table, and one of 3000 m is clamped to 1.
    return std::clamp(routeLength / FullPayLength, 0.0f, 1.0f);
}

// At 70 metres a second a 1400 m route takes 20 s, so 19 s is rejected and 20 s passes.
bool PlayerRouteRacingManager::PossibleTime(float time, float routeLength)
{
    return time > 0.0f && time >= routeLength / FastestPossibleSpeed;
}

// Tiers are tested from best to worst. With a record of 100 s, a time under 120 s is gold, under
// 140 s silver, under 200 s bronze, and a slower one completion. A record of 0 means there is none
// yet, and the finish is gold.
PlayerRouteRacingManager::Reward PlayerRouteRacingManager::RewardFor(float time, float record, float routeLength)
{
    Reward reward;
    int money = PlayerRoute::completionMoney, golds = PlayerRoute::completionGolds;
    reward.xp = PlayerRoute::completionXP;
    reward.awardLevel = "Completion";
    if (record == 0.0f || time < record + 0.2f * record) {
        money = PlayerRoute::goldMoney;
        golds = PlayerRoute::goldGolds;
        reward.xp = PlayerRoute::goldXP;
        reward.awardLevel = "Gold";
    } else if (time < record + 0.4f * record) {
        money = PlayerRoute::silverMoney;
        golds = PlayerRoute::silverGolds;
        reward.xp = PlayerRoute::silverXP;
        reward.awardLevel = "Silver";
    } else if (time < 2.0f * record) {
        money = PlayerRoute::bronzeMoney;
        golds = PlayerRoute::bronzeGolds;
        reward.xp = PlayerRoute::bronzeXP;
        reward.awardLevel = "Bronze";
    }
    // Only money and gold shrink with the length; XP is paid in full. Money is rounded but gold is
    // cut down: at a scale of 0.25, a table value of 15 gives 4 money or 3 gold.
    const float f = LengthScale(routeLength);
    reward.money = static_cast<int>(std::nearbyint(f * static_cast<float>(money)));
    reward.golds = static_cast<int>(f * static_cast<float>(golds));
    return reward;
}

void PlayerRouteRacingManager::onUpdate()
{
    const GameObject* vehicle = playerVehicle();
    if (!initialized || !vehicle)
        return;
    const Vector3 at = vehicle->transform()->position();
    if (inRace) {
        // Checked before the time is added, so a finish in this frame stops the timer first and
        // the frame's own duration does not count.
        checkCheckpoints(at);
        if (raceTimerEnabled) {
            raceTime += Time::frameTime();
            if (CarUIControl* hud = carUIControl.get())
                hud->UpdateTimer(raceTime);
        }
        return;
    }
    scanRoutes(at);
}

// The first raceable route in list order whose start is in range wins, even if a later one is
// nearer.
void PlayerRouteRacingManager::scanRoutes(const Vector3& vehicle)
{
    currentRoute = nullptr;
    for (const Ref<PlayerRoute>& r : routes) {
        PlayerRoute* route = r.get();
        if (!route || !raceable(*route))
            continue;
        if (Vector3::distance(route->checkpoints[0]->position(), vehicle) < routeDetectionRadius) {
            currentRoute = route;
            if (CarUIControl* hud = carUIControl.get())
                hud->DisplayPlayerRouteInfo();
            break;
        }
    }
    // The comparison with lastRoute asks for the record on arrival instead of in every frame spent
    // near the start.
    if (currentRoute && currentRoute != lastRoute && !loadRouteInfoCor.running())
        loadRouteInfoCor = startRoutine(LoadRouteInfo(currentRoute));
    lastRoute = currentRoute;
    if (!currentRoute)
        if (CarUIControl* hud = carUIControl.get())
            hud->HidePlayerRouteInfo();
}

// Takes the reference by value, since the routine outlives the call that started it, and tests it
// again after the wait because the route may be gone by then. Without a server address, or when
// the request fails, the route keeps the record it had.
Routine PlayerRouteRacingManager::LoadRouteInfo(Ref<PlayerRoute> route)
{
    const std::string base = ServiceAddress::base();
    if (!base.empty() && route) {
        HttpRequest request =
            HttpRequest::get(base + RecordPath + "?record&routeID=" + HttpClient::escape(route->routeID));
        request.attempts = RequestAttempts;
        const std::shared_ptr<const HttpOperation> operation = HttpClient::shared().send(std::move(request));
        co_await waitFor(operation);
        if (!operation->response().failed() && route)
            RouteRecordLoaded(operation->response().body, *route);
    }
}

// Expects the keeper's name on the first line and the time in seconds on the second: the lines Fox
// and 83.5 give keeper Fox and record 83.5. Without a usable time the record is 0 and the player's
// own name stands as keeper.
void PlayerRouteRacingManager::RouteRecordLoaded(const std::string& reply, PlayerRoute& route)
{
    Log::info("Route record loaded:" + reply);
    float record = 0.0f;
    std::string keeper = GameState::playerName().value_or(std::string());
    const size_t lineBreak = reply.find('\n');
    // A record that does not read as a time counts as none.
    if (lineBreak != std::string::npos) {
        float read = 0.0f;
        std::string time = reply.substr(lineBreak + 1);
        if (const size_t more = time.find('\n'); more != std::string::npos)
            time.resize(more);
        if (text::parseFloat(time, read) && std::isfinite(read) && read > 0.0f) {
            record = read;
            keeper = reply.substr(0, lineBreak);
        }
    }
    route.routeRecord = record;
    route.routeRecordKeeper = keeper;
    // These limits repeat the factors in RewardFor and must change together with them: a record of
    // 100 s shows 120, 140 and 200 s, and no record shows zeros.
    const float gold = record == 0.0f ? 0.0f : record + 0.2f * record;
    const float silver = record == 0.0f ? 0.0f : record + 0.4f * record;
    const float bronze = record == 0.0f ? 0.0f : record + record;
    const float f = LengthScale(route.RouteLength());
    auto scaled = [f](int money) { return std::nearbyint(f * static_cast<float>(money)); };
    if (CarUIControl* hud = carUIControl.get())
        hud->DisplayPlayerRouteValues(bronze, silver, gold, scaled(PlayerRoute::completionMoney),
                                      scaled(PlayerRoute::bronzeMoney), scaled(PlayerRoute::silverMoney),
                                      scaled(PlayerRoute::goldMoney), record);
}

void PlayerRouteRacingManager::setGuidance(Transform* target)
{
    if (CarUIControl* hud = carUIControl.get())
        hud->CurrentCheckpoint = target;
}

// Relies on scanRoutes having put a route into currentRoute; a start request away from a route, or
// without a vehicle, is ignored.
void PlayerRouteRacingManager::StartRace()
{
    PlayerRoute* route = currentRoute.get();
    GameObject* vehicle = playerVehicle();
    if (!route || !raceable(*route) || !vehicle)
        return;
    if (CarUIControl* hud = carUIControl.get()) {
        hud->HidePlayerRouteInfo();
        hud->HideShowRaceUI(true, true);
    }
    // The vehicle is put on checkpoint 0 below, so the first one to reach is 1.
    currentCheckpointID = 1;
    raceTime = 0.0f;
    // From here onUpdate stops scanning, which would otherwise clear currentRoute once the vehicle
    // leaves the start.
    inRace = true;
    raceTimerEnabled = false;
    setGuidance(CurrentCheckpoint());
    if (CarUIControl* hud = carUIControl.get())
        hud->UpdateTimer(0.0f);
    route->BakeRoute();
    route->ToggleCheckpoints(true);
    if (CustomVP::CarController1* c = car())
        if (RigidBody* body = c->m_Rigidbody.get()) {
            // Speed left from driving up would otherwise carry the vehicle off the start after it
            // is placed there.
            body->setVelocity(Vector3::zero());
            body->setAngularVelocity(Vector3::zero());
        }
    Transform* t = vehicle->transform();
    const Vector3 start = route->checkpoints[0]->position();
    t->setPosition(start);
    // Two checkpoints on one spot give no direction to look in; the vehicle then keeps its
    // rotation.
    const Vector3 ahead = route->checkpoints[1]->position() - start;
    if (ahead.sqrMagnitude() > 1e-10f)
        t->setRotation(Quaternion::lookRotation(ahead));
    Utility1::AlignVehicleByGround(t, false);
    countdownCor = startRoutine(countdown());
}

// Shows 3, 2 and 1 for a second each while the vehicle is held, then releases vehicle and timer
// together. Stopping it midway skips that release, so CancelRace frees the vehicle itself.
Routine PlayerRouteRacingManager::countdown()
{
    if (CarUIControl* hud = carUIControl.get())
        hud->HideShowCountdown(true);
    setVehicleActive(false);
    for (int second = CountdownSeconds; second >= 1; --second) {
        if (CarUIControl* hud = carUIControl.get())
            hud->ShowCountdownText(second);
        co_await waitSeconds(1.0f);
    }
    if (CarUIControl* hud = carUIControl.get())
        hud->HideShowCountdown(false);
    setVehicleActive(true);
    raceTimerEnabled = true;
}

// Only the current checkpoint counts, so the course has to be driven in order. On a route of two,
// the index starts at 1, which is also the last, and the first hit is the finish.
void PlayerRouteRacingManager::checkCheckpoints(const Vector3& vehicle)
{
    const PlayerRoute* route = currentRoute.get();
    const Transform* target = CurrentCheckpoint();
    if (!route || !target || Vector3::distance(vehicle, target->position()) >= checkpointDetectionRadius)
        return;
    // The last checkpoint counts only while the timer runs: this rules out a finish during the
    // countdown, and a second one while the stopped vehicle still stands in range.
    const int last = static_cast<int>(route->checkpoints.size()) - 1;
    if (currentCheckpointID < last) {
        ++currentCheckpointID;
        setGuidance(CurrentCheckpoint());
        if (CarUIControl* hud = carUIControl.get())
            hud->ShowNotification("Checkpoint", false);
    } else if (raceTimerEnabled)
        finish();
}

// checkCheckpoints has made sure that currentRoute is set. inRace stays true, so no route scan
// runs behind the result until Continue or CancelRace.
void PlayerRouteRacingManager::finish()
{
    PlayerRoute& route = *currentRoute;
    raceTimerEnabled = false;
    route.ToggleCheckpoints(false);
    setVehicleActive(false);
    if (CarUIControl* hud = carUIControl.get())
        hud->DisplayPlayerRouteFinish();
    const std::string me = GameState::playerName().value_or(std::string());
    // The route's stored record is not overwritten, so the reward is measured against the time
    // that stood before this run. With 100 s stored, a run of 95 s shows 95 s and the player as
    // the record and earns gold.
    const bool newRecord = route.routeRecord == 0.0f || raceTime < route.routeRecord;
    const float record = newRecord ? raceTime : route.routeRecord;
    const std::string keeper = newRecord ? me : route.routeRecordKeeper;
    const float length = route.RouteLength();
    const Reward reward = RewardFor(raceTime, route.routeRecord, length);
    if (CarUIControl* hud = carUIControl.get())
        hud->ShowPlayerRouteFinish(raceTime, record, keeper, reward.awardLevel, reward.xp, reward.golds, reward.money);
    GameState::AddCurrency(reward.money, Currency::Money);
    GameState::AddCurrency(reward.golds, Currency::Gold);
    GameState::AddXP(reward.xp);
    Log::info("Player route " + route.routeName + " finished in " + text::formatGeneral(raceTime) +
              " s: " + reward.awardLevel + ", " + std::to_string(reward.money) + " money, " +
              std::to_string(reward.golds) + " gold, " + std::to_string(reward.xp) + " XP");
    // A time no vehicle could drive on this route (a broken clock, checkpoints on one spot) is never a record.
    if (!PossibleTime(raceTime, length)) {
        Log::warning("A time of " + text::formatGeneral(raceTime) + " s is faster than route " + route.routeName +
                     " can be driven: not submitted");
        lastSubmit = SubmitResult::None;
        return;
    }
    const std::string base = ServiceAddress::base();
    if (base.empty()) {
        lastSubmit = SubmitResult::Refused;
        return;
    }
    startRoutine(SubmitTime(base + RecordPath + "?submit&playerID=" + HttpClient::escape(me) +
                            "&routeID=" + HttpClient::escape(route.routeID) +
                            "&time=" + HttpClient::escape(text::formatGeneral(raceTime))));
}

Routine PlayerRouteRacingManager::SubmitTime(std::string url)
{
    lastSubmit = SubmitResult::Pending;
    Log::info(url);
    HttpRequest request = HttpRequest::get(url);
    request.attempts = RequestAttempts;
    // One id for every try: a try whose answer was lost is not counted twice.
    request.requestId = HttpRequest::newRequestId();
    const std::shared_ptr<const HttpOperation> operation = HttpClient::shared().send(std::move(request));
    co_await waitFor(operation);
    const HttpResponse& response = operation->response();
    // Only the exact body "success" counts as taken; a different reply is a refusal even when the
    // request itself went through.
    lastSubmit = !response.failed() && response.body == "success" ? SubmitResult::Done : SubmitResult::Refused;
    if (lastSubmit == SubmitResult::Refused)
        Log::warning("Route time not taken: " + (response.failed() ? response.error : response.body));
}

// May be called with no race on, as onDisable does, so each step has to cope with having nothing
// to undo.
void PlayerRouteRacingManager::CancelRace()
{
    inRace = false;
    raceTimerEnabled = false;
    if (CarUIControl* hud = carUIControl.get())
        hud->HideShowRaceUI(false, false);
    if (PlayerRoute* route = currentRoute.get())
        route->ToggleCheckpoints(false);
    // A countdown left running would switch the timer on later, outside a race.
    stopRoutine(countdownCor);
    countdownCor = RoutineHandle();
    if (playerVehicle())
        setVehicleActive(true);
    if (CarUIControl* hud = carUIControl.get()) {
        hud->HideShowCountdown(false);
        hud->HidePlayerRouteFinish();
        hud->CurrentCheckpoint = nullptr;
    }
}

// Closes the result of a finished race. finish has already hidden the checkpoints and the
// countdown is over, so unlike CancelRace it only clears the HUD, frees the vehicle and lets
// scanning resume.
void PlayerRouteRacingManager::Continue()
{
    if (CarUIControl* hud = carUIControl.get()) {
        hud->HidePlayerRouteFinish();
        hud->HideShowRaceUI(false, false);
        hud->CurrentCheckpoint = nullptr;
    }
    setVehicleActive(true);
    inRace = false;
}

void PlayerRouteRacingManager::GetToGarage()
{
    // Saved before the menu scene is loaded, while the vehicle can still be read.
    if (GameObject* vehicle = playerVehicle())
        if (VehicleDataManager* data = vehicle->getComponent<VehicleDataManager>())
            data->SaveVehicleData();
    SceneManager::load(SceneNames::Menu);
}
