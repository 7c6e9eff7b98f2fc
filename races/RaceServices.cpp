/*
 * Passes calls made through RoutesAndRacesServices on to the race managers. The class keeps no
 * state: a manager is looked up through Instance() at the moment of the call, so managers may come
 * and go in between, and a missing one means no action or the answer false. Race control goes to
 * RacingManager and PlayerRouteRacingManager, trail race events to TrailRaceManager and flag
 * events to CaptureTheFlagManager. MapRoutes differs in reading the Route objects directly.
 */
#include "races/RaceServices.h"

#include "core/GameState.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "races/CaptureTheFlagManager.h"
#include "races/Checkpoint.h"
#include "races/PlayerRouteRacingManager.h"
#include "races/RacingManager.h"
#include "races/Route.h"
#include "races/TrailRaceManager.h"

using namespace engine;

// The registered pointer leads to an object held in the runtime's state, so it does not depend on
// a scene object or on the caller.
void RaceServices::registerOnRuntime()
{
    RoutesAndRacesServices::registerServices(&Runtime::current().state<RaceServices>());
}

void RaceServices::CheckpointTouched(GameObject& trigger)
{
    const Checkpoint* checkpoint = trigger.getComponent<Checkpoint>();
    if (!checkpoint)
        return;
    // The game type alone picks the manager, so in a trail race RacingManager is not told, even
    // when there is no TrailRaceManager. Player routes need no case here: their manager measures
    // the distance to its checkpoints itself.
    if (GameState::GameType == GameType::TrailRace) {
        if (TrailRaceManager* trail = TrailRaceManager::Instance())
            trail->CollidedWithCheckpoint(*checkpoint);
    } else if (RacingManager* races = RacingManager::Instance())
        races->CollidedWithCheckpoint(*checkpoint);
}

// Asks RacingManager alone; a race on a player route shows in InPlayerRouteRace instead.
bool RaceServices::IsPlayerBusy() const
{
    const RacingManager* races = RacingManager::Instance();
    return races && races->IsPlayerBusy();
}

void RaceServices::CancelRouteRace()
{
    if (RacingManager* races = RacingManager::Instance())
        races->CancelRace();
}

void RaceServices::CancelPlayerRouteRace()
{
    if (PlayerRouteRacingManager* routes = PlayerRouteRacingManager::Instance())
        routes->CancelRace();
}

bool RaceServices::InRouteRace() const
{
    const RacingManager* races = RacingManager::Instance();
    return races && races->InRace;
}

bool RaceServices::InPlayerRouteRace() const
{
    const PlayerRouteRacingManager* routes = PlayerRouteRacingManager::Instance();
    return routes && routes->inRace;
}

// Both managers are told; the player-route one ignores the call unless it has a raceable route and
// a vehicle.
void RaceServices::StartRace()
{
    if (RacingManager* races = RacingManager::Instance())
        races->StartRace();
    if (PlayerRouteRacingManager* routes = PlayerRouteRacingManager::Instance())
        routes->StartRace();
}

// Reaches both managers in one call, where CancelRouteRace and CancelPlayerRouteRace each reach
// one.
void RaceServices::CancelRace()
{
    if (RacingManager* races = RacingManager::Instance())
        races->CancelRace();
    if (PlayerRouteRacingManager* routes = PlayerRouteRacingManager::Instance())
        routes->CancelRace();
}

void RaceServices::Continue()
{
    if (RacingManager* races = RacingManager::Instance())
        races->Continue();
    if (PlayerRouteRacingManager* routes = PlayerRouteRacingManager::Instance())
        routes->Continue();
}

void RaceServices::SaveVehicleData()
{
    if (RacingManager* races = RacingManager::Instance())
        races->SaveVehicleData();
}

// Returns a snapshot: positions are copied, so a caller has to ask again if waypoints move. Empty
// waypoint references are skipped, so a route of five with one empty gives four points, and a
// route without waypoints still yields an entry.
std::vector<RoutesAndRacesServices::MapRoute> RaceServices::MapRoutes() const
{
    std::vector<MapRoute> routes;
    for (const Route* route : GameObject::findObjectsOfType<Route>(true)) {
        MapRoute drawn;
        for (const auto& w : route->Waypoints)
            if (w)
                drawn.waypoints.push_back(w->position());
        drawn.circuit = route->Circuit;
        drawn.color = route->RouteColor;
        routes.push_back(std::move(drawn));
    }
    return routes;
}

void RaceServices::TrailRaceVehicleLoaded()
{
    if (TrailRaceManager* race = TrailRaceManager::Instance()) {
        // InitializeRace goes first, so that it has run by the time ImTotallyLoaded is called.
        race->InitializeRace();
        race->ImTotallyLoaded();
    }
}

void RaceServices::OtherPlayerTotallyLoaded(const std::string& name, int sender)
{
    if (TrailRaceManager* race = TrailRaceManager::Instance())
        race->OnOtherPlayerTotallyLoaded(name, sender);
}

void RaceServices::OtherPlayerReadyToRace(int sender)
{
    if (TrailRaceManager* race = TrailRaceManager::Instance())
        race->OnOtherPlayerReady(sender);
}

void RaceServices::OpponentFinishedTrailRace(float raceTime, int sender)
{
    if (TrailRaceManager* race = TrailRaceManager::Instance())
        race->OnOtherPlayerFinished(raceTime, sender);
}

void RaceServices::RestartOffered(int sender)
{
    if (TrailRaceManager* race = TrailRaceManager::Instance())
        race->OnRestartOfferingReceived(sender);
}

void RaceServices::RestartAccepted(int sender)
{
    if (TrailRaceManager* race = TrailRaceManager::Instance())
        race->OnRestartAccepted(sender);
}

void RaceServices::TrailRaceOpponentLeft()
{
    if (TrailRaceManager* race = TrailRaceManager::Instance())
        race->OnOtherPlayerDisconnected();
}

// The manager's presence is the whole test; it does not tell whether a game is running.
bool RaceServices::HasFlagGame() const
{
    return CaptureTheFlagManager::Instance() != nullptr;
}

void RaceServices::FlagGameReadinessCheck()
{
    if (CaptureTheFlagManager* flags = CaptureTheFlagManager::Instance())
        flags->CheckReadiness();
}

// The sender is part of the interface but is not passed on; flag and team are enough here.
void RaceServices::FlagCaptured(int flagID, int team, int)
{
    if (CaptureTheFlagManager* flags = CaptureTheFlagManager::Instance())
        flags->SetFlagCaptured(flagID, team);
}

void RaceServices::GameOverReported(int sender)
{
    if (CaptureTheFlagManager* flags = CaptureTheFlagManager::Instance())
        flags->ReportGameOver(sender);
}

void RaceServices::FlagGameOn()
{
    if (CaptureTheFlagManager* flags = CaptureTheFlagManager::Instance())
        flags->GameOn();
}
