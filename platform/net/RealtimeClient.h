#pragma once

#include "platform/core/FrameHook.h"
#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/net/RoomWire.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <vector>

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace engine {

class GameObject;
class NetworkView;
class Runtime;

// A player in the current room.
struct RealtimePlayer
{
    int actorNumber = 0;
    std::string nickName;
    wire::Props customProperties;
    bool isLocal = false;
};

// A room as the lobby lists it: only the properties its creator made visible there.
struct RoomInfo
{
    std::string name;
    int playerCount = 0;
    int maxPlayers = 0;
    bool isOpen = true;
    wire::Props customProperties;
};

struct RoomOptions
{
    int maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    wire::Props customRoomProperties;
    std::vector<std::string> customRoomPropertiesForLobby;
};

// The room the client is in.
struct CurrentRoom
{
    std::string name;
    int maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    wire::Props customProperties;
};

// What a remote call's handler is told about it: who sent it (the server's stamp) and through which view.
struct RpcInfo
{
    int sender = 0;
    NetworkView* view = nullptr;
};

// The arguments of a remote call, read by type: a value of another type reads as none.
class RpcArgs
{
public:
    RpcArgs() = default;
    explicit RpcArgs(std::vector<wire::Value> values) : values_(std::move(values)) {}
    std::size_t size() const { return values_.size(); }
    std::optional<bool> getBool(std::size_t i) const { return get<bool>(i); }
    std::optional<int> getInt(std::size_t i) const;
    std::optional<float> getFloat(std::size_t i) const { return get<float>(i); }
    std::optional<std::string> getString(std::size_t i) const { return get<std::string>(i); }
    std::optional<Vector3> getVector3(std::size_t i) const { return get<Vector3>(i); }
    const std::vector<wire::Value>& values() const { return values_; }

private:
    template <class T> std::optional<T> get(std::size_t i) const
    {
        if (i >= values_.size())
            return std::nullopt;
        const T* v = std::get_if<T>(&values_[i]);
        return v ? std::optional<T>(*v) : std::nullopt;
    }
    std::vector<wire::Value> values_;
};

// The client's callbacks; each runs on the main thread while the client pumps, at the start of a frame.
class RealtimeListener
{
public:
    virtual ~RealtimeListener() = default;
    virtual void OnConnectedToMaster() {}
    virtual void OnJoinedLobby() {}
    virtual void OnRoomListUpdate() {}
    virtual void OnCreatedRoom() {}
    virtual void OnJoinedRoom() {}
    virtual void OnJoinRoomFailed(int code, const std::string& message) {}
    virtual void OnPlayerEnteredRoom(const RealtimePlayer& player) {}
    virtual void OnPlayerLeftRoom(const RealtimePlayer& player) {}
    virtual void OnMasterClientSwitched(int newMaster) {}
    virtual void OnPlayerPropertiesUpdate(const RealtimePlayer& player) {}
    virtual void OnRoomPropertiesUpdate() {}
    virtual void OnLeftRoom() {}
    virtual void OnDisconnected(const std::string& reason) {}
};

// The game's link to the room server: one per runtime (current() is the current runtime's), pumped once per frame
// from the frame loop. Nothing here blocks a frame: connecting, joining and every send return at once, and what the
// server answers arrives as a listener callback at the start of a later frame.
//
// Design: the client knows the room as the server tells it, and never trusts a peer for who sent what: a call or a
// stream carries the sender's actor number stamped by the server, a call through a view is run only when that
// stamp is the view's owner, and an object another player creates is built only from a content path the game has
// allowed (setInstantiateFilter); everything else is dropped with a log line. While the game loads a room's scene
// through loadScene() the room's messages wait, and are handled once the scene is active.
class RealtimeClient : public FrameHook
{
public:
    enum class State
    {
        Disconnected,
        Connecting,
        ConnectedToMaster,
        JoiningLobby,
        InLobby,
        Joining,
        InRoom,
        Leaving,
    };

    explicit RealtimeClient(Runtime& runtime);
    ~RealtimeClient() override;
    RealtimeClient(const RealtimeClient&) = delete;
    RealtimeClient& operator=(const RealtimeClient&) = delete;

    static RealtimeClient& current();
    // The current runtime's client when one was made, without making one.
    static RealtimeClient* existing();
    // "host:port" of the room server every runtime connects to unless given another; the game sets it at start.
    static void setDefaultServer(std::string address);
    static const std::string& defaultServer();
    // Runs once, before the first connection to the default server: the game starts its own room server there.
    static void setServerStarter(std::function<void()> start);

    // --- connection ---
    // Connects with the game's version; false when already connected or connecting, or the address is bad.
    bool ConnectUsingSettings(const std::string& appVersion, const std::string& address = {});
    void Disconnect();
    State state() const { return state_; }
    bool IsConnected() const { return state_ != State::Disconnected && state_ != State::Connecting; }
    bool IsConnectedAndReady() const;
    bool InLobby() const { return state_ == State::InLobby; }
    bool InRoom() const { return state_ == State::InRoom; }
    bool AutoJoinLobby = true;
    int SendRate = 60;
    int SerializationRate = 60;

    // --- lobby and rooms ---
    bool JoinLobby();
    const std::vector<RoomInfo>& GetRoomList() const { return roomList_; }
    bool CreateRoom(const std::string& name, const RoomOptions& options);
    bool JoinRoom(const std::string& name, const std::string& password = {});
    // Asks the server for the first listed private room with this code and a free place; the answer (none when
    // there is no such room, the server is pacing this player's guesses, or the connection ends) comes in a
    // later frame. A room's code never leaves the server otherwise.
    bool FindPrivateRoom(const std::string& code, std::function<void(const RoomInfo*)> found);
    bool JoinOrCreateRoom(const std::string& name, const RoomOptions& options, const std::string& password = {});
    bool LeaveRoom();
    const CurrentRoom* room() const { return InRoom() ? &room_ : nullptr; }
    void SetRoomProperties(const wire::Props& props);
    void SetRoomOpen(bool open);
    void SetRoomVisible(bool visible);

    // --- players ---
    const std::string& NickName() const { return nickName_; }
    void SetNickName(const std::string& name);
    // Merged into the local player's properties; sent at once in a room and carried with every join.
    void SetLocalPlayerProperties(const wire::Props& props);
    const wire::Props& LocalPlayerProperties() const { return localProps_; }
    int LocalActorNumber() const { return localActor_; }
    bool IsMasterClient() const { return InRoom() && masterActor_ == localActor_; }
    int MasterClientActor() const { return masterActor_; }
    // The room's players in actor-number order, the local player included.
    std::vector<const RealtimePlayer*> PlayerList() const;
    const RealtimePlayer* Player(int actorNumber) const;
    const RealtimePlayer* LocalPlayer() const { return Player(localActor_); }

    // --- network objects ---
    // Creates the template at the content path for every player of the room; none outside a room or without it.
    GameObject* Instantiate(const std::string& path, const Vector3& position, const Quaternion& rotation);
    // Removes a network object this client owns for every player; at once, or at the end of the frame.
    void Destroy(GameObject* object, bool immediate = false);
    NetworkView* FindView(int viewID) const;
    std::vector<NetworkView*> AllViews() const;
    // Which content paths another player may make this client create; without a filter none.
    void setInstantiateFilter(std::function<bool(const std::string&)> allowed) { filter_ = std::move(allowed); }

    // Loads a scene and holds the room's messages until it is active.
    void LoadLevel(const std::string& sceneName);

    void addListener(RealtimeListener* listener);
    void removeListener(RealtimeListener* listener);

    // What NetworkView sends through.
    void sendRpc(NetworkView& view, const std::string& method, wire::RpcTarget target, int targetActor,
                 const std::vector<wire::Value>& args);
    void registerView(NetworkView& view);
    void unregisterView(NetworkView& view);
    int allocateViewId();

    // Bytes and messages this client has sent and received, for benchmarks.
    std::uint64_t bytesSent() const;
    std::uint64_t bytesReceived() const;
    std::uint64_t streamsReceived() const { return streamsReceived_; }
    std::uint64_t callsDropped() const { return callsDropped_; }

    void onFrameStart(int frame) override;
    void onFrameEnd() override;

private:
    void pump();
    void handle(const std::uint8_t* data, std::size_t size);
    void handleStreams(wire::Reader& in);
    void handleRpc(wire::Reader& in);
    void handleInstantiate(wire::Reader& in);
    void sendStreams();
    void send(const wire::Writer& message, bool reliable = true);
    void sendHello();
    bool requestRoom(wire::Up kind, const std::string& name, const RoomOptions& options, const std::string& password);
    void writeOptions(wire::Writer& out, const RoomOptions& options) const;
    void clearRoom(bool destroyObjects);
    void destroyViewsOf(int actor);
    template <class F> void notify(F&& call);
    void dropConnection(const std::string& reason);

    Runtime& runtime_;
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    State state_ = State::Disconnected;
    std::string appVersion_;
    std::string nickName_;
    std::future<std::optional<std::uint32_t>> resolving_;
    int resolvingPort_ = 0;
    std::vector<RoomInfo> roomList_;
    std::vector<RoomInfo> pagedList_;
    std::deque<std::function<void(const RoomInfo*)>> finds_;
    bool lobbyJoined_ = false;
    CurrentRoom room_;
    std::map<int, RealtimePlayer> players_;
    int localActor_ = 0;
    int masterActor_ = 0;
    wire::Props localProps_;
    std::map<int, Ref<NetworkView>> views_;
    int nextViewIndex_ = 1;
    std::function<bool(const std::string&)> filter_;
    std::vector<RealtimeListener*> listeners_;
    std::string loadingScene_;
    std::deque<std::vector<std::uint8_t>> held_;
    double nextStreamAt_ = 0.0;
    std::uint64_t streamsReceived_ = 0;
    std::uint64_t callsDropped_ = 0;
};

} // namespace engine
