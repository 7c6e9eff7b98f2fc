#include "servers/RoomServer.h"

#include "platform/core/Log.h"
#include "platform/net/Enet.h"
#include "platform/net/RoomWire.h"

#include <enet/enet.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <mutex>
#include <vector>

namespace servers {

using namespace engine::wire;

namespace {

constexpr const char* passwordKey = "Password";
// Streams to one client are sent as one packet per pass, up to about one datagram.
constexpr std::size_t streamBatchBytes = 1100;
constexpr int viewsPerActor = 1000;

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Compares without an early exit, so a guess's timing says nothing about how much of it was right.
bool sameSecret(const std::string& a, const std::string& b)
{
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ (i < b.size() ? b[i] : 0));
    return diff == 0;
}

} // namespace

struct RoomServer::Impl
{
    struct Room;

    struct Client
    {
        ENetPeer* peer = nullptr;
        bool welcomed = false;
        bool dropped = false;
        std::string version;
        std::string nickname;
        bool inLobby = false;
        Room* room = nullptr;
        int actor = 0;
        Props props;
        double tokens = 0.0;
        double byteTokens = 0.0;
        double refilledAt = 0.0;
        int failedJoins = 0;
        double joinsPausedUntil = 0.0;
        double nextListAt = 0.0;
        bool listDirty = false;
        Writer streams;
        std::size_t streamCount = 0;
    };

    struct Cached
    {
        int owner = 0;
        int viewId = 0;
        std::vector<std::uint8_t> message;
    };

    struct Room
    {
        std::string version;
        std::string name;
        int maxPlayers = 0;
        bool open = true;
        bool visible = true;
        Props props;
        std::vector<std::string> lobbyKeys;
        std::string password;
        std::map<int, Client*> members;
        int nextActor = 1;
        int master = 0;
        std::map<int, int> viewOwners;
        std::vector<Cached> cache;
    };

    RoomServerConfig config;
    ENetHost* host = nullptr;
    std::map<ENetPeer*, std::unique_ptr<Client>> clients;
    std::map<std::pair<std::string, std::string>, std::unique_ptr<Room>> rooms;
    bool lobbyChanged = false;

    mutable std::mutex statsMutex;
    RoomServerStats stats;

    // --- sending ---------------------------------------------------------------------------------------------------

    void send(Client& to, const Writer& message, std::uint8_t channel = reliableChannel,
              std::uint32_t flags = ENET_PACKET_FLAG_RELIABLE)
    {
        if (to.dropped)
            return;
        ENetPacket* packet = enet_packet_create(message.bytes().data(), message.size(), flags);
        if (enet_peer_send(to.peer, channel, packet) != 0)
            enet_packet_destroy(packet);
        ++stats.messagesOut;
    }

    void sendBytes(Client& to, const std::vector<std::uint8_t>& bytes)
    {
        if (to.dropped)
            return;
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        if (enet_peer_send(to.peer, reliableChannel, packet) != 0)
            enet_packet_destroy(packet);
        ++stats.messagesOut;
    }

    // One packet for the whole room: ENet counts its references and frees it once every peer has sent it.
    void broadcast(Room& room, const Writer& message, const Client* except = nullptr)
    {
        ENetPacket* packet = enet_packet_create(message.bytes().data(), message.size(), ENET_PACKET_FLAG_RELIABLE);
        for (auto& [actor, member] : room.members) {
            if (member == except || member->dropped)
                continue;
            if (enet_peer_send(member->peer, reliableChannel, packet) == 0)
                ++stats.messagesOut;
        }
        if (packet->referenceCount == 0)
            enet_packet_destroy(packet);
    }

    void flushStreams(Client& to)
    {
        if (to.streamCount == 0)
            return;
        Writer packet;
        packet.u8(static_cast<std::uint8_t>(Down::Streams));
        packet.varint(to.streamCount);
        packet.raw(to.streams.bytes().data(), to.streams.size());
        send(to, packet, streamChannel, 0);
        to.streams.bytes().clear();
        to.streamCount = 0;
    }

