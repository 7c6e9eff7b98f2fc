#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"
#include "platform/core/RuntimeRef.h"
#include "platform/core/Vector3.h"

#include <string>
#include <vector>

class BodyPartsSwitcher;
class DroneController;
class EngineController;
class IKDriverController;
class SuspensionController;
class VehicleDataManager;
class VehicleNetView;
namespace CustomVP {
class CarController1;
}
namespace engine {
class RigidBody;
class Transform;
} // namespace engine

// The driving scene's vehicle loader, reached through Instance; none in scenes without one. It spawns the player's
// vehicle from its saved record at a free spawn point, with the camera drone, the equipped trailer and the vehicle
// carried on it, swaps the driven and the carried vehicle, and switches drone mode. Only the loader writes the
// player references below; the rest of the scene reads them.
class VehicleLoader : public engine::Component
{
public:
    static inline engine::RuntimeRef<VehicleLoader> Instance;
    static constexpr const char* VehiclesPath = "Vehicles/";
    static constexpr const char* DronesPath = "Drones/Drone";
    static constexpr const char* VehicleOnTrailerKey = "VehicleOnTrailer";
    static constexpr const char* SelectedDroneKey = "SelectedDrone";
    static constexpr const char* DronePurchasedKey = "DronePurchased";
    // Seconds after a swap before the next one.
    static constexpr float SwapWait = 10.0f;
    // Capture-the-flag teams.
    static constexpr int NoTeam = 0;
    static constexpr int RedTeam = 1;
    static constexpr int BlueTeam = 2;
    // Game seconds between unloads of assets nothing holds.
    static constexpr float UnloadPeriod = 120.0f;

    bool droneMode = false;

    // Where vehicles start and respawn.
    std::vector<engine::Ref<engine::Transform>> SpawnPoints;
    std::vector<engine::Ref<engine::Transform>> SpawnPointsForRiver;
    std::vector<engine::Ref<engine::GameObject>> AllDoneCheckPoints;
    // A player-made map is loaded; the map editor's test drive.
    bool customMap = false;
    bool levelEditor = false;
    // A vehicle placed in the scene beforehand, driven instead of a saved one.
    engine::Ref<engine::GameObject> car;

    // The player's spawned vehicle and its parts; none before the spawn.
    engine::Ref<engine::GameObject> playerVehicle;
    engine::Ref<CustomVP::CarController1> playerCarController;
    engine::Ref<BodyPartsSwitcher> playerPartsSwitcher;
    engine::Ref<SuspensionController> playerSuspensionController;
    engine::Ref<engine::RigidBody> playerRigidbody;
    engine::Ref<VehicleNetView> playerTView;
    engine::Ref<IKDriverController> playerDriver;
    engine::Ref<VehicleDataManager> playerDataManager;
    engine::Ref<EngineController> playerEngine;
    engine::Ref<DroneController> playerDrone;
    engine::Ref<engine::GameObject> trailer;
    engine::Ref<engine::GameObject> carOnTrailer;
    engine::Ref<engine::GameObject> carToFollow;

    float swapTimer = 0.0f;
    float nextResourcesUnloadTime = 0.0f;
    // A spawn is asked for; set from the start so an active loader spawns on its first frame.
    bool loadVehicle = true;
    bool loadingComplete = false;
    bool teamSetupComplete = false;
    // The local player's capture-the-flag team: none 0, red 1, blue 2; in a room also the player's property.
    int localTeam = 0;

    // Whether the player flies the drone; false without a loader.
    static bool InDroneMode();

    // A random spawn point with no vehicle within 10 m, else a random one of all; none without points.
    engine::Transform* GetAvailableSpawnPoint() const;
    // Spawns the player's vehicle; swapping puts the carried vehicle where the driven one stood.
    void LoadVehicle(bool swapping);
    void SwapTrailerVehicles();
    // Capture the flag: puts the local player, once per scene, into the team with fewer players.
    void SetupTeam();
    // Blue (2) when blue has fewer players than red, else red (1).
    static int TeamToJoin(int bluePlayers, int redPlayers);
    void CachePlayerComponents();
    void UpdateUiAccordingToCar();
    void EnterDroneMode();
    void ExitDroneMode();
    void ShowLoading();
    void HideLoading();

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    // Places the player's vehicle, first removing the one it replaces; in a room for every player.
    engine::GameObject* spawnVehicle(const std::string& name, const engine::Vector3& at, const engine::Quaternion& turn,
                                     engine::GameObject* replacing);
    // The story script runs in story and free-mode scenes, not in the garage mode.
    void switchStoryScript(engine::GameObject& vehicle) const;
    // Trailer and carried vehicle of a spawn; the trailer stays as it is when this vehicle takes none.
    void loadTrailer(bool swapping);
    bool takesTrailer(bool swapping, bool equippedGooseneck) const;
    // The end of every load: the trail race's hooks, the room told the vehicle is ready, and the request served.
    void finishLoad();
    // The player's own view when the others must hear of the drone, trailer and load; none outside a room.
    engine::Ref<VehicleNetView> announcer() const;
};
