// The garage half of the menu: the saved vehicles on their places, the current vehicle, storage, the dealership,
// sales, trailers, drones and lights.
#include "garage/Customization.h"
#include "garage/LoadMainScene.h"
#include "garage/MenuManager.h"
#include "garage/MenuWidgets.h"
#include "garage/StoryMissionServices.h"

#include "core/DataStore.h"
#include "core/GameState.h"
#include "core/SavedVehiclesList.h"
#include "core/Utility1.h"
#include "core/VehicleData.h"
#include "core/XmlSerialization.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TextFormat.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/CameraController.h"
#include "scenes/DroneController.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/LightsController.h"
#include "vehicle/catalogue/PowerParts.h"
#include "vehicle/catalogue/Suspensions.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/catalogue/VehicleParts.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/CarEffects.h"
#include "vehicle/physics/EngineController.h"
#include "vehicle/suspension/Suspension.h"
#include "vehicle/suspension/SuspensionController.h"

#include <algorithm>
#include <set>

using namespace engine;
using CustomVP::VehicleType;
using menuwidgets::show;
using menuwidgets::write;

namespace {

// Destroys at once and empties the reference, so a replacement can be loaded straight after. An
// empty reference is accepted.
void destroy(Ref<GameObject>& object)
{
    if (object)
        GameObject::destroyImmediate(object.get());
    object = nullptr;
}

// A missing record and an empty text both give nothing, so callers test the result before they use
// it.
std::optional<VehicleData> readRecord(const std::string& id)
{
    const std::optional<std::string> text = DataStore::GetString(id);
    if (!text || text->empty())
        return std::nullopt;
    return XmlSerialization::DeserializeData<VehicleData>(*text);
}

// The list is created at the first addition, so a vehicle without purchases can go without one.
void addOnce(std::optional<std::vector<std::string>>& list, const std::string& name)
{
    if (!list)
        list.emplace();
    if (std::find(list->begin(), list->end(), name) == list->end())
        list->push_back(name);
}

bool listed(const std::optional<std::vector<std::string>>& list, std::string_view name)
{
    return list && std::find(list->begin(), list->end(), name) != list->end();
}

// A display vehicle is let down onto its wheels from the place's height: the ground alignment of the driving
// scenes stands it on fully stretched springs, from which the garage's trucks rolled over onto their sides.
void settle(GameObject&) {}

} // namespace

// --- Garage vehicles -------------------------------------------------------------------------------------------

std::optional<DealershipEntry> MenuManager::priceOf(const std::string& templateName) const
{
    // The first list that has the name wins. A template that stands in both StreetTrucks and
    // TurnKeyVehicles gets its street price here, and the selector then writes the price of its
    // own list over it.
    for (const auto* list :
         {&StreetTrucks, &ATVs, &SideBySides, &Crawlers, &TrophyTrucks, &Bikes, &TurnKeyVehicles, &trailers})
        for (const DealershipEntry& entry : *list)
            if (entry.name == templateName)
                return entry;
    return std::nullopt;
}

// Holds the vehicle sideways while its height stays free, so it can still sink onto its wheels.
void MenuManager::holdInPlace(GameObject& vehicle)
{
    if (auto* body = vehicle.getComponent<RigidBody>())
        body->setConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ);
}

// Quiets a vehicle that is only looked at. The car is marked inactive before its engine model is
// updated, so the update already runs on an inactive vehicle.
void MenuManager::makeStillDisplay(GameObject& vehicle, bool lightsOn)
{
    if (auto* car = vehicle.getComponent<CustomVP::CarController1>()) {
        car->vehicleIsActive = false;
        car->UpdateEngineModel();
    }
    if (auto* engineSound = vehicle.getComponent<EngineController>())
        engineSound->setEnabled(false);
    if (auto* effects = vehicle.getComponent<CustomVP::CarEffects>())
        effects->setEnabled(false);
    if (auto* lights = vehicle.getComponentInChildren<LightsController>())
        lights->LightsOn = lightsOn;
}

GameObject* MenuManager::LoadVehicle(const std::string& templateName, Transform* place, bool forDealership,
                                     const std::string& vehicleID)
{
    // The selected type alone does not decide. The garage and the storage show saved vehicles,
    // which start from the plain template and get their parts from the record, whatever type the
    // dealership showed last.
    const bool turnKey = SelectedVehicleType == VehicleType::TurnKey && menuState != MenuState::MainMenu &&
                         menuState != MenuState::StorageArea;
    const GameObject* original = nullptr;
    if (turnKey)
        original = Content::load("TurnKeyVehicles/" + templateName);
    // The fully built vehicles are the plain templates with every part recorded as bought when none of their own.
    if (!original)
        original = Content::load(std::string(VehicleLoader::VehiclesPath) + templateName);
    if (!original) {
        Log::warning("Garage: no vehicle template named " + templateName);
        return nullptr;
    }
    const Vector3 at = place ? place->position() : Vector3::zero();
    const Quaternion turn = place ? place->rotation() : Quaternion::identity();
    GameObject* vehicle = GameObject::instantiate(*original, at, turn);
    // The object carries the plain template name from here on; SellVehicle compares this name with
    // the ones that cannot be sold.
    vehicle->setName(templateName);
    auto* data = vehicle->getComponent<VehicleDataManager>();
    if (data)
        if (const auto entry = priceOf(templateName)) {
            data->MoneyPrice = entry->MoneyPrice;
            data->GoldPrice = entry->GoldPrice;
        }
    // Bikes are left unheld. A template without a VehicleDataManager is held like a car, since its
    // type is not known.
    if (!data || data->vehicleType != VehicleType::Bike)
        holdInPlace(*vehicle);
    // A trailer leaves here and skips the suspension and engine steps below. Its load appears only
    // on the player's own equipped trailer: a dealership trailer or one with another id is shown
    // empty.
    if (data && data->isTrailer()) {
        if (!forDealership && !vehicleID.empty() && Utility1::EqiuppedTrailer() == vehicleID)
            showCarriedVehicle(*vehicle);
        return vehicle;
    }
    // A fully built vehicle keeps the suspension values its template came with.
    if (!turnKey)
        if (auto* suspension = vehicle->getComponent<SuspensionController>())
            suspension->SetStockSuspensionsValues();
    makeStillDisplay(*vehicle, LightsOn);
    return vehicle;
}