    void drop(Client& client, const std::string& reason)
    {
        if (client.dropped)
            return;
        engine::Log::warning("Room server: dropped client " + std::to_string(client.peer->incomingPeerID) + " (" +
                             client.nickname + "): " + reason);
        Writer kicked;
        kicked.u8(static_cast<std::uint8_t>(Down::Kicked));
        kicked.str(reason);
        send(client, kicked);
        leaveRoom(client);
        client.dropped = true;
        ++stats.clientsDropped;
        enet_peer_disconnect_later(client.peer, 0);
    }

    // --- lobby -----------------------------------------------------------------------------------------------------

    void sendRoomList(Client& to)
    {
        Writer list;
        list.u8(static_cast<std::uint8_t>(Down::RoomList));
        std::vector<const Room*> shown;
        for (const auto& [key, room] : rooms)
            if (room->visible && room->version == to.version)
                shown.push_back(room.get());
        list.varint(shown.size());
        for (const Room* room : shown) {
            list.str(room->name);
            list.u8(static_cast<std::uint8_t>(room->members.size()));
            list.u8(static_cast<std::uint8_t>(room->maxPlayers));
            list.u8(room->open ? 1 : 0);
            Props visible;
            for (const std::string& key : room->lobbyKeys)
                if (auto it = room->props.find(key); it != room->props.end())
                    visible[key] = it->second;
            list.props(visible);
        }
        send(to, list);
        to.listDirty = false;
        to.nextListAt = now() + config.lobbyListPeriod;
    }

    void lobbyPass()
    {
        const double t = now();
        for (auto& [peer, client] : clients) {
            if (client->dropped || !client->inLobby || client->room)
                continue;
            if (lobbyChanged)
                client->listDirty = true;
            if (client->listDirty && t >= client->nextListAt)
                sendRoomList(*client);
        }
        lobbyChanged = false;
    }

    // --- rooms -----------------------------------------------------------------------------------------------------

    void writePlayer(Writer& out, const Client& c)
    {
        out.varint(static_cast<std::uint64_t>(c.actor));
        out.str(c.nickname);
        out.props(c.props);
    }

    bool validProps(const Props& props) const
    {
        if (props.size() > config.limits.maxProperties)
            return false;
        for (const auto& [key, value] : props) {
            if (key.empty() || key.size() > 64)
                return false;
            if (const std::string* s = std::get_if<std::string>(&value);
                s && s->size() > config.limits.maxPropertyBytes)
                return false;
        }
        return true;
    }

    void joinFailed(Client& client, JoinError code, const std::string& message)
    {
        if (code != JoinError::TooManyAttempts && ++client.failedJoins >= config.limits.maxFailedJoins) {
            client.failedJoins = 0;
            client.joinsPausedUntil = now() + config.limits.failedJoinPauseSeconds;
        }
        Writer out;
        out.u8(static_cast<std::uint8_t>(Down::JoinFailed));
        out.u8(static_cast<std::uint8_t>(code));
        out.str(message);
        send(client, out);
    }

    void enter(Client& client, Room& room, bool created, Props playerProps)
    {
        leaveRoom(client);
        client.room = &room;
        client.actor = room.nextActor++;
        client.props = std::move(playerProps);
        client.failedJoins = 0;
        room.members[client.actor] = &client;
        if (room.master == 0)
            room.master = client.actor;

        Writer joined;
        joined.u8(static_cast<std::uint8_t>(Down::Joined));
        joined.u8(created ? 1 : 0);
        joined.str(room.name);
        joined.varint(static_cast<std::uint64_t>(client.actor));
        joined.varint(static_cast<std::uint64_t>(room.master));
        joined.u8(static_cast<std::uint8_t>(room.maxPlayers));
        joined.u8(room.open ? 1 : 0);
        joined.u8(room.visible ? 1 : 0);
        joined.props(room.props);
        joined.varint(room.members.size());
        for (const auto& [actor, member] : room.members)
            writePlayer(joined, *member);
        send(client, joined);
        // What the room holds comes before anything live: objects and buffered calls in the order they were sent.
        for (const Cached& cached : room.cache)
            sendBytes(client, cached.message);

        Writer arrived;
        arrived.u8(static_cast<std::uint8_t>(Down::PlayerJoined));
        writePlayer(arrived, client);
        broadcast(room, arrived, &client);
        lobbyChanged = true;
    }

