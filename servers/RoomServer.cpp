/*
 * Runs a multiplayer room server on one thread of its own: ENet events arrive in run(), go to
 * connected(), receive() or disconnected(), and change the clients, rooms and lobby held in Impl.
 * A client must say hello before anything else; then it can follow the lobby, enter a room and
 * have its objects, calls and streams relayed to the members. After the events of a pass, run()
 * sends the batched streams, a share of lobby traffic and does housekeeping. That state belongs to
 * the server thread while it runs; other threads read only the statistics, under statsMutex.
 * start() builds the state before the thread exists, and stop() joins the thread before touching
 * it.
 */
#include "servers/RoomServer.h"

#include "platform/core/Log.h"
#include "platform/net/Enet.h"
#include "platform/net/RoomWire.h"

#include <enet/enet.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace servers {

using namespace engine::wire;

namespace {

// The property under which a new room's password arrives. create() takes the text out and
// SetRoomProps discards the key, so the password is fixed once the room exists.
constexpr const char* passwordKey = "Password";
// What the lobby and the room show as a private room's "Password": that it has one, not what it is.
constexpr const char* privateMark = "private";
// Streams to one client are sent as one packet per pass, up to about one datagram.
constexpr std::size_t streamBatchBytes = 1100;
// Actor 3 may use view ids 3001 to 3999. 3000 is refused for having no remainder, and 4001 divides
// to 4, which is another actor.
constexpr int viewsPerActor = 1000;

// The clock is steady, so a change of the system time cannot stretch a pause, refill a budget or
// expire a connection.
double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Compares without an early exit, so a guess's timing says nothing about how much of it was right.
bool sameSecret(const std::string& a, const std::string& b)
{
    // Unequal lengths start the difference at 1, so "ab" against "abc" fails although both
    // compared bytes match. The loop runs over the first argument, for which callers pass the
    // guess, and a shorter second one is read as zeros.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ (i < b.size() ? b[i] : 0));
    return diff == 0;
}

// Failed joins from one address or to one room; joins pause once too many came in a row, each pause twice the last.
struct Failures
{
    // Failures since the last pause or reset. It counts up to the allowed number and starts again,
    // while pauses keeps how many there have been and so sets the length of the next one.
    int count = 0;
    int pauses = 0;
    double lastAt = 0.0;
    double pausedUntil = 0.0;

    bool paused(double t) const { return t < pausedUntil; }
    void fail(double t, int allowed, const RoomLimits& l)
    {
        // A long enough gap since the last failure clears the record, so the next pause is a short
        // one again.
        if (t - lastAt > l.forgetFailuresSeconds) {
            count = 0;
            pauses = 0;
        }
        lastAt = t;
        if (++count < allowed)
            return;
        count = 0;
        // The exponent is the number of earlier pauses. With a base of 5 seconds the pauses last
        // 5, 10, 20 and so on. The exponent stops at 16, and longestJoinPauseSeconds bounds the
        // result.
        const double pause = l.failedJoinPauseSeconds * std::pow(2.0, std::min(pauses++, 16));
        pausedUntil = t + std::min(pause, l.longestJoinPauseSeconds);
    }
};

} // namespace

// Holds all that the server thread works on. The methods update stats without locking, so run()
// holds statsMutex while it calls them; publishCounts() is the exception and takes the lock
// itself.
struct RoomServer::Impl
{
    struct Room;

    // One connection, from connected() to forget(). The room pointer does not own the room;
    // leaveRoom() must clear it before the room or the client goes.
    struct Client
    {
        ENetPeer* peer = nullptr;
        // ENet reuses peer slots, so the same pointer can later stand for another connection. The
        // serial tells the two apart in the waiting queue.
        std::uint64_t serial = 0;
        double connectedAt = 0.0;
        bool welcomed = false;
        // Set once the server has decided to disconnect. The record stays until ENet reports the
        // disconnect, and meanwhile messages to and from the client are ignored.
        bool dropped = false;
        std::string version;
        std::string nickname;
        bool inLobby = false;
        Room* room = nullptr;
        // The client's number within its room, and 0 while it is in none.
        int actor = 0;
        Props props;
        double tokens = 0.0;
        double byteTokens = 0.0;
        double refilledAt = 0.0;
        // The lobby: a room list still being paged out (the name it goes on after), the last lobby change this
        // client has been told of, and when it may next be told of more.
        bool listing = false;
        std::string listedUpTo;
        std::uint64_t seenChange = 0;
        // The end of the batch being sent. Changes numbered above seenChange and up to this one
        // are still owed; when the two are equal no batch is open.
        std::uint64_t changesUpTo = 0;
        double nextChangesAt = 0.0;
        // Stream records without their message head; flushStreams() puts the kind and the count in
        // front when the batch goes out.
        Writer streams;
        std::size_t streamCount = 0;
    };

    // A message kept exactly as it was broadcast, so a later arrival gets the same bytes. The
    // owner and view id are stored beside it so it can be removed without reading it back.
    struct Cached
    {
        int owner = 0;
        int viewId = 0;
        std::vector<std::uint8_t> message;
    };

