/*
 * Brings the player's vehicle into the driving scene together with its drone, its trailer and the
 * vehicle carried on that trailer. While loadVehicle is set, onUpdate calls LoadVehicle, which
 * picks a spawn point, reads the saved record, instantiates the template, refreshes the cached
 * component references and then builds the companions. finishLoad clears the request, so a load
 * that returned early is tried again on the next frame. A swap exchanges the two vehicle IDs in
 * GameState and DataStore and then runs the same LoadVehicle. In a joined room the vehicle is
 * created through the realtime client, and the player's net view announces the rest.
 */
#include "vehicle/catalogue/VehicleLoader.h"

#include "core/DataStore.h"
#include "core/GameConstant.h"
#include "core/GameState.h"
#include "core/SavedVehiclesList.h"
#include "core/Utility1.h"
#include "core/XmlSerialization.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/ComponentOf.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/VirtualInput.h"
#include "platform/input/VirtualInputNames.h"
#include "platform/net/RealtimeClient.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/EngineController.h"
#include "vehicle/physics/EngineSoundProcessor.h"
#include "vehicle/physics/RoutesAndRacesServices.h"
#include "vehicle/physics/TankController.h"
#include "vehicle/services/DrivingSceneServices.h"
#include "vehicle/services/MultiplayerServices.h"
#include "vehicle/services/StoryServices.h"
#include "vehicle/suspension/SuspensionController.h"

#include "platform/terrain/Terrain.h"
#include "platform/terrain/TerrainData.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The height of the terrain's ground under a point, when a terrain lies under it.
std::optional<float> terrainTopUnder(const engine::Vector3& at)
{
    // The first terrain whose footprint holds the point wins, edges included. A terrain at x 100
    // with a width of 500 covers x 100 to 600.
    for (const engine::Terrain* terrain : engine::Terrain::activeTerrains()) {
        if (!terrain->terrainData())
            continue;
        const engine::Vector3 origin = terrain->getPosition();
        const engine::Vector3& size = terrain->terrainData()->size();
        // The sampled height is added to the terrain's own base: a base at 20 and a sample of 5
        // give 25.
        if (at.x >= origin.x && at.x <= origin.x + size.x && at.z >= origin.z && at.z <= origin.z + size.z)
            return origin.y + terrain->sampleHeight(at);
    }
    return std::nullopt;
}

// A spawn point counts as taken while a vehicle stands closer than this.
constexpr float takenRadius = 10.0f;

// Not the shared generator: map generation reseeds that one.
struct SpawnRandom
{
    engine::Random random = engine::Random::fromEntropy();
};

// An empty ID is never owned, even if the stored list should contain one.
bool owned(const std::string& id)
{
    const std::vector<std::string> ids = SavedVehiclesList::StoredIDs();
    return !id.empty() && std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Reads the saved record stored under a vehicle or trailer ID. A record without a vehicle name is
// rejected here, so callers may dereference VehicleName on whatever they get back.
std::optional<VehicleData> recordOf(const std::string& id)
{
    if (id.empty())
        return std::nullopt;
    std::optional<VehicleData> record = XmlSerialization::DeserializeData<VehicleData>(DataStore::GetString(id));
    if (record && (!record->VehicleName || record->VehicleName->empty()))
        return std::nullopt;
    return record;
}

// The template named by a record, placed; none when no template has that name.
engine::GameObject* spawnTemplate(const std::string& name, const engine::Vector3& at, const engine::Quaternion& turn)
{
    engine::GameObject* original = engine::Content::load(VehicleLoader::VehiclesPath + name);
    if (!original) {
        engine::Log::error("Vehicle loader: no vehicle template " + name);
        return nullptr;
    }
    engine::GameObject* copy = engine::GameObject::instantiate(*original, at, turn);
    // The copy carries the bare template name, the same one the record holds.
    copy->setName(name);
    return copy;
}

// A room game with the room joined: the player's vehicle is made and removed for every player.
bool inRoomGame()
{
    // Uses the client only if there is one already; without it the answer is false and spawning
    // stays local.
    const engine::RealtimeClient* client = engine::RealtimeClient::existing();
    return GameState::GameMode == GameMode::Multiplayer && client && client->InRoom();
}

// A gooseneck trailer's template; false for a name without a template.
bool gooseneckTemplate(const std::string& name)
{
    // Looks at the template itself, so the hitch type is known before a trailer is spawned or an
    // old one removed.
    const engine::GameObject* original = engine::Content::load(VehicleLoader::VehiclesPath + name);
    const DrivingSceneServices* scene = DrivingSceneServices::get();
    const std::optional<DrivingSceneServices::Trailer> hitch =
        original && scene ? scene->TrailerOf(*original) : std::nullopt;
    return hitch && hitch->gooseneck;
}

// The drone's own object: its controller is the driving scene's.
engine::GameObject* droneObject(const engine::Ref<DroneController>& drone)
{
    engine::Component* controller = engine::componentOf(drone);
    return controller ? controller->gameObject() : nullptr;
}

} // namespace

