// Online play from the menu: the game type, the private-game password pad, hosting, the trail-race lobby and the
// player's shown name, and the start of a room game through the multiplayer client, which loads the room's scene
// once the room is joined.
#include "garage/MenuManager.h"
#include "garage/MenuWidgets.h"

#include "core/DataStore.h"
#include "core/GameState.h"
#include "core/Utility1.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/input/ScreenKeyboard.h"
#include "platform/net/RealtimeClient.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Text.h"
#include "races/Trails.h"
#include "scenes/SceneNames.h"
#include "vehicle/catalogue/VehicleDataManager.h"

#include <algorithm>
#include <variant>

using namespace engine;
using menuwidgets::show;
using menuwidgets::write;

namespace {

// A dash in the shown text is what marks the pad as empty: AddPasswordNumber clears any text that
// holds one before it appends a digit.
constexpr const char* kPasswordPlaceholder = "----";
constexpr const char* kGeneratedNameKey = "GeneratedName";
constexpr const char* kUseSocialNameKey = "UseFBName";

// The room properties the lobby reads, as the multiplayer manager writes them.
namespace MultiplayerManagerKeys {
constexpr const char* Scene = "Scene";
constexpr const char* TrailID = "TrailID";
constexpr const char* TrailRaceBet = "TrailRaceBet";
constexpr const char* HostPlayerName = "HostPlayerName";
} // namespace MultiplayerManagerKeys
// Seconds the start waits for the room before telling the player.
constexpr int kJoinWaitSeconds = 10;

// A missing key and a value of another type both give an empty string: get_if returns null where
// std::get would throw, so callers need no check of their own.
std::string textOf(const wire::Props& props, const std::string& key)
{
    const auto it = props.find(key);
    const std::string* s = it == props.end() ? nullptr : std::get_if<std::string>(&it->second);
    return s ? *s : std::string();
}

// Only a value held as a 64-bit integer counts, and it is narrowed to int. The empty optional lets
// a caller tell an absent property from a stored 0.
std::optional<int> numberOf(const wire::Props& props, const std::string& key)
{
    const auto it = props.find(key);
    const std::int64_t* n = it == props.end() ? nullptr : std::get_if<std::int64_t>(&it->second);
    return n ? std::optional<int>(static_cast<int>(*n)) : std::nullopt;
}

} // namespace

void MenuManager::PickMultiplayerGameType(int gameType)
{
    // The number is cast without a range check, so whatever calls this must pass the value of a
    // real GameType.
    GameState::GameType = static_cast<GameType>(gameType);
    // Entering the play screen cleared the record: a game chosen here is an online game with the current vehicle.
    GameState::GameMode = GameMode::Multiplayer;
    // Without a current vehicle the record keeps the vehicle id it already had.
    if (CurrentVehicle)
        GameState::CurrentVehicleID = CurrentVehicle->VehicleID;
    // The screen change below does not wait for the connection. StartMultiplayer checks later
    // whether the client is ready.
    if (multiplayer.connect && !multiplayerReady())
        multiplayer.connect();
    // An unset password and an empty one are treated alike: both lead to the list of open races.
    // With a password such as "4821" the player goes straight to choosing a trail.
    if (GameState::GameType == GameType::TrailRace)
        BeginTransition(GameState::Password.value_or(std::string()).empty() ? MenuState::TrailRaceLobby
                                                                            : MenuState::TrailSelectorScreen,
                        false, false);
    else
        BeginTransition(MenuState::Map, false, false);
}

void MenuManager::AddPasswordNumber(int number)
{
    Text* shown = CurrentPassword.get();
    if (!shown)
        return;
    // The placeholder goes as a whole on the first digit: "----" and then 4 gives "4", not
    // "----4".
    if (shown->text.find('-') != std::string::npos)
        shown->text.clear();
    // Four characters are the limit, so a fifth digit is ignored. The test counts characters
    // before the append, which relies on each number being a single digit.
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
    // Deleting the last digit brings the placeholder back: "4" becomes "" and then "----".
    if (shown->text.empty())
        shown->text = kPasswordPlaceholder;
}

