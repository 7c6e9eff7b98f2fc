/*
 * Runs several game runtimes in one thread and, separately, a relay that makes their network slow
 * and lossy. RoomGames gives each game a listener that writes what its client reports into that
 * game's events, where heard() looks it up. Tests advance everything through step(), runUntil() or
 * runFor(), since a game's frames run only then. LossyRelay works on a thread of its own: a client
 * that connects to its address() has its datagrams dropped or queued, then passed on to the
 * server, and the replies take the same treatment back.
 */
#pragma once

#include "platform/core/Runtime.h"
#include "platform/net/RealtimeClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

// Several headless games in one process, stepped together against a room server on loopback.
//
// Each game is its own runtime with its own realtime client. step() runs one frame of every game; runUntil() keeps
// stepping, with a short real pause between rounds so the network can move, until a condition holds or a generous
// real-time deadline passes. Nothing here asserts on how fast anything is.
struct RoomGame
{
    std::unique_ptr<engine::Runtime> runtime = std::make_unique<engine::Runtime>();
    std::vector<std::string> events;

    // The scope makes this game's runtime the current one, so current() finds this game's client
    // and not another's. The scope ends on return, but the reference stays good while the game
    // lives.
    engine::RealtimeClient& client()
    {
        const engine::Runtime::Scope scope(*runtime);
        return engine::RealtimeClient::current();
    }
    // Runs f with this game's runtime current. The plain auto return type means a reference
    // returned by f comes back as a copy; return a pointer to reach the object itself.
    template <class F> auto in(F&& f)
    {
        const engine::Runtime::Scope scope(*runtime);
        return f();
    }
};

// Records the callbacks a game hears, as short words.
class RecordingListener : public engine::RealtimeListener
{
public:
    // Keeps a reference to the game's events, so that vector must stay where it is while callbacks
    // can arrive.
    explicit RecordingListener(std::vector<std::string>& out) : out_(out) {}
    void OnConnectedToMaster() override { out_.push_back("connected"); }
    void OnJoinedLobby() override { out_.push_back("lobby"); }
    void OnCreatedRoom() override { out_.push_back("created"); }
    void OnJoinedRoom() override { out_.push_back("joined"); }
    // Only the code is kept, not the message, so a test compares with "failed " and the number.
    void OnJoinRoomFailed(int code, const std::string&) override { out_.push_back("failed " + std::to_string(code)); }
    void OnPlayerEnteredRoom(const engine::RealtimePlayer& p) override
    {
        out_.push_back("entered " + std::to_string(p.actorNumber));
    }
    void OnPlayerLeftRoom(const engine::RealtimePlayer& p) override
    {
        out_.push_back("left " + std::to_string(p.actorNumber));
    }
    void OnMasterClientSwitched(int actor) override { out_.push_back("master " + std::to_string(actor)); }
    void OnLeftRoom() override { out_.push_back("leftroom"); }
    void OnDisconnected(const std::string&) override { out_.push_back("disconnected"); }

private:
    std::vector<std::string>& out_;
};

class RoomGames
{
public:
    RoomGame& add()
    {
        // Each game is held by pointer, so its address, and that of its events, survives growth of
        // games_. References returned by add() stay valid until that game is removed.
        games_.push_back(std::make_unique<RoomGame>());
        RoomGame& game = *games_.back();
        listeners_.push_back(std::make_unique<RecordingListener>(game.events));
        game.client().addListener(listeners_.back().get());
        return game;
    }
    RoomGame& operator[](std::size_t i) { return *games_[i]; }
    std::size_t size() const { return games_.size(); }
    void remove(std::size_t i)
    {
        // The game goes first because its client holds a plain pointer to the listener. Later
        // games move down one index, so after remove(0) the old game 1 is game 0.
        games_.erase(games_.begin() + static_cast<std::ptrdiff_t>(i));
        listeners_.erase(listeners_.begin() + static_cast<std::ptrdiff_t>(i));
    }

    void step()
    {
        for (auto& game : games_)
            if (game)
                game->runtime->step(1.0f / 60.0f);
    }

    // Steps every game until the condition holds; false when the deadline passed first.
    bool runUntil(const std::function<bool()>& condition, double seconds = 15.0)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            step();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return false;
    }
    // Steps for a while of real time, for "nothing arrives" checks.
    void runFor(double seconds)
    {
        runUntil([] { return false; }, seconds);
    }

private:
    std::vector<std::unique_ptr<RoomGame>> games_;
    std::vector<std::unique_ptr<RecordingListener>> listeners_;
};

// Matches the whole text, so "left 1" is not found in "left 12". Events are not cleared here: to
// wait for a second occurrence, clear the list first.
inline bool heard(const RoomGame& game, const std::string& event)
{
    for (const std::string& e : game.events)
        if (e == event)
            return true;
    return false;
}