// Registers the methods under the names that onUpdate passes to invoke and isInvoking; the strings
// must stay identical in both places.
ENGINE_CALLABLE(VehicleLoader, "HideLoading", &VehicleLoader::HideLoading);
ENGINE_CALLABLE(VehicleLoader, "SetupTeam", &VehicleLoader::SetupTeam);

bool VehicleLoader::InDroneMode()
{
    return Instance && Instance->droneMode;
}

void VehicleLoader::onCreate()
{
    Instance = this;
}

void VehicleLoader::onDestroy()
{
    // Clears the shared reference only when it still points here, so a loader created before this
    // one goes away keeps its place as Instance.
    if (Instance.get() == this)
        Instance = nullptr;
}

void VehicleLoader::onStart()
{
    // A vehicle handed over before the first frame (a tool's or a test's scene) is the player's: nothing to load.
    if (playerVehicle && !car) {
        // Clearing the request keeps onUpdate from spawning a second vehicle, and marking the load
        // complete lets team setup go ahead.
        loadVehicle = false;
        loadingComplete = true;
    } else {
        ShowLoading();
    }
    engine::Log::info("Starting vehicle loader");
    // The first release of unused assets waits a full period: a start at game time 5 puts it after
    // 125.
    nextResourcesUnloadTime = engine::Time::gameTime() + UnloadPeriod;
}

// Serves a pending load first, then team setup, then the swap button and its countdown. The order
// matters because team setup waits for loadingComplete, which the load sets.
void VehicleLoader::onUpdate()
{
    if (!levelEditor && engine::Time::gameTime() > nextResourcesUnloadTime) {
        nextResourcesUnloadTime = engine::Time::gameTime() + UnloadPeriod;
        engine::Content::releaseUnused();
    }
    if (loadVehicle) {
        // The team is reset before loading, ahead of the choice SetupTeam makes once loading is
        // complete.
        localTeam = NoTeam;
        if (MultiplayerServices* rooms = MultiplayerServices::get())
            rooms->SetLocalTeam(localTeam);
        LoadVehicle(false);
        // finishLoad has cleared loadVehicle by now, so this block is not entered again and the
        // hide call is queued once per load. After a failed attempt loadingComplete may still be
        // false, and the loading screen stays up.
        if (const DrivingSceneServices* scene = DrivingSceneServices::get();
            loadingComplete && scene && scene->HasHud())
            invoke("HideLoading", 0.1f);
    }
    // This condition holds on every frame until the delayed call has run; isInvoking keeps a
    // second call from being queued meanwhile.
    if (loadingComplete && !teamSetupComplete && !customMap && !levelEditor && !isInvoking("SetupTeam"))
        invoke("SetupTeam", 0.1f);
    if (engine::VirtualInput::getButtonUp(engine::VirtualInputNames::SwapVehicles))
        SwapTrailerVehicles();
    // In the map editor finishLoad leaves the vehicle inactive. While it is, the swap countdown
    // stands still and its label is not refreshed.
    if (levelEditor && playerVehicle && !playerVehicle->activeSelf())
        return;
    // The subtraction can dip below zero for one frame, hence the clamp on the label. The cast
    // drops the fraction, so 9.98 seconds show as 9 and the last second shows as 0.
    swapTimer = swapTimer > 0.0f ? swapTimer - engine::Time::frameTime() : 0.0f;
    if (DrivingSceneServices* scene = DrivingSceneServices::get())
        scene->UpdateSwapButtonText(static_cast<int>(std::max(0.0f, swapTimer)));
}