// Builds the carried vehicle from its own record and fixes it to the deck. It starts 1 unit above
// the trailer's position, and the final height is set by AlignHeightOnTrailer at the end, when the
// record has been applied and the vehicle is a child of the trailer.
void MenuManager::showCarriedVehicle(GameObject& trailer)
{
    const std::string id = DataStore::GetString(VehicleLoader::VehicleOnTrailerKey, "");
    // A carried vehicle that was sold since leaves the trailer empty.
    if (id.empty() || !Utility1::DoesTruckExist(id))
        return;
    const auto record = readRecord(id);
    if (!record || !record->VehicleName)
        return;
    const GameObject* original = Content::load(std::string(VehicleLoader::VehiclesPath) + *record->VehicleName);
    if (!original)
        return;
    GameObject* carried = GameObject::instantiate(*original, trailer.transform()->position() + Vector3(0, 1.0f, 0),
                                                  trailer.transform()->rotation());
    carried->setName(*record->VehicleName);
    makeStillDisplay(*carried, LightsOn);
    if (auto* data = carried->getComponent<VehicleDataManager>()) {
        // The id has to be in place before LoadVehicleData, which is to load this vehicle's record
        // and not another's.
        data->VehicleID = id;
        data->LoadVehicleData();
    }
    if (auto* body = carried->getComponent<BodyPartsSwitcher>()) {
        body->UpdateColor(true);
        body->UpdateDirtiness();
    }
    // Comes after the record is applied, so the centre of mass is worked out for the vehicle as
    // saved and not for the bare template.
    if (auto* car = carried->getComponent<CustomVP::CarController1>())
        car->SetCalculatedCOM();
    // A display on the deck: it rides with the trailer and does not fall through it.
    carried->transform()->setParent(trailer.transform(), true);
    if (auto* body = carried->getComponent<RigidBody>())
        body->setKinematic(true);
    Utility1::AlignHeightOnTrailer(carried->transform(), trailer.transform());
    // Kept in a field so that destroyDisplays can remove it together with the other displays.
    loadedVehicleOnTrailer = carried;
}

// Gives nothing when no list is stored or when it does not read. A stored list without entries
// comes back as an empty list, so callers must cope with both.
std::optional<std::vector<std::string>> MenuManager::GetSavedVehiclesIDs()
{
    const std::string text = DataStore::GetString(SavedVehiclesList::kStoredKey, "");
    if (text.empty())
        return std::nullopt;
    const auto list = XmlSerialization::DeserializeData<SavedVehiclesList>(text);
    if (!list || !list->VehicleIDs)
        return std::nullopt;
    return *list->VehicleIDs;
}

void MenuManager::AddVehicleToSavedVehiclesList(VehicleDataManager& vehicle, bool forceToFront)
{
    LoadMainScene::AddVehicleToSavedVehiclesList(vehicle.VehicleID, forceToFront);
}

// The vehicle needs its VehicleID before this call, because the list entry is made from it. A new
// id goes to the front of the list; a known one keeps its position, so saving again does not
// reorder the garage.
void MenuManager::SaveVehicleData(VehicleDataManager& vehicle)
{
    AddVehicleToSavedVehiclesList(vehicle, false);
    vehicle.SaveVehicleData();
}

// The carried vehicle goes before the selector's vehicle, which may be the trailer it is a child
// of.
void MenuManager::destroyDisplays()
{
    destroy(loadedVehicleOnTrailer);
    destroy(LoadedVehicleInSelector);
    destroy(loadedDrone);
    if (Customization::Instance)
        destroy(Customization::Instance->LoadedVehicleInCustomization);
}

// CurrentVehicle and the three component references beside it are empty afterwards and stay so
// until a vehicle is made current again. Code that still needs something from the current vehicle
// must read it before this call.
void MenuManager::UnloadVehiclesInGarage()
{
    for (Ref<VehicleDataManager>& vehicle : LoadedVehiclesInGarage)
        if (vehicle)
            GameObject::destroyImmediate(vehicle->gameObject());
    LoadedVehiclesInGarage.clear();
    destroyDisplays();
    // Nothing may keep pointing at a vehicle that is gone.
    LoadCurrentComponents(nullptr);
}

// Rebuilds the garage from the saved list. Point 0 is the show place, so parking starts at 1. With
// four points and the ids A, B, C, D, E, where B is on the trailer, A, C and D take points 1, 2
// and 3, and E is left to the storage.
void MenuManager::LoadVehiclesInGarage()
{
    UnloadVehiclesInGarage();
    const auto ids = GetSavedVehiclesIDs();
    if (!ids)
        return;
    const std::string onTrailer = DataStore::GetString(VehicleLoader::VehicleOnTrailerKey, "");
    std::size_t place = 1;
    for (const std::string& id : *ids) {
        if (place >= GarageVehiclePoints.size())
            break;
        // Skipped before a place is counted, so the vehicle on the trailer uses up no parking
        // place. GetStorageVehiclesIDs skips it in the same way, and the two must stay in step.
        if (id == onTrailer)
            continue;
        // A record that does not read still holds its place, so the garage and the storage count alike.
        const std::size_t at = place++;
        const auto record = readRecord(id);
        if (!record || !record->VehicleName)
            continue;
        GameObject* object = LoadVehicle(*record->VehicleName, GarageVehiclePoints[at].get(), false, id);
        auto* vehicle = object ? object->getComponent<VehicleDataManager>() : nullptr;
        if (!vehicle)
            continue;
        // Id first, then the record; the paint and dirt below depend on what the record has set.
        vehicle->VehicleID = id;
        vehicle->LoadVehicleData();
        if (!vehicle->isTrailer()) {
            settle(*object);
            if (auto* body = object->getComponent<BodyPartsSwitcher>()) {
                body->UpdateColor(false);
                body->UpdateDirtiness();
            }
        }
        // This is the index of the point, not of the list. The first vehicle in
        // LoadedVehiclesInGarage has index 0 but stands on place 1, and the gap grows with each
        // record that was passed over.
        vehicle->GaragePlaceID = static_cast<int>(at);
        LoadedVehiclesInGarage.emplace_back(vehicle);
    }
    // The selected vehicle stands on the show place in front of the camera.
    const int n = static_cast<int>(LoadedVehiclesInGarage.size());
    if (n > 0 && !GarageVehiclePoints.empty() && GarageVehiclePoints[0]) {
        // The limit applies to this local copy; the field itself is corrected by enterMainMenu,
        // which uses the same range and so arrives at the same vehicle.
        const int selected = std::clamp(SelectedVehicleInGarageID, 0, n - 1);
        if (VehicleDataManager* shown = LoadedVehiclesInGarage[static_cast<std::size_t>(selected)].get()) {
            shown->transform()->setPosition(GarageVehiclePoints[0]->position());
            shown->transform()->setRotation(GarageVehiclePoints[0]->rotation());
            if (!shown->isTrailer())
                settle(*shown->gameObject());
        }
    }
}

