#pragma once

#include "vehicle/physics/RoutesAndRacesServices.h"

// The races' side of what the vehicle, the HUD and the minimap ask of them: every question goes to the scene's race
// managers, each when it is there. A scene with routes or player routes registers it when it is built.
class RaceServices : public RoutesAndRacesServices
{
public:
    // Registers the races' services on the current runtime.
    static void registerOnRuntime();

    void CheckpointTouched(engine::GameObject& trigger) override;
    bool IsPlayerBusy() const override;
    void CancelRouteRace() override;
    void CancelPlayerRouteRace() override;
    bool InRouteRace() const override;
    bool InPlayerRouteRace() const override;
    void StartRace() override;
    void CancelRace() override;
    void Continue() override;
    void SaveVehicleData() override;
    void TrailRaceVehicleLoaded() override;
    void OtherPlayerTotallyLoaded(const std::string& name, int sender) override;
    void OtherPlayerReadyToRace(int sender) override;
    void OpponentFinishedTrailRace(float raceTime, int sender) override;
    void RestartOffered(int sender) override;
    void RestartAccepted(int sender) override;
    void TrailRaceOpponentLeft() override;
    bool HasFlagGame() const override;
    void FlagGameReadinessCheck() override;
    void FlagCaptured(int flagID, int team, int sender) override;
    void GameOverReported(int sender) override;
    void FlagGameOn() override;
    std::vector<MapRoute> MapRoutes() const override;
};
