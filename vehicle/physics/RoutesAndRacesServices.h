#pragma once

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

// What the vehicle, the HUD and the minimap ask of the routes and races of a scene: the route race manager, the
// player-route race manager and the trail race live above them, so they reach those through this interface. The
// scene registers the races' implementation on its runtime when it has races; a test registers its own. Without one
// every question answers "no race" and every request does nothing.
class RoutesAndRacesServices
{
public:
    virtual ~RoutesAndRacesServices() = default;

    // The registered services of the current runtime, or none.
    static RoutesAndRacesServices* current();
    // Registers the services of the current runtime (none removes them); they must outlive their registration.
    static void registerServices(RoutesAndRacesServices* services);

    // The player's vehicle entered a trigger: a race checkpoint on it goes to the race that counts it.
    virtual void CheckpointTouched(engine::GameObject& trigger) = 0;
    // The route race manager's busy flag: in a race or in front of a route's lobby.
    virtual bool IsPlayerBusy() const = 0;
    // A route race (lobby or race) or a player-route race is cancelled; whichever runs.
    virtual void CancelRouteRace() = 0;
    virtual void CancelPlayerRouteRace() = 0;
    virtual bool InRouteRace() const = 0;
    virtual bool InPlayerRouteRace() const = 0;
    // The HUD's start, cancel and continue buttons, for every race manager of the scene.
    virtual void StartRace() = 0;
    virtual void CancelRace() = 0;
    virtual void Continue() = 0;
    // Stores the player vehicle's record (the HUD's resume and exit).
    virtual void SaveVehicleData() = 0;
    // The end of every vehicle load in a trail race: the race takes the loaded vehicle.
    virtual void TrailRaceVehicleLoaded() = 0;

    // What the other player of a trail race tells this one, through that player's vehicle view; the sender is the
    // room server's stamp of who sent it.
    virtual void OtherPlayerTotallyLoaded(const std::string& name, int sender) {}
    virtual void OtherPlayerReadyToRace(int sender) {}
    virtual void OpponentFinishedTrailRace(float raceTime, int sender) {}
    virtual void RestartOffered(int sender) {}
    virtual void RestartAccepted(int sender) {}
    // A player left the room of a trail race.
    virtual void TrailRaceOpponentLeft() {}

    // Capture the flag: whether the scene has the flag game, its per-frame readiness check (every vehicle view runs
    // it), and what players tell of captured flags, game over and its start; the sender is the server's stamp.
    virtual bool HasFlagGame() const { return false; }
    virtual void FlagGameReadinessCheck() {}
    virtual void FlagCaptured(int flagID, int team, int sender) {}
    virtual void GameOverReported(int sender) {}
    virtual void FlagGameOn() {}

    // A route's course as the minimap draws it.
    struct MapRoute
    {
        std::vector<engine::Vector3> waypoints;
        bool circuit = false;
        engine::Color color;
    };
    virtual std::vector<MapRoute> MapRoutes() const = 0;
};
