// A busy lobby beside a room in play: does the room's traffic keep its latency?
//
//   lobby/R/L: R rooms, each showing the lobby as much as a room may (eight properties of the longest listed
//   value), whose masters change a listed property 50 times a second, and L clients listening in the lobby; beside
//   them a room of two where one player sends a call 50 times a second to the other. All from client threads on
//   this machine, speaking the wire directly. call_ms_p50, call_ms_p99 and call_ms_max are the calls' times from
//   send to arrival; calls_lost_share the share that never arrived; lobby_kBps_per_listener what one listener
//   received; server_cpu_share the share of one core the server's thread used. lobby/0/0 is the quiet baseline.
//   Goal: the room's p99 within a few ms of the baseline, nothing lost.

#include "platform/net/Enet.h"
#include "platform/net/RoomWire.h"
#include "servers/RoomServer.h"

#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

double seconds()
{
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// One ENet host of many peers on a thread of its own, each peer told what it is for.
class Peers
{
public:
    Peers(int port, std::size_t count)
    {
        host_ = enet_host_create(nullptr, count, wire::channelCount, 0, 0);
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = static_cast<enet_uint16>(port);
        for (std::size_t i = 0; i < count; ++i) {
            ENetPeer* peer = enet_host_connect(host_, &address, wire::channelCount, 0);
            peer->data = reinterpret_cast<void*>(i);
            peers_.push_back(peer);
        }
    }
    virtual ~Peers() { enet_host_destroy(host_); }
    void start()
    {
        thread_ = std::thread([this] { run(); });
    }
    // Each kind stops the thread before its own members go.
    void stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }

protected:
    virtual void connected(std::size_t i) = 0;
    virtual void received(std::size_t i, const std::uint8_t* data, std::size_t size) = 0;
    // Once a millisecond or so.
    virtual void tick(double now) = 0;

    void send(std::size_t i, const wire::Writer& w)
    {
        ENetPacket* packet = enet_packet_create(w.bytes().data(), w.size(), ENET_PACKET_FLAG_RELIABLE);
        if (enet_peer_send(peers_[i], wire::reliableChannel, packet) != 0)
            enet_packet_destroy(packet);
    }
    void hello(std::size_t i)
    {
        wire::Writer w;
        w.u8(static_cast<std::uint8_t>(wire::Up::Hello));
        w.u8(wire::protocolVersion);
        w.str("bench");
        w.str("P" + std::to_string(i));
        send(i, w);
    }
    void create(std::size_t i, const std::string& room, const wire::Props& props,
                const std::vector<std::string>& lobbyKeys)
    {
        wire::Writer w;
        w.u8(static_cast<std::uint8_t>(wire::Up::JoinOrCreate));
        w.str(room);
        w.str("");
        w.u8(4);
        w.u8(1);
        w.u8(1);
        w.props(props);
        w.varint(lobbyKeys.size());
        for (const std::string& key : lobbyKeys)
            w.str(key);
        w.props({});
        send(i, w);
    }

private:
    void run()
    {
        while (!stop_) {
            ENetEvent e;
            while (enet_host_service(host_, &e, 1) > 0) {
                const auto i = reinterpret_cast<std::size_t>(e.peer->data);
                if (e.type == ENET_EVENT_TYPE_CONNECT)
                    connected(i);
                else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                    received(i, e.packet->data, e.packet->dataLength);
                    enet_packet_destroy(e.packet);
                }
            }
            tick(seconds());
            enet_host_flush(host_);
        }
    }

    ENetHost* host_ = nullptr;
    std::vector<ENetPeer*> peers_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

// Rooms that show the lobby all they may and change it 50 times a second, and clients listening in the lobby.
class Lobby : public Peers
{
public:
    Lobby(int port, std::size_t rooms, std::size_t listeners, const servers::RoomLimits& limits)
        : Peers(port, rooms + listeners), rooms_(rooms), valueBytes_(limits.maxLobbyValueBytes)
    {
        for (std::size_t k = 0; k < limits.maxLobbyProperties; ++k) {
            keys_.push_back("k" + std::to_string(k));
            props_[keys_.back()] = std::string(limits.maxLobbyValueBytes, 'a');
        }
        start();
    }
    ~Lobby() override { stop(); }
    std::atomic<std::uint64_t> listenedBytes{0};

private:
    void connected(std::size_t i) override
    {
        hello(i);
        if (i < rooms_) {
            create(i, "lobby-" + std::to_string(i), props_, keys_);
        } else {
            wire::Writer w;
            w.u8(static_cast<std::uint8_t>(wire::Up::JoinLobby));
            send(i, w);
        }
    }
    void received(std::size_t i, const std::uint8_t*, std::size_t size) override
    {
        if (i >= rooms_)
            listenedBytes += size;
    }
    void tick(double now) override
    {
        if (now < next_)
            return;
        next_ = std::max(next_ + 0.02, now - 0.1);
        ++round_;
        for (std::size_t i = 0; i < rooms_; ++i) {
            wire::Writer w;
            w.u8(static_cast<std::uint8_t>(wire::Up::SetRoomProps));
            w.props({{keys_.front(), std::string(valueBytes_, static_cast<char>('a' + round_ % 26))}});
            send(i, w);
        }
    }