    void leaveRoom(Client& client)
    {
        Room* room = client.room;
        if (!room)
            return;
        const int actor = client.actor;
        room->members.erase(actor);
        client.room = nullptr;
        client.actor = 0;
        // The player's objects and buffered calls go with it.
        std::erase_if(room->cache, [actor](const Cached& c) { return c.owner == actor; });
        std::erase_if(room->viewOwners, [actor](const auto& v) { return v.second == actor; });
        lobbyChanged = true;
        if (room->members.empty()) {
            rooms.erase({room->version, room->name});
            return;
        }
        Writer left;
        left.u8(static_cast<std::uint8_t>(Down::PlayerLeft));
        left.varint(static_cast<std::uint64_t>(actor));
        broadcast(*room, left);
        if (room->master == actor) {
            room->master = room->members.begin()->first;
            Writer master;
            master.u8(static_cast<std::uint8_t>(Down::MasterChanged));
            master.varint(static_cast<std::uint64_t>(room->master));
            broadcast(*room, master);
        }
    }

    struct RoomOptionsIn
    {
        int maxPlayers = 0;
        bool open = true;
        bool visible = true;
        Props props;
        std::vector<std::string> lobbyKeys;
    };

    std::optional<RoomOptionsIn> readOptions(Reader& in)
    {
        RoomOptionsIn o;
        o.maxPlayers = in.u8();
        o.open = in.u8() != 0;
        o.visible = in.u8() != 0;
        std::optional<Props> props = in.props();
        const std::size_t keys = in.count();
        for (std::size_t i = 0; i < keys && in.ok(); ++i)
            o.lobbyKeys.push_back(in.str(64));
        if (!props || !in.ok() || !validProps(*props) || keys > config.limits.maxProperties)
            return std::nullopt;
        o.props = std::move(*props);
        if (o.maxPlayers <= 0 || o.maxPlayers > config.limits.maxPlayersPerRoom)
            o.maxPlayers = config.limits.maxPlayersPerRoom;
        return o;
    }

    void create(Client& client, const std::string& name, RoomOptionsIn options, Props playerProps)
    {
        auto room = std::make_unique<Room>();
        room->version = client.version;
        room->name = name;
        room->maxPlayers = options.maxPlayers;
        room->open = options.open;
        room->visible = options.visible;
        room->lobbyKeys = std::move(options.lobbyKeys);
        // The password stays here; members and the lobby see its digest.
        if (auto it = options.props.find(passwordKey); it != options.props.end()) {
            if (const std::string* text = std::get_if<std::string>(&it->second))
                room->password = *text;
            if (room->password.empty())
                options.props.erase(it);
            else
                it->second = passwordDigest(name, room->password);
        }
        room->props = std::move(options.props);
        Room& made = *room;
        rooms[{client.version, name}] = std::move(room);
        enter(client, made, true, std::move(playerProps));
    }

    bool goodName(const std::string& name) const
    {
        return !name.empty() && name.size() <= config.limits.maxRoomNameBytes;
    }

    bool joinsPaused(Client& client)
    {
        if (now() < client.joinsPausedUntil) {
            joinFailed(client, JoinError::TooManyAttempts, "Too many failed joins; wait a moment");
            return true;
        }
        return false;
    }

    // Joins an existing room when it takes the client; otherwise says why.
    void join(Client& client, Room& room, const std::string& password, Props playerProps)
    {
        if (!room.open)
            return joinFailed(client, JoinError::RoomClosed, "Game closed");
        if (static_cast<int>(room.members.size()) >= room.maxPlayers)
            return joinFailed(client, JoinError::RoomFull, "Game full");
        if (!room.password.empty() && !sameSecret(password, room.password))
            return joinFailed(client, JoinError::WrongPassword, "Wrong password");
        enter(client, room, false, std::move(playerProps));
    }

