#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/net/RealtimeClient.h"
#include "vehicle/catalogue/VehicleLoader.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
class NetworkView;
} // namespace engine

// The game's link to the realtime service: connects with the game's version, enters the lobby, finds, joins or
// creates the room for the game the player chose, publishes the room's and the player's properties, loads the
// room's scene when it is joined, keeps the list of the other players' vehicles and goes back to the menu when the
// room is left. One survives scene loads; later copies remove themselves.
//
// The lists and the instance are this game's (runtime's) own, so several games in one process each keep theirs.
// A failed join is tried again at once, at most MaxJoinAttempts times in a row; then GameState::FailedToJoin is set
// and the player is told (a full or closed room asked for by name would otherwise be asked for forever).
class MultiplayerManager : public engine::Component, public engine::RealtimeListener
{
public:
    static constexpr const char* ServerVersion = "3.0";
    static constexpr int MaxJoinAttempts = 5;
    static constexpr const char* FailedToJoinMessage = "Can't connect to the room. Try again";
    static constexpr const char* SceneKey = "Scene";
    static constexpr const char* GameTypeKey = "GameType";
    static constexpr const char* PasswordKey = "Password";
    static constexpr const char* TrailIDKey = "TrailID";
    static constexpr const char* HostPlayerNameKey = "HostPlayerName";
    static constexpr const char* TrailRaceBetKey = "TrailRaceBet";
    static constexpr const char* CustomMapIDKey = "CustomMapID";
    static constexpr const char* XPKey = "XP";
    static constexpr const char* DisplayNameKey = "DisplayName";
    static constexpr const char* MenuScene = "Menu";
    // The capture-the-flag team, a player property of the room.
    static constexpr const char* TeamKey = "Team";
    static constexpr int NoTeam = VehicleLoader::NoTeam;
    static constexpr int RedTeam = VehicleLoader::RedTeam;
    static constexpr int BlueTeam = VehicleLoader::BlueTeam;

    bool TotallyReady = false;
    float playersRefreshRate = 10.0f;
    float nextRefreshTime = 0.0f;
    int traileringRequesterViewID = -1;
    int failedJoins = 0;

    static MultiplayerManager* Instance();
    static std::vector<engine::NetworkView*>& CurrentPlayerViews();
    static std::vector<engine::Ref<engine::GameObject>>& CurrentPlayers();
    static std::vector<std::string>& RoomsAttempted();

    static void Connect();
    static void JoinRoom();
    static void JoinPublicFreeRoam();
    static void JoinPrivateFreeRoam();
    static void JoinPublicTrailRace();
    static void JoinPrivateTrailRace();
    static engine::RoomOptions GetRoomOptions();
    static engine::wire::Props GetCustomProperties();
    static std::vector<std::string> GetCustomPropertiesForLobby();
    // The first listed room whose password is this code and that has a free place, or none, told in a later frame:
    // the server checks the code, so the lobby never carries anything a code could be tried against.
    static void FindPrivateRoom(const std::string& password, std::function<void(const engine::RoomInfo*)> found);
    static std::vector<const engine::RoomInfo*> GetAllTrailRaceRooms();
    static void RefreshCurrentPlayers();
    static void LeaveRoom();

    // The local player's team, published to the room (and carried into the next join).
    static void SetLocalTeam(int team);
    // The other players of the room in the team; 0 outside a room.
    static int PlayersInTeam(int team);

    // Riding on this player's trailer needs this player's yes to that rider first.
    static void ConsentToRider(int actorNumber);
    static bool ConsentedToRider(int actorNumber);
    static void ForgetRider(int actorNumber);

    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;

    void OnConnectedToMaster() override;
    void OnJoinedLobby() override;
    void OnJoinedRoom() override;
    void OnCreatedRoom() override;
    void OnJoinRoomFailed(int code, const std::string& message) override;
    void OnPlayerEnteredRoom(const engine::RealtimePlayer& player) override;
    void OnPlayerLeftRoom(const engine::RealtimePlayer& player) override;
    void OnLeftRoom() override;
    void OnDisconnected(const std::string& reason) override;
    // Why the last online game ended without the player leaving it, once; empty when it did not.
    static std::string TakeDropReason();

private:
    bool listening_ = false;
};
