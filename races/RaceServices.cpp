#include "races/RaceServices.h"

#include "core/GameState.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "races/Checkpoint.h"
#include "races/PlayerRouteRacingManager.h"
#include "races/RacingManager.h"
#include "races/Route.h"
#include "races/TrailRaceManager.h"

using namespace engine;

void RaceServices::registerOnRuntime()
{
    RoutesAndRacesServices::registerServices(&Runtime::current().state<RaceServices>());
}

void RaceServices::CheckpointTouched(GameObject& trigger)
{
    const Checkpoint* checkpoint = trigger.getComponent<Checkpoint>();
    if (!checkpoint)
        return;
    if (GameState::GameType == GameType::TrailRace) {
        if (TrailRaceManager* trail = TrailRaceManager::Instance.get())
            trail->CollidedWithCheckpoint(*checkpoint);
    } else if (RacingManager* races = RacingManager::Instance())
        races->CollidedWithCheckpoint(*checkpoint);
}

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

void RaceServices::StartRace()
{
    if (RacingManager* races = RacingManager::Instance())
        races->StartRace();
    if (PlayerRouteRacingManager* routes = PlayerRouteRacingManager::Instance())
        routes->StartRace();
}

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
    if (TrailRaceManager* race = TrailRaceManager::Instance.get()) {
        race->InitializeRace();
        race->ImTotallyLoaded();
    }
}
