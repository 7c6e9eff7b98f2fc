// The way out of the garage: the play and map screens, the hand-over to the driving scenes, and field finds.
#include "garage/LoadMainScene.h"
#include "garage/MenuManager.h"
#include "garage/MenuWidgets.h"

#include "core/DataStore.h"
#include "core/GameConstant.h"
#include "core/GameState.h"
#include "core/ServicesStartup.h"
#include "core/Utility1.h"
#include "core/VehicleData.h"
#include "core/XmlSerialization.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Text.h"
#include "scenes/SceneNames.h"
#include "scenes/TrailerController.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/physics/CarController1.h"

#include <algorithm>

using namespace engine;
using menuwidgets::show;
using menuwidgets::write;

namespace {

constexpr const char* kNotConnected = "You're not connected yet. Try again...";

// The drive leaves an equipped gooseneck trailer behind when the vehicle has no mount for it.
bool leavesGooseneckTrailer(const BodyPartsSwitcher* body)
{
    // The equipped trailer's id is also its key in the data store. An empty id means no trailer is
    // equipped, so there is nothing to warn about.
    const std::string id = Utility1::EqiuppedTrailer();
    if (id.empty())
        return false;
    const auto record = XmlSerialization::DeserializeData<VehicleData>(DataStore::GetString(id, ""));
    if (!record || !record->VehicleName)
        return false;
    const TrailerController* trailer = Content::load<TrailerController>("Vehicles/" + *record->VehicleName);
    // A missing parts switcher counts as having no mount, so the answer is then decided by the
    // trailer template alone.
    return trailer && trailer->gooseneck && !(body && body->gooseneckMount);
}

} // namespace

// True only when the client's hook is set and answers yes. With no client the hook is unset, and
// every online choice is treated as not connected.
bool MenuManager::multiplayerReady() const
{
    return multiplayer.connectedAndReady && multiplayer.connectedAndReady();
}

// Opens the play screen only for a vehicle that has a car controller. A current vehicle without
// one gets its own message, so the player knows to pick another rather than buy one.
void MenuManager::LoadPlay(bool FromMainMenu)
{
    if (CurrentVehicle && CurrentCarController)
        BeginTransition(MenuState::Play, true, FromMainMenu);
    else if (CurrentVehicle)
        ShowMessage("Choose a vehicle, you can't drive this!", true);
    else
        ShowMessage("No vehicle!", true);
}

void MenuManager::enterPlay()
{
    Content::releaseUnused();
    show(StatsPanel, true);
    GameConstant::CurrentVehicle1 = CurrentVehicle ? CurrentVehicle->indexCar : 0;
    GameConstant::CurrentVehicleLoadIndex = SelectedVehicleInGarageID;
    // Empties the record of the previous game. GoPlaying or StartGame fills it again once the
    // player has chosen how to play.
    GameState::Clear();
    // Connecting on entry gives the client time to become ready before an online game is chosen. A
    // client already in the lobby is left as it is.
    if (multiplayer.connect && !multiplayer.connectOnlyWhenChosen && !(multiplayer.inLobby && multiplayer.inLobby()))
        multiplayer.connect();
    if (leavesGooseneckTrailer(CurrentPartsSwitcher.get()))
        ShowMessage("Note: you can't take your trailer in map because gooseneck trailers can only be mounted on "
                    "pickups!",
                    true);
}

void MenuManager::GoPlayingStory(bool isMultiplayer)
{
    // Must be set before GoPlaying, which reads it to choose between the story scene and free
    // roam.
    modeselection = true;
    GoPlaying(isMultiplayer);
    if (AddImplimantation::_instance)
        AddImplimantation::_instance->AddIntersial();
}

void MenuManager::GoPlayingCarrer(bool isMultiplayer)
{
    modeselection = false;
    GoPlaying(isMultiplayer);
    if (AddImplimantation::_instance)
        AddImplimantation::_instance->AddIntersial();
}