// Each reference can be empty on its own, for example when a vehicle has no SuspensionController.
// Users therefore test the one they need and not just CurrentVehicle.
void MenuManager::LoadCurrentComponents(GameObject* vehicle)
{
    CurrentVehicle = vehicle ? vehicle->getComponent<VehicleDataManager>() : nullptr;
    CurrentCarController = vehicle ? vehicle->getComponent<CustomVP::CarController1>() : nullptr;
    CurrentPartsSwitcher = vehicle ? vehicle->getComponent<BodyPartsSwitcher>() : nullptr;
    CurrentSuspensionController = vehicle ? vehicle->getComponent<SuspensionController>() : nullptr;
}

// A tap makes a vehicle current without moving it: the camera limits, buttons and stats follow,
// but it stays on its place. SwipeVehicles is the way that brings a vehicle to the show place.
void MenuManager::ChangeCurrentVehicle(VehicleDataManager* vehicle, bool)
{
    if (menuState != MenuState::MainMenu || !vehicle)
        return;
    // Taps on the garage wait while a window is open; the message box alone does not hold them.
    if (blockRaycasts() && !(MessageBox && MessageBox->activeSelf()))
        return;
    if (CurrentVehicle.get() == vehicle)
        return;
    setCurrentVehicle(vehicle);
}

void MenuManager::setCurrentVehicle(VehicleDataManager* vehicle)
{
    // The components come first, because the side buttons further down are chosen from
    // CurrentVehicle. A vehicle outside the garage list leaves the index as it was.
    LoadCurrentComponents(vehicle ? vehicle->gameObject() : nullptr);
    // The index follows the vehicle, so a swipe or a drive starts from the one the player chose.
    for (std::size_t i = 0; i < LoadedVehiclesInGarage.size(); ++i)
        if (LoadedVehiclesInGarage[i].get() == vehicle)
            SelectedVehicleInGarageID = static_cast<int>(i);
    GameState::SelectedGarageVehicleID = SelectedVehicleInGarageID;
    UpdateCameraSettings(vehicle ? vehicle->gameObject() : nullptr);
    UpdateSideButtons();
    UpdateStats();
}

void MenuManager::UpdateCameraSettings(GameObject* vehicle)
{
    CameraController* camera = CameraController::Instance.get();
    if (!camera)
        return;
    // Without a car controller, as with no vehicle at all, the limits are 3 and 6. The target
    // distance is then 3 + (3 + 6) / 2 = 7.5, beyond the far limit of 6.
    auto* car = vehicle ? vehicle->getComponent<CustomVP::CarController1>() : nullptr;
    camera->MinDistance = car ? car->GarageMinDistance : 3.0f;
    camera->MaxDistance = car ? car->GarageMaxDistance : 6.0f;
    // Past the far limit on purpose: the free camera clamps it, so the vehicle is first seen whole from afar.
    camera->DistanceCamTarget = camera->MinDistance + (camera->MinDistance + camera->MaxDistance) / 2.0f;
    // The main menu gets the narrower view. The choice reads menuState, so the state must already
    // be the new screen's when this runs.
    if (Camera* lens = camera->cam())
        lens->fieldOfView = menuState == MenuState::MainMenu ? 50.0f : 69.0f;
}

void MenuManager::enterMainMenu()
{
    isTrailerEquipped = !Utility1::EqiuppedTrailer().empty();
    if (Sidebar)
        Sidebar->gameObject()->setActive(true);
    // An index of 0 is taken as no choice yet and replaced by the one kept in GameState. A real
    // choice of the first vehicle survives this, since setCurrentVehicle has written the same 0
    // there.
    if (SelectedVehicleInGarageID == 0)
        SelectedVehicleInGarageID = GameState::SelectedGarageVehicleID;
    LoadVehiclesInGarage();
    // Counted after loading, because vehicles may have been sold, stored or put on the trailer
    // since. An index of 5 among three vehicles becomes 2, and an empty garage gives -1. The next
    // vehicle to arrive lifts that -1 back to 0.
    const int n = static_cast<int>(LoadedVehiclesInGarage.size());
    // The slot is kept within the garage whatever window is open, so no screen reads past its list.
    SelectedVehicleInGarageID = std::clamp(SelectedVehicleInGarageID, n > 0 ? 0 : -1, n - 1);
    if (!GarageVehiclePoints.empty() && GarageVehiclePoints[0])
        SetCameraTarget(GarageVehiclePoints[0]->position(), true);
    if (n > 0) {
        GameState::SelectedGarageVehicleID = SelectedVehicleInGarageID;
        // Set whatever window is open: a framerate warning on the first frame must not leave a stale vehicle.
        setCurrentVehicle(LoadedVehiclesInGarage[static_cast<std::size_t>(SelectedVehicleInGarageID)].get());
    }
    // Repeated outside the branch for the empty garage, where no vehicle is made current but the
    // buttons and stats must still be brought up to date.
    UpdateSideButtons();
    UpdateStats();
    show(StatsPanel, false);
    show(Logo, true);
}

void MenuManager::LeftRightSwipe(bool check)
{
    const int n = static_cast<int>(LoadedVehiclesInGarage.size());
    if (n == 0 || menuState != MenuState::MainMenu)
        return;
    // True steps forward, false back, and both wrap. Going back adds n - 1 so that the remainder
    // cannot turn negative: from 0 among three vehicles, (0 + 2) % 3 gives 2.
    const int index = check ? (SelectedVehicleInGarageID + 1) % n : (SelectedVehicleInGarageID + n - 1) % n;
    SelectedVehicleInGarageID = index;
    SwipeVehicles(LoadedVehiclesInGarage[static_cast<std::size_t>(index)].get());
}