void MenuManager::JoinPrivateNow()
{
    const std::string code = CurrentPassword ? CurrentPassword->text : std::string();
    // The length has to match the four digits that HostNow generates for a private game.
    if (code.size() != 4) {
        ShowMessage("Password must be 4 digits.", true);
        return;
    }
    // With no search function set, the null room takes the same path as a search that found
    // nothing, so the player sees the same message.
    if (!multiplayer.findPrivateRoom)
        return JoinFoundPrivateRoom(code, nullptr);
    // The answer comes in a later frame; the menu may be gone by then.
    multiplayer.findPrivateRoom(code, [code](const RoomInfo* room) {
        // The code is captured by copy because the local string is gone when the answer comes, and
        // the menu is looked up through Instance because a captured this could dangle.
        if (MenuManager::Instance)
            MenuManager::Instance->JoinFoundPrivateRoom(code, room);
    });
}

void MenuManager::JoinFoundPrivateRoom(const std::string& code, const RoomInfo* room)
{
    // The waiting screen is taken down for both outcomes, before either a message or the start of
    // the game.
    HideWaiting();
    if (!room) {
        ShowMessage("Couldn't find that map. If it was just created you might need to try again in a moment.", true);
        return;
    }
    GameState::Password = code;
    // A room without the property is taken as game type 0.
    GameState::GameType = static_cast<GameType>(numberOf(room->customProperties, "GameType").value_or(0));
    GameState::RoomName = room->name;
    GameState::SceneName = textOf(room->customProperties, MultiplayerManagerKeys::Scene);
    // The trail and the bet are written only when the room carries them. Otherwise the record
    // keeps its earlier values.
    if (const std::optional<int> trail = numberOf(room->customProperties, MultiplayerManagerKeys::TrailID))
        GameState::TrailID = *trail;
    if (const std::optional<int> bet = numberOf(room->customProperties, MultiplayerManagerKeys::TrailRaceBet))
        GameState::TrailRaceBet = *bet;
    // Entering the play screen cleared the record: joining a room is a multiplayer game with the current vehicle.
    if (GameState::GameMode != GameMode::Multiplayer) {
        GameState::GameMode = GameMode::Multiplayer;
        if (CurrentVehicle)
            GameState::CurrentVehicleID = CurrentVehicle->VehicleID;
    }
    // StartGame comes last because the start works from the record: StartMultiplayer reads the
    // scene name from GameState, not from the room.
    StartGame("");
}

void MenuManager::HostNow()
{
    // Four digits, since JoinPrivateNow refuses a code of any other length.
    GoPlaying(true, Utility1::RandomDigits(4));
}

// --- trail races ----------------------------------------------------------------------------------------------------

void MenuManager::HostTrailRace()
{
    if (!CurrentVehicle)
        return;
    GameState::Populate(CurrentVehicle->VehicleID, "", GameMode::Multiplayer, GameType::TrailRace, "");
    // A bet of 0 writes the starting value and, through SetRaceBet, also moves on to the trail
    // selector.
    SetRaceBet(0);
}

void MenuManager::SetRaceBet(int bet)
{
    if (bet < 0)
        return;
    // The bet is only checked and recorded here, with nothing deducted. A player with 500 can bet
    // 500, while 501 is refused and the screen stays as it is.
    if (GameState::LoadStatsData().Money < bet) {
        ShowMessage("Not enough money!", true);
        return;
    }
    GameState::TrailRaceBet = bet;
    BeginTransition(MenuState::TrailSelectorScreen, false, false);
}

void MenuManager::SelectTrail(int id)
{
    GameState::TrailID = id;
    const Trail* trail = Trails::GetByID(id);
    // An id that matches no trail ends here, without starting a game.
    if (!trail)
        return;
    // The trail decides the map, and StartMultiplayer compares this same scene name with the maps
    // that need experience.
    GameState::SceneName = trail->MapName;
    GameState::GameType = GameType::TrailRace;
    StartGame("");
}