engine::Transform* VehicleLoader::GetAvailableSpawnPoint() const
{
    std::vector<engine::Transform*> all;
    // Empty references in the list are dropped first, so a list holding nothing else counts as
    // having no points.
    for (const engine::Ref<engine::Transform>& point : SpawnPoints)
        if (point)
            all.push_back(point.get());
    if (all.empty())
        return nullptr;
    const MultiplayerServices* rooms = MultiplayerServices::get();
    // Positions come from the multiplayer service; without it no vehicle is known and every point
    // counts as free.
    const std::vector<engine::Vector3> vehicles = rooms ? rooms->NetViewPositions() : std::vector<engine::Vector3>{};
    std::vector<engine::Transform*> free;
    for (engine::Transform* point : all) {
        bool taken = false;
        // The comparison is strict: a vehicle exactly 10 units away leaves the point free.
        for (const engine::Vector3& vehicle : vehicles)
            taken = taken || engine::Vector3::distance(vehicle, point->position()) < takenRadius;
        if (!taken)
            free.push_back(point);
    }
    // The pool cannot be empty: all was checked above, and free is used only when it has entries.
    const std::vector<engine::Transform*>& pool = free.empty() ? all : free;
    engine::Random& random = engine::Runtime::current().state<SpawnRandom>().random;
    return pool[static_cast<size_t>(random.range(0, static_cast<int>(pool.size())))];
}

// Rereads the component references from playerVehicle, so it must run after each change of that
// reference and before the code that uses the cached parts, such as UpdateUiAccordingToCar and
// loadTrailer. With no vehicle these references become null. It also marks the car controller as
// the active one.
void VehicleLoader::CachePlayerComponents()
{
    engine::GameObject* v = playerVehicle.get();
    playerCarController = v ? v->getComponent<CustomVP::CarController1>() : nullptr;
    playerPartsSwitcher = v ? v->getComponent<BodyPartsSwitcher>() : nullptr;
    playerSuspensionController = v ? v->getComponent<SuspensionController>() : nullptr;
    playerRigidbody = v ? v->getComponent<engine::RigidBody>() : nullptr;
    const MultiplayerServices* rooms = MultiplayerServices::get();
    playerTView = v && rooms ? rooms->NetViewOf(*v) : nullptr;
    playerDataManager = v ? v->getComponent<VehicleDataManager>() : nullptr;
    playerEngine = v ? v->getComponent<EngineController>() : nullptr;
    // The player sees the driver in the seat; the first-person hands come with the first-person view.
    DrivingSceneServices* scene = DrivingSceneServices::get();
    // The assignment inside the condition is intended: playerDriver is refreshed even when no
    // driver is found, so it cannot keep pointing at the previous vehicle's.
    if ((playerDriver = v && scene ? scene->DriverOf(*v) : nullptr))
        scene->ToggleDriver(playerDriver, true, false);
    if (playerCarController)
        playerCarController->vehicleIsActive = true;
}