    Room* findRoom(const Client& client, const std::string& name)
    {
        auto it = rooms.find({client.version, name});
        return it == rooms.end() ? nullptr : it->second.get();
    }

    // --- messages ----------------------------------------------------------------------------------------------

    bool spend(Client& client, std::size_t bytes)
    {
        const double t = now();
        const RoomLimits& l = config.limits;
        client.tokens = std::min(l.messageBurst, client.tokens + (t - client.refilledAt) * l.messagesPerSecond);
        client.byteTokens =
            std::min(l.bytesPerSecond * 2.0, client.byteTokens + (t - client.refilledAt) * l.bytesPerSecond);
        client.refilledAt = t;
        client.tokens -= 1.0;
        client.byteTokens -= static_cast<double>(bytes);
        return client.tokens >= 0.0 && client.byteTokens >= 0.0;
    }

    std::size_t cachedBy(const Room& room, int actor) const
    {
        return static_cast<std::size_t>(
            std::count_if(room.cache.begin(), room.cache.end(), [actor](const Cached& c) { return c.owner == actor; }));
    }

    void receive(Client& client, const std::uint8_t* data, std::size_t size, std::uint8_t channel)
    {
        if (client.dropped)
            return;
        ++stats.messagesIn;
        const std::size_t limit =
            channel == streamChannel ? config.limits.maxStreamBytes : config.limits.maxMessageBytes;
        if (size > limit)
            return drop(client, "message too large");
        if (!spend(client, size))
            return drop(client, "too many messages");
        Reader in(data, size);
        const auto kind = static_cast<Up>(in.u8());
        if (!client.welcomed && kind != Up::Hello)
            return drop(client, "no hello");
        switch (kind) {
        case Up::Hello: {
            const std::uint8_t protocol = in.u8();
            std::string version = in.str(64);
            std::string nickname = in.str(config.limits.maxNicknameBytes);
            if (!in.ok() || client.welcomed)
                return drop(client, "bad hello");
            if (protocol != protocolVersion) {
                Writer refused;
                refused.u8(static_cast<std::uint8_t>(Down::Refused));
                refused.str("This game's version speaks another protocol; update the game");
                send(client, refused);
                client.dropped = true;
                enet_peer_disconnect_later(client.peer, 0);
                return;
            }
            client.welcomed = true;
            client.version = std::move(version);
            client.nickname = std::move(nickname);
            Writer welcome;
            welcome.u8(static_cast<std::uint8_t>(Down::Welcome));
            welcome.varint(client.peer->incomingPeerID);
            send(client, welcome);
            return;
        }
        case Up::JoinLobby:
            client.inLobby = true;
            sendRoomList(client);
            return;
        case Up::CreateRoom:
        case Up::JoinOrCreate: {
            std::string name = in.str(256);
            std::string password = in.str(256);
            std::optional<RoomOptionsIn> options = readOptions(in);
            std::optional<Props> playerProps = in.props();
            if (!in.ok() || !options || !playerProps || !validProps(*playerProps))
                return drop(client, "bad room request");
            if (!goodName(name))
                return joinFailed(client, JoinError::BadName, "Bad room name");
            if (joinsPaused(client))
                return;
            if (Room* existing = findRoom(client, name)) {
                if (kind == Up::CreateRoom)
                    return joinFailed(client, JoinError::RoomExists, "A game with this name exists");
                return join(client, *existing, password, std::move(*playerProps));
            }
            if (kind == Up::JoinOrCreate && !password.empty())
                options->props[passwordKey] = password;
            return create(client, name, std::move(*options), std::move(*playerProps));
        }
        case Up::JoinRoom: {
            std::string name = in.str(256);
            std::string password = in.str(256);
            std::optional<Props> playerProps = in.props();
            if (!in.ok() || !playerProps || !validProps(*playerProps))
                return drop(client, "bad join");
            if (joinsPaused(client))
                return;
            Room* room = findRoom(client, name);
            if (!room)
                return joinFailed(client, JoinError::NoSuchRoom, "Game does not exist");
            return join(client, *room, password, std::move(*playerProps));
        }
        case Up::LeaveRoom: {
            leaveRoom(client);
            Writer left;
            left.u8(static_cast<std::uint8_t>(Down::Left));
            send(client, left);
            if (client.inLobby)
                client.listDirty = true;
            return;
        }
        case Up::SetRoomProps: {
            std::optional<Props> props = in.props();
            Room* room = client.room;
            if (!props || !validProps(*props))
                return drop(client, "bad properties");
            if (!room || room->master != client.actor)
                return;
            props->erase(passwordKey);
            for (auto& [key, value] : *props)
                room->props[key] = value;
            if (room->props.size() > config.limits.maxProperties)
                return drop(client, "too many properties");
            Writer out;
            out.u8(static_cast<std::uint8_t>(Down::RoomProps));
            out.props(*props);
            broadcast(*room, out);
            lobbyChanged = true;
            return;
        }
        case Up::SetRoomFlags: {
            const bool open = in.u8() != 0;
            const bool visible = in.u8() != 0;
            Room* room = client.room;
            if (!in.ok() || !room || room->master != client.actor)
                return;
            room->open = open;
            room->visible = visible;
            Writer out;
            out.u8(static_cast<std::uint8_t>(Down::RoomFlags));
            out.u8(open ? 1 : 0);
            out.u8(visible ? 1 : 0);
            broadcast(*room, out);
            lobbyChanged = true;
            return;
        }
        case Up::SetPlayerProps: {
            std::optional<Props> props = in.props();
            if (!props || !validProps(*props))
                return drop(client, "bad properties");
            for (auto& [key, value] : *props)
                client.props[key] = value;
            if (client.props.size() > config.limits.maxProperties)
                return drop(client, "too many properties");
            if (Room* room = client.room) {
                Writer out;
                out.u8(static_cast<std::uint8_t>(Down::PlayerProps));
                out.varint(static_cast<std::uint64_t>(client.actor));
                out.props(*props);
                broadcast(*room, out);
            }
            return;
        }
        case Up::SetNickname: {
            std::string nickname = in.str(config.limits.maxNicknameBytes);
            if (!in.ok())
                return drop(client, "bad nickname");
            client.nickname = std::move(nickname);
            if (Room* room = client.room) {
                Writer out;
                out.u8(static_cast<std::uint8_t>(Down::Nickname));
                out.varint(static_cast<std::uint64_t>(client.actor));
                out.str(client.nickname);
                broadcast(*room, out);
            }
            return;
        }
        case Up::Instantiate: {
            const auto viewId = static_cast<int>(in.varint());
            std::string path = in.str(256);
            const engine::Vector3 position = in.vec3();
            const engine::Quaternion rotation = in.quat();
            Room* room = client.room;
            if (!in.ok())
                return drop(client, "bad instantiate");
            if (!room)
                return;
            // View ids are the owner's actor number times 1000 plus its own count: nobody can take another's.
            if (viewId / viewsPerActor != client.actor || viewId % viewsPerActor == 0 || room->viewOwners.count(viewId))
                return forged(client, "instantiate with a view id that is not the sender's");
            if (cachedBy(*room, client.actor) >= config.limits.maxBufferedPerPlayer)
                return drop(client, "too many buffered objects");
            room->viewOwners[viewId] = client.actor;
            Writer out;
            out.u8(static_cast<std::uint8_t>(Down::Instantiate));
            out.varint(static_cast<std::uint64_t>(client.actor));
            out.varint(static_cast<std::uint64_t>(viewId));
            out.str(path);
            out.vec3(position);
            out.quat(rotation);
            room->cache.push_back({client.actor, viewId, out.bytes()});
            broadcast(*room, out, &client);
            return;
        }
        case Up::Destroy: {
            const auto viewId = static_cast<int>(in.varint());
            Room* room = client.room;
            if (!in.ok() || !room)
                return;
            auto owner = room->viewOwners.find(viewId);
            if (owner == room->viewOwners.end() || owner->second != client.actor)
                return forged(client, "destroy of a view the sender does not own");
            room->viewOwners.erase(owner);
            std::erase_if(room->cache, [viewId](const Cached& c) { return c.viewId == viewId; });
            Writer out;
            out.u8(static_cast<std::uint8_t>(Down::Destroy));
            out.varint(static_cast<std::uint64_t>(client.actor));
            out.varint(static_cast<std::uint64_t>(viewId));
            broadcast(*room, out, &client);
            return;
        }
        case Up::Rpc: {
            const auto viewId = static_cast<int>(in.varint());
            const auto target = static_cast<RpcTarget>(in.u8());
            const auto targetActor = static_cast<int>(in.varint());
            std::string method = in.str(64);
            const std::uint8_t* args = in.cursor();
            const std::size_t argsSize = in.remaining();
            Reader check(args, argsSize);
            const std::size_t n = check.count();
            for (std::size_t i = 0; i < n && check.ok(); ++i)
                check.value();
            if (!in.ok() || !check.ok() || !check.atEnd() || method.empty())
                return drop(client, "bad call");
            Room* room = client.room;
            if (!room)
                return;
            auto owner = room->viewOwners.find(viewId);
            if (owner == room->viewOwners.end() || owner->second != client.actor)
                return forged(client, "call through a view the sender does not own: " + method);
            Writer out;
            out.u8(static_cast<std::uint8_t>(Down::Rpc));
            out.varint(static_cast<std::uint64_t>(client.actor));
            out.varint(static_cast<std::uint64_t>(viewId));
            out.str(method);
            out.raw(args, argsSize);
            switch (target) {
            case RpcTarget::AllBuffered:
            case RpcTarget::OthersBuffered:
                if (cachedBy(*room, client.actor) >= config.limits.maxBufferedPerPlayer)
                    return drop(client, "too many buffered calls");
                room->cache.push_back({client.actor, viewId, out.bytes()});
                broadcast(*room, out, target == RpcTarget::OthersBuffered ? &client : nullptr);
                return;
            case RpcTarget::All:
                return broadcast(*room, out);
            case RpcTarget::Others:
                return broadcast(*room, out, &client);
            case RpcTarget::Player:
                if (auto to = room->members.find(targetActor); to != room->members.end())
                    send(*to->second, out);
                return;
            }
            return drop(client, "bad call target");
        }
        case Up::Stream: {
            const auto viewId = static_cast<int>(in.varint());
            Room* room = client.room;
            if (!in.ok() || !room)
                return;
            auto owner = room->viewOwners.find(viewId);
            if (owner == room->viewOwners.end() || owner->second != client.actor)
                return forged(client, "stream of a view the sender does not own");
            const std::uint8_t* payload = in.cursor();
            const std::size_t payloadSize = in.remaining();
            for (auto& [actor, member] : room->members) {
                if (member == &client || member->dropped)
                    continue;
                if (member->streams.size() + payloadSize + 12 > streamBatchBytes)
                    flushStreams(*member);
                member->streams.varint(static_cast<std::uint64_t>(client.actor));
                member->streams.varint(static_cast<std::uint64_t>(viewId));
                member->streams.varint(payloadSize);
                member->streams.raw(payload, payloadSize);
                ++member->streamCount;
                ++stats.streamsForwarded;
            }
            return;
        }
        }
        drop(client, "unknown message");
    }

