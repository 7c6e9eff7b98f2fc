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
    std::vector<MapRoute> MapRoutes() const override;
};