// Sets the HUD buttons from the cached parts. Call it after CachePlayerComponents and after
// changes to the installed parts, since it reads their values once and does not follow them.
void VehicleLoader::UpdateUiAccordingToCar()
{
    DrivingSceneServices* ui = DrivingSceneServices::get();
    if (!ui || !ui->HasHud())
        return;
    if (CustomVP::CarController1* c = playerCarController.get()) {
        ui->ToggleEbrake(c->Ebrake == 1);
        ui->ToggleGearShifter(c->transmissionType == static_cast<int>(CustomVP::TransmissionType::Manual));
    }
    if (BodyPartsSwitcher* body = playerPartsSwitcher.get()) {
        ui->SwitchWinchToggleButton(body->WinchInstalled);
        ui->ToggleRepairButton(body->RepairPackInstalled);
    }
}

engine::GameObject* VehicleLoader::spawnVehicle(const std::string& name, const engine::Vector3& at,
                                                const engine::Quaternion& turn, engine::GameObject* replacing)
{
    // In a room the vehicle is made, and the one it replaces removed, for every player; outside one, here.
    if (inRoomGame()) {
        engine::RealtimeClient& client = engine::RealtimeClient::current();
        // The old vehicle is removed before the new one is made because a swap puts the new one in
        // the same spot.
        client.Destroy(replacing, true);
        engine::GameObject* made = client.Instantiate(VehiclesPath + name, at, turn);
        if (made)
            made->setName(name);
        return made;
    }
    if (replacing)
        engine::GameObject::destroyImmediate(replacing);
    return spawnTemplate(name, at, turn);
}