    void forged(Client& client, const std::string& what)
    {
        ++stats.droppedForged;
        engine::Log::warning("Room server: dropped from actor " + std::to_string(client.actor) + ": " + what);
    }

    void disconnected(ENetPeer* peer)
    {
        auto it = clients.find(peer);
        if (it == clients.end())
            return;
        leaveRoom(*it->second);
        clients.erase(it);
    }

    void publishCounts()
    {
        const std::lock_guard lock(statsMutex);
        stats.clients = static_cast<int>(clients.size());
        stats.rooms = static_cast<int>(rooms.size());
    }
};

RoomServer::RoomServer(RoomServerConfig config) : config_(std::move(config)) {}

RoomServer::~RoomServer()
{
    stop();
}

bool RoomServer::start()
{
    if (running_)
        return true;
    if (!engine::startEnet()) {
        engine::Log::error("Room server: the network library did not start");
        return false;
    }
    impl_ = std::make_unique<Impl>();
    impl_->config = config_;
    ENetAddress address{};
    if (config_.host.empty() || config_.host == "0.0.0.0")
        address.host = ENET_HOST_ANY;
    else if (enet_address_set_host_ip(&address, config_.host.c_str()) != 0) {
        engine::Log::error("Room server: " + config_.host + " is not an address of this machine");
        return false;
    }
    address.port = static_cast<enet_uint16>(config_.port);
    impl_->host = enet_host_create(&address, config_.maxClients, channelCount, 0, 0);
    if (!impl_->host) {
        (config_.bindFailureIsError ? engine::Log::error : engine::Log::info)(
            "Room server cannot listen on " + config_.host + ":" + std::to_string(config_.port) +
            ": the port is taken (is another server running?) or the address is not this machine's");
        return false;
    }
    ENetAddress bound{};
    enet_socket_get_address(impl_->host->socket, &bound);
    port_ = bound.port;
    stopping_ = false;
    running_ = true;
    thread_ = std::thread([this] { run(); });
    engine::Log::info("Room server at " + this->address());
    return true;
}