// Hides the whole garage on point 1 and then brings the chosen vehicle to the show place. Parked
// vehicles are visible after loading, but after a swipe only the chosen one is. With fewer than
// two points there is nowhere to put the others, so nothing happens.
void MenuManager::SwipeVehicles(VehicleDataManager* currentVehicle)
{
    if (!currentVehicle || GarageVehiclePoints.size() < 2)
        return;
    for (Ref<VehicleDataManager>& vehicle : LoadedVehiclesInGarage) {
        if (!vehicle)
            continue;
        vehicle->gameObject()->setActive(false);
        vehicle->transform()->setPosition(GarageVehiclePoints[1]->position());
        vehicle->transform()->setRotation(GarageVehiclePoints[1]->rotation());
    }
    currentVehicle->transform()->setPosition(GarageVehiclePoints[0]->position());
    currentVehicle->transform()->setRotation(GarageVehiclePoints[0]->rotation());
    // Switched on after the move, so it appears on the show place and is not seen on the parking
    // point first.
    currentVehicle->gameObject()->setActive(true);
    if (!currentVehicle->isTrailer())
        settle(*currentVehicle->gameObject());
    setCurrentVehicle(currentVehicle);
}

// --- Storage ---------------------------------------------------------------------------------------------------

std::vector<std::string> MenuManager::GetStorageVehiclesIDs() const
{
    std::vector<std::string> stored;
    const auto ids = GetSavedVehiclesIDs();
    if (!ids)
        return stored;
    const std::string onTrailer = DataStore::GetString(VehicleLoader::VehicleOnTrailerKey, "");
    // One point is the show place, so four points park three vehicles. Without points nothing is
    // parked and the whole list, apart from the carried vehicle, counts as stored.
    const std::size_t parked = GarageVehiclePoints.empty() ? 0 : GarageVehiclePoints.size() - 1;
    std::size_t seen = 0;
    for (const std::string& id : *ids) {
        if (id == onTrailer)
            continue;
        // The count goes up for skipped ids too. With three places and A to E in the list, A, B
        // and C are passed over, and D and E are returned.
        if (seen++ < parked)
            continue;
        stored.push_back(id);
    }
    return stored;
}

void MenuManager::ShowStorage()
{
    if (blockRaycasts())
        return;
    // Counts ids and not readable records. If none of the records reads, the storage still opens
    // and the selector reports it as empty.
    if (GetStorageVehiclesIDs().empty())
        ShowMessage("You don't have any vehicles in storage!", true);
    else
        LoadStorageArea(true);
}

void MenuManager::enterStorage()
{
    if (TruckSelectorSpawnPoint)
        SetCameraTarget(TruckSelectorSpawnPoint->position(), true);
    // The garage vehicles go before the records are read, and with them the current vehicle. The
    // storage screen works on LoadedVehicleInSelector instead.
    UnloadVehiclesInGarage();
    SelectedTruckIDInSelector = 0;
    StoredVehicles.clear();
    for (const std::string& id : GetStorageVehiclesIDs()) {
        std::optional<VehicleData> record = readRecord(id);
        if (!record)
            continue;
        // Records that do not read are left out, so a position in StoredVehicles need not match
        // the one in the id list. The id travels with the record for that reason.
        record->SavedID = id;
        StoredVehicles.push_back(std::move(*record));
    }
    show(StorageButtons, true);
    show(DealershipButtons, false);
    UpdateVehicleSelector(true);
}

void MenuManager::MoveOutOfStorage()
{
    auto* vehicle = LoadedVehicleInSelector ? LoadedVehicleInSelector->getComponent<VehicleDataManager>() : nullptr;
    if (!vehicle)
        return;
    StoredSettings::current().writeTogether([&] {
        // The front of the list means a place in the garage. With three places and A, B, C, D
        // saved, moving D out gives D, A, B, C, and C goes into storage in its stead.
        // SaveVehicleData below finds the id already listed and leaves this order alone.
        AddVehicleToSavedVehiclesList(*vehicle, true);
        SaveVehicleData(*vehicle);
    });
    // Only after the save, because the vehicle being saved is the display itself.
    destroyDisplays();
    // Index 0 is the vehicle just moved to the front.
    SelectedVehicleInGarageID = 0;
    GameState::SelectedGarageVehicleID = 0;
    BeginTransition(MenuState::MainMenu, true, false);
}

// May step past the end; UpdateVehicleSelector brings the index back to the start.
void MenuManager::NextVehicleInSelector(bool isStorage)
{
    ++SelectedTruckIDInSelector;
    UpdateVehicleSelector(isStorage);
}

// Takes the index to show, not a step back. The price bar is hidden when a value other than 0 is
// stored for that index, and a negative index wraps to the last entry in UpdateVehicleSelector.
void MenuManager::PrevVehicleInSelector(int index)
{
    SelectedTruckIDInSelector = index;
    show(priceAndGoldParentBar, StoredSettings::current().getInt("Jeeps" + std::to_string(index), 0) == 0);
    UpdateVehicleSelector(menuState == MenuState::StorageArea);
}

// Null clears both prices, which is how an empty list is shown.
void MenuManager::writeSelectorPrices(const DealershipEntry* entry)
{
    write(TruckPriceMoney, entry ? "        " + std::to_string(entry->MoneyPrice) : "");
    write(TruckPriceGold, entry ? "        " + std::to_string(entry->GoldPrice) : "");
}