    std::size_t rooms_;
    std::size_t valueBytes_;
    wire::Props props_;
    std::vector<std::string> keys_;
    double next_ = 0.0;
    int round_ = 0;
};

// A room of two: the first player sends a call 50 times a second carrying its send time, the second times it.
class PlayingRoom : public Peers
{
public:
    explicit PlayingRoom(int port) : Peers(port, 2) { start(); }
    ~PlayingRoom() override { stop(); }

    bool ready() const { return ready_; }
    void measure(bool on)
    {
        const std::lock_guard lock(mutex_);
        measuring_ = on;
        if (on) {
            sent_ = 0;
            times_.clear();
        }
    }
    std::pair<int, std::vector<double>> results()
    {
        const std::lock_guard lock(mutex_);
        return {sent_, times_};
    }

private:
    void connected(std::size_t i) override
    {
        hello(i);
        create(i, "playing", {}, {});
    }
    void received(std::size_t i, const std::uint8_t* data, std::size_t size) override
    {
        wire::Reader in(data, size);
        const auto kind = static_cast<wire::Down>(in.u8());
        if (kind == wire::Down::Joined && i == 0) {
            in.u8();
            in.str();
            actor_ = static_cast<int>(in.varint());
            wire::Writer make;
            make.u8(static_cast<std::uint8_t>(wire::Up::Instantiate));
            make.varint(static_cast<std::uint64_t>(actor_ * 1000 + 1));
            make.str("Vehicles/Truck");
            make.vec3(Vector3::zero());
            make.quat(Quaternion::identity());
            send(0, make);
        }
        if (kind == wire::Down::Instantiate && i == 1)
            ready_ = true;
        if (kind == wire::Down::Rpc && i == 1) {
            in.varint();
            in.varint();
            in.str();
            in.count();
            const std::optional<wire::Value> sentAt = in.value();
            const std::lock_guard lock(mutex_);
            if (measuring_ && sentAt)
                if (const auto* at = std::get_if<std::string>(&*sentAt))
                    times_.push_back(seconds() - std::stod(*at));
        }
    }
    void tick(double now) override
    {
        if (!ready_ || now < next_)
            return;
        next_ = std::max(next_ + 0.02, now - 0.1);
        wire::Writer call;
        call.u8(static_cast<std::uint8_t>(wire::Up::Rpc));
        call.varint(static_cast<std::uint64_t>(actor_ * 1000 + 1));
        call.u8(static_cast<std::uint8_t>(wire::RpcTarget::Others));
        call.varint(0);
        call.str("UpdateVehicleStatus");
        call.varint(1);
        char text[32];
        std::snprintf(text, sizeof text, "%.6f", now);
        call.value(std::string(text));
        send(0, call);
        const std::lock_guard lock(mutex_);
        if (measuring_)
            ++sent_;
    }

    int actor_ = 0;
    std::atomic<bool> ready_{false};
    double next_ = 0.0;
    std::mutex mutex_;
    bool measuring_ = false;
    int sent_ = 0;
    std::vector<double> times_;
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

void lobby(benchmark::State& state)
{
    startEnet();
    const auto rooms = static_cast<std::size_t>(state.range(0));
    const auto listeners = static_cast<std::size_t>(state.range(1));
    servers::RoomServerConfig config;
    // Every client of this benchmark comes from this machine's one address.
    config.peersPerAddress = rooms + listeners + 8;
    servers::RoomServer server(config);
    server.start();
    PlayingRoom playing(server.port());
    std::unique_ptr<Lobby> crowd =
        rooms + listeners > 0 ? std::make_unique<Lobby>(server.port(), rooms, listeners, config.limits) : nullptr;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while ((!playing.ready() || server.stats().rooms < static_cast<int>(rooms) + 1) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    for (auto _ : state) {
        const std::uint64_t listened0 = crowd ? crowd->listenedBytes.load() : 0;
        const double cpu0 = server.cpuSeconds();
        const auto start = Clock::now();
        playing.measure(true);
        std::this_thread::sleep_for(std::chrono::seconds(5));
        playing.measure(false);
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        // Calls still on their way when the window closed are not lost.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const auto [sent, times] = playing.results();
        state.counters["call_ms_p50"] = percentile(times, 0.5) * 1e3;
        state.counters["call_ms_p99"] = percentile(times, 0.99) * 1e3;
        state.counters["call_ms_max"] = percentile(times, 1.0) * 1e3;
        state.counters["calls_sent"] = sent;
        state.counters["calls_lost_share"] =
            sent > 0 ? static_cast<double>(sent - static_cast<int>(times.size())) / sent : 1.0;
        const double listened = crowd ? static_cast<double>(crowd->listenedBytes.load() - listened0) : 0.0;
        state.counters["lobby_kBps_per_listener"] =
            listeners > 0 ? listened / elapsed / 1e3 / static_cast<double>(listeners) : 0.0;
        state.counters["server_cpu_share"] = (server.cpuSeconds() - cpu0) / elapsed;
        state.counters["rooms_listed"] = server.stats().rooms - 1;
        state.counters["clients_dropped"] = static_cast<double>(server.stats().clientsDropped);
    }
    crowd.reset();
    server.stop();
}
BENCHMARK(lobby)
    ->Args({0, 0})
    ->Args({30, 30})
    ->Args({100, 50})
    ->Args({300, 100})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
