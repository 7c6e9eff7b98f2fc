// Online play from the menu: the private-game password pad, hosting, and the start of a room game through the
// multiplayer client, which loads the room's scene once the room is joined.
#include "garage/MenuManager.h"
#include "garage/MenuWidgets.h"

#include "core/DataStore.h"
#include "core/GameState.h"
#include "core/Utility1.h"
#include "platform/core/Log.h"
#include "platform/net/RealtimeClient.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Text.h"
#include "scenes/SceneNames.h"
#include "vehicle/catalogue/VehicleDataManager.h"

#include <variant>

using namespace engine;
using menuwidgets::show;
using menuwidgets::write;

namespace {

constexpr const char* kPasswordPlaceholder = "----";
// Seconds the start waits for the room before telling the player.
constexpr int kJoinWaitSeconds = 10;

std::string textOf(const wire::Props& props, const std::string& key)
{
    const auto it = props.find(key);
    const std::string* s = it == props.end() ? nullptr : std::get_if<std::string>(&it->second);
    return s ? *s : std::string();
}

std::optional<int> numberOf(const wire::Props& props, const std::string& key)
{
    const auto it = props.find(key);
    const std::int64_t* n = it == props.end() ? nullptr : std::get_if<std::int64_t>(&it->second);
    return n ? std::optional<int>(static_cast<int>(*n)) : std::nullopt;
}

} // namespace

void MenuManager::AddPasswordNumber(int number)
{
    Text* shown = CurrentPassword.get();
    if (!shown)
        return;
    if (shown->text.find('-') != std::string::npos)
        shown->text.clear();
    if (shown->text.size() > 3)
        return;
    shown->text += std::to_string(number);
}

void MenuManager::RemovePasswordNumber()
{
    Text* shown = CurrentPassword.get();
    if (!shown)
        return;
    if (!shown->text.empty())
        shown->text.pop_back();
    if (shown->text.empty())
        shown->text = kPasswordPlaceholder;
}

void MenuManager::JoinPrivateNow()
{
    const std::string code = CurrentPassword ? CurrentPassword->text : std::string();
    if (code.size() != 4) {
        ShowMessage("Password must be 4 digits.", true);
        return;
    }
    if (!multiplayer.findPrivateRoom)
        return JoinFoundPrivateRoom(code, nullptr);
    // The answer comes in a later frame; the menu may be gone by then.
    multiplayer.findPrivateRoom(code, [code](const RoomInfo* room) {
        if (MenuManager::Instance)
            MenuManager::Instance->JoinFoundPrivateRoom(code, room);
    });
}

void MenuManager::JoinFoundPrivateRoom(const std::string& code, const RoomInfo* room)
{
    show(SceneLoading, false);
    if (!room) {
        ShowMessage("Couldn't find that map. If it was just created you might need to try again in a moment.", true);
        return;
    }
    GameState::Password = code;
    GameState::GameType = static_cast<GameType>(numberOf(room->customProperties, "GameType").value_or(0));
    GameState::RoomName = room->name;
    GameState::SceneName = textOf(room->customProperties, "Scene");
    if (const std::optional<int> trail = numberOf(room->customProperties, "TrailID"))
        GameState::TrailID = *trail;
    if (const std::optional<int> bet = numberOf(room->customProperties, "TrailRaceBet"))
        GameState::TrailRaceBet = *bet;
    // Entering the play screen cleared the record: joining a room is a multiplayer game with the current vehicle.
    if (GameState::GameMode != GameMode::Multiplayer) {
        GameState::GameMode = GameMode::Multiplayer;
        if (CurrentVehicle)
            GameState::CurrentVehicleID = CurrentVehicle->VehicleID;
    }
    StartGame("");
}

void MenuManager::HostNow()
{
    GoPlaying(true, Utility1::RandomDigits(4));
}

Routine MenuManager::StartMultiplayer()
{
    const StatsData stats = GameState::LoadStatsData();
    const std::string scene = GameState::SceneName.value_or(std::string());
    const struct
    {
        const char* scene;
        int xp;
    } locks[] = {{"MapDesertNG", UnlockDesertXP}, {"StuntPark", UnlockStuntParkXP}, {"RockParkNG", UnlockRockParkXP}};
    bool locked = false;
    for (const auto& lock : locks)
        locked = locked || (scene == lock.scene && stats.XP < lock.xp);
    // This game's own maps that need experience.
    for (const MapLock& lock : mapLocks)
        locked = locked || (scene == lock.sceneName && stats.XP < lock.unlockXP);
    if (locked && !DataStore::GetBool(scene + "Unlocked", false)) {
        BuyMap(scene);
        co_return;
    }
    write(SceneLoadingText, "Loading trailer...");
    show(SceneLoading, true);
    int code = 0;
    if (!multiplayerReady())
        code = 1;
    if (!(multiplayer.inLobby && multiplayer.inLobby()))
        code = 2;
    if (multiplayer.inRoom && multiplayer.inRoom())
        code = 3;
    if (code != 0 || !multiplayer.joinRoom) {
        ShowMessage("Multiplayer isn't ready yet. Please try again in a moment. Make sure you have Internet access! (" +
                        std::to_string(code == 0 ? 1 : code) + ")",
                    true);
        show(SceneLoading, false);
        co_return;
    }
    Log::info("Menu: joining a room for " + scene);
    multiplayer.joinRoom();
    for (int waited = 0; waited < kJoinWaitSeconds; ++waited) {
        co_await waitRealSeconds(1.0f);
        if (multiplayer.inRoom())
            co_return;
    }
    ShowMessage("Can't connect to the room. Try again", true);
}