namespace {

// A row of the lobby: the host's name and the trail. The trail id came from another player: a number of no trail
// reads as a trail without a name.
std::string roomRowText(const RoomInfo& room)
{
    const std::optional<int> id = numberOf(room.customProperties, MultiplayerManagerKeys::TrailID);
    const Trail* trail = id ? Trails::GetByID(*id) : nullptr;
    // A host "Ann" on an unknown trail reads "  Ann   -   Trail".
    return "  " + textOf(room.customProperties, MultiplayerManagerKeys::HostPlayerName) + "   -   " +
           (trail ? trail->TrailName : std::string("Trail"));
}

void writeRow(GameObject& row, const std::string& text)
{
    if (Text* shown = row.getComponentInChildren<Text>(true))
        shown->text = text;
}

} // namespace

void MenuManager::CreateTrailRaceRoomsList(bool Randomize)
{
    // The old copies are destroyed at once, before new ones are added under the same parent.
    // SelectTrailRaceRoom takes a row's sibling position as its room index, so leftover rows would
    // shift it.
    for (const Ref<GameObject>& row : InstantiatedRoomBars)
        if (GameObject* made = row.get())
            GameObject::destroyImmediate(made);
    InstantiatedRoomBars.clear();
    TrailRaceRooms = multiplayer.trailRaceRooms ? multiplayer.trailRaceRooms() : std::vector<RoomInfo>();
    // A Fisher-Yates shuffle: each place swaps with a random one from itself to the end. With
    // three rooms, place 0 draws from 0 to 2, place 1 from 1 to 2, and place 2 keeps its room. The
    // upper bound passed to range has to be exclusive, or the index would run past the list.
    if (Randomize)
        for (std::size_t i = 0; i < TrailRaceRooms.size(); ++i)
            std::swap(TrailRaceRooms[i], TrailRaceRooms[static_cast<std::size_t>(Random::shared().range(
                                             static_cast<int>(i), static_cast<int>(TrailRaceRooms.size())))]);
    show(FirstTrailRaceElement, !TrailRaceRooms.empty());
    show(NoRaceAvailableText, TrailRaceRooms.empty());
    GameObject* first = FirstTrailRaceElement.get();
    if (!first || TrailRaceRooms.empty())
        return;
    // The scene's own row serves the first room and is the template for the rest, so row i stands
    // for TrailRaceRooms[i].
    writeRow(*first, roomRowText(TrailRaceRooms.front()));
    for (std::size_t i = 1; i < TrailRaceRooms.size(); ++i) {
        GameObject* copy = GameObject::instantiate(*first, first->transform()->parent());
        copy->transform()->setLocalScale(first->transform()->localScale());
        writeRow(*copy, roomRowText(TrailRaceRooms[i]));
        // Only the copies are remembered, so the next refresh destroys them and leaves the
        // template row alone.
        InstantiatedRoomBars.emplace_back(copy);
    }
}

void MenuManager::SelectTrailRaceRoom(GameObject* roomElement)
{
    if (!roomElement || !roomElement->transform()->parent())
        return;
    // This holds only while the template is the first child of its parent and the copies follow it
    // in order.
    const int index = roomElement->transform()->siblingIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= TrailRaceRooms.size())
        return;
    const std::string name = TrailRaceRooms[static_cast<std::size_t>(index)].name;
    // The shown list may be stale, so the room is looked up again by name in the current list, and
    // its player count, open flag and properties are taken from there.
    const std::vector<RoomInfo> listed = multiplayer.roomList ? multiplayer.roomList() : std::vector<RoomInfo>();
    const auto room = std::find_if(listed.begin(), listed.end(), [&](const RoomInfo& r) { return r.name == name; });
    if (room == listed.end()) {
        ShowMessage("Sorry, this game no longer exists!", true);
        CreateTrailRaceRoomsList(false);
        return;
    }
    // The host alone makes one player, so a count of 2 means that somebody else has already
    // joined.
    if (room->playerCount > 1 || !room->isOpen) {
        ShowMessage("Sorry, this game is full already!", true);
        CreateTrailRaceRoomsList(false);
        return;
    }
    // A room without a trail id is refused rather than given a default, because the race cannot be
    // set up without one.
    const std::optional<int> trail = numberOf(room->customProperties, MultiplayerManagerKeys::TrailID);
    if (!trail) {
        ShowMessage("Oops! Something went wrong. Try again", true);
        return;
    }
    // The room's bet is what the race takes at the start from each player: one who cannot pay it does not join.
    const int bet = std::max(0, numberOf(room->customProperties, MultiplayerManagerKeys::TrailRaceBet).value_or(0));
    // A negative bet in the room's properties was raised to 0 above, so -50 reads as a free race.
    if (GameState::LoadStatsData().Money < bet) {
        ShowMessage("Not enough money!", true);
        return;
    }
    // The record is written only after every check has passed, so a refused join leaves it
    // untouched.
    GameState::TrailID = *trail;
    GameState::TrailRaceBet = bet;
    HideWaiting();
    GameState::RoomName = room->name;
    GameState::GameType = GameType::TrailRace;
    GameState::SceneName = textOf(room->customProperties, MultiplayerManagerKeys::Scene);
    StartGame("");
}