// Builds the player's vehicle and what comes with it. It returns early, without reaching
// finishLoad, when there is no spawn point, no usable record or no template. The spawn point is
// checked first, so one is needed even for a swap or a vehicle placed in the scene.
void VehicleLoader::LoadVehicle(bool swapping)
{
    engine::Transform* spawn = GetAvailableSpawnPoint();
    if (!spawn) {
        engine::Log::error("Assign spawn point(s)");
        return;
    }
    // A vehicle placed in the scene is taken as it stands: no record is read, and no drone or
    // trailer is built.
    if (car) {
        engine::Log::info("vehicle");
        playerVehicle = car;
        CachePlayerComponents();
        if (BodyPartsSwitcher* body = playerPartsSwitcher.get()) {
            body->UpdateColor(true);
            body->UpdateDirtiness();
            // Set before the HUD update below, which shows the winch button according to this
            // flag.
            body->WinchInstalled = true;
        }
        UpdateUiAccordingToCar();
        finishLoad();
        return;
    }
    engine::Log::debug("vehicle1");
    std::string id = GameState::CurrentVehicleID.value_or(std::string());
    // Without a current vehicle the first stored one is used; with none stored the ID stays empty
    // and recordOf yields nothing.
    if (id.empty()) {
        const std::vector<std::string> ids = SavedVehiclesList::StoredIDs();
        if (!ids.empty())
            id = ids.front();
    }
    const std::optional<VehicleData> record = recordOf(id);
    if (!record)
        return;
    // The pose is copied into locals because spawnVehicle destroys the replaced vehicle before it
    // places the new one.
    engine::Vector3 at = spawn->position();
    engine::Quaternion turn = spawn->rotation();
    engine::GameObject* replacing = nullptr;
    if (swapping && playerVehicle) {
        engine::Log::info("vehicle2");
        at = playerVehicle->transform()->position();
        turn = playerVehicle->transform()->rotation();
        replacing = playerVehicle.get();
    }
    engine::GameObject* vehicle = spawnVehicle(*record->VehicleName, at, turn, replacing);
    if (!vehicle)
        return;
    // Story scripts are switched outside multiplayer only.
    if (GameState::GameMode != GameMode::Multiplayer)
        switchStoryScript(*vehicle);
    playerVehicle = vehicle;
    CachePlayerComponents();
    // A swapped-in vehicle skips this placement and keeps the exact pose of the one it replaces.
    if (!swapping) {
        // A spawn point tipped or turned over would drop the vehicle on its side or roof: it starts level,
        // facing the point's way.
        engine::Transform* body = vehicle->transform();
        // The up axis has a y of 1 when level and 0.7 at a tilt of about 45 degrees. A tilt of 30
        // degrees gives 0.87 and is kept; 60 degrees gives 0.5 and is levelled.
        if (body->up().y < 0.7f) {
            engine::Vector3 heading = body->forward();
            heading.y = 0.0f;
            // Almost nothing is left of the heading when the vehicle points straight up or down.
            // With the nose straight up, the up axis points backward, so its reverse is the way
            // the vehicle faces.
            if (heading.sqrMagnitude() < 1e-6f)
                heading = body->up() * -1.0f;
            heading.y = 0.0f;
            // A near-zero vector has no direction to look along, so the identity rotation stands
            // in for it.
            if (heading.sqrMagnitude() > 1e-6f)
                body->setRotation(engine::Quaternion::lookRotation(heading.normalized()));
            else
                body->setRotation(engine::Quaternion::identity());
        }
        // Runs after the levelling, so the alignment starts from an upright vehicle.
        Utility1::AlignVehicleByGround(body, customMap || levelEditor);
        // A spawn point under the terrain would start the vehicle inside the ground, to fall through it: it
        // starts on top instead.
        const engine::Vector3 placed = body->position();
        if (const std::optional<float> top = terrainTopUnder(placed); top && placed.y < *top) {
            // Lifts the vehicle one unit above the ground and aligns it again from there: ground
            // at 52 with the vehicle at 48 puts it at 53 first.
            body->setPosition({placed.x, *top + 1.0f, placed.z});
            Utility1::AlignVehicleByGround(body, customMap || levelEditor);
        }
    }
    if (VehicleDataManager* manager = playerDataManager.get()) {
        // The ID goes in first, since LoadVehicleData takes no argument that would tell it which
        // vehicle to load.
        manager->VehicleID = id;
        manager->LoadVehicleData();
    }
    if (BodyPartsSwitcher* body = playerPartsSwitcher.get()) {
        body->UpdateColor(true);
        body->UpdateDirtiness();
    }
    UpdateUiAccordingToCar();

    // The drone outlives a swap: once playerDrone is set, later loads skip this block.
    if (!playerDrone && DataStore::GetBool(DronePurchasedKey, false)) {
        const int n = DataStore::GetInt(SelectedDroneKey, 0);
        // The selected number completes the template path, so 2 loads Drones/Drone2.
        if (engine::GameObject* original = engine::Content::load(DronesPath + std::to_string(n))) {
            engine::GameObject* drone = engine::GameObject::instantiate(*original, at, engine::Quaternion::identity());
            const DrivingSceneServices* scene = DrivingSceneServices::get();
            playerDrone = scene ? scene->DroneOf(*drone) : nullptr;
            // The drone waits inactive until EnterDroneMode places it and switches it on.
            drone->setActive(false);
            if (const engine::Ref<VehicleNetView> view = announcer())
                MultiplayerServices::get()->SpawnDrone(view, n);
        }
    }
    loadTrailer(swapping);
    finishLoad();
}

void VehicleLoader::switchStoryScript(engine::GameObject& vehicle) const
{
    // The switch only logs the mode. The comparison below it decides, enabling the script for
    // every mode other than Garage.
    switch (GameConstant::gameModes) {
    case GameModes::Storymode:
        engine::Log::debug("StoryMode");
        break;
    case GameModes::FreeMode:
        engine::Log::debug("FreeMode");
        break;
    case GameModes::Garage:
        engine::Log::info("Garaje");
        break;
    }
    if (StoryServices* story = StoryServices::get())
        story->EnableStoryScript(vehicle, GameConstant::gameModes != GameModes::Garage);
}