void RoomServer::stop()
{
    if (!running_)
        return;
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
    for (auto& [peer, client] : impl_->clients)
        enet_peer_disconnect_now(peer, 0);
    enet_host_destroy(impl_->host);
    impl_->host = nullptr;
    running_ = false;
}

std::string RoomServer::address() const
{
    const std::string host = config_.host.empty() || config_.host == "0.0.0.0" ? "127.0.0.1" : config_.host;
    return host + ":" + std::to_string(port_);
}

RoomServerStats RoomServer::stats() const
{
    if (!impl_)
        return {};
    const std::lock_guard lock(impl_->statsMutex);
    return impl_->stats;
}

double RoomServer::cpuSeconds() const
{
    if (!running_)
        return 0.0;
    clockid_t clock{};
    if (pthread_getcpuclockid(const_cast<std::thread&>(thread_).native_handle(), &clock) != 0)
        return 0.0;
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void RoomServer::run()
{
    Impl& s = *impl_;
    while (!stopping_) {
        ENetEvent event;
        int got = enet_host_service(s.host, &event, 2);
        std::unique_lock lock(s.statsMutex, std::defer_lock);
        while (got > 0) {
            switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                auto client = std::make_unique<Impl::Client>();
                client->peer = event.peer;
                client->tokens = s.config.limits.messageBurst;
                client->byteTokens = s.config.limits.bytesPerSecond;
                client->refilledAt = now();
                // A silent client is gone after a few seconds, so its room moves on.
                enet_peer_timeout(event.peer, 0, 3000, 8000);
                // Streams are sent at their own rate and each is worth its bytes: ENet's throttle, which drops
                // unreliable packets when round trips vary, would thin a busy room's poses.
                enet_peer_throttle_configure(event.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, 2, 0);
                s.clients[event.peer] = std::move(client);
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                auto it = s.clients.find(event.peer);
                if (it != s.clients.end()) {
                    lock.lock();
                    s.receive(*it->second, event.packet->data, event.packet->dataLength, event.channelID);
                    lock.unlock();
                }
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT:
                s.disconnected(event.peer);
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
            }
            got = enet_host_check_events(s.host, &event);
        }
        lock.lock();
        for (auto& [peer, client] : s.clients)
            s.flushStreams(*client);
        s.lobbyPass();
        lock.unlock();
        s.publishCounts();
        enet_host_flush(s.host);
    }
}

} // namespace servers