// --- the shown name -------------------------------------------------------------------------------------------------

void MenuManager::EditTrailName()
{
    // This only opens the keyboard with the stored name in it. onUpdate polls for the result
    // through pollTrailNameKeyboard.
    keyboard = ScreenKeyboard::open(DataStore::GetString(kGeneratedNameKey, ""));
}

void MenuManager::pollTrailNameKeyboard()
{
    if (!keyboard)
        return;
    // A cancelled entry is dropped without touching the stored name. A finished one goes to
    // ChangeTrailName, which also releases the keyboard, so it is handled once.
    if (keyboard->canceled())
        keyboard.reset();
    else if (keyboard->done())
        ChangeTrailName();
}

void MenuManager::ChangeTrailName()
{
    // An empty entry keeps the old name.
    if (keyboard && !keyboard->text().empty()) {
        // The name is filtered before it is stored, so every later read gets the cleaned text.
        // ApplySettings then rewrites the label.
        DataStore::SetString(kGeneratedNameKey, Utility1::CleanBadWords(keyboard->text()));
        ApplySettings();
    }
    keyboard.reset();
}

void MenuManager::ToggleTrailName()
{
    DataStore::SetBool(kUseSocialNameKey, !DataStore::GetBool(kUseSocialNameKey, false));
    ApplySettings();
}

// --- the start ------------------------------------------------------------------------------------------------------

Routine MenuManager::StartMultiplayer()
{
    // The start runs in order: the map's experience lock, the waiting screen, the client's
    // readiness, the join, and then a poll until the room is entered or time runs out.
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
    // A stored flag named after the scene, such as "StuntParkUnlocked", opens the map whatever the
    // player's XP. Without it a locked map leads to the purchase, and no room is joined.
    if (locked && !DataStore::GetBool(scene + "Unlocked", false)) {
        BuyMap(scene);
        co_return;
    }
    ShowWaiting("Loading trailer...");
    // Each check overwrites the one before, so the message shows the last failure: 1 for a client
    // that is not ready, 2 for not being in the lobby, 3 for already being in a room.
    int code = 0;
    if (!multiplayerReady())
        code = 1;
    if (!(multiplayer.inLobby && multiplayer.inLobby()))
        code = 2;
    if (multiplayer.inRoom && multiplayer.inRoom())
        code = 3;
    // A missing join function with all checks passed is reported as code 1.
    if (code != 0 || !multiplayer.joinRoom) {
        ShowMessage("Multiplayer isn't ready yet. Please try again in a moment. Make sure you have Internet access! (" +
                        std::to_string(code == 0 ? 1 : code) + ")",
                    true);
        HideWaiting();
        co_return;
    }
    Log::info("Menu: joining a room for " + scene);
    multiplayer.joinRoom();
    // The room is checked after each one-second wait, so a join is noticed up to a second late and
    // the message below appears after about ten seconds.
    for (int waited = 0; waited < kJoinWaitSeconds; ++waited) {
        co_await waitRealSeconds(1.0f);
        if (multiplayer.inRoom())
            co_return;
    }
    ShowMessage("Can't connect to the room. Try again", true);
}