// Both successful paths through LoadVehicle end here. Clearing loadVehicle stops the per-frame
// attempts, so a new path that succeeds must call this too.
void VehicleLoader::finishLoad()
{
    if (GameState::GameType == GameType::TrailRace)
        if (RoutesAndRacesServices* races = RoutesAndRacesServices::current())
            races->TrailRaceVehicleLoaded();
    if (MultiplayerServices* rooms = MultiplayerServices::get())
        rooms->PlayerVehicleLoaded();
    loadVehicle = false;
    loadingComplete = true;
    if (levelEditor && playerVehicle)
        playerVehicle->setActive(false);
}

// Decides whether this load builds a trailer. The ATV and gooseneck limits apply to a fresh load
// only: on a swap the trailer is already there, and an ATV may just have come off it. Bikes are
// refused either way.
bool VehicleLoader::takesTrailer(bool swapping, bool equippedGooseneck) const
{
    if (levelEditor || GameState::GameType == GameType::CaptureTheFlag || GameState::GameType == GameType::TrailRace)
        return false;
    const VehicleDataManager* manager = playerDataManager.get();
    // A vehicle without a data manager is treated as a truck and may have a trailer.
    const CustomVP::VehicleType type = manager ? manager->vehicleType : CustomVP::VehicleType::Truck;
    if (type == CustomVP::VehicleType::Bike || (type == CustomVP::VehicleType::ATV && !swapping))
        return false;
    // A gooseneck trailer hitches only to a vehicle with a gooseneck mount.
    const BodyPartsSwitcher* body = playerPartsSwitcher.get();
    if (!swapping && equippedGooseneck && !(body && body->gooseneckMount))
        return false;
    return true;
}