// Returns true once a scene load or the joining of a room has been started, not when the game is
// running. False means the player got a message and stays on the screen.
bool MenuManager::GoPlaying(bool isMultiplayer, const std::string& password)
{
    if (!CurrentVehicle) {
        ShowMessage("First you buy the Vehicle", true);
        return false;
    }
    if (isMultiplayer && !multiplayerReady()) {
        // Not connected yet (or never, in a headless run): connect now, so trying again finds the rooms.
        if (multiplayer.connect)
            multiplayer.connect();
        ShowMessage(kNotConnected, true);
        return false;
    }
    // The record has to be filled before StartGame below, which branches on its game mode. The
    // password reaches the room join through this record too.
    GameState::Populate(CurrentVehicle->VehicleID, "", isMultiplayer ? GameMode::Multiplayer : GameMode::SinglePlayer,
                        GameType::FreeRoam, password);
    const char* scene = SceneNames::JungleBaked;
    if (!modeselection) {
        StoredSettings::current().setInt("Tatorial1", 1);
        scene = SceneNames::FreemodeJungle;
    }
    Log::info(std::string("Menu: driving ") + CurrentVehicle->gameObject()->name() + " (" + CurrentVehicle->VehicleID +
              ") in " + scene);
    // Online, the scene is the room's: it loads once the room is joined, so that the players meet in it.
    if (isMultiplayer) {
        StartGame(scene);
        return true;
    }
    SceneManager::load(scene);
    show(loading, true);
    return true;
}

// Unlocks a map for 50 gold. The flag is stored under the map name plus "Unlocked", the same key
// enterMap reads, and opening the map screen again refreshes its locks.
bool MenuManager::BuyMap(const std::string& mapName)
{
    if (!ProcessPurchase(Currency::Gold, 50))
        return false;
    DataStore::SetBool(mapName + "Unlocked", true);
    BeginTransition(MenuState::Map, false, false);
    return true;
}

void MenuManager::enterMap()
{
    const StatsData stats = GameState::LoadStatsData();
    show(StatsPanel, true);
    for (MapLock& lock : mapLocks) {
        write(lock.lockText, std::to_string(lock.unlockXP) + "XP");
        // A map is locked only while both ways in are closed: too little experience and no
        // purchase. The comparison is strict, so with unlockXP at 500 a player with 499 sees the
        // lock and one with exactly 500 does not.
        show(lock.lockPanel, stats.XP < lock.unlockXP && !DataStore::GetBool(lock.sceneName + "Unlocked", false));
    }
}

void MenuManager::StartGame(const std::string& mapName)
{
    // An empty name leaves the stored scene name alone, so an online start without a map uses the
    // scene already in the record.
    if (!mapName.empty())
        GameState::SceneName = mapName;
    if (GameState::GameMode == GameMode::Multiplayer) {
        startRoutine(StartMultiplayer());
        return;
    }
    // Outside multiplayer only a named map has a scene to go to; the player stays on the screen otherwise.
    if (mapName.empty()) {
        ShowMessage("Choose a map first!", true);
        return;
    }
    if (!CurrentVehicle) {
        ShowMessage("No vehicle!", true);
        return;
    }
    // This path can be reached without GoPlaying, so the vehicle, mode and type are written here.
    // The mode must be set before LoadScene, which tests it to decide about the lobby.
    GameState::CurrentVehicleID = CurrentVehicle->VehicleID;
    GameState::GameMode = GameMode::SinglePlayer;
    GameState::GameType = GameType::FreeRoam;
    LoadScene(mapName);
}

void MenuManager::LoadScene(const std::string& sceneName)
{
    ShowWaiting("Loading trailer...");
    Log::info("Menu: loading " + sceneName);
    SceneManager::load(sceneName);
    // A single-player drive has no use for the lobby and leaves it. In multiplayer the client
    // stays.
    if (GameState::GameMode != GameMode::Multiplayer && multiplayer.inLobby && multiplayer.inLobby() &&
        multiplayer.leaveLobby)
        multiplayer.leaveLobby();
}

// Loads its scene directly: neither the game record nor the waiting panel is touched.
void MenuManager::WoodlandsMode()
{
    SceneManager::load("MapWoodlandsV2NG");
}

void MenuManager::NewFreeMode()
{
    SceneManager::load(SceneNames::FreemodeJungle);
}

void MenuManager::BackToManu()
{
    SceneManager::load("MM");
}

// --- Field finds -----------------------------------------------------------------------------------------------

