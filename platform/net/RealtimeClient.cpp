/*
 * Keeps the link to the room server over ENet and a local mirror of the room: its players,
 * properties and networked views. Requests write a message and often move state_ to a waiting
 * state, which the server's answer, read in handle(), resolves before listeners are told. Each
 * frame starts by pumping arrived messages and ends by sending the owned views' streams and
 * flushing. While a level loads, messages wait in held_ and are replayed in order once its scene
 * is active.
 */
#include "platform/net/RealtimeClient.h"

#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/net/Enet.h"
#include "platform/net/NetworkView.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

namespace engine {

using namespace wire;

namespace {

// A view id is the actor number times this plus an index from 1 to 999, so actor 3 has 3001 to
// 3999. handleInstantiate() divides by it to get the actor back.
constexpr int viewsPerActor = 1000;
// Streams a client may take from one message: more is a malformed batch.
constexpr std::size_t maxStreamsPerBatch = 256;

// Guards the table of clients and the server starter. Both are shared by all runtimes in the
// process.
std::mutex& clientsMutex()
{
    static std::mutex m;
    return m;
}

std::map<const Runtime*, RealtimeClient*>& clientsByRuntime()
{
    static std::map<const Runtime*, RealtimeClient*> clients;
    return clients;
}

std::string& defaultServerAddress()
{
    static std::string address = "127.0.0.1:8471";
    return address;
}

// "host:port" split; the port must be a number from 1 to 65535.
bool splitAddress(const std::string& address, std::string& host, int& port)
{
    // The last colon separates the port, so that "[::1]:8471" splits into "[::1]" and "8471"; the
    // brackets come off below.
    const auto colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    host = address.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    // std::stoi throws on text without a number and on overflow, but accepts trailing characters.
    // For "8471x" it uses 4 of 5 characters, and the comparison refuses it.
    try {
        std::size_t used = 0;
        port = std::stoi(address.substr(colon + 1), &used);
        return used == address.size() - colon - 1 && port > 0 && port < 65536;
    } catch (const std::exception&) {
        return false;
    }
}

std::function<void()>& serverStarter()
{
    static std::function<void()> start;
    return start;
}

} // namespace

std::optional<int> RpcArgs::getInt(std::size_t i) const
{
    // A value outside the range of int gives none instead of being cut: 3000000000 is refused.
    const std::optional<std::int64_t> v = get<std::int64_t>(i);
    if (!v || *v < INT32_MIN || *v > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(*v);
}

RealtimeClient::RealtimeClient(Runtime& runtime) : runtime_(runtime)
{
    runtime_.addHook(this, 50);
    const std::lock_guard lock(clientsMutex());
    clientsByRuntime()[&runtime_] = this;
}

RealtimeClient::~RealtimeClient()
{
    // The peer lives in the host's memory, so it is told goodbye before the host is destroyed.
    if (peer_)
        enet_peer_disconnect_now(peer_, 0);
    if (host_) {
        enet_host_flush(host_);
        enet_host_destroy(host_);
    }
    runtime_.removeHook(this);
    const std::lock_guard lock(clientsMutex());
    clientsByRuntime().erase(&runtime_);
}

RealtimeClient& RealtimeClient::current()
{
    return Runtime::current().state<RealtimeClient>();
}

// Only looks the client up and does not make one, so it can be asked during teardown or outside
// multiplayer. Null when there is no runtime or it has no client.
RealtimeClient* RealtimeClient::existing()
{
    if (!Runtime::exists())
        return nullptr;
    const std::lock_guard lock(clientsMutex());
    auto it = clientsByRuntime().find(&Runtime::current());
    return it == clientsByRuntime().end() ? nullptr : it->second;
}

void RealtimeClient::setDefaultServer(std::string address)
{
    defaultServerAddress() = std::move(address);
}

const std::string& RealtimeClient::defaultServer()
{
    return defaultServerAddress();
}

void RealtimeClient::setServerStarter(std::function<void()> start)
{
    const std::lock_guard lock(clientsMutex());
    serverStarter() = std::move(start);
}

bool RealtimeClient::IsConnectedAndReady() const
{
    // JoiningLobby counts as ready because rooms can be requested before the lobby's list arrives.
    // Joining and Leaving do not: an answer is still due.
    return state_ == State::ConnectedToMaster || state_ == State::InLobby || state_ == State::InRoom ||
           state_ == State::JoiningLobby;
}

// --- connection -----------------------------------------------------------------------------------------------------

bool RealtimeClient::ConnectUsingSettings(const std::string& appVersion, const std::string& address)
{
    if (state_ != State::Disconnected)
        return false;
    std::string host;
    int port = 0;
    if (address.empty()) {
        std::function<void()> start;
        {
            const std::lock_guard lock(clientsMutex());
            // Taken out and cleared under the lock, so the starter runs at most once. It is called
            // after the lock is released, because it may call setServerStarter(), which takes the
            // same mutex.
            start = std::move(serverStarter());
            serverStarter() = nullptr;
        }
        if (start)
            start();
    }
    // Read after the starter has run, so an address it sets with setDefaultServer() is used for
    // this connection.
    const std::string& target = address.empty() ? defaultServer() : address;
    if (!splitAddress(target, host, port)) {
        Log::error("Multiplayer: bad server address " + target);
        return false;
    }
    if (!startEnet())
        return false;
    appVersion_ = appVersion;
    // Connecting without a peer_ means the name lookup is still open; pump() picks up its result
    // and makes the peer.
    state_ = State::Connecting;
    resolvingPort_ = port;
    // A name lookup may take a while: it runs aside and the frame goes on.
    resolving_ = std::async(std::launch::async, [host]() -> std::optional<std::uint32_t> {
        ENetAddress resolved{};
        // Runs on another thread and so touches no members: the host name was captured by value
        // and the address goes back through the future.
        if (enet_address_set_host(&resolved, host.c_str()) != 0)
            return std::nullopt;
        return resolved.host;
    });
    return true;
}

void RealtimeClient::Disconnect()
{
    if (state_ == State::Disconnected)
        return;
    // Tells the server at once. ENet resets the peer as part of this, so peer_ is cleared before
    // dropConnection() could reset it again.
    if (peer_)
        enet_peer_disconnect_now(peer_, 0);
    peer_ = nullptr;
    dropConnection("disconnected");
}

// The common end of a connection, whoever closed it. The state and the room are cleared before any
// listener runs, so a listener already sees the client disconnected and may connect again from
// OnDisconnected.
void RealtimeClient::dropConnection(const std::string& reason)
{
    // A reset sends nothing to the other side. Callers that want the server to know say goodbye
    // first and clear peer_.
    if (peer_)
        enet_peer_reset(peer_);
    peer_ = nullptr;
    // Remembered before the state changes, because OnLeftRoom is raised only if there was a room
    // to leave.
    const bool wasInRoom = state_ == State::InRoom;
    state_ = State::Disconnected;
    clearRoom(false);
    roomList_.clear();
    pagedList_.clear();
    lobbyJoined_ = false;
    held_.clear();
    // A search the server will not answer now finds nothing.
    for (auto finds = std::move(finds_); auto& answer : finds)
        answer(nullptr);
    // The container was moved from above, which leaves its contents unspecified until it is
    // cleared.
    finds_.clear();
    if (wasInRoom)
        notify([](RealtimeListener& l) { l.OnLeftRoom(); });
    notify([&reason](RealtimeListener& l) { l.OnDisconnected(reason); });
}

// The first message on a new link, sent by pump() when ENet reports the connection. The server's
// Welcome then moves the state to ConnectedToMaster.
void RealtimeClient::sendHello()
{
    Writer hello;
    hello.u8(static_cast<std::uint8_t>(Up::Hello));
    hello.u8(protocolVersion);
    hello.str(appVersion_);
    hello.str(nickName_);
    send(hello);
}

void RealtimeClient::send(const Writer& message, bool reliable)
{
    // Without a peer the message is dropped silently, so callers need no check of their own.
    if (!peer_)
        return;
    ENetPacket* packet =
        enet_packet_create(message.bytes().data(), message.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    // ENet takes over the packet only when the send succeeds; after a failure it is still ours to
    // free. Streams use their own channel, so a resend of a lost reliable message does not hold
    // them up.
    if (enet_peer_send(peer_, reliable ? reliableChannel : streamChannel, packet) != 0)
        enet_packet_destroy(packet);
}

// --- lobby and rooms ------------------------------------------------------------------------------------------------

bool RealtimeClient::JoinLobby()
{
    if (state_ != State::ConnectedToMaster && state_ != State::InLobby)
        return false;
    Writer out;
    out.u8(static_cast<std::uint8_t>(Up::JoinLobby));
    send(out);
    // From InLobby this only asks for the list again. From ConnectedToMaster the lobby counts as
    // joined once the last page of the list has arrived.
    if (state_ == State::ConnectedToMaster)
        state_ = State::JoiningLobby;
    return true;
}

void RealtimeClient::writeOptions(Writer& out, const RoomOptions& options) const
{
    // The player limit travels in one byte: 300 is sent as 255 and a negative number as 0.
    out.u8(static_cast<std::uint8_t>(std::clamp(options.maxPlayers, 0, 255)));
    out.u8(options.isOpen ? 1 : 0);
    out.u8(options.isVisible ? 1 : 0);
    out.props(options.customRoomProperties);
    out.varint(options.customRoomPropertiesForLobby.size());
    for (const std::string& key : options.customRoomPropertiesForLobby)
        out.str(key);
}

bool RealtimeClient::CreateRoom(const std::string& name, const RoomOptions& options)
{
    return requestRoom(Up::CreateRoom, name, options, {});
}

bool RealtimeClient::JoinOrCreateRoom(const std::string& name, const RoomOptions& options, const std::string& password)
{
    return requestRoom(Up::JoinOrCreate, name, options, password);
}

// Creating and join-or-create share one message layout and differ in the kind byte. The player's
// own properties go along, so those set before joining are known to the server from the start.
bool RealtimeClient::requestRoom(Up kind, const std::string& name, const RoomOptions& options,
                                 const std::string& password)
{
    if (state_ != State::ConnectedToMaster && state_ != State::InLobby && state_ != State::JoiningLobby)
        return false;
    Writer out;
    out.u8(static_cast<std::uint8_t>(kind));
    out.str(name);
    out.str(password);
    writeOptions(out, options);
    out.props(localProps_);
    send(out);
    // Joining blocks further room requests until Joined or JoinFailed arrives.
    state_ = State::Joining;
    return true;
}

bool RealtimeClient::FindPrivateRoom(const std::string& code, std::function<void(const RoomInfo*)> found)
{
    if (state_ != State::ConnectedToMaster && state_ != State::InLobby && state_ != State::JoiningLobby)
        return false;
    Writer out;
    out.u8(static_cast<std::uint8_t>(Up::FindRoom));
    out.str(code);
    send(out);
    // An answer names no request, so answers are matched by order: the first RoomFound goes to the
    // callback that has waited longest.
    finds_.push_back(std::move(found));
    return true;
}

namespace {

// A room as the lobby lists it, after its name.
RoomInfo readRoomInfo(std::string name, Reader& in)
{
    // The name comes from the caller because a lobby change has a flag between the name and these
    // fields, and the flag decides whether they follow at all.
    RoomInfo info;
    info.name = std::move(name);
    info.playerCount = in.u8();
    info.maxPlayers = in.u8();
    info.isOpen = in.u8() != 0;
    // Missing properties fail the reader, so the caller's ok() check rejects the whole entry.
    if (std::optional<Props> props = in.props())
        info.customProperties = std::move(*props);
    else
        in.fail();
    return info;
}

} // namespace

bool RealtimeClient::JoinRoom(const std::string& name, const std::string& password)
{
    if (state_ != State::ConnectedToMaster && state_ != State::InLobby && state_ != State::JoiningLobby)
        return false;
    // Like requestRoom(), but without options: the room already has its own.
    Writer out;
    out.u8(static_cast<std::uint8_t>(Up::JoinRoom));
    out.str(name);
    out.str(password);
    out.props(localProps_);
    send(out);
    state_ = State::Joining;
    return true;
}

bool RealtimeClient::LeaveRoom()
{
    if (state_ != State::InRoom)
        return false;
    Writer out;
    out.u8(static_cast<std::uint8_t>(Up::LeaveRoom));
    send(out);
    // The room is forgotten at once, but its objects stay in the scene. OnLeftRoom waits for the
    // server's Left; until then calls, streams and new objects still arriving are ignored, because
    // the state is no longer InRoom.
    clearRoom(false);
    state_ = State::Leaving;
    return true;
}

void RealtimeClient::SetRoomProperties(const Props& props)
{
    if (!IsMasterClient())
        return;
    // Applied here without waiting for the server. Keys not named in props keep their values, and
    // no listener is called from here.
    for (const auto& [key, value] : props)
        room_.customProperties[key] = value;
    Writer out;
    out.u8(static_cast<std::uint8_t>(Up::SetRoomProps));
    out.props(props);
    send(out);
}

void RealtimeClient::SetRoomOpen(bool open)
{
    if (!IsMasterClient())
        return;
    room_.isOpen = open;
    Writer out;
    out.u8(static_cast<std::uint8_t>(Up::SetRoomFlags));
    // The message holds both flags, so the unchanged one is sent along with its current value.
    out.u8(room_.isOpen ? 1 : 0);
    out.u8(room_.isVisible ? 1 : 0);
    send(out);
}

void RealtimeClient::SetRoomVisible(bool visible)
{
    if (!IsMasterClient())
        return;
    room_.isVisible = visible;
    Writer out;
    out.u8(static_cast<std::uint8_t>(Up::SetRoomFlags));
    out.u8(room_.isOpen ? 1 : 0);
    out.u8(room_.isVisible ? 1 : 0);
    send(out);
}

// --- players --------------------------------------------------------------------------------------------------------

void RealtimeClient::SetNickName(const std::string& name)
{
    nickName_ = name;
    // Outside a room localActor_ is 0 and the lookup finds no player. The name then stays in
    // nickName_, from where sendHello() sends it.
    if (auto it = players_.find(localActor_); it != players_.end())
        it->second.nickName = name;
    if (IsConnected()) {
        Writer out;
        out.u8(static_cast<std::uint8_t>(Up::SetNickname));
        out.str(name);
        send(out);
    }
}

void RealtimeClient::SetLocalPlayerProperties(const Props& props)
{
    // Kept beyond the current room: every create or join request carries the full set, while
    // inside a room only the changed keys are sent.
    for (const auto& [key, value] : props)
        localProps_[key] = value;
    if (auto it = players_.find(localActor_); it != players_.end())
        for (const auto& [key, value] : props)
            it->second.customProperties[key] = value;
    if (InRoom()) {
        Writer out;
        out.u8(static_cast<std::uint8_t>(Up::SetPlayerProps));
        out.props(props);
        send(out);
    }
}

// Sorted by actor number, the map's key. The pointers lead into players_, so they hold only until
// that player leaves or the room is cleared; do not keep them across frames.
std::vector<const RealtimePlayer*> RealtimeClient::PlayerList() const
{
    std::vector<const RealtimePlayer*> list;
    for (const auto& [actor, player] : players_)
        list.push_back(&player);
    return list;
}

const RealtimePlayer* RealtimeClient::Player(int actorNumber) const
{
    auto it = players_.find(actorNumber);
    return it == players_.end() ? nullptr : &it->second;
}

// --- network objects ------------------------------------------------------------------------------------------------

int RealtimeClient::allocateViewId()
{
    for (int tries = 0; tries < viewsPerActor; ++tries) {
        const int index = nextViewIndex_;
        // Runs through 1 to 999 and back to 1: 7 % 999 + 1 is 8, and 999 % 999 + 1 is 1. Index 0
        // is not used. Going on from the last index delays the reuse of a freed id, so late
        // messages for an old object are less likely to reach a new one.
        nextViewIndex_ = nextViewIndex_ % (viewsPerActor - 1) + 1;
        const int id = localActor_ * viewsPerActor + index;
        if (!views_.count(id))
            return id;
    }
    // All 999 indices are taken; 0 means no id, and Instantiate() then makes nothing.
    return 0;
}

GameObject* RealtimeClient::Instantiate(const std::string& path, const Vector3& position, const Quaternion& rotation)
{
    if (!InRoom())
        return nullptr;
    GameObject* original = Content::load(path);
    if (!original) {
        Log::error("Multiplayer: no template " + path + " to create");
        return nullptr;
    }
    // The id is taken before the object is made, so running out of ids leaves no object behind
    // that other players cannot see.
    const int id = allocateViewId();
    if (id == 0)
        return nullptr;
    GameObject* made = GameObject::instantiate(*original, position, rotation);
    NetworkView* view = made->getComponent<NetworkView>();
    if (!view)
        view = made->addComponent<NetworkView>();
    view->viewID = id;
    view->ownerActor = localActor_;
    // The view got its id only after it was created, when its onCreate() had already run, so it is
    // registered explicitly.
    registerView(*view);
    Writer out;
    out.u8(static_cast<std::uint8_t>(Up::Instantiate));
    out.varint(static_cast<std::uint64_t>(id));
    // The others load the template by this path and make their own copy, so it must exist in their
    // content and pass their filter.
    out.str(path);
    out.vec3(position);
    out.quat(rotation);
    send(out);
    return made;
}

void RealtimeClient::Destroy(GameObject* object, bool immediate)
{
    if (!object)
        return;
    NetworkView* view = object->getComponent<NetworkView>();
    // Only the owner tells the others. An object of another player, or one without a view, goes
    // away on this machine alone.
    if (view && InRoom() && view->ownerActor == localActor_) {
        Writer out;
        out.u8(static_cast<std::uint8_t>(Up::Destroy));
        out.varint(static_cast<std::uint64_t>(view->viewID));
        send(out);
    }
    if (immediate)
        GameObject::destroyImmediate(object);
    else
        GameObject::destroy(object);
}

NetworkView* RealtimeClient::FindView(int viewID) const
{
    auto it = views_.find(viewID);
    // Null both for an unknown id and for an entry whose view is gone.
    return it == views_.end() ? nullptr : it->second.get();
}

std::vector<NetworkView*> RealtimeClient::AllViews() const
{
    std::vector<NetworkView*> all;
    for (const auto& [id, view] : views_)
        if (view)
            all.push_back(view.get());
    return all;
}

void RealtimeClient::registerView(NetworkView& view)
{
    if (view.viewID != 0)
        views_[view.viewID] = &view;
}

void RealtimeClient::unregisterView(NetworkView& view)
{
    auto it = views_.find(view.viewID);
    // The id may meanwhile belong to another view, whose entry must survive the old one's
    // destruction. Entries whose view is gone are removed as well.
    if (it != views_.end() && (!it->second || it->second.get() == &view))
        views_.erase(it);
}

void RealtimeClient::destroyViewsOf(int actor)
{
    // Entries whose view is gone are cleared along the way. The destroy() call must not run the
    // view's onDestroy() at once: unregisterView() would erase the entry the iterator stands on.
    for (auto it = views_.begin(); it != views_.end();) {
        NetworkView* view = it->second.get();
        if (!view || view->ownerActor == actor) {
            if (view)
                GameObject::destroy(view->gameObject());
            it = views_.erase(it);
        } else {
            ++it;
        }
    }
}

void RealtimeClient::clearRoom(bool destroyObjects)
{
    if (destroyObjects)
        for (auto& [actor, player] : players_)
            if (actor != localActor_)
                destroyViewsOf(actor);
    players_.clear();
    // Only the table is emptied. Views that stay in the scene count as the local player's
    // afterwards, since IsMine() is true outside a room.
    views_.clear();
    room_ = {};
    localActor_ = 0;
    masterActor_ = 0;
    nextViewIndex_ = 1;
}

void RealtimeClient::LoadLevel(const std::string& sceneName)
{
    // From here until the scene is active, pump() holds arriving messages back, so that objects
    // and calls meant for the new scene do not land in the old one.
    loadingScene_ = sceneName;
    SceneManager::load(sceneName);
}

void RealtimeClient::sendRpc(NetworkView& view, const std::string& method, RpcTarget target, int targetActor,
                             const std::vector<Value>& args)
{
    if (!InRoom() || view.viewID == 0)
        return;
    // Calls go only through the views this client owns; the server refuses the rest anyway.
    if (view.ownerActor != localActor_) {
        Log::warning("Multiplayer: call " + method + " through a view of another player was not sent");
        return;
    }
    Writer out;
    out.u8(static_cast<std::uint8_t>(Up::Rpc));
    out.varint(static_cast<std::uint64_t>(view.viewID));
    out.u8(static_cast<std::uint8_t>(target));
    // The number goes out unsigned, where -1 would become a huge value, so negative ones are sent
    // as 0.
    out.varint(static_cast<std::uint64_t>(std::max(targetActor, 0)));
    out.str(method);
    out.varint(args.size());
    for (const Value& v : args)
        out.value(v);
    send(out);
}

void RealtimeClient::addListener(RealtimeListener* listener)
{
    // Adding a listener twice has no effect. The client keeps a plain pointer, so a listener must
    // remove itself before it is destroyed.
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void RealtimeClient::removeListener(RealtimeListener* listener)
{
    std::erase(listeners_, listener);
}

template <class F> void RealtimeClient::notify(F&& call)
{
    // A listener may add or remove listeners: walk a copy and skip the ones removed meanwhile.
    const std::vector<RealtimeListener*> copy = listeners_;
    for (RealtimeListener* listener : copy)
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            call(*listener);
}

std::uint64_t RealtimeClient::bytesSent() const
{
    // Counted by the ENet host, which is kept across reconnections, so the total covers all
    // connections of this client. It is 0 before the first one.
    return host_ ? host_->totalSentData : 0;
}

std::uint64_t RealtimeClient::bytesReceived() const
{
    return host_ ? host_->totalReceivedData : 0;
}

// --- pumping --------------------------------------------------------------------------------------------------------

void RealtimeClient::onFrameStart(int)
{
    // Listeners and handlers called from here may use Runtime::current(), which has to be this
    // client's runtime.
    const Runtime::Scope scope(runtime_);
    if (!loadingScene_.empty() && SceneManager::activeSceneName() == loadingScene_) {
        loadingScene_.clear();
        // A replayed message may start another level load. The loop then stops and the rest waits
        // for that scene.
        while (!held_.empty() && loadingScene_.empty()) {
            // Taken out of the queue before it is handled, because handling may drop the
            // connection, which clears held_.
            const std::vector<std::uint8_t> message = std::move(held_.front());
            held_.pop_front();
            handle(message.data(), message.size());
        }
    }
    // Comes after the replay, so that older messages are handled before new ones. If a load is
    // still running, new ones join the end of the queue.
    pump();
}

void RealtimeClient::onFrameEnd()
{
    const Runtime::Scope scope(runtime_);
    if (state_ == State::InRoom)
        sendStreams();
    // Sends what the whole frame has queued now, instead of at the next frame's pump().
    if (host_)
        enet_host_flush(host_);
}

void RealtimeClient::pump()
{
    if (state_ == State::Connecting && !peer_) {
        // A wait of zero seconds only asks whether the lookup is done, so the frame is not
        // blocked.
        if (!resolving_.valid() || resolving_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return;
        const std::optional<std::uint32_t> resolved = resolving_.get();
        if (!resolved) {
            state_ = State::Disconnected;
            notify([](RealtimeListener& l) { l.OnDisconnected("The game server's address does not resolve"); });
            return;
        }
        // A client host for a single peer without bandwidth limits. It is made once and used again
        // for later connections.
        if (!host_)
            host_ = enet_host_create(nullptr, 1, channelCount, 0, 0);
        if (!host_) {
            state_ = State::Disconnected;
            notify([](RealtimeListener& l) { l.OnDisconnected("No network"); });
            return;
        }
        ENetAddress address{};
        address.host = *resolved;
        address.port = static_cast<enet_uint16>(resolvingPort_);
        peer_ = enet_host_connect(host_, &address, channelCount, 0);
        if (!peer_) {
            state_ = State::Disconnected;
            notify([](RealtimeListener& l) { l.OnDisconnected("No connection"); });
            return;
        }
        // The link is given up after 3 to 10 seconds of unacknowledged reliable packets; the 0
        // keeps ENet's default for the retry limit.
        enet_peer_timeout(peer_, 0, 3000, 10000);
    }
    if (!host_)
        return;
    ENetEvent event;
    // A timeout of 0 takes only what has already arrived. The host is checked again because
    // handling an event runs listeners.
    while (host_ && enet_host_service(host_, &event, 0) > 0) {
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            // The poses are the point of the link: never thinned by ENet's throttle when round trips vary.
            enet_peer_throttle_configure(peer_, ENET_PEER_PACKET_THROTTLE_INTERVAL, 2, 0);
            sendHello();
            enet_host_flush(host_);
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            // Asked for every packet: a message handled a moment ago may have started a load, and
            // the ones after it must wait. Held messages are copied, since the packet is freed
            // below.
            if (!loadingScene_.empty())
                held_.emplace_back(event.packet->data, event.packet->data + event.packet->dataLength);
            else
                handle(event.packet->data, event.packet->dataLength);
            enet_packet_destroy(event.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            // ENet has already let go of this peer, so it must not be reset again in
            // dropConnection().
            peer_ = nullptr;
            // An attempt that was never answered ends here as well, as a disconnect while still
            // connecting, and so gets its own reason.
            dropConnection(state_ == State::Connecting ? "The game server does not answer" : "Connection lost");
            break;
        case ENET_EVENT_TYPE_NONE:
            break;
        }
        if (state_ == State::Disconnected)
            break;
    }
}

void RealtimeClient::sendStreams()
{
    const double now = Time::unscaledTime();
    const double interval = 1.0 / std::max(1, SerializationRate);
    // The small margin keeps a rounding error from pushing a stream that is due now into the next
    // frame.
    if (now + 1e-6 < nextStreamAt_)
        return;
    // Steps from the due time, not from now, to keep the average rate. At 20 a second, a stream
    // due at 1.00 and sent at 1.01 is followed by one at 1.05. After a long stall, say at 1.20,
    // the next is due at 1.25, so there is no burst to catch up.
    nextStreamAt_ = now - nextStreamAt_ > interval ? now + interval : nextStreamAt_ + interval;
    for (const auto& [id, ref] : views_) {
        NetworkView* view = ref.get();
        if (!view || view->ownerActor != localActor_ || !view->gameObject()->activeInHierarchy())
            continue;
        NetStream stream;
        // The observers write in the order of this list and the receivers read in the same order,
        // so the list must be alike on every copy of the object.
        for (const Ref<Component>& c : view->observed)
            if (auto* observer = dynamic_cast<StreamObserver*>(c.get()); observer && c->isActiveAndEnabled())
                observer->OnSerializeView(stream);
        // A view with nothing to say costs no message.
        if (stream.bytes().empty())
            continue;
        Writer out;
        out.u8(static_cast<std::uint8_t>(Up::Stream));
        out.varint(static_cast<std::uint64_t>(id));
        out.raw(stream.bytes().data(), stream.bytes().size());
        // Unreliable: a lost stream is not sent again, because the next one brings newer values.
        send(out, false);
    }
}

void RealtimeClient::handleStreams(Reader& in)
{
    const std::size_t n = in.count();
    if (n > maxStreamsPerBatch)
        return;
    for (std::size_t i = 0; i < n && in.ok(); ++i) {
        const auto sender = static_cast<int>(in.varint());
        const auto viewId = static_cast<int>(in.varint());
        const std::size_t length = in.count();
        // The start is noted before skipping, and the data is used only after ok() has confirmed
        // that the full length was there.
        const std::uint8_t* data = in.cursor();
        in.skip(length);
        if (!in.ok())
            return;
        NetworkView* view = FindView(viewId);
        // A stream for a view that is not here yet, or not the sender's, is dropped: the next one will do.
        if (!view || view->ownerActor != sender || sender == localActor_)
            continue;
        ++streamsReceived_;
        // Each view gets a stream bounded to its own bytes, so an observer that reads too little
        // or too much does not shift the next view's values.
        NetStream stream(data, length);
        for (const Ref<Component>& c : view->observed)
            if (auto* observer = dynamic_cast<StreamObserver*>(c.get()); observer && c->isActiveAndEnabled())
                observer->OnSerializeView(stream);
    }
}

void RealtimeClient::handleRpc(Reader& in)
{
    const auto sender = static_cast<int>(in.varint());
    const auto viewId = static_cast<int>(in.varint());
    const std::string method = in.str(64);
    std::vector<Value> args;
    const std::size_t n = in.count();
    for (std::size_t i = 0; i < n && in.ok(); ++i)
        if (std::optional<Value> v = in.value())
            args.push_back(std::move(*v));
    // A message cut short calls nothing, not even with the arguments read so far.
    if (!in.ok())
        return;
    NetworkView* view = FindView(viewId);
    if (!view) {
        ++callsDropped_;
        Log::warning("Multiplayer: call " + method + " for view " + std::to_string(viewId) + ", which is not here");
        return;
    }
    // The receiving half of the rule in sendRpc(): a call counts only when it comes from the owner
    // of its view.
    if (view->ownerActor != sender) {
        ++callsDropped_;
        Log::warning("Multiplayer: dropped call " + method + " from actor " + std::to_string(sender) +
                     " through a view it does not own");
        return;
    }
    // A missing handler is only logged; callsDropped_ counts calls without a view or from the
    // wrong sender, and refused objects.
    if (!view->receive(method, RpcArgs(std::move(args)), RpcInfo{sender, view}))
        Log::warning("Multiplayer: no handler for call " + method);
}

void RealtimeClient::handleInstantiate(Reader& in)
{
    const auto sender = static_cast<int>(in.varint());
    const auto viewId = static_cast<int>(in.varint());
    const std::string path = in.str(256);
    const Vector3 position = in.vec3();
    const Quaternion rotation = in.quat();
    // The id itself names its owner: 3007 / 1000 is 3, so only actor 3 may create it. This keeps
    // one player from taking another's ids.
    if (!in.ok() || viewId / viewsPerActor != sender)
        return;
    // Without a filter every path is refused, so the game must set one before remote objects can
    // appear. It is asked before anything is loaded.
    if (!filter_ || !filter_(path)) {
        ++callsDropped_;
        Log::warning("Multiplayer: refused to create " + path + " for actor " + std::to_string(sender));
        return;
    }
    GameObject* original = Content::load(path);
    if (!original) {
        Log::warning("Multiplayer: no template " + path + " for actor " + std::to_string(sender));
        return;
    }
    // One bad coordinate puts the object at the origin, because a NaN or infinite position would
    // spread through its transform.
    const bool finite = std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z);
    GameObject* made = GameObject::instantiate(*original, finite ? position : Vector3::zero(), rotation.normalized());
    NetworkView* view = made->getComponent<NetworkView>();
    if (!view)
        view = made->addComponent<NetworkView>();
    view->viewID = viewId;
    view->ownerActor = sender;
    registerView(*view);
}

// Takes one message from the server and applies it. The data is only borrowed for the call. A kind
// with no case below is ignored.
void RealtimeClient::handle(const std::uint8_t* data, std::size_t size)
{
    Reader in(data, size);
    const auto kind = static_cast<Down>(in.u8());
    switch (kind) {
    case Down::Welcome:
        state_ = State::ConnectedToMaster;
        notify([](RealtimeListener& l) { l.OnConnectedToMaster(); });
        // The listener may already have asked for a room, which changes the state; joining the
        // lobby then would be out of place.
        if (AutoJoinLobby && state_ == State::ConnectedToMaster)
            JoinLobby();
        return;
    case Down::Refused: {
        const std::string reason = in.str();
        Log::warning("Multiplayer: the server refused this game: " + reason);
        // Unlike an immediate disconnect, this lets queued packets go out first. peer_ is cleared
        // next, so dropConnection() does not cut that short with a reset.
        if (peer_)
            enet_peer_disconnect_later(peer_, 0);
        peer_ = nullptr;
        dropConnection(reason);
        return;
    }
    case Down::RoomList: {
        const std::uint8_t page = in.u8();
        // A long list comes in pages, gathered in pagedList_ and swapped in with the last one, so
        // listeners do not see half a list. A list that fits one page carries both marks.
        if (page & firstPage)
            pagedList_.clear();
        const std::size_t n = in.count();
        for (std::size_t i = 0; i < n && in.ok(); ++i) {
            std::string name = in.str(256);
            pagedList_.push_back(readRoomInfo(std::move(name), in));
        }
        if (!in.ok() || !(page & lastPage))
            return;
        roomList_ = std::move(pagedList_);
        pagedList_.clear();
        lobbyJoined_ = true;
        // The player may have asked for a room while the list was on its way. The list is then
        // stored, but the state stays as it is.
        if (state_ == State::JoiningLobby) {
            state_ = State::InLobby;
            notify([](RealtimeListener& l) { l.OnJoinedLobby(); });
        }
        notify([](RealtimeListener& l) { l.OnRoomListUpdate(); });
        return;
    }
    case Down::LobbyChanges: {
        const std::size_t n = in.count();
        for (std::size_t i = 0; i < n && in.ok(); ++i) {
            std::string name = in.str(256);
            const bool listed = in.u8() != 0;
            // The list stays in the server's order, by name.
            auto at = std::lower_bound(roomList_.begin(), roomList_.end(), name,
                                       [](const RoomInfo& room, const std::string& key) { return room.name < key; });
            const bool known = at != roomList_.end() && at->name == name;
            // A room no longer listed sends only its name and this flag, so there is no room
            // information to read.
            if (!listed) {
                if (known && in.ok())
                    roomList_.erase(at);
                continue;
            }
            RoomInfo info = readRoomInfo(std::move(name), in);
            if (!in.ok())
                break;
            if (known)
                *at = std::move(info);
            else
                roomList_.insert(at, std::move(info));
        }
        if (in.ok())
            notify([](RealtimeListener& l) { l.OnRoomListUpdate(); });
        return;
    }
    case Down::RoomFound: {
        std::optional<RoomInfo> found;
        if (in.u8() != 0) {
            std::string name = in.str(256);
            found = readRoomInfo(std::move(name), in);
        }
        if (finds_.empty())
            return;
        // Removed from the queue before it runs, so the callback can start another search itself.
        std::function<void(const RoomInfo*)> answer = std::move(finds_.front());
        finds_.pop_front();
        // The room is a local variable here: the callback must copy what it wants to keep. A
        // malformed answer counts as nothing found.
        answer(found && in.ok() ? &*found : nullptr);
        return;
    }
    case Down::Joined: {
        const bool created = in.u8() != 0;
        CurrentRoom room;
        room.name = in.str(256);
        const auto actor = static_cast<int>(in.varint());
        const auto master = static_cast<int>(in.varint());
        room.maxPlayers = in.u8();
        room.isOpen = in.u8() != 0;
        room.isVisible = in.u8() != 0;
        std::optional<Props> props = in.props();
        std::map<int, RealtimePlayer> players;
        const std::size_t n = in.count();
        for (std::size_t i = 0; i < n && in.ok(); ++i) {
            RealtimePlayer p;
            p.actorNumber = static_cast<int>(in.varint());
            p.nickName = in.str(256);
            if (std::optional<Props> pp = in.props())
                p.customProperties = std::move(*pp);
            p.isLocal = p.actorNumber == actor;
            players[p.actorNumber] = std::move(p);
        }
        // Everything was read into locals, so a malformed message leaves the current room
        // untouched.
        if (!in.ok() || !props)
            return;
        room.customProperties = std::move(*props);
        clearRoom(false);
        room_ = std::move(room);
        players_ = std::move(players);
        localActor_ = actor;
        masterActor_ = master;
        state_ = State::InRoom;
        // The creator gets both calls, OnCreatedRoom first, and the room is fully set up before
        // either.
        if (created)
            notify([](RealtimeListener& l) { l.OnCreatedRoom(); });
        notify([](RealtimeListener& l) { l.OnJoinedRoom(); });
        return;
    }
    case Down::JoinFailed: {
        const int code = in.u8();
        const std::string message = in.str();
        // Returns to where the request came from: the lobby if its list had arrived, else the
        // plain connection.
        state_ = lobbyJoined_ ? State::InLobby : State::ConnectedToMaster;
        notify([&](RealtimeListener& l) { l.OnJoinRoomFailed(code, message); });
        return;
    }
    case Down::PlayerJoined: {
        RealtimePlayer p;
        p.actorNumber = static_cast<int>(in.varint());
        p.nickName = in.str(256);
        std::optional<Props> props = in.props();
        if (!in.ok() || !props || state_ != State::InRoom)
            return;
        p.customProperties = std::move(*props);
        // Stored before the listeners run, so they find the new player in PlayerList() as well.
        const RealtimePlayer& stored = players_[p.actorNumber] = std::move(p);
        notify([&stored](RealtimeListener& l) { l.OnPlayerEnteredRoom(stored); });
        return;
    }
    case Down::PlayerLeft: {
        const auto actor = static_cast<int>(in.varint());
        auto it = players_.find(actor);
        if (!in.ok() || it == players_.end())
            return;
        // Copied, because the entry is erased before the listeners are told; they get the departed
        // player's data while the list no longer has them.
        const RealtimePlayer gone = it->second;
        players_.erase(it);
        destroyViewsOf(actor);
        notify([&gone](RealtimeListener& l) { l.OnPlayerLeftRoom(gone); });
        return;
    }
    case Down::MasterChanged: {
        const auto actor = static_cast<int>(in.varint());
        if (!in.ok())
            return;
        masterActor_ = actor;
        notify([actor](RealtimeListener& l) { l.OnMasterClientSwitched(actor); });
        return;
    }
    case Down::RoomProps: {
        std::optional<Props> props = in.props();
        if (!props)
            return;
        // Merged like the local change in SetRoomProperties(): keys not in the message keep their
        // values.
        for (auto& [key, value] : *props)
            room_.customProperties[key] = value;
        notify([](RealtimeListener& l) { l.OnRoomPropertiesUpdate(); });
        return;
    }
    case Down::PlayerProps: {
        const auto actor = static_cast<int>(in.varint());
        std::optional<Props> props = in.props();
        auto it = players_.find(actor);
        if (!props || it == players_.end())
            return;
        for (auto& [key, value] : *props)
            it->second.customProperties[key] = value;
        const RealtimePlayer& player = it->second;
        notify([&player](RealtimeListener& l) { l.OnPlayerPropertiesUpdate(player); });
        return;
    }
    case Down::Nickname: {
        const auto actor = static_cast<int>(in.varint());
        std::string name = in.str(256);
        if (auto it = players_.find(actor); in.ok() && it != players_.end())
            it->second.nickName = std::move(name);
        return;
    }
    case Down::RoomFlags:
        room_.isOpen = in.u8() != 0;
        room_.isVisible = in.u8() != 0;
        return;
    case Down::Instantiate:
        // Objects, calls and streams count only inside a room; those still arriving after
        // LeaveRoom() are dropped.
        if (state_ == State::InRoom)
            handleInstantiate(in);
        return;
    case Down::Destroy: {
        const auto sender = static_cast<int>(in.varint());
        const auto viewId = static_cast<int>(in.varint());
        NetworkView* view = FindView(viewId);
        // Only the owner's word removes an object. Its id is dropped from the table at once, so
        // later calls and streams for it find no view.
        if (in.ok() && view && view->ownerActor == sender) {
            views_.erase(viewId);
            GameObject::destroy(view->gameObject());
        }
        return;
    }
    case Down::Rpc:
        if (state_ == State::InRoom)
            handleRpc(in);
        return;
    case Down::Streams:
        if (state_ == State::InRoom)
            handleStreams(in);
        return;
    case Down::Kicked: {
        const std::string reason = in.str();
        Log::warning("Multiplayer: the server dropped this game: " + reason);
        if (peer_)
            enet_peer_disconnect_now(peer_, 0);
        peer_ = nullptr;
        dropConnection(reason);
        return;
    }
    case Down::Left:
        // The answer to LeaveRoom(). It leads to the plain connection, not the lobby, so the lobby
        // has to be joined again before a new list counts.
        state_ = State::ConnectedToMaster;
        lobbyJoined_ = false;
        notify([](RealtimeListener& l) { l.OnLeftRoom(); });
        if (AutoJoinLobby && state_ == State::ConnectedToMaster)
            JoinLobby();
        return;
    }
}

} // namespace engine