// A UDP relay between clients and a server on loopback that drops a share of the datagrams each way and holds the
// rest for a fixed delay: the network of a player on a poor mobile link.
class LossyRelay
{
public:
    // Loss and delay apply to each direction. With a loss of 0.1, a request and its reply both get
    // through 0.9 * 0.9 = 81% of the time, and a delay of 0.05 s adds 0.1 s to the round trip. The
    // seed fixes the sequence of draws, but which datagram meets which draw depends on arrival
    // order.
    LossyRelay(int serverPort, double lossShare, double delaySeconds, unsigned seed = 7)
        : serverPort_(serverPort), loss_(lossShare), delay_(delaySeconds), random_(seed)
    {
        listen_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose; getsockname() then reads back the port that clients are
        // to use.
        at.sin_port = 0;
        bind(listen_, reinterpret_cast<sockaddr*>(&at), sizeof at);
        socklen_t length = sizeof at;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&at), &length);
        port_ = ntohs(at.sin_port);
        // Started last, once the socket and every member the thread uses are ready.
        thread_ = std::thread([this] { run(); });
    }
    ~LossyRelay()
    {
        // The thread must end before the sockets close, because it polls them and owns links_
        // until then.
        stop_ = true;
        thread_.join();
        close(listen_);
        for (auto& [key, link] : links_)
            close(link.upstream);
    }
    LossyRelay(const LossyRelay&) = delete;
    LossyRelay& operator=(const LossyRelay&) = delete;

    int port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    std::uint64_t dropped() const { return dropped_; }

private:
    // One client and the socket that speaks to the server for it. A socket per client gives each
    // its own source port at the server, and tells the relay whose reply has come in.
    struct Link
    {
        sockaddr_in client{};
        int upstream = -1;
    };
    // A datagram waiting for its time, with the socket to send it through and its destination.
    struct Held
    {
        std::chrono::steady_clock::time_point due;
        int socket;
        sockaddr_in to;
        std::vector<char> bytes;
    };

    void hold(int via, const sockaddr_in& to, const char* data, ssize_t n)
    {
        // The draw is at least 0 and below 1, so a share of 0 drops nothing and a share of 1 drops
        // everything.
        if (std::uniform_real_distribution<double>(0.0, 1.0)(random_) < loss_) {
            ++dropped_;
            return;
        }
        held_.push_back(
            {std::chrono::steady_clock::now() +
                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(delay_)),
             via, to, std::vector<char>(data, data + n)});
    }

    void run()
    {
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        server.sin_port = htons(static_cast<std::uint16_t>(serverPort_));
        char buffer[65536];
        while (!stop_) {
            // Rebuilt each round because links_ may have grown. fds and keys run in step; entry 0
            // is the listening socket, and its key is only a filler.
            std::vector<pollfd> fds{{listen_, POLLIN, 0}};
            std::vector<std::uint64_t> keys{0};
            for (auto& [key, link] : links_) {
                fds.push_back({link.upstream, POLLIN, 0});
                keys.push_back(key);
            }
            // Waits at most 1 ms, so held datagrams go out close to their time and stop_ is
            // noticed soon even on a quiet network.
            poll(fds.data(), fds.size(), 1);
            if (fds[0].revents & POLLIN) {
                sockaddr_in from{};
                socklen_t length = sizeof from;
                const ssize_t n =
                    recvfrom(listen_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
                if (n > 0) {
                    // The 32-bit address sits above the 16-bit port, so each pair of address and
                    // port has a key of its own.
                    const std::uint64_t key = (static_cast<std::uint64_t>(from.sin_addr.s_addr) << 16) | from.sin_port;
                    auto it = links_.find(key);
                    if (it == links_.end()) {
                        Link link;
                        link.client = from;
                        link.upstream = socket(AF_INET, SOCK_DGRAM, 0);
                        it = links_.emplace(key, link).first;
                    }
                    hold(it->second.upstream, server, buffer, n);
                }
            }
            for (std::size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & POLLIN))
                    continue;
                const ssize_t n = recv(fds[i].fd, buffer, sizeof buffer, 0);
                if (n > 0)
                    hold(listen_, links_[keys[i]].client, buffer, n);
            }
            const auto now = std::chrono::steady_clock::now();
            // The delay is the same for all, so the queue is already in order of due time and
            // looking at the front is enough.
            while (!held_.empty() && held_.front().due <= now) {
                const Held& h = held_.front();
                sendto(h.socket, h.bytes.data(), h.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&h.to),
                       sizeof h.to);
                held_.pop_front();
            }
        }
    }

    int serverPort_;
    double loss_;
    double delay_;
    std::mt19937 random_;
    int listen_ = -1;
    int port_ = 0;
    std::map<std::uint64_t, Link> links_;
    std::deque<Held> held_;
    std::atomic<bool> stop_{false};
    // Atomic because the test's thread reads it while the relay counts.
    std::atomic<std::uint64_t> dropped_{0};
    std::thread thread_;
};