// Builds the equipped trailer, then the vehicle standing on it. It relies on CachePlayerComponents
// having run for the new vehicle, because takesTrailer and announcer read the cached references.
void VehicleLoader::loadTrailer(bool swapping)
{
    const std::string trailerId = Utility1::EqiuppedTrailer();
    // Both the trailer and its load must be among the stored IDs; a leftover key for a vehicle no
    // longer stored yields no record.
    const std::optional<VehicleData> trailerRecord = owned(trailerId) ? recordOf(trailerId) : std::nullopt;
    if (!takesTrailer(swapping, trailerRecord && gooseneckTemplate(*trailerRecord->VehicleName)))
        return;
    if (!trailerRecord)
        return;
    engine::Vector3 at = engine::Vector3::zero();
    engine::Quaternion turn = engine::Quaternion::identity();
    engine::GameObject* replacing = nullptr;
    // A swap rebuilds the trailer in the old one's pose. Otherwise it starts at the world origin
    // and is hitched further down.
    if (swapping && trailer) {
        at = trailer->transform()->position();
        turn = trailer->transform()->rotation();
        replacing = trailer.get();
    }
    // The trailer is this player's own object; the others build their replica from its name.
    if (replacing)
        engine::GameObject::destroyImmediate(replacing);
    engine::GameObject* spawned = spawnTemplate(*trailerRecord->VehicleName, at, turn);
    // Assigned even when the spawn failed, so the reference does not keep pointing at the
    // destroyed trailer.
    trailer = spawned;
    if (!spawned)
        return;
    if (auto* manager = spawned->getComponent<VehicleDataManager>()) {
        manager->VehicleID = trailerId;
        manager->LoadVehicleData();
    }
    DrivingSceneServices* scene = DrivingSceneServices::get();
    const std::optional<DrivingSceneServices::Trailer> hitch = scene ? scene->TrailerOf(*spawned) : std::nullopt;
    if (hitch && !swapping)
        scene->ConnectTrailerToCar(*spawned);
    if (const engine::Ref<VehicleNetView> view = announcer())
        MultiplayerServices::get()->SpawnTrailer(view, *trailerRecord->VehicleName);

    // SwapTrailerVehicles writes the driven vehicle's ID under this key before reloading, which is
    // how that vehicle ends up on the deck.
    const std::string carriedId = DataStore::GetString(VehicleOnTrailerKey, "");
    const std::optional<VehicleData> carried = owned(carriedId) ? recordOf(carriedId) : std::nullopt;
    if (swapping && carOnTrailer)
        engine::GameObject::destroyImmediate(carOnTrailer.get());
    // Cleared before the checks below, so leaving early means nothing is carried and a swap is
    // refused.
    carOnTrailer = nullptr;
    if (!carried || !hitch)
        return;
    // The hitch centre is in the trailer's own space. For an unrotated, unscaled trailer at (10,
    // 0, 5), a centre of (0, 1, -2) becomes (10, 1, 3) in the world.
    engine::GameObject* load = spawnTemplate(*carried->VehicleName, spawned->transform()->transformPoint(hitch->center),
                                             spawned->transform()->rotation());
    if (!load)
        return;
    carOnTrailer = load;
    // scene cannot be null here, because hitch has a value only if the scene services supplied it.
    scene->PutAwayDriver(scene->DriverOf(*load));
    auto* manager = load->getComponent<VehicleDataManager>();
    if (manager) {
        manager->VehicleID = carriedId;
        manager->LoadVehicleData();
    }
    if (auto* body = load->getComponent<BodyPartsSwitcher>()) {
        body->UpdateColor(true);
        body->UpdateDirtiness();
    }
    if (auto* c = load->getComponent<CustomVP::CarController1>()) {
        c->UpdateEngineModel();
        c->SetCalculatedCOM();
    }
    // The carried vehicle is not being driven, so its engine sounds are switched off.
    for (auto* sound : load->getComponentsInChildren<EngineSoundProcessor>())
        sound->setEnabled(false);
    if (auto* tank = load->getComponent<CustomVP::TankController>())
        tank->ApplyCenterOfMass();
    // Comes after the data, paint and centre of mass have been applied, so the vehicle goes onto
    // the trailer fully set up.
    if (manager)
        manager->LoadOnTrailer(*spawned, true);
    // The stored record itself is sent, not its ID, whereas the trailer is announced by template
    // name.
    if (const engine::Ref<VehicleNetView> view = announcer())
        MultiplayerServices::get()->SpawnTraileredCar(view, DataStore::GetString(carriedId, ""));
}

engine::Ref<VehicleNetView> VehicleLoader::announcer() const
{
    // A non-null result also means that MultiplayerServices::get() returned a service, which is
    // why callers use it without a check of their own.
    return inRoomGame() && MultiplayerServices::get() ? playerTView : nullptr;
}

// Exchanges the driven and the carried vehicle. Driving A with B on the trailer, it makes B the
// current ID, stores A as the load and reloads: B appears where A stood and A on the deck. It does
// nothing during the wait after the last swap, or when both IDs are the same.
void VehicleLoader::SwapTrailerVehicles()
{
    if (swapTimer > 0.0f || !carOnTrailer || !playerDataManager)
        return;
    const VehicleDataManager* carried = carOnTrailer->getComponent<VehicleDataManager>();
    if (!carried || carried->VehicleID.empty() || carried->VehicleID == playerDataManager->VehicleID)
        return;
    // A vehicle that takes no trailer would leave its own copy on the deck and the driven one nowhere.
    if (carried->vehicleType == CustomVP::VehicleType::Bike)
        return;
    swapTimer = SwapWait;
    // Saved first, because the reload destroys this vehicle and rebuilds it from its stored
    // record.
    playerDataManager->SaveVehicleData();
    // Both IDs are copied out before LoadVehicle, which destroys the objects that hold them.
    const std::string drivenId = playerDataManager->VehicleID;
    GameState::CurrentVehicleID = carried->VehicleID;
    DataStore::SetString(VehicleOnTrailerKey, drivenId);
    LoadVehicle(true);
}