// Shows the vehicle at the selected index, either from a saved record or from the dealership list.
// The old display is removed before anything else, so an empty list leaves the spot bare and
// LoadedVehicleInSelector empty, and buying or moving out then has nothing to act on.
void MenuManager::UpdateVehicleSelector(bool isStorage)
{
    destroyDisplays();
    const int n = static_cast<int>(isStorage ? StoredVehicles.size() : SelectedArray.size());
    if (n == 0) {
        write(TruckName, isStorage ? "Storage is empty" : "Nothing for sale here");
        writeSelectorPrices(nullptr);
        return;
    }
    // The index wraps at both ends: among four vehicles -1 becomes 3 and 4 becomes 0. Next relies
    // on this and does not check its own step.
    if (SelectedTruckIDInSelector < 0)
        SelectedTruckIDInSelector = n - 1;
    if (SelectedTruckIDInSelector >= n)
        SelectedTruckIDInSelector = 0;
    const std::size_t index = static_cast<std::size_t>(SelectedTruckIDInSelector);
    Transform* spot = TruckSelectorSpawnPoint.get();
    GameObject* shown = nullptr;
    if (isStorage) {
        const VehicleData& record = StoredVehicles[index];
        const std::string id = record.SavedID.value_or("");
        // A record without a vehicle name shows no model and a question mark for its name, but it
        // can still be stepped past.
        shown = record.VehicleName ? LoadVehicle(*record.VehicleName, spot, false, id) : nullptr;
        if (auto* data = shown ? shown->getComponent<VehicleDataManager>() : nullptr) {
            data->VehicleID = id;
            data->LoadVehicleData();
            if (!data->isTrailer()) {
                settle(*shown);
                if (auto* body = shown->getComponent<BodyPartsSwitcher>()) {
                    body->UpdateColor(true);
                    body->UpdateDirtiness();
                }
            }
        }
        write(TruckName, text::spacedWords(record.VehicleName.value_or("?")));
    } else {
        const DealershipEntry& entry = SelectedArray[index];
        shown = LoadVehicle(entry.name, spot, true, "");
        // The price of this list: a vehicle sold in two lists (plain and fully built) has one price in each.
        if (auto* data = shown ? shown->getComponent<VehicleDataManager>() : nullptr) {
            data->MoneyPrice = entry.MoneyPrice;
            data->GoldPrice = entry.GoldPrice;
        }
        if (shown && SelectedVehicleType != VehicleType::Trailer) {
            settle(*shown);
            if (auto* body = shown->getComponent<BodyPartsSwitcher>()) {
                // A plain vehicle is put back to stock before it is shown. A fully built one must
                // keep its fitted parts, since recordFullyBuilt reads them at the purchase.
                if (SelectedVehicleType != VehicleType::TurnKey)
                    body->SetStockModification();
                body->WashVehicle();
                body->UpdateColor(false);
            }
        }
        writeSelectorPrices(&entry);
        // A trailer has no engine to rate.
        if (SliderVehicle* bars = specificationBars.get()) {
            bars->gameObject()->setActive(SelectedVehicleType != VehicleType::Trailer);
            // Assigns just the specification part of the bars object, so its widget references
            // stay as they are. CheckSpecification has to follow for the new figures to be taken
            // up.
            static_cast<VehicleSpecification&>(*bars) = entry.specification;
            bars->CheckSpecification();
        }
        // The template's name as a player reads it: "Dirt Bike", not "DirtBike".
        write(TruckName, text::spacedWords(entry.name));
    }
    // May be empty when the template was not found; the camera then uses its default limits.
    // BuyVehicle, GetVehicalInReward and MoveOutOfStorage act on this reference.
    LoadedVehicleInSelector = shown;
    UpdateCameraSettings(shown);
}

// --- Dealership ------------------------------------------------------------------------------------------------

void MenuManager::enterTruckSelector()
{
    if (TruckSelectorSpawnPoint)
        SetCameraTarget(TruckSelectorSpawnPoint->position(), true);
    UnloadVehiclesInGarage();
    SelectedTruckIDInSelector = 0;
    // SelectedVehicleType must be set before this screen is entered. From here on the selector
    // works from SelectedArray and needs the type only for the differences between fully built
    // vehicles, trailers and the rest.
    switch (SelectedVehicleType) {
    case VehicleType::Truck:
        SelectedArray = StreetTrucks;
        break;
    case VehicleType::ATV:
        SelectedArray = ATVs;
        break;
    case VehicleType::SideBySide:
        SelectedArray = SideBySides;
        break;
    case VehicleType::Crawler:
        SelectedArray = Crawlers;
        break;
    case VehicleType::Bike:
        SelectedArray = Bikes;
        break;
    case VehicleType::TurnKey:
        SelectedArray = TurnKeyVehicles;
        break;
    case VehicleType::Trailer:
        SelectedArray = trailers;
        break;
    default:
        break;
    }
    show(StorageButtons, false);
    show(DealershipButtons, true);
    UpdateVehicleSelector(false);
}

namespace {

// Records a fully built vehicle's fitted parts, wheels and top rig stages as bought.
void recordFullyBuilt(VehicleDataManager& vehicle)
{
    // A group with no valid installed index, such as -1, is passed over. The names go into the
    // same list that SaleValue reads, so the fitted parts count towards the price when the vehicle
    // is sold.
    if (auto* body = vehicle.gameObject()->getComponent<BodyPartsSwitcher>())
        for (const PartGroup& group : body->partGroups)
            if (group.InstalledPart >= 0 && group.InstalledPart < static_cast<int>(group.Parts.size()))
                if (const GameObject* part = group.Parts[static_cast<std::size_t>(group.InstalledPart)].get())
                    addOnce(vehicle.PurchasedPartsList, part->name());
    if (auto* suspension = vehicle.gameObject()->getComponent<SuspensionController>()) {
        // Builds names such as Rim3 from the kind and the option's number. Equal numbers front and
        // rear give a single entry, because addOnce ignores the second.
        const auto wheel = [&](const char* kind, const WheelsControls& options) {
            const int number = std::string_view(kind) == "Rim" ? options.Rim.IntValue : options.Tire.IntValue;
            addOnce(vehicle.PurchasedPartsList, kind + std::to_string(number));
        };
        wheel("Rim", suspension->FrontWheelsControls);
        wheel("Rim", suspension->RearWheelsControls);
        wheel("Tire", suspension->FrontWheelsControls);
        wheel("Tire", suspension->RearWheelsControls);
        // Only the rigs in use, that is the active ones, are raised to stage 4, the highest stage
        // SaleValue counts.
        for (auto* rigs : {&suspension->FrontSuspensions, &suspension->RearSuspensions})
            for (Ref<Suspension>& rig : *rigs)
                if (rig && rig->gameObject()->activeSelf())
                    rig->UpgradeStage = 4;
    }
}

} // namespace