void MenuManager::checkFieldFinds()
{
    const int hunt = DataStore::LastFoundFieldFind();
    // Hunts past the known vehicles have none to give.
    const char* name = FieldFind::nameOfHunt(hunt);
    // A completed hunt gives its vehicle free of charge, hence the false. The ownership test stops
    // a later check from giving the same vehicle again.
    if (name && !Utility1::OwnsVehicle(name) && Utility1::FoundAllParts(std::to_string(hunt)))
        BuyFieldFindParts(false);
    for (std::size_t i = 0; i < StaticFieldFinds.size(); ++i) {
        const char* shown = FieldFind::nameOfHunt(static_cast<int>(i) + 1);
        // Object i belongs to hunt i + 1, so at most one is shown: for hunt 3 that is index 2, and
        // only until its vehicle is owned.
        show(StaticFieldFinds[i], static_cast<int>(i) == hunt - 1 && shown && !Utility1::OwnsVehicle(shown));
    }
}

void MenuManager::ShowFieldFindMessage()
{
    if (blockRaycasts())
        return;
    const int hunt = DataStore::CurrentFieldFind();
    const std::string found = DataStore::GetString("FoundPartsFF" + std::to_string(hunt), "");
    std::vector<std::string> items;
    // Splits the comma-separated part numbers. An empty string yields one empty item, which
    // matches no part, so all ten are listed as missing.
    for (std::size_t start = 0;;) {
        const std::size_t comma = found.find(',', start);
        items.push_back(found.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    std::string first, second;
    int missing = 0;
    for (int part = 0; part < 10; ++part) {
        // Numbers are compared as text. With "0,3,7" found, parts 1, 2, 4, 5 and 6 fill the first
        // column and 8 and 9 the second.
        if (std::find(items.begin(), items.end(), std::to_string(part)) != items.end())
            continue;
        (missing++ < 5 ? first : second) += std::string("- ") + FieldFind::CratePartTypeList[part] + "\r\n";
    }
    write(FieldFindParts1, first);
    write(FieldFindParts2, second);
    show(FieldFindBox, true);
}

void MenuManager::HideFieldFindMessage()
{
    show(FieldFindBox, false);
}

// Gives the hunt's vehicle, for 500 gold when spendMoney is true and for nothing otherwise.
// Returns false, with the box closed, when the hunt has no vehicle, the template gives no vehicle
// data or the purchase is refused.
bool MenuManager::BuyFieldFindParts(bool spendMoney)
{
    constexpr int price = 500;
    const int hunt = DataStore::LastFoundFieldFind();
    const char* name = FieldFind::nameOfHunt(hunt);
    if (!name) {
        show(FieldFindBox, false);
        return false;
    }
    // This instance exists only to supply the data that is saved. It is destroyed below whether or
    // not the vehicle was given, so data must not be used after that.
    GameObject* vehicle = LoadVehicle(name, TruckSelectorSpawnPoint.get(), false, "");
    auto* data = vehicle ? vehicle->getComponent<VehicleDataManager>() : nullptr;
    bool given = false;
    // The gold and the vehicle land together; the charge goes through the one spend rule.
    if (data)
        StoredSettings::current().writeTogether([&] {
            // Returning here leaves only the lambda. The flag given stays false, and the method
            // still cleans up before it reports failure.
            if (spendMoney && !ProcessPurchase(Currency::Gold, price))
                return;
            // The bought mark and the new id are set before saving, so that the saved record
            // carries them.
            data->Bought = true;
            data->VehicleID = LoadMainScene::GenerateRandomID();
            SaveVehicleData(*data);
            given = true;
        });
    if (vehicle)
        GameObject::destroyImmediate(vehicle);
    show(FieldFindBox, false);
    if (!given)
        return false;
    Log::info(std::string("Garage: the field find ") + name + (spendMoney ? " taken for gold" : " is complete"));
    if (LoadedVehicleInSelector)
        GameObject::destroyImmediate(LoadedVehicleInSelector.get());
    SelectedVehicleInGarageID = 0;
    GameState::SelectedGarageVehicleID = 0;
    // The index cannot be negative, as only hunts from 1 up have a name. The size test covers a
    // scene with fewer objects than hunts.
    if (hunt - 1 < static_cast<int>(StaticFieldFinds.size()))
        show(StaticFieldFinds[static_cast<std::size_t>(hunt - 1)], false);
    BeginTransition(MenuState::MainMenu, true, false);
    return true;
}
