/*
 * Takes a start of the game from the boot scene to the menu. The boot coroutine asks the stored
 * data whether an earlier start got through, then either restores the saved quality level or runs
 * the first-start grant, and loads the next scene after a pause. The grant stores the starter
 * vehicle first, then the balances, then the quality level, and its flag at the end. The list and
 * id helpers are static and need no boot scene, so the garage menu uses them too when it stores a
 * vehicle.
 */
#include "garage/LoadMainScene.h"

#include "core/DataStore.h"
#include "core/GameState.h"
#include "core/SavedVehiclesList.h"
#include "core/VehicleData.h"
#include "core/XmlSerialization.h"
#include "platform/core/Content.h"
#include "platform/core/Device.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/store/StoredSettings.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"

#include <algorithm>

using namespace engine;

void LoadMainScene::onCreate()
{
    if (MemoryReleaseObject)
        GameObject::dontDestroyOnLoad(MemoryReleaseObject.get());
}

void LoadMainScene::onStart()
{
    startRoutine(boot());
}

// The limits are strict and tried from the top, so the first that passes decides: 5000 MB is not
// above 5000 and gives 3. Cores matter in the lowest test alone: 2500 MB gives 1 with four cores
// but 0 with two.
int LoadMainScene::QualityLevelFor(int memoryMB, int cores)
{
    if (memoryMB > 5000)
        return 4;
    if (memoryMB > 4000)
        return 3;
    if (memoryMB > 3000)
        return 2;
    if (memoryMB > 1000 && cores > 2)
        return 1;
    return 0;
}

std::string LoadMainScene::GenerateRandomID()
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Nothing reserves the id that is returned. It counts as taken once a record is stored under
    // it, so a caller should store its vehicle before it draws another.
    for (;;) {
        std::string id = "Vehicle_";
        for (int i = 0; i < 5; ++i)
            id += letters[Random::shared().range(0, 52)];
        if (!DataStore::HasKey(id))
            return id;
    }
}

void LoadMainScene::AddVehicleToSavedVehiclesList(const std::string& vehicleId, bool forceToFront)
{
    std::optional<SavedVehiclesList> list;
    if (DataStore::HasKey(SavedVehiclesList::kStoredKey))
        list =
            XmlSerialization::DeserializeData<SavedVehiclesList>(DataStore::GetString(SavedVehiclesList::kStoredKey));
    // A missing list and a text that yields no list both continue with an empty one.
    if (!list)
        list = SavedVehiclesList{};
    auto& ids = list->VehicleIDs;
    if (!ids)
        ids.emplace();
    // With A, B, C stored, a new D gives D, A, B, C. Adding B again changes nothing, or gives B,
    // A, C with forceToFront. The order matters because the garage fills its places from the front
    // of this list.
    const auto at = std::find(ids->begin(), ids->end(), vehicleId);
    if (at == ids->end()) {
        ids->insert(ids->begin(), vehicleId);
    } else if (forceToFront) {
        ids->erase(at);
        ids->insert(ids->begin(), vehicleId);
    }
    DataStore::SetString(SavedVehiclesList::kStoredKey, XmlSerialization::SerializeData(*list));
}

bool LoadMainScene::BootedBefore()
{
    return StoredSettings::current().getInt(kFirstKey, 0) != 0 || DataStore::HasKey(GameState::kStatsKey) ||
           DataStore::HasKey(SavedVehiclesList::kStoredKey);
}

void LoadMainScene::SaveStarterVehicle(const std::string& templateName, const std::string& id)
{
    AddVehicleToSavedVehiclesList(id, false);
    const GameObject* original = Content::load(std::string(VehicleLoader::VehiclesPath) + templateName);
    if (!original || !original->getComponent<VehicleDataManager>()) {
        // Without its template only the name can be kept; the loader then fits stock parts.
        Log::warning("First start: no template for " + templateName + "; its record holds only its name");
        VehicleData record;
        record.VehicleName = templateName;
        DataStore::SetString(id, XmlSerialization::SerializeData(record));
        return;
    }
    // The record is the live vehicle's, so it carries the stock rigs, drivetrain and body a later load expects.
    GameObject* vehicle = GameObject::instantiate(*original, Vector3::zero(), Quaternion::identity());
    vehicle->setName(templateName);
    auto* data = vehicle->getComponent<VehicleDataManager>();
    // Both fields must be set before SaveVehicleData, because the record is taken from this
    // component.
    data->Bought = true;
    data->VehicleID = id;
    data->SaveVehicleData();
    // The instance was needed just to produce the record, so it goes at once and does not stand in
    // the boot scene.
    GameObject::destroyImmediate(vehicle);
}

void LoadMainScene::GrantFirstRun(const std::string& starterVehicle)
{
    const std::string id = GenerateRandomID();
    SaveStarterVehicle(starterVehicle, id);

    GameState::SelectedGarageVehicleID = 0;
    // The stats are loaded and changed rather than built new, so the fields other than money and
    // gold keep their values.
    StatsData stats = GameState::LoadStatsData();
    stats.Money = kStartingMoney;
    stats.Gold = kStartingGold;
    GameState::SaveStatsData(stats);

    // The two memory figures are added up: 3000 MB system and 1500 MB graphics make 4500, which is
    // level 3.
    const int level = QualityLevelFor(Device::systemMemoryMB() + Device::graphicsMemoryMB(), Device::processorCount());
    Device::setQualityLevel(level);
    StoredSettings::current().setInt(kQualityLevelKey, level);
    // Last, so a start cut off during the grant grants again rather than not at all.
    StoredSettings::current().setInt(kFirstKey, 1);
    Log::info("First start: " + starterVehicle + " as " + id + ", " + std::to_string(kStartingMoney) + " money, " +
              std::to_string(kStartingGold) + " gold, quality level " + std::to_string(level));
}

Routine LoadMainScene::boot()
{
    if (BootedBefore()) {
        Device::setQualityLevel(StoredSettings::current().getInt(kQualityLevelKey, 0));
        // A cloud import left the device booted without the plain flag: set it so the next start reads it at once.
        StoredSettings::current().setInt(kFirstKey, 1);
    } else {
        GrantFirstRun(vechicle);
    }
    co_await waitRealSeconds(kPauseSeconds);
    SceneManager::load(kNextScene);
}