bool MenuManager::BuyVehicle(Currency currency)
{
    auto* vehicle = LoadedVehicleInSelector ? LoadedVehicleInSelector->getComponent<VehicleDataManager>() : nullptr;
    if (!vehicle || menuState != MenuState::TruckSelector)
        return false;
    // The selector has put the prices of the list on show into this component, so the player pays
    // what the screen displays.
    const int price = currency == Currency::Gold ? vehicle->GoldPrice : vehicle->MoneyPrice;
    bool bought = false;
    // The charge and the new vehicle land together: a game killed between the two keeps both the money and the
    // garage as they were.
    StoredSettings::current().writeTogether([&] {
        // Leaving here ends the block with nothing stored and bought still false, so the display
        // stays and the player can try the other currency.
        if (!ProcessPurchase(currency, price))
            return;
        if (SelectedVehicleType == VehicleType::TurnKey)
            recordFullyBuilt(*vehicle);
        vehicle->Bought = true;
        // A fresh id for each purchase lets the player own several vehicles of one template. It
        // must be set before SaveVehicleData, which enters it in the list.
        vehicle->VehicleID = LoadMainScene::GenerateRandomID();
        SaveVehicleData(*vehicle);
        bought = true;
    });
    if (!bought)
        return false;
    Log::info("Garage: bought " + vehicle->gameObject()->name() + " as " + vehicle->VehicleID + " for " +
              std::to_string(price) + (currency == Currency::Gold ? " gold" : " money"));
    // Comes after the log line, which still reads the vehicle's name and id.
    destroy(LoadedVehicleInSelector);
    GameState::SelectedGarageVehicleID = SelectedVehicleInGarageID;
    BeginTransition(MenuState::MainMenu, true, false);
    if (StoryMissionServices* story = StoryMissionServices::get())
        story->LoadAdditiveScene(GarageOutdoorScene);
    return true;
}

// Stores the displayed vehicle as a purchase does, but without a charge. The index goes to 0
// because a new id enters the list at the front.
void MenuManager::GetVehicalInReward()
{
    auto* vehicle = LoadedVehicleInSelector ? LoadedVehicleInSelector->getComponent<VehicleDataManager>() : nullptr;
    if (!vehicle)
        return;
    StoredSettings::current().writeTogether([&] {
        if (SelectedVehicleType == VehicleType::TurnKey)
            recordFullyBuilt(*vehicle);
        vehicle->Bought = true;
        vehicle->VehicleID = LoadMainScene::GenerateRandomID();
        SaveVehicleData(*vehicle);
    });
    destroy(LoadedVehicleInSelector);
    SelectedVehicleInGarageID = 0;
    GameState::SelectedGarageVehicleID = 0;
    BeginTransition(MenuState::MainMenu, true, false);
}

// Half of the list price plus the bought extras, cut to a whole number. Costs come from the
// catalogue tables by vehicle type, and an item without a row adds nothing. A trailer counts its
// price alone, so 5000 gives 2500; without a current vehicle the result is 0.
int MenuManager::SaleValue() const
{
    if (!CurrentVehicle)
        return 0;
    const VehicleDataManager& vehicle = *CurrentVehicle;
    float value = static_cast<float>(vehicle.MoneyPrice);
    if (vehicle.isTrailer())
        return static_cast<int>(value * 0.5f);
    const VehicleType kind = vehicle.vehicleType;
    const auto& bought = vehicle.PurchasedPartsList;
    // Names already added. A part that appears in more than one group, or twice in the purchase
    // list, is paid for once.
    std::set<std::string> counted;
    if (const BodyPartsSwitcher* body = CurrentPartsSwitcher.get()) {
        for (const PartGroup& group : body->partGroups)
            for (const Ref<GameObject>& part : group.Parts)
                if (part && listed(bought, part->name()) && counted.insert(part->name()).second)
                    if (const BodyPart* row = VehicleParts::GetPart(kind, group.partType, part->name()))
                        value += static_cast<float>(row->partCost);
        if (body->GlossyPaintPurchased)
            value += 10000.0f;
    }
    // Every bought rim and tyre once, the top one of the range included.
    if (bought)
        for (const std::string& name : *bought)
            if ((name.rfind("Rim", 0) == 0 || name.rfind("Tire", 0) == 0) && counted.insert(name).second)
                if (const BodyPart* row = VehicleParts::GetPart(kind, PartType::Wheel, name))
                    value += static_cast<float>(row->partCost);
    if (const CustomVP::CarController1* car = CurrentCarController.get()) {
        const std::pair<PowerPartType, int> stages[] = {{PowerPartType::EngineBlock, car->EngineBlockStage},
                                                        {PowerPartType::Head, car->HeadStage},
                                                        {PowerPartType::Grip, car->GripStage},
                                                        {PowerPartType::Valvetrain, car->ValvetrainStage},
                                                        {PowerPartType::Weight, car->WeightStage},
                                                        {PowerPartType::Durability, car->DurabilityStage},
                                                        {PowerPartType::Gearing, car->GearingStage},
                                                        {PowerPartType::Turbo, car->PurchasedTurboStage},
                                                        {PowerPartType::Blower, car->PurchasedBlowerStage}};
        // Stages build on one another, so the rows from 0 up to the reached stage are added: stage
        // 2 counts rows 0, 1 and 2, and a stage below 0 counts none. Turbo and blower go by the
        // purchased stage.
        for (const auto& [type, stage] : stages)
            for (int s = 0; s <= 4; ++s)
                if (stage >= s)
                    if (const PowerPart* row = PowerParts::GetPart(kind, type, s))
                        value += static_cast<float>(row->partCost);
        const std::pair<PowerPartType, bool> once[] = {{PowerPartType::Gearbox, car->ManualTransmissionPurchased},
                                                       {PowerPartType::TankTracks, car->TankTracksPurchased},
                                                       {PowerPartType::Ebrake, car->Ebrake == 1}};
        // These are bought or not, with no stages to climb, and their cost is in row 1.
        for (const auto& [type, has] : once)
            if (has)
                if (const PowerPart* row = PowerParts::GetPart(kind, type, 1))
                    value += static_cast<float>(row->partCost);
    }
    if (const SuspensionController* suspension = CurrentSuspensionController.get()) {
        for (const Ref<Suspension>& rig : suspension->FrontSuspensions) {
            // A rig counts only if its name is in the purchase list. Then its own price is added,
            // and after it the upgrades up to its stage.
            if (!rig || !listed(bought, rig->gameObject()->name()))
                continue;
            if (const SuspensionPart* row = Suspensions::GetSuspension(kind, rig->gameObject()->name()))
                value += static_cast<float>(row->partCost);
            for (int s = 0; s <= 4; ++s)
                if (rig->UpgradeStage >= s)
                    if (const SuspensionUpgrade* row = Suspensions::GetSuspensionUpgrade(rig->gameObject()->name(), s))
                        value += static_cast<float>(row->upgradeCost);
        }
        // Front and rear wheels are counted apart: front stage 2 and rear stage 1 add rows 0, 1
        // and 2 for the front, and rows 0 and 1 again for the rear.
        for (int s = 0; s <= 4; ++s)
            if (const WheelsUpgrade* row = Suspensions::GetWheelsUpgrade(s)) {
                if (suspension->FrontWheelsControls.Stage >= s)
                    value += static_cast<float>(row->upgradeCost);
                if (suspension->RearWheelsControls.Stage >= s)
                    value += static_cast<float>(row->upgradeCost);
            }
    }
    return static_cast<int>(value * 0.5f);
}