    // A room lives as long as it has members: create() enters the creator at once, and leaveRoom()
    // removes the room with its last player.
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
        // Only counts up, so an actor number, and the view ids built on it, is not given out a
        // second time in the same room.
        int nextActor = 1;
        int master = 0;
        std::map<int, int> viewOwners;
        std::vector<Cached> cache;
        Failures wrongPasswords;
        // This room's key in changedRooms, or 0 before its first change. lobbyTouched() and
        // removeRoom() use it to find the old entry.
        std::uint64_t lobbyChange = 0;
    };

    using RoomKey = std::pair<std::string, std::string>;

    RoomServerConfig config;
    ENetHost* host = nullptr;
    // The order of the keys also gives lobbyPass() its round of the clients, and lobbyServedLast
    // is a place in that order.
    std::map<ENetPeer*, std::unique_ptr<Client>> clients;
    // The clients with streams batched since the last pass, so a pass sends those without visiting every client.
    std::vector<ENetPeer*> streamsWaiting;
    // Sorted by version and then by name, so the rooms of one version lie next to each other.
    // nextPage() and findPrivateRoom() walk such a range and stop at the first other version.
    std::map<RoomKey, std::unique_ptr<Room>> rooms;
    std::map<enet_uint32, Failures> failuresByAddress;

    // Connections waiting for their hello, oldest first (a welcomed or gone one is skipped when reached).
    std::deque<std::pair<ENetPeer*, std::uint64_t>> waiting;
    std::uint64_t nextSerial = 1;
    // The number of clients not yet welcomed. connected() raises it; a good hello or forget()
    // lowers it, and never both for one client.
    int pending = 0;
    int closedWithoutHello = 0;

    // Lobby changes in order: each room at its last change, and rooms gone (kept until every client in the lobby
    // has been told).
    std::uint64_t lastChange = 0;
    // Both maps draw their keys from lastChange, so a number stands for one change and the two can
    // be merged in order.
    std::map<std::uint64_t, RoomKey> changedRooms;
    std::map<std::uint64_t, RoomKey> goneRooms;
    double lobbyTokens = 0.0;
    double lobbyRefilledAt = 0.0;
    // Used only as a position for upper_bound and not dereferenced, so it may name a peer that has
    // left.
    ENetPeer* lobbyServedLast = nullptr;
    double nextLobbyPassAt = 0.0;
    double nextTidyAt = 0.0;

    mutable std::mutex statsMutex;
    RoomServerStats stats;

    // --- sending ---------------------------------------------------------------------------------------------------

    void send(Client& to, const Writer& message, std::uint8_t channel = reliableChannel,
              std::uint32_t flags = ENET_PACKET_FLAG_RELIABLE)
    {
        if (to.dropped)
            return;
        // ENet copies the bytes into the packet, so the writer can go out of scope or be reused
        // right after.
        ENetPacket* packet = enet_packet_create(message.bytes().data(), message.size(), flags);
        // A queued packet belongs to ENet; one that could not be queued is still ours and would
        // leak.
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
        // No member took the packet, so ENet holds no reference and will not free it.
        if (packet->referenceCount == 0)
            enet_packet_destroy(packet);
    }

    // A client that left since its streams were batched is no longer found, and its batch went with it.
    void flushWaitingStreams()
    {
        for (ENetPeer* peer : streamsWaiting)
            if (auto it = clients.find(peer); it != clients.end())
                flushStreams(*it->second);
        streamsWaiting.clear();
    }

    void flushStreams(Client& to)
    {
        // A peer can stand in streamsWaiting twice, when its batch filled up and was sent during
        // the pass. The second visit finds nothing and ends here.
        if (to.streamCount == 0)
            return;
        Writer packet;
        packet.u8(static_cast<std::uint8_t>(Down::Streams));
        packet.varint(to.streamCount);
        packet.raw(to.streams.bytes().data(), to.streams.size());
        // No reliable flag: a lost batch is not sent again, and ENet discards one that arrives
        // after a newer one on the same channel.
        send(to, packet, streamChannel, 0);
        to.streams.bytes().clear();
        to.streamCount = 0;
    }

    // Tells the client why, takes it out of its room and lets ENet close the connection. The room
    // may be freed on the way if this was its last member, so callers return at once and do not
    // use a room pointer they held.
    void drop(Client& client, const std::string& reason)
    {
        if (client.dropped)
            return;
        engine::Log::warning("Room server: dropped client " + std::to_string(client.peer->incomingPeerID) + " (" +
                             client.nickname + "): " + reason);
        Writer kicked;
        kicked.u8(static_cast<std::uint8_t>(Down::Kicked));
        kicked.str(reason);
        // The reason must be sent before dropped is set, since send() ignores dropped clients.
        send(client, kicked);
        leaveRoom(client);
        client.dropped = true;
        ++stats.clientsDropped;
        // This waits for queued packets to go out first, so the reason can still arrive. The
        // disconnect event then leads to forget(), which frees the record.
        enet_peer_disconnect_later(client.peer, 0);
    }

    // --- lobby -----------------------------------------------------------------------------------------------------

    // A room as the lobby lists it, after its name (and, in lobby changes, a 1 for listed).
    void writeEntry(Writer& out, const Room& room) const
    {
        out.u8(static_cast<std::uint8_t>(room.members.size()));
        out.u8(static_cast<std::uint8_t>(room.maxPlayers));
        out.u8(room.open ? 1 : 0);
        Props shown;
        for (const std::string& key : room.lobbyKeys) {
            auto it = room.props.find(key);
            if (it == room.props.end())
                continue;
            // A text too long for the lobby is left out whole rather than cut; values of other
            // types have no size test.
            const std::string* text = std::get_if<std::string>(&it->second);
            if (!text || text->size() <= config.limits.maxLobbyValueBytes)
                shown[key] = it->second;
        }
        out.props(shown);
    }

    // What the lobby shows of the room changed (or the room is gone): clients in the lobby hear of it in their
    // next changes.
    void lobbyTouched(Room& room)
    {
        // A room has one entry at most. If it stood at 12 and changes again as 31, the 12 goes, so
        // a client that has seen neither is told once, with the state at the time of sending.
        changedRooms.erase(room.lobbyChange);
        room.lobbyChange = ++lastChange;
        changedRooms[room.lobbyChange] = {room.version, room.name};
    }

    void removeRoom(Room& room)
    {
        changedRooms.erase(room.lobbyChange);
        // The key is copied because erasing the map entry frees the room. The reference passed in
        // is dead once this method returns.
        RoomKey key{room.version, room.name};
        goneRooms[++lastChange] = key;
        rooms.erase(key);
    }

    // Starts the room list afresh: paged out from the first room, then changes from now on.
    void startListing(Client& client)
    {
        client.listing = true;
        client.listedUpTo.clear();
        // The mark is taken before the first page is sent, so a room that changes after its page
        // went out has a higher number and reaches the client in a later batch.
        client.seenChange = lastChange;
        client.changesUpTo = lastChange;
    }

    // This governs listing and code search only: a hidden room can still be joined by name, as
    // join() does not ask for visibility.
    bool shownTo(const Room& room, const Client& client) const
    {
        return room.visible && room.version == client.version;
    }

    Writer nextPage(Client& client)
    {
        Writer entries;
        std::size_t count = 0;
        // Goes on by name instead of keeping an iterator, since rooms can come and go between
        // pages. The empty name at the start sorts before every room, and goodName() refuses empty
        // names, so none is skipped.
        auto it = rooms.upper_bound({client.version, client.listedUpTo});
        const bool first = client.listedUpTo.empty();
        for (; it != rooms.end() && it->first.first == client.version; ++it) {
            if (!shownTo(*it->second, client))
                continue;
            // The size is tested before an entry is added, so a page can pass the limit by one
            // entry, and a single large entry still gets through.
            if (count > 0 && entries.size() >= config.lobbyPageBytes)
                break;
            entries.str(it->first.second);
            writeEntry(entries, *it->second);
            client.listedUpTo = it->first.second;
            ++count;
        }
        // With no rooms at all the page is both first and last with a count of 0, which tells the
        // client that the list is empty.
        const bool last = it == rooms.end() || it->first.first != client.version;
        Writer page;
        page.u8(static_cast<std::uint8_t>(Down::RoomList));
        page.u8(static_cast<std::uint8_t>((first ? firstPage : 0) | (last ? lastPage : 0)));
        page.varint(count);
        page.raw(entries.bytes().data(), entries.size());
        if (last)
            client.listing = false;
        return page;
    }

    // The rooms of the client's batch that changed since it last heard, oldest change first, up to a page.
    Writer nextChanges(Client& client)
    {
        Writer entries;
        std::size_t count = 0;
        auto changed = changedRooms.upper_bound(client.seenChange);
        auto gone = goneRooms.upper_bound(client.seenChange);
        const auto changedEnd = changedRooms.upper_bound(client.changesUpTo);
        const auto goneEnd = goneRooms.upper_bound(client.changesUpTo);
        while ((changed != changedEnd || gone != goneEnd) && entries.size() < config.lobbyPageBytes) {
            // Merges the two maps by change number. With changes at 5 and 9 and a removal at 7 the
            // order is 5, 7, 9, so a room removed and made again under the same name ends up
            // listed and not gone.
            const bool takeGone = changed == changedEnd || (gone != goneEnd && gone->first < changed->first);
            auto& from = takeGone ? gone : changed;
            // The mark moves even for rooms of another version, which are skipped below; otherwise
            // the next page would start over at them.
            client.seenChange = from->first;
            const RoomKey key = from->second;
            ++from;
            if (key.first != client.version)
                continue;
            auto room = rooms.find(key);
            // A room that has been hidden is sent like one that is gone, with a 0 and no entry, so
            // the client takes it off its list.
            const bool listed = !takeGone && room != rooms.end() && shownTo(*room->second, client);
            entries.str(key.second);
            entries.u8(listed ? 1 : 0);
            if (listed)
                writeEntry(entries, *room->second);
            ++count;
        }
        // Some numbers no longer have an entry, because their room changed again since. Moving the
        // mark to the batch's end closes the batch even when its last numbers are such gaps.
        if (changed == changedEnd && gone == goneEnd)
            client.seenChange = client.changesUpTo;
        Writer out;
        // An empty writer tells lobbyPass() that nothing in this part concerned the client, and
        // nothing is sent.
        if (count == 0)
            return out;
        out.u8(static_cast<std::uint8_t>(Down::LobbyChanges));
        out.varint(count);
        out.raw(entries.bytes().data(), entries.size());
        return out;
    }

    // A client that has not taken what it was last sent (a slow link, or one that does not read) gets nothing more
    // from the lobby until it has.
    static bool caughtUp(const ENetPeer* peer)
    {
        return enet_list_empty(&peer->outgoingCommands) && peer->reliableDataInTransit < 4096;
    }

    // A client inside a room gets no lobby news; when it leaves, its list starts afresh.
    bool inLobby(const Client& client) const { return !client.dropped && client.inLobby && !client.room; }

    void lobbyPass()
    {
        // A hundred times a second is plenty for the lobby, and spares a busy server the round of every client.
        const double t = now();
        if (t < nextLobbyPassAt)
            return;
        nextLobbyPassAt = t + 0.01;
        // The byte budget for all lobby traffic grows with the time passed and holds four pages at
        // most, so a quiet spell does not build up into a flood.
        lobbyTokens = std::min(static_cast<double>(config.lobbyPageBytes) * 4.0,
                               lobbyTokens + (t - lobbyRefilledAt) * config.lobbyBytesPerSecond);
        lobbyRefilledAt = t;
        if (clients.empty())
            return;
        // Round the clients from the one after the last served, so the budget reaches each in turn.
        auto start = clients.upper_bound(lobbyServedLast);
        if (start == clients.end())
            start = clients.begin();
        auto it = start;
        do {
            Client& client = *it->second;
            if (lobbyTokens <= 0.0)
                break;
            if (inLobby(client) && caughtUp(client.peer)) {
                Writer out;
                // Changes go in batches, one a period: what changed up to the batch's start, in pages.
                if (client.listing)
                    out = nextPage(client);
                else if (client.seenChange < client.changesUpTo)
                    out = nextChanges(client);
                else if (client.seenChange < lastChange && t >= client.nextChangesAt) {
                    // The end of the batch is fixed here. Changes made while its pages go out wait
                    // for the next batch, which opens lobbyListPeriod later at the earliest.
                    client.changesUpTo = lastChange;
                    client.nextChangesAt = t + config.lobbyListPeriod;
                    out = nextChanges(client);
                }
                if (out.size() > 0) {
                    send(client, out);
                    // The cost is known only after the message is written, so the budget may go
                    // below zero. With 200 left, a page of 1000 leaves -800, and nothing more is
                    // sent until the refill has made that good.
                    lobbyTokens -= static_cast<double>(out.size());
                    stats.lobbyBytes += out.size();
                    lobbyServedLast = it->first;
                }
            }
            if (++it == clients.end())
                it = clients.begin();
        } while (it != start);
    }

    // Forgets rooms gone that every client in the lobby has heard of, and failures long past.
    void tidy(double t)
    {
        // The client furthest behind decides. With lobby clients at 40 and 55, removals up to 40
        // can go. Clients outside the lobby do not count, since startListing() sets their mark
        // anew when they return.
        std::uint64_t oldestSeen = lastChange;
        for (const auto& [peer, client] : clients)
            if (inLobby(*client))
                oldestSeen = std::min(oldestSeen, client->seenChange);
        goneRooms.erase(goneRooms.begin(), goneRooms.upper_bound(oldestSeen));
        // One line a second at most, however many there were.
        if (closedWithoutHello > 0)
            engine::Log::warning("Room server: closed " + std::to_string(closedWithoutHello) +
                                 " connections that did not say hello in time or waited past the room for them");
        closedWithoutHello = 0;
        // A record is kept while its pause still runs, even when the last failure is older than
        // the forgetting time; erasing it would end the pause early.
        std::erase_if(failuresByAddress, [&](const auto& f) {
            return !f.second.paused(t) && t - f.second.lastAt > config.limits.forgetFailuresSeconds;
        });
    }

    // --- rooms -----------------------------------------------------------------------------------------------------

    void writePlayer(Writer& out, const Client& c)
    {
        out.varint(static_cast<std::uint64_t>(c.actor));
        out.str(c.nickname);
        out.props(c.props);
    }

    // Checks one set of properties as it arrived. Updates are merged into what is already stored,
    // so SetRoomProps and SetPlayerProps also test the total after merging.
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

    // Creates an empty record on first use. The key is the host address without the port, so
    // connecting again does not clear the count; tidy() removes old records.
    Failures& failuresOf(const Client& client) { return failuresByAddress[client.peer->address.host]; }

    void joinFailed(Client& client, JoinError code, const std::string& message)
    {
        // A wrong code or a name that is not there is a guess; a full or closed room is not.
        if (code == JoinError::WrongPassword || code == JoinError::NoSuchRoom)
            failuresOf(client).fail(now(), config.limits.maxFailedJoins, config.limits);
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
        room.members[client.actor] = &client;
        // 0 means the room has just been made, so its first player becomes master.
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
        // The newcomer is already in members, so the list it receives includes itself.
        for (const auto& [actor, member] : room.members)
            writePlayer(joined, *member);
        send(client, joined);
        // What the room holds comes before anything live: objects and buffered calls in the order they were sent.
        for (const Cached& cached : room.cache)
            sendBytes(client, cached.message);

        // The others hear of the arrival only after the newcomer's own messages are queued, and
        // the newcomer is left out because Joined has told it already.
        Writer arrived;
        arrived.u8(static_cast<std::uint8_t>(Down::PlayerJoined));
        writePlayer(arrived, client);
        broadcast(room, arrived, &client);
        lobbyTouched(room);
    }

    void leaveRoom(Client& client)
    {
        Room* room = client.room;
        if (!room)
            return;
        // The number is kept because client.actor is cleared before the members are told who left.
        const int actor = client.actor;
        room->members.erase(actor);
        client.room = nullptr;
        client.actor = 0;
        // The player's objects and buffered calls go with it.
        std::erase_if(room->cache, [actor](const Cached& c) { return c.owner == actor; });
        std::erase_if(room->viewOwners, [actor](const auto& v) { return v.second == actor; });
        // The room is freed here, so nothing after this may use the pointer. Nobody is left to be
        // told.
        if (room->members.empty()) {
            removeRoom(*room);
            return;
        }
        lobbyTouched(*room);
        Writer left;
        left.u8(static_cast<std::uint8_t>(Down::PlayerLeft));
        left.varint(static_cast<std::uint64_t>(actor));
        broadcast(*room, left);
        if (room->master == actor) {
            // Members are ordered by actor number and numbers rise with each arrival, so the
            // longest-present player takes over: with 2 and 5 left after 1 goes, it is 2.
            // PlayerLeft is sent before this message.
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
        // The count comes from the client, so the loop also ends when the reader fails; a huge
        // count cannot keep it running past the data.
        for (std::size_t i = 0; i < keys && in.ok(); ++i)
            o.lobbyKeys.push_back(in.str(64));
        if (!props || !in.ok() || !validProps(*props) || keys > config.limits.maxLobbyProperties)
            return std::nullopt;
        o.props = std::move(*props);
        // 0 or more than allowed becomes the limit: with a limit of 10, both 0 and 200 give 10,
        // while 4 stays 4.
        if (o.maxPlayers <= 0 || o.maxPlayers > config.limits.maxPlayersPerRoom)
            o.maxPlayers = config.limits.maxPlayersPerRoom;
        return o;
    }

    // The caller must have checked that the name is free. Assigning over an existing entry would
    // free that room while its members still point to it.
    void create(Client& client, const std::string& name, RoomOptionsIn options, Props playerProps)
    {
        auto room = std::make_unique<Room>();
        room->version = client.version;
        room->name = name;
        room->maxPlayers = options.maxPlayers;
        room->open = options.open;
        room->visible = options.visible;
        room->lobbyKeys = std::move(options.lobbyKeys);
        // The password stays here; members and the lobby see only that there is one.
        if (auto it = options.props.find(passwordKey); it != options.props.end()) {
            // A value that is not text leaves the password empty, and an empty password makes the
            // room a public one without the property.
            if (const std::string* text = std::get_if<std::string>(&it->second))
                room->password = *text;
            if (room->password.empty())
                options.props.erase(it);
            else
                it->second = std::string(privateMark);
        }
        room->props = std::move(options.props);
        // The room sits on the heap, so this reference stays good when its owner moves into the
        // map, as do the pointers that clients keep.
        Room& made = *room;
        rooms[{client.version, name}] = std::move(room);
        enter(client, made, true, std::move(playerProps));
    }

    bool goodName(const std::string& name) const
    {
        return !name.empty() && name.size() <= config.limits.maxRoomNameBytes;
    }

    // Also sends the refusal, so callers just return. TooManyAttempts is not counted as a failure
    // by joinFailed(), so asking again during a pause does not lengthen it.
    bool joinsPaused(Client& client)
    {
        if (failuresOf(client).paused(now())) {
            joinFailed(client, JoinError::TooManyAttempts, "Too many failed joins; wait a moment");
            return true;
        }
        return false;
    }

    // Joins an existing room when it takes the client; otherwise says why.
    void join(Client& client, Room& room, const std::string& password, Props playerProps)
    {
        // The closed and full tests come before the password, so such a join neither tests a
        // password nor counts as a guess.
        if (!room.open)
            return joinFailed(client, JoinError::RoomClosed, "Game closed");
        if (static_cast<int>(room.members.size()) >= room.maxPlayers)
            return joinFailed(client, JoinError::RoomFull, "Game full");
        if (!room.password.empty()) {
            const double t = now();
            // This count belongs to the room and gathers wrong guesses from all addresses;
            // joinFailed() counts the same guess for the address. While the room is paused even
            // the right password is refused, as it is not compared.
            if (room.wrongPasswords.paused(t))
                return joinFailed(client, JoinError::TooManyAttempts, "Too many failed joins; wait a moment");
            if (!sameSecret(password, room.password)) {
                room.wrongPasswords.fail(t, config.limits.maxFailedJoinsPerRoom, config.limits);
                return joinFailed(client, JoinError::WrongPassword, "Wrong password");
            }
        }
        enter(client, room, false, std::move(playerProps));
    }

    // The first room the code opens that has a free place, as the lobby would list it; a miss counts as a guess.
    void findPrivateRoom(Client& client, const std::string& code)
    {
        Writer out;
        out.u8(static_cast<std::uint8_t>(Down::RoomFound));
        const Room* found = nullptr;
        // An empty code or a paused address gets the same answer as a miss, without a search and
        // without another failure on the record.
        if (!code.empty() && !failuresOf(client).paused(now())) {
            for (auto it = rooms.lower_bound({client.version, std::string()});
                 it != rooms.end() && it->first.first == client.version && !found; ++it) {
                const Room& room = *it->second;
                // Public rooms are passed over, and so are full ones: when every match is full the
                // answer is "not found", and the search goes on to the next room with the same
                // code.
                if (shownTo(room, client) && !room.password.empty() && sameSecret(code, room.password) &&
                    static_cast<int>(room.members.size()) < room.maxPlayers)
                    found = &room;
            }
            if (!found)
                failuresOf(client).fail(now(), config.limits.maxFailedJoins, config.limits);
        }
        out.u8(found ? 1 : 0);
        if (found) {
            out.str(found->name);
            writeEntry(out, *found);
        }
        send(client, out);
    }

    Room* findRoom(const Client& client, const std::string& name)
    {
        auto it = rooms.find({client.version, name});
        return it == rooms.end() ? nullptr : it->second.get();
    }

    // --- messages ----------------------------------------------------------------------------------------------

    bool spend(Client& client, std::size_t bytes)
    {
        // Refills both budgets by the time passed and then charges this message. With a burst of
        // 100 and 50 messages a second, 100 can come at once and after that one every 20 ms. The
        // byte budget holds two seconds' worth. A budget below zero makes receive() drop the
        // client.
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

    // Counts kept objects and buffered calls together, so maxBufferedPerPlayer limits their sum.
    std::size_t cachedBy(const Room& room, int actor) const
    {
        return static_cast<std::size_t>(
            std::count_if(room.cache.begin(), room.cache.end(), [actor](const Cached& c) { return c.owner == actor; }));
    }

    // Handles one packet from a client. Size and rate are checked before anything is parsed, then
    // the first byte selects the case. Every case returns, so only a kind without a case reaches
    // the end. Malformed messages mostly cost the client its connection, while requests it has no
    // right to make are ignored or refused.
    void receive(Client& client, const std::uint8_t* data, std::size_t size, std::uint8_t channel)
    {
        if (client.dropped)
            return;
        ++stats.messagesIn;
        // The channel sets the size limit: streams have one of their own.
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
            // Another protocol version gets a readable refusal in place of Kicked. The client
            // stays unwelcomed, so it still counts as pending until forget() lowers the number.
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
            --pending;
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
            startListing(client);
            return;
        case Up::FindRoom: {
            std::string code = in.str(256);
            if (!in.ok())
                return drop(client, "bad room search");
            return findPrivateRoom(client, code);
        }
        case Up::CreateRoom:
        case Up::JoinOrCreate: {
            std::string name = in.str(256);
            std::string password = in.str(256);
            std::optional<RoomOptionsIn> options = readOptions(in);
            std::optional<Props> playerProps = in.props();
            if (!in.ok() || !options || !playerProps || !validProps(*playerProps))
                return drop(client, "bad room request");
            // A readable name that is empty or too long for the configuration gets an answer,
            // while a message that cannot be read ends the connection.
            if (!goodName(name))
                return joinFailed(client, JoinError::BadName, "Bad room name");
            if (joinsPaused(client))
                return;
            if (Room* existing = findRoom(client, name)) {
                if (kind == Up::CreateRoom)
                    return joinFailed(client, JoinError::RoomExists, "A game with this name exists");
                return join(client, *existing, password, std::move(*playerProps));
            }
            // For a new room the password joins the properties, so create() has one place to take
            // it from. CreateRoom reads the separate field but uses only the password in its
            // options.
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
            // Lobby changes were not sent while the client was in the room, so it gets the full
            // list again.
            if (client.inLobby)
                startListing(client);
            return;
        }
        case Up::SetRoomProps: {
            std::optional<Props> props = in.props();
            Room* room = client.room;
            if (!props || !validProps(*props))
                return drop(client, "bad properties");
            // Only the master sets room properties. Others are ignored without a penalty, since
            // such a request can be on its way while the master changes.
            if (!room || room->master != client.actor)
                return;
            // Members know only the mark, and this keeps a master from overwriting it; the
            // password that join() compares is stored apart from the properties.
            props->erase(passwordKey);
            bool shownInLobby = false;
            for (auto& [key, value] : *props) {
                room->props[key] = value;
                // Only a key that the lobby shows makes this a lobby change, so updates of other
                // properties cost no lobby traffic.
                shownInLobby |= std::find(room->lobbyKeys.begin(), room->lobbyKeys.end(), key) != room->lobbyKeys.end();
            }
            if (room->props.size() > config.limits.maxProperties)
                return drop(client, "too many properties");
            Writer out;
            out.u8(static_cast<std::uint8_t>(Down::RoomProps));
            out.props(*props);
            broadcast(*room, out);
            if (shownInLobby)
                lobbyTouched(*room);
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
            // Hiding a room goes through here as well: the next batch then reports it as no longer
            // listed.
            lobbyTouched(*room);
            return;
        }
        case Up::SetPlayerProps: {
            std::optional<Props> props = in.props();
            if (!props || !validProps(*props))
                return drop(client, "bad properties");
            // Properties can be set outside a room, but enter() replaces them with the set sent
            // along with the join request.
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
            // The bytes are copied before the broadcast, so players who enter later get the same
            // message from enter(). The sender gets no echo.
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
            // Removes the object and the buffered calls made through its view, so a later arrival
            // receives neither.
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
            // The arguments are forwarded as raw bytes, but first read once value by value. They
            // must parse and fill the rest of the message exactly, or they are not passed on to
            // the other players.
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
                // The limit is tested before the call is stored or sent, so a call over it reaches
                // nobody.
                if (cachedBy(*room, client.actor) >= config.limits.maxBufferedPerPlayer)
                    return drop(client, "too many buffered calls");
                room->cache.push_back({client.actor, viewId, out.bytes()});
                broadcast(*room, out, target == RpcTarget::OthersBuffered ? &client : nullptr);
                return;
            case RpcTarget::All:
                // No exception is given, so the sender gets its own call back, in the same order
                // as the other members.
                return broadcast(*room, out);
            case RpcTarget::Others:
                return broadcast(*room, out, &client);
            case RpcTarget::Player:
                // A target that has left the room is no error; the call is simply not delivered.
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
                // Sends the batch first if this record would take it over the limit: 1000 bytes
                // waiting and a payload of 100 make 1112, above 1100. A payload too big for any
                // batch still goes out, alone in its own.
                if (member->streams.size() + payloadSize + 12 > streamBatchBytes)
                    flushStreams(*member);
                if (member->streamCount == 0)
                    streamsWaiting.push_back(member->peer);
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

    // Counts and logs a message that claims a view the sender may not use. The message goes no
    // further, but the sender keeps its connection.
    void forged(Client& client, const std::string& what)
    {
        ++stats.droppedForged;
        engine::Log::warning("Room server: dropped from actor " + std::to_string(client.actor) + ": " + what);
    }

    void connected(ENetPeer* peer)
    {
        auto client = std::make_unique<Client>();
        client->peer = peer;
        client->serial = nextSerial++;
        client->connectedAt = now();
        client->tokens = config.limits.messageBurst;
        client->byteTokens = config.limits.bytesPerSecond;
        client->refilledAt = client->connectedAt;
        // A silent client is gone after a few seconds, so its room moves on.
        enet_peer_timeout(peer, 0, 3000, 8000);
        // Streams are sent at their own rate and each is worth its bytes: ENet's throttle, which drops unreliable
        // packets when round trips vary, would thin a busy room's poses.
        enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, 2, 0);
        waiting.emplace_back(peer, client->serial);
        clients[peer] = std::move(client);
        ++pending;
        // A newcomer is let in and the oldest silent connections make way for it. The limit is at
        // least 1, so a setting of 0 does not close the newcomer itself.
        while (static_cast<std::size_t>(pending) > std::max<std::size_t>(1, config.maxPendingClients) &&
               closeOldestWaiting(nullptr))
            ;
    }

    // Closes the oldest connection still waiting for its hello, or, with a deadline, only one older than it;
    // false when there is none.
    bool closeOldestWaiting(const double* connectedBefore)
    {
        while (!waiting.empty()) {
            const auto [peer, serial] = waiting.front();
            auto it = clients.find(peer);
            // An entry is stale when the connection is gone, when its peer slot now serves another
            // connection, or when the hello has come. It is taken out here, not at the moment it
            // became stale.
            if (it == clients.end() || it->second->serial != serial || it->second->welcomed) {
                waiting.pop_front();
                continue;
            }
            // The queue is in order of connecting, so when the front one is still within its time
            // the others are too.
            if (connectedBefore && it->second->connectedAt >= *connectedBefore)
                return false;
            waiting.pop_front();
            ++stats.clientsDropped;
            ++closedWithoutHello;
            // ENet reports no event for a connection closed this way, so the record must be
            // removed here. That also lowers pending, which ends the loop in connected().
            enet_peer_disconnect_now(peer, 0);
            forget(it);
            return true;
        }
        return false;
    }

    void disconnected(ENetPeer* peer)
    {
        auto it = clients.find(peer);
        if (it != clients.end())
            forget(it);
    }

    // The one place where client records are erased. The room must be left first, because its
    // members map holds a plain pointer to the client; after drop() that step finds no room and
    // does nothing.
    void forget(std::map<ENetPeer*, std::unique_ptr<Client>>::iterator it)
    {
        if (!it->second->welcomed)
            --pending;
        leaveRoom(*it->second);
        clients.erase(it);
    }

    // Once a pass: connections past their hello deadline go, and now and then what is no longer needed.
    void housekeeping()
    {
        const double t = now();
        const double deadline = t - config.helloSeconds;
        while (closeOldestWaiting(&deadline))
            ;
        if (t >= nextTidyAt) {
            tidy(t);
            nextTidyAt = t + 1.0;
        }
    }

    void publishCounts()
    {
        // Takes the lock itself, and the mutex is not recursive, so run() must have released it
        // before the call.
        const std::lock_guard lock(statsMutex);
        stats.clients = static_cast<int>(clients.size());
        stats.rooms = static_cast<int>(rooms.size());
        stats.pendingClients = pending;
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
    // Each start begins with new state, so no rooms, clients or failure records carry over from an
    // earlier run.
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
    // Bounds how many connections ENet accepts from one host address, with at least one allowed.
    if (impl_->host)
        impl_->host->duplicatePeers = std::max<std::size_t>(1, config_.peersPerAddress);
    if (!impl_->host) {
        (config_.bindFailureIsError ? engine::Log::error : engine::Log::info)(
            "Room server cannot listen on " + config_.host + ":" + std::to_string(config_.port) +
            ": the port is taken (is another server running?) or the address is not this machine's");
        return false;
    }
    ENetAddress bound{};
    // Asks the socket for its port, since with a configured port of 0 the system picks one;
    // address() reports this value.
    enet_socket_get_address(impl_->host->socket, &bound);
    port_ = bound.port;
    // Both flags are set before the thread starts, as run() checks stopping_ first.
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
    // Neither ENet nor the client map is locked between threads, so the thread must have ended
    // before they are touched. It looks at the flag after each pass, whose wait is 2 ms at most.
    if (thread_.joinable())
        thread_.join();
    // Sends each client a disconnect notice at once without waiting for an answer. impl_ itself
    // stays, so stats() still returns the last figures.
    for (auto& [peer, client] : impl_->clients)
        enet_peer_disconnect_now(peer, 0);
    enet_host_destroy(impl_->host);
    impl_->host = nullptr;
    running_ = false;
}

std::string RoomServer::address() const
{
    // The wildcard address is no place to connect to, so the loopback address is given in its
    // place.
    const std::string host = config_.host.empty() || config_.host == "0.0.0.0" ? "127.0.0.1" : config_.host;
    return host + ":" + std::to_string(port_);
}

RoomServerStats RoomServer::stats() const
{
    // Before the first start there is no state, and the figures are the defaults. Later the caller
    // gets a copy made under the lock.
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
    // Reads the processor time of the server thread alone, not of the process. The cast is needed
    // because native_handle() is not a const method.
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
        // Waits up to 2 ms for a first event; the inner loop then takes the events already
        // received without waiting again.
        int got = enet_host_service(s.host, &event, 2);
        // Created unlocked: the lock is held only while a handler runs and not during the wait
        // above, so stats() is not kept waiting by an idle network.
        std::unique_lock lock(s.statsMutex, std::defer_lock);
        while (got > 0) {
            switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                lock.lock();
                s.connected(event.peer);
                lock.unlock();
                break;
            case ENET_EVENT_TYPE_RECEIVE: {
                auto it = s.clients.find(event.peer);
                if (it != s.clients.end()) {
                    lock.lock();
                    s.receive(*it->second, event.packet->data, event.packet->dataLength, event.channelID);
                    lock.unlock();
                }
                // A received packet belongs to the receiver, so it is freed whether or not its
                // client is known. receive() therefore has to copy whatever it wants to keep.
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT:
                lock.lock();
                s.disconnected(event.peer);
                lock.unlock();
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
            }
            got = enet_host_check_events(s.host, &event);
        }
        lock.lock();
        // Streams go out after all events of the pass, so poses from several players share one
        // packet, and ahead of the lobby traffic.
        s.flushWaitingStreams();
        s.lobbyPass();
        s.housekeeping();
        lock.unlock();
        s.publishCounts();
        // Sends what this pass queued right away instead of leaving it for the next call of
        // enet_host_service().
        enet_host_flush(s.host);
    }
}

} // namespace servers