int VehicleLoader::TeamToJoin(int bluePlayers, int redPlayers)
{
    // Two blue against three red gives blue; a tie, such as an empty room, gives red. The literals
    // must match BlueTeam and RedTeam.
    return bluePlayers < redPlayers ? 2 : 1;
}

void VehicleLoader::SetupTeam()
{
    // The flag makes the choice stick: later calls leave the team alone even if the counts change.
    if (GameState::GameType != GameType::CaptureTheFlag || teamSetupComplete)
        return;
    // The counts are the room's, kept by the multiplayer service; outside a room no one plays in a team.
    const MultiplayerServices* rooms = MultiplayerServices::get();
    const int blue = rooms ? rooms->PlayersInTeam(BlueTeam) : 0;
    const int red = rooms ? rooms->PlayersInTeam(RedTeam) : 0;
    engine::Log::info("Blue players: " + std::to_string(blue));
    engine::Log::info("Red players: " + std::to_string(red));
    localTeam = TeamToJoin(blue, red);
    engine::Log::info(localTeam == BlueTeam ? "Setting team to blue" : "Setting team to red");
    if (MultiplayerServices* rooms = MultiplayerServices::get())
        rooms->SetLocalTeam(localTeam);
    teamSetupComplete = true;
}

// Hands control from the vehicle to the drone: the drone is placed and shown, the camera moves to
// it and the vehicle's engine controller is disabled. Without a drone object the mode still
// changes and the engine is still disabled.
void VehicleLoader::EnterDroneMode()
{
    // Set before the scene is notified, so InDroneMode already gives the new answer during that
    // call.
    droneMode = true;
    DrivingSceneServices* scene = DrivingSceneServices::get();
    if (scene)
        scene->DroneModeChanged(true);
    if (engine::GameObject* drone = droneObject(playerDrone)) {
        drone->setActive(true);
        if (playerVehicle) {
            engine::Transform* v = playerVehicle->transform();
            // The drone starts 3 units above the vehicle, facing its way but level. If the vehicle
            // points straight up or down, the unflattened forward is used, since a zero vector
            // cannot be normalized.
            engine::Vector3 heading = v->forward();
            heading.y = 0.0f;
            if (heading.sqrMagnitude() < 1e-8f)
                heading = v->forward();
            drone->transform()->setPositionAndRotation(v->position() + engine::Vector3(0.0f, 3.0f, 0.0f),
                                                       engine::Quaternion::lookRotation(heading.normalized()));
        }
        if (scene)
            scene->SetDroneCamera(playerDrone);
    }
    if (EngineController* engine = playerEngine.get())
        engine->setEnabled(false);
    if (const engine::Ref<VehicleNetView> view = announcer())
        MultiplayerServices::get()->SendDroneModeChanged(view, true);
}

// Undoes EnterDroneMode. The drone is hidden rather than destroyed, and the next entry places it
// over the vehicle again.
void VehicleLoader::ExitDroneMode()
{
    droneMode = false;
    DrivingSceneServices* scene = DrivingSceneServices::get();
    if (scene)
        scene->DroneModeChanged(false);
    if (engine::GameObject* drone = droneObject(playerDrone))
        drone->setActive(false);
    if (EngineController* engine = playerEngine.get())
        engine->setEnabled(true);
    if (scene)
        scene->FollowCamera();
    if (const engine::Ref<VehicleNetView> view = announcer())
        MultiplayerServices::get()->SendDroneModeChanged(view, false);
}

void VehicleLoader::ShowLoading()
{
    if (DrivingSceneServices* scene = DrivingSceneServices::get())
        scene->ShowLoadingScreen(true);
}

// Called by name through invoke, 0.1 seconds after a finished load, and only if the scene has a
// HUD at that point.
void VehicleLoader::HideLoading()
{
    if (DrivingSceneServices* scene = DrivingSceneServices::get())
        scene->ShowLoadingScreen(false);
}