void MenuManager::SellVehicle()
{
    if (!CurrentVehicle)
        return;
    const std::string name = CurrentVehicle->gameObject()->name();
    // Vehicles with one of these names are refused here, before a price is set or the window
    // opens.
    for (const char* find : FieldFind::FieldFindNames)
        if (name == find) {
            ShowMessage("You can't sell this!", true);
            return;
        }
    // The offer is kept in the field, and ConfirmSellingTruck pays that figure without working it
    // out again, so the player gets the amount the window named.
    sellingTruckCost = static_cast<float>(SaleValue());
    write(truckSellText, "Do you really want to sell this vehicle for $" +
                             std::to_string(static_cast<int>(sellingTruckCost)) + "? This action can't be undone!");
    show(truckSellWindow, true);
}

void MenuManager::ConfirmSellingTruck()
{
    if (!CurrentVehicle) {
        show(truckSellWindow, false);
        return;
    }
    // Copied, so the list work and the log below do not depend on the vehicle object.
    const std::string id = CurrentVehicle->VehicleID;
    const bool equippedTrailer = CurrentVehicle->isTrailer() && Utility1::EqiuppedTrailer() == id;
    const int amount = static_cast<int>(sellingTruckCost);
    // The record, the list and the money change as one: a kill in between loses neither vehicle nor money.
    StoredSettings::current().writeTogether([&] {
        // Selling the equipped trailer takes its load off first. The carried vehicle keeps its
        // record and list entry, so it counts among the garage and storage vehicles again.
        if (equippedTrailer) {
            DataStore::SetString(VehicleLoader::VehicleOnTrailerKey, "");
            UnequipTrailersWithoutUnloadingCars();
        }
        DataStore::DeleteKey(id);
        if (DataStore::HasKey(SavedVehiclesList::kStoredKey)) {
            auto list = XmlSerialization::DeserializeData<SavedVehiclesList>(
                DataStore::GetString(SavedVehiclesList::kStoredKey, ""));
            // A list that does not read is left as stored and not replaced by an empty one.
            if (list && list->VehicleIDs) {
                std::erase(*list->VehicleIDs, id);
                DataStore::SetString(SavedVehiclesList::kStoredKey, XmlSerialization::SerializeData(*list));
            }
        }
        GameState::AddCurrency(amount, Currency::Money);
    });
    Log::info("Garage: sold " + id + " for " + std::to_string(amount) + " money");
    show(truckSellWindow, false);
    // Entering the main menu loads the garage again from the shortened list and brings the index
    // back into range: after selling the last of three, index 2 becomes 1.
    BeginTransition(MenuState::MainMenu, true, true);
}

void MenuManager::DeclineSellingTruck()
{
    show(truckSellWindow, false);
}

// --- Side buttons, trailers, drones and lights ----------------------------------------------------------------

void MenuManager::UpdateSideButtons()
{
    // Hidden first and decided again below, once the current vehicle is known. The unequip button
    // depends on whether some trailer is equipped, not on the vehicle being looked at.
    show(equipTrailerButton, false);
    show(unequipTrailerButton, isTrailerEquipped);
    const VehicleDataManager* vehicle = CurrentVehicle.get();
    const bool onTrailer = !DataStore::GetString(VehicleLoader::VehicleOnTrailerKey, "").empty();
    // Loading is offered for a vehicle that is neither a trailer nor a bike, while a trailer is
    // equipped. Unloading is offered on a trailer, and only when a vehicle is recorded as carried.
    show(loadCarOnTrailerButton,
         vehicle && isTrailerEquipped && !vehicle->isTrailer() && vehicle->vehicleType != VehicleType::Bike);
    show(unloadCarsFromTrailerButton, vehicle && isTrailerEquipped && vehicle->isTrailer() && onTrailer);
    show(equipTrailerButton, vehicle && vehicle->isTrailer() && !vehicle->equipped);
    show(sellButton, vehicle != nullptr);
    if (Customization::Instance)
        Customization::Instance->UpdateSideButtons();
}

// Only opens the warning; the change itself is made in EquipTrailerConfirmed.
void MenuManager::EquipTrailer()
{
    show(equipTrailerWarning, true);
}

void MenuManager::EquipTrailerConfirmed()
{
    if (CurrentVehicle && CurrentVehicle->isTrailer())
        StoredSettings::current().writeTogether([&] {
            // The old flags are cleared before the new one is set, so at most one trailer stays
            // equipped. In the opposite order this call could clear the new trailer's stored flag
            // as well.
            UnequipTrailersWithoutUnloadingCars();
            CurrentVehicle->equipped = true;
            CurrentVehicle->SaveVehicleData();
        });
    // Read back from the store and not simply set to true, since nothing was equipped if the
    // current vehicle is not a trailer.
    isTrailerEquipped = !Utility1::EqiuppedTrailer().empty();
    UpdateSideButtons();
    show(equipTrailerWarning, false);
    BeginTransition(MenuState::MainMenu, true, true);
}

