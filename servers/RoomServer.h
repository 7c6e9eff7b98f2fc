#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace servers {

// What one client may send; a client past these is dropped and its rooms go on without it.
struct RoomLimits
{
    // Largest reliable message (a vehicle record is a few KiB) and largest stream message.
    std::size_t maxMessageBytes = 64u << 10;
    std::size_t maxStreamBytes = 1024;
    // Messages a second, sustained and in a burst. A player sends about 80 (its streams and status calls).
    double messagesPerSecond = 400.0;
    double messageBurst = 800.0;
    double bytesPerSecond = 512.0 * 1024.0;
    // Buffered calls and network objects one player may keep in a room.
    std::size_t maxBufferedPerPlayer = 2000;
    // Views one player may own.
    int maxViewsPerPlayer = 999;
    // Guessed codes and names: failed joins (and private-room look-ups that found nothing) from one address, and
    // wrong passwords given for one room, before joins from there or to it pause. Each pause in a row is twice the
    // last, up to the longest; a quiet while forgets the failures.
    int maxFailedJoins = 8;
    int maxFailedJoinsPerRoom = 32;
    double failedJoinPauseSeconds = 5.0;
    double longestJoinPauseSeconds = 900.0;
    double forgetFailuresSeconds = 600.0;
    std::size_t maxRoomNameBytes = 64;
    std::size_t maxProperties = 32;
    std::size_t maxPropertyBytes = 1024;
    std::size_t maxNicknameBytes = 32;
    int maxPlayersPerRoom = 16;
    // What a room shows the lobby: a few short properties (a longer value is left out of the list).
    std::size_t maxLobbyProperties = 8;
    std::size_t maxLobbyValueBytes = 128;
};

struct RoomServerConfig
{
    std::string host = "127.0.0.1";
    // 0: any free port.
    int port = 0;
    std::size_t maxClients = 4000;
    // Connections from one address (players behind one router share it).
    std::size_t peersPerAddress = 32;
    // A connection that has not said hello by then is closed. Connections still waiting for their hello hold at
    // most this many places, so the rest stay for welcomed players; past it the oldest waiting one is closed.
    double helloSeconds = 5.0;
    std::size_t maxPendingClients = 1000;
    RoomLimits limits;
    // Seconds between two batches of lobby changes to a client in the lobby while rooms change.
    double lobbyListPeriod = 0.5;
    // Bytes of room lists and lobby changes the server sends a second, over all clients in the lobby, and the
    // largest one message of them: the lobby's share of the socket, so rooms in play never wait behind it.
    double lobbyBytesPerSecond = 2.0 * 1024.0 * 1024.0;
    std::size_t lobbyPageBytes = 16u << 10;
    // Whether a port another program holds is an error line; the game's own server expects that of a second game.
    bool bindFailureIsError = true;
};

struct RoomServerStats
{
    std::uint64_t messagesIn = 0;
    std::uint64_t messagesOut = 0;
    std::uint64_t streamsForwarded = 0;
    std::uint64_t droppedForged = 0;
    std::uint64_t clientsDropped = 0;
    std::uint64_t lobbyBytes = 0;
    int clients = 0;
    int pendingClients = 0;
    int rooms = 0;
};

// The realtime room server over ENet: one process, many rooms. Clients connect with their game's version (rooms of
// different versions never meet), list the lobby's rooms, create and join them by name, and inside a room send
// streams and remote calls through network views.
//
// Design: the server, not the message, says who sent it: every call and stream it passes on carries the actor
// number of the connection it came in on, and a call or stream through a view is passed on only when that
// connection owns the view. Buffered calls and network objects are kept per room in the order they came and
// replayed to a late joiner before anything live; a leaving player's views and buffered calls go with it, and the
// master role passes to the lowest actor number left. A private room's password stays on the server: joins must
// carry it, a player finds the room by its code through the server, and the lobby and the room show only that it
// has one. Guesses are paced per address and per room, not per connection, since connections cost nothing.
//
// The lobby: a client entering it gets the room list in pages, then only the rooms that changed, at most every
// lobbyListPeriod; all of it within the lobby's byte budget, and never more to a client that has not taken what it
// was sent.
class RoomServer
{
public:
    explicit RoomServer(RoomServerConfig config = {});
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Binds and starts serving on a thread of its own; false (and logged) when the address cannot be bound.
    bool start();
    void stop();
    bool running() const { return running_; }

    int port() const { return port_; }
    // "host:port" as a client on this machine reaches it.
    std::string address() const;

    RoomServerStats stats() const;
    // CPU seconds the serving thread has used.
    double cpuSeconds() const;

private:
    struct Impl;
    void run();

    RoomServerConfig config_;
    std::unique_ptr<Impl> impl_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopping_{false};
    int port_ = 0;
};

} // namespace servers
