/*
 * Runs the online session: it connects, picks or creates a room for the chosen game type, loads
 * the room's scene and keeps the lists of networked vehicles and players current. JoinRoom
 * publishes the local player's properties and branches to a public search or a join by name; the
 * client's callbacks then carry on, with a failed join calling JoinRoom again and a successful one
 * clearing the search state. The lists, tried rooms, rider consents and drop reason live in a
 * state object held by the running game, so the static methods work without a manager instance.
 * The manager outlives scene changes, which joining and leaving both cause.
 */
#include "multiplayer/MultiplayerManager.h"

#include "core/GameState.h"
#include "multiplayer/MultiplayerProvider.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/net/NetworkView.h"
#include "platform/net/RoomWire.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/RoutesAndRacesServices.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>

using namespace engine;

namespace {

// This game's manager and lists.
struct MultiplayerState
{
    Ref<MultiplayerManager> instance;
    // These are raw pointers, as fresh as the last RefreshCurrentPlayers; the players below are
    // held through Ref.
    std::vector<NetworkView*> views;
    std::vector<Ref<GameObject>> players;
    std::vector<std::string> roomsAttempted;
    // Holds the actor numbers the local player has agreed to as riders. It is emptied on joining
    // and leaving a room, so consent does not pass to whoever has the same number in another one.
    std::set<int> riders;
    // Why the connection dropped while the player was online, until the garage has said so.
    std::string dropReason;
};

MultiplayerState& state()
{
    return Runtime::current().state<MultiplayerState>();
}

RealtimeClient& client()
{
    return RealtimeClient::current();
}

std::string text(const wire::Props& props, const std::string& key)
{
    auto it = props.find(key);
    const std::string* s = it == props.end() ? nullptr : std::get_if<std::string>(&it->second);
    // A missing key and a value of another type both read as empty text.
    return s ? *s : std::string();
}

std::optional<std::int64_t> number(const wire::Props& props, const std::string& key)
{
    auto it = props.find(key);
    const std::int64_t* n = it == props.end() ? nullptr : std::get_if<std::int64_t>(&it->second);
    // Missing stays distinct from zero, which matters because zero may be a real game type or
    // team.
    return n ? std::optional<std::int64_t>(*n) : std::nullopt;
}

// Another player may make this game create a vehicle of the catalogue, and nothing else.
bool catalogueVehiclePath(const std::string& path)
{
    const std::string folder = VehicleLoader::VehiclesPath;
    // Searching backwards from position 0 can match only at the start, so this is a plain prefix
    // test.
    if (path.rfind(folder, 0) != 0)
        return false;
    const std::string name = path.substr(folder.size());
    // A further slash would name something in a subfolder, so just a single name directly under
    // the vehicles folder goes on to the catalogue lookup.
    if (name.empty() || name.find('/') != std::string::npos)
        return false;
    const std::vector<std::string> names = Content::templatesIn("Vehicles");
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The shown name: the player's name as the game shows it, else the nickname already set, else a plain one.
std::string shownPlayerName()
{
    if (std::optional<std::string> name = GameState::playerName(); name && !name->empty())
        return *name;
    if (const std::string& nick = RealtimeClient::current().NickName(); !nick.empty())
        return nick;
    return GameState::PlayerName.value_or("Player");
}

std::string lower(std::string s)
{
    // The lambda takes an unsigned char because tolower is undefined for negative values, which a
    // signed char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

} // namespace

MultiplayerManager* MultiplayerManager::Instance()
{
    return state().instance.get();
}

std::vector<NetworkView*>& MultiplayerManager::CurrentPlayerViews()
{
    return state().views;
}

std::vector<Ref<GameObject>>& MultiplayerManager::CurrentPlayers()
{
    return state().players;
}

std::vector<std::string>& MultiplayerManager::RoomsAttempted()
{
    return state().roomsAttempted;
}

void MultiplayerManager::onCreate()
{
    MultiplayerProvider::Provide();
    MultiplayerState& s = state();
    // A second manager, such as one in a scene loaded again, removes itself before it touches the
    // client. Its listening_ is still false and the instance is not its own, so its onDestroy
    // leaves the first manager's registration alone.
    if (s.instance && s.instance.get() != this) {
        GameObject::destroy(gameObject());
        return;
    }
    s.instance = this;
    // OnJoinedRoom loads a level, and the manager has to be there afterwards to receive further
    // callbacks.
    GameObject::dontDestroyOnLoad(gameObject());
    RealtimeClient& c = client();
    c.AutoJoinLobby = true;
    c.SendRate = 60;
    c.SerializationRate = 60;
    // The client gets this check for the objects other players ask it to create, so it is set
    // here, before any connecting is done by this manager.
    c.setInstantiateFilter(catalogueVehiclePath);
    c.addListener(this);
    listening_ = true;
}

void MultiplayerManager::onDestroy()
{
    // The flag limits removal to a manager that registered, and existing() allows for a client
    // that is already gone.
    if (listening_)
        if (RealtimeClient* c = RealtimeClient::existing())
            c->removeListener(this);
    MultiplayerState& s = state();
    if (s.instance.get() == this)
        s.instance = nullptr;
}

void MultiplayerManager::onUpdate()
{
    if (!client().InRoom())
        return;
    // This periodic refresh picks up views that appear without a player entering or leaving; those
    // two events refresh the lists at once.
    if (Time::gameTime() > nextRefreshTime) {
        RefreshCurrentPlayers();
        nextRefreshTime = Time::gameTime() + playersRefreshRate;
    }
}

// --- connecting and joining -----------------------------------------------------------------------------------------

void MultiplayerManager::Connect()
{
    RealtimeClient& c = client();
    // The nickname is the shown name, so the chat and the player list read as the player is known.
    c.SetNickName(shownPlayerName());
    c.ConnectUsingSettings(ServerVersion);
}

void MultiplayerManager::JoinRoom()
{
    RealtimeClient& c = client();
    const std::string shown = shownPlayerName();
    c.SetNickName(shown);
    // The properties are set before the join is requested. XP is sent as text, so a reader has to
    // look for a string and not a number.
    c.SetLocalPlayerProperties({{XPKey, std::to_string(GameState::LoadStatsData().XP)}, {DisplayNameKey, shown}});
    // An unset password and an empty one both mean a public game.
    const bool privateGame = GameState::Password && !GameState::Password->empty();
    switch (GameState::GameType) {
    case GameType::FreeRoam:
    case GameType::CaptureTheFlag:
        return privateGame ? JoinPrivateFreeRoam() : JoinPublicFreeRoam();
    case GameType::TrailRace:
        return privateGame ? JoinPrivateTrailRace() : JoinPublicTrailRace();
    default:
        return;
    }
}

void MultiplayerManager::JoinPublicFreeRoam()
{
    RealtimeClient& c = client();
    const std::string scene = GameState::SceneName.value_or(std::string());
    const std::string map = GameState::mapToDownload.value_or(std::string());
    std::vector<std::string>& attempted = RoomsAttempted();
    // Takes the first listed room that fits. With A and B fitting, A is tried first; if it fails,
    // OnJoinRoomFailed calls JoinRoom again, A is skipped and B is tried; if B fails too, the
    // third pass finds nothing and creates a room.
    for (const RoomInfo& room : c.GetRoomList()) {
        const wire::Props& p = room.customProperties;
        if (!text(p, PasswordKey).empty() || text(p, SceneKey) != scene)
            continue;
        // A room that does not list a map is accepted. One that lists an empty map fits just a
        // player who has picked none, as both sides then compare as empty.
        if (p.count(CustomMapIDKey) && text(p, CustomMapIDKey) != map)
            continue;
        const std::optional<std::int64_t> type = number(p, GameTypeKey);
        // A room without a game type is passed over, since there is no telling what is played in
        // it.
        if (!type || *type != static_cast<std::int64_t>(GameState::GameType))
            continue;
        if (room.playerCount >= room.maxPlayers || !room.isOpen)
            continue;
        if (std::find(attempted.begin(), attempted.end(), room.name) != attempted.end())
            continue;
        // The name is recorded before the outcome is known; otherwise a failure would lead
        // straight back to the same room.
        attempted.push_back(room.name);
        c.JoinRoom(room.name);
        return;
    }
    c.CreateRoom(GameState::RoomName.value_or(std::string()), GetRoomOptions());
}

void MultiplayerManager::JoinPrivateFreeRoam()
{
    // The room name decides which room this is, and the password goes along as a separate argument
    // as well as in the room's properties.
    client().JoinOrCreateRoom(GameState::RoomName.value_or(std::string()), GetRoomOptions(),
                              GameState::Password.value_or(std::string()));
}

void MultiplayerManager::JoinPublicTrailRace()
{
    // A trail race is joined by its room name even when public, with the password then empty.
    // Players find such rooms through GetAllTrailRaceRooms instead of the automatic search.
    JoinPrivateFreeRoam();
}

void MultiplayerManager::JoinPrivateTrailRace()
{
    JoinPrivateFreeRoam();
}

RoomOptions MultiplayerManager::GetRoomOptions()
{
    RoomOptions options;
    options.maxPlayers = GameState::MaxPlayers();
    options.customRoomProperties = GetCustomProperties();
    options.customRoomPropertiesForLobby = GetCustomPropertiesForLobby();
    return options;
}

// Numbers are stored as 64-bit integers because number() reads no other type. Unset values become
// empty text, so every key is present in a room made here.
wire::Props MultiplayerManager::GetCustomProperties()
{
    // The password goes to the server, which keeps it and shows everyone else only that the room has one.
    return {
        {SceneKey, GameState::SceneName.value_or(std::string())},
        {GameTypeKey, static_cast<std::int64_t>(GameState::GameType)},
        {PasswordKey, GameState::Password.value_or(std::string())},
        {TrailIDKey, std::int64_t{GameState::TrailID}},
        {HostPlayerNameKey, shownPlayerName()},
        {TrailRaceBetKey, std::int64_t{GameState::TrailRaceBet}},
        {CustomMapIDKey, GameState::mapToDownload.value_or(std::string())},
    };
}

std::vector<std::string> MultiplayerManager::GetCustomPropertiesForLobby()
{
    // These are the keys that can be read from the room list before joining, so each key a search
    // tests must be named here. The free-roam search reads scene, type, password and map; the
    // trail race list reads type, password and trail.
    switch (GameState::GameType) {
    case GameType::FreeRoam:
    case GameType::CaptureTheFlag:
        return {SceneKey, GameTypeKey, PasswordKey, CustomMapIDKey};
    case GameType::TrailRace:
        return {SceneKey, GameTypeKey, PasswordKey, TrailIDKey, HostPlayerNameKey, TrailRaceBetKey, CustomMapIDKey};
    default:
        return {};
    }
}

void MultiplayerManager::FindPrivateRoom(const std::string& password, std::function<void(const RoomInfo*)> found)
{
    // An empty password is answered with null at once, without a request. The caller also gets
    // null when the client returns false.
    if (password.empty() || !client().FindPrivateRoom(password, found))
        found(nullptr);
}

std::vector<const RoomInfo*> MultiplayerManager::GetAllTrailRaceRooms()
{
    std::vector<const RoomInfo*> rooms;
    for (const RoomInfo& room : client().GetRoomList()) {
        const wire::Props& p = room.customProperties;
        // An empty optional is unequal to any number, so a room without a type is skipped too. A
        // room with more than one player already has its opponent and is left out.
        if (number(p, GameTypeKey) != static_cast<std::int64_t>(GameType::TrailRace) || !text(p, PasswordKey).empty() ||
            !number(p, TrailIDKey) || room.playerCount > 1 || !room.isOpen)
            continue;
        // These point to the list's own entries and are not copies, so a caller should use them
        // before the room list changes.
        rooms.push_back(&room);
    }
    return rooms;
}

void MultiplayerManager::RefreshCurrentPlayers()
{
    MultiplayerState& s = state();
    // The views include the local player's own, while the players list gathered below leaves them
    // out.
    s.views = client().AllViews();
    s.players.clear();
    for (NetworkView* view : s.views)
        if (!view->IsMine())
            s.players.push_back(view->gameObject());
}

void MultiplayerManager::LeaveRoom()
{
    client().LeaveRoom();
}

void MultiplayerManager::SetLocalTeam(int team)
{
    if (RealtimeClient* c = RealtimeClient::existing())
        c->SetLocalPlayerProperties({{TeamKey, std::int64_t{team}}});
}

int MultiplayerManager::PlayersInTeam(int team)
{
    const RealtimeClient* c = RealtimeClient::existing();
    if (!c || !c->InRoom())
        return 0;
    int count = 0;
    // The local player is not counted, so with two others on team 1 the answer is 2 whether or not
    // this player is on it. Someone who has not set a team matches none, not even team 0.
    for (const RealtimePlayer* player : c->PlayerList())
        if (!player->isLocal && number(player->customProperties, TeamKey) == team)
            ++count;
    return count;
}

void MultiplayerManager::ConsentToRider(int actorNumber)
{
    state().riders.insert(actorNumber);
}

bool MultiplayerManager::ConsentedToRider(int actorNumber)
{
    return state().riders.count(actorNumber) > 0;
}

void MultiplayerManager::ForgetRider(int actorNumber)
{
    state().riders.erase(actorNumber);
}

// --- callbacks ------------------------------------------------------------------------------------------------------

void MultiplayerManager::OnConnectedToMaster()
{
    Log::info("Multiplayer: connected");
}

void MultiplayerManager::OnJoinedLobby()
{
    TotallyReady = false;
}

void MultiplayerManager::OnJoinedRoom()
{
    // The record of tried rooms serves a single search; clearing it lets a later one consider
    // every room again.
    RoomsAttempted().clear();
    failedJoins = 0;
    GameState::FailedToJoin = false;
    state().riders.clear();
    const CurrentRoom* room = client().room();
    if (!room)
        return;
    if (const std::string map = text(room->customProperties, CustomMapIDKey); !map.empty())
        GameState::mapToDownload = map;
    // Everyone plays the room's scene: a private room found by its code may be on another map than the one this
    // player had picked.
    std::string scene = text(room->customProperties, SceneKey);
    // The room's scene wins and is written back to the game state before the level loads. The
    // player's own choice is used just when the room names none.
    if (scene.empty())
        scene = GameState::SceneName.value_or(std::string());
    else
        GameState::SceneName = scene;
    if (!scene.empty())
        client().LoadLevel(scene);
}

void MultiplayerManager::OnCreatedRoom()
{
    if (const CurrentRoom* room = client().room())
        Log::info("Created room: " + room->name);
    RoomsAttempted().clear();
}

void MultiplayerManager::OnJoinRoomFailed(int code, const std::string& message)
{
    Log::info("Multiplayer: join failed (" + message + ")");
    // The public search moves on to the next listed room, each tried once; a join by name asks for the same room.
    const bool publicSearch =
        (GameState::GameType == GameType::FreeRoam || GameState::GameType == GameType::CaptureTheFlag) &&
        (!GameState::Password || GameState::Password->empty());
    // The public search is not counted, since it moves through the listed rooms by itself. A join
    // by name repeats the same request and needs the limit: if MaxJoinAttempts were 3, the third
    // failure would give up.
    if (!publicSearch)
        ++failedJoins;
    // A refusal for too many attempts ends the retries at once, whatever the count and the kind of
    // join.
    if (failedJoins >= MaxJoinAttempts || code == static_cast<int>(wire::JoinError::TooManyAttempts)) {
        // The count starts over, so the next join the player asks for has its full number of
        // tries.
        failedJoins = 0;
        GameState::FailedToJoin = true;
        Log::warning(FailedToJoinMessage);
        return;
    }
    JoinRoom();
}

void MultiplayerManager::OnPlayerEnteredRoom(const RealtimePlayer&)
{
    RefreshCurrentPlayers();
}

void MultiplayerManager::OnPlayerLeftRoom(const RealtimePlayer& player)
{
    // Consent is tied to the actor number and ends with that player's stay.
    ForgetRider(player.actorNumber);
    RefreshCurrentPlayers();
    // The departure matters to the race just in an online trail race; elsewhere the refreshed
    // lists are enough.
    if (GameState::GameMode == GameMode::Multiplayer && GameState::GameType == GameType::TrailRace)
        if (RoutesAndRacesServices* races = RoutesAndRacesServices::current())
            races->TrailRaceOpponentLeft();
}

void MultiplayerManager::OnDisconnected(const std::string& reason)
{
    // The player's own leaving says nothing; a lost server (the hosting game quit) or a refusal is told.
    if (reason == "disconnected")
        return;
    Log::warning("Multiplayer: " + reason + "; the online game has ended");
    // The reason is kept in the shared state until TakeDropReason collects it, which may be after
    // another scene has loaded.
    state().dropReason = reason;
}

std::string MultiplayerManager::TakeDropReason()
{
    // Reading also empties it, so a reason is reported once and a second call returns empty text.
    return std::exchange(state().dropReason, std::string());
}

void MultiplayerManager::OnLeftRoom()
{
    state().riders.clear();
    // The name is compared in lower case, so "Menu" and "menu" both count as being there already
    // and the scene is not loaded a second time.
    if (lower(SceneManager::activeSceneName()) != "menu")
        SceneManager::load(MenuScene);
}