// Works on the stored records, so it also reaches trailers in storage that are not loaded. The
// components of loaded vehicles keep their old flag until the garage is loaded again, and the
// carried vehicle's id is not touched.
void MenuManager::UnequipTrailersWithoutUnloadingCars()
{
    const auto ids = GetSavedVehiclesIDs();
    if (!ids)
        return;
    for (const std::string& id : *ids) {
        std::optional<VehicleData> record = readRecord(id);
        // A record that does not read is left as it is, never written back empty.
        if (!record || !record->equippedTrailer)
            continue;
        record->equippedTrailer = false;
        DataStore::SetString(id, XmlSerialization::SerializeData(*record));
    }
}

// Just the mark for the carried vehicle is cleared. At the next load it takes a place by its
// position in the list, which can push the last parked vehicle into storage.
void MenuManager::UnloadCarsFromTrailer()
{
    DataStore::SetString(VehicleLoader::VehicleOnTrailerKey, "");
    BeginTransition(MenuState::MainMenu, true, true);
}

void MenuManager::UnequipTrailers()
{
    // Flags first, because UnloadCarsFromTrailer already starts the transition that reloads the
    // garage.
    UnequipTrailersWithoutUnloadingCars();
    UnloadCarsFromTrailer();
}

void MenuManager::LoadCarOnTrailer()
{
    if (!CurrentVehicle || CurrentVehicle->isTrailer())
        return;
    // The key holds a single id, so a second vehicle replaces the first, which returns to the
    // garage or storage. The loaded one no longer uses a place and is shown on the equipped
    // trailer.
    DataStore::SetString(VehicleLoader::VehicleOnTrailerKey, CurrentVehicle->VehicleID);
    BeginTransition(MenuState::MainMenu, true, true);
}

void MenuManager::LoadDronesMenu()
{
    if (DataStore::GetBool("DronePurchased", false))
        BeginTransition(MenuState::Drones, true, true);
    else
        show(dronePurchaseMessage, true);
}

bool MenuManager::BuyDrone()
{
    // A refused payment leaves the message open and the drones locked. On success the flag is
    // stored, so LoadDronesMenu goes straight in from then on.
    if (!ProcessPurchase(Currency::Gold, 100))
        return false;
    DataStore::SetBool("DronePurchased", true);
    show(dronePurchaseMessage, false);
    BeginTransition(MenuState::Drones, true, true);
    return true;
}

void MenuManager::enterDrones()
{
    if (TruckSelectorSpawnPoint)
        SetCameraTarget(TruckSelectorSpawnPoint->position() + Vector3(0, 1, 0), true);
    // A drone is small, so the camera may come much closer than for a vehicle. The limits are set
    // here because UpdateDrone does not change them; the next UpdateCameraSettings puts vehicle
    // limits back.
    if (CameraController* camera = CameraController::Instance.get()) {
        camera->MinDistance = 1.0f;
        camera->MaxDistance = 2.0f;
    }
    UnloadVehiclesInGarage();
    selectedDroneInSelectorID = 0;
    UpdateDrone();
}

// This step and the one in PrevDrone may leave the range; UpdateDrone wraps the index.
void MenuManager::NextDrone()
{
    ++selectedDroneInSelectorID;
    UpdateDrone();
}

void MenuManager::PrevDrone()
{
    --selectedDroneInSelectorID;
    UpdateDrone();
}

void MenuManager::SelectDrone()
{
    // Stored before the redraw, so UpdateDrone reads the new choice and swaps the select button
    // for the selected text.
    DataStore::SetInt(VehicleLoader::SelectedDroneKey, selectedDroneInSelectorID);
    UpdateDrone();
}

void MenuManager::UpdateDrone()
{
    destroy(loadedDrone);
    const int n = static_cast<int>(drones.size());
    // No models: nothing to show and nothing to choose.
    if (n == 0) {
        for (const auto* button : {&prevDroneButton, &nextDroneButton, &selectDroneButton, &droneSelectedText})
            show(*button, false);
        return;
    }
    if (selectedDroneInSelectorID >= n)
        selectedDroneInSelectorID = 0;
    if (selectedDroneInSelectorID < 0)
        selectedDroneInSelectorID = n - 1;
    // The arrows are hidden at the ends although the index would wrap: with three drones, index 0
    // has no previous button and index 2 no next one.
    show(prevDroneButton, selectedDroneInSelectorID > 0);
    show(nextDroneButton, selectedDroneInSelectorID < n - 1);
    const Vector3 at =
        (TruckSelectorSpawnPoint ? TruckSelectorSpawnPoint->position() : Vector3::zero()) + Vector3(0, 0.5f, 0);
    if (const GameObject* original = Content::load(drones[static_cast<std::size_t>(selectedDroneInSelectorID)])) {
        GameObject* drone = GameObject::instantiate(*original, at, Quaternion::identity());
        // A display model: it neither flies nor collides.
        if (auto* body = drone->getComponent<RigidBody>())
            body->setKinematic(true);
        for (Collider* collider : drone->getComponentsInChildren<Collider>())
            collider->setEnabled(false);
        if (auto* controller = drone->getComponent<DroneController>())
            controller->SetInactive();
        loadedDrone = drone;
    }
    // With nothing stored the choice reads as 0, so the first drone counts as selected until the
    // player picks another.
    const bool chosen = DataStore::GetInt(VehicleLoader::SelectedDroneKey, 0) == selectedDroneInSelectorID;
    show(droneSelectedText, chosen);
    show(selectDroneButton, !chosen);
}

// Switches the lights of the loaded vehicles and keeps the setting, which LoadVehicle applies to
// the vehicles it builds later.
void MenuManager::ToggleLights()
{
    LightsOn = !LightsOn;
    bool any = false;
    for (Ref<VehicleDataManager>& vehicle : LoadedVehiclesInGarage)
        if (vehicle)
            if (auto* lights = vehicle->gameObject()->getComponentInChildren<LightsController>()) {
                lights->LightsOn = LightsOn;
                any = true;
            }
    // Where the garage list is empty but a vehicle is current, that vehicle is switched directly,
    // since the loop above could not reach it.
    if (!any && LoadedVehiclesInGarage.empty() && CurrentVehicle)
        if (auto* lights = CurrentVehicle->gameObject()->getComponentInChildren<LightsController>())
            lights->LightsOn = LightsOn;
}
