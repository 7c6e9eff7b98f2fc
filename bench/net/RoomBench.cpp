// Multiplayer figures: what one remote vehicle's pose stream costs a player's link at 60 a second, and how many
// players in rooms of five one core of the room server carries.
//
//   pose_stream: four owners drive trucks in a room of five, paced in real time at 60 frames a second; the fifth
//   player counts what arrives, per remote vehicle. stream_Bps_per_vehicle is the stream's bytes as the server
//   passes them on (its batch entries); wire_Bps_per_vehicle what the fifth player's connection received of the pose
//   streams with ENet's headers and acknowledgements (UDP and IP headers not counted); link_Bps_per_vehicle the same
//   with the status calls every fourth frame as well. Goal: the pose stream under 3 KB/s.
//
//   room_server/N: N players in rooms of five, each streaming one vehicle at 60 a second and sending its status
//   call every fourth frame, from client threads on this machine. messages_in_per_s and messages_out_per_s are what
//   the server handled, server_cpu_share the share of one core its thread used, players_carried the players' worth
//   of messages it took in, and players_per_core that divided by its share of a core.
//   Goal: 1,000 players on one core.

#include "content/ContentCatalog.h"
#include "multiplayer/MultiplayerManager.h"
#include "multiplayer/VehicleNetView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/net/Enet.h"
#include "platform/net/RealtimeClient.h"
#include "platform/net/RoomWire.h"
#include "platform/physics/RigidBody.h"
#include "servers/RoomServer.h"

#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

void poseStream(benchmark::State& state)
{
    registerGameContent();
    servers::RoomServer server;
    server.start();
    constexpr int players = 5;
    std::vector<std::unique_ptr<Runtime>> games;
    std::vector<Transform*> trucks;
    auto stepAll = [&] {
        for (auto& g : games)
            g->step(1.0f / 60.0f);
    };
    auto until = [&](const std::function<bool()>& done) {
        const auto end = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < end && !done()) {
            stepAll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    for (int i = 0; i < players; ++i) {
        games.push_back(std::make_unique<Runtime>());
        const Runtime::Scope scope(*games.back());
        GameObject::create("Manager")->addComponent<MultiplayerManager>();
        RealtimeClient::current().ConnectUsingSettings("bench", server.address());
    }
    until([&] {
        for (auto& g : games) {
            const Runtime::Scope scope(*g);
            if (!RealtimeClient::current().InLobby())
                return false;
        }
        return true;
    });
    for (auto& g : games) {
        const Runtime::Scope scope(*g);
        RoomOptions options;
        options.maxPlayers = players;
        RealtimeClient::current().JoinOrCreateRoom("bench", options);
        until([] { return RealtimeClient::current().InRoom(); });
    }
    for (int i = 0; i + 1 < players; ++i) {
        const Runtime::Scope scope(*games[static_cast<std::size_t>(i)]);
        GameObject* truck =
            RealtimeClient::current().Instantiate("Vehicles/Truck", {i * 10.0f, 1.0f, 0.0f}, Quaternion::identity());
        truck->getComponent<RigidBody>()->setKinematic(true);
        trucks.push_back(truck->transform());
    }
    Runtime& observer = *games.back();
    auto received = [&] {
        const Runtime::Scope scope(observer);
        return std::pair(RealtimeClient::current().bytesReceived(), RealtimeClient::current().streamsReceived());
    };
    until([&] { return received().second > 100; });

    // Paced at 60 frames a second; with the status calls (everything the link carries) and without (the stream).
    auto drive = [&](double seconds) {
        const auto [bytes0, streams0] = received();
        const auto start = Clock::now();
        int frame = 0;
        while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
            const float t = static_cast<float>(frame) / 60.0f;
            for (std::size_t i = 0; i < trucks.size(); ++i) {
                const Runtime::Scope scope(*games[i]);
                // Each truck drives a circle of 20 m at about 8 m/s.
                trucks[i]->setPosition({i * 10.0f + 20.0f * std::cos(t * 0.4f), 1.0f, 20.0f * std::sin(t * 0.4f)});
                trucks[i]->setRotation(Quaternion::euler(0.0f, -t * 23.0f, 3.0f * std::sin(t)));
            }
            stepAll();
            ++frame;
            std::this_thread::sleep_until(start + std::chrono::microseconds(16667 * frame));
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        const auto [bytes1, streams1] = received();
        const double remote = players - 1;
        return std::pair(static_cast<double>(bytes1 - bytes0) / elapsed / remote,
                         static_cast<double>(streams1 - streams0) / elapsed / remote);
    };
    for (auto _ : state) {
        const auto [all, streams] = drive(3.0);
        for (Transform* truck : trucks)
            truck->gameObject()->getComponent<VehicleNetView>()->vehicleStatusInterval = 0;
        const auto [poseOnly, streamsAgain] = drive(3.0);
        state.counters["link_Bps_per_vehicle"] = all;
        state.counters["wire_Bps_per_vehicle"] = poseOnly;
        state.counters["streams_per_s_per_vehicle"] = streamsAgain;
    }
    // One stream as it leaves the owner and as the server passes it on: measured from a written stream.
    {
        const Runtime::Scope scope(*games.front());
        NetStream stream;
        for (NetworkView* view : RealtimeClient::current().AllViews())
            if (view->IsMine())
                for (const Ref<Component>& c : view->observed)
                    if (auto* o = dynamic_cast<StreamObserver*>(c.get()))
                        o->OnSerializeView(stream);
        // Server batch entry: sender, view id and length varints (1 + 2 + 1 bytes) before the stream.
        const double entry = static_cast<double>(stream.bytes().size()) + 4.0;
        state.counters["stream_bytes"] = static_cast<double>(stream.bytes().size());
        state.counters["stream_Bps_per_vehicle"] = entry * 60.0;
    }
    games.clear();
}
BENCHMARK(poseStream)->Name("pose_stream")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Players that speak the wire directly, many to one ENet host, driven by one thread.
class LoadThread
{
public:
    LoadThread(const servers::RoomServer& server, int firstPlayer, int count, int roomSize)
    {
        host_ = enet_host_create(nullptr, static_cast<std::size_t>(count), wire::channelCount, 0, 0);
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = static_cast<enet_uint16>(server.port());
        for (int i = 0; i < count; ++i) {
            Player p;
            p.index = firstPlayer + i;
            p.room = "load-" + std::to_string(p.index / roomSize);
            p.peer = enet_host_connect(host_, &address, wire::channelCount, 0);
            p.peer->data = reinterpret_cast<void*>(static_cast<std::intptr_t>(i));
            players_.push_back(p);
        }
        thread_ = std::thread([this] { run(); });
    }
    ~LoadThread()
    {
        stop_ = true;
        thread_.join();
        enet_host_destroy(host_);
    }
    int ready() const { return ready_; }
    void go() { streaming_ = true; }

private:
    struct Player
    {
        int index = 0;
        std::string room;
        ENetPeer* peer = nullptr;
        int actor = 0;
        bool viewMade = false;
    };

    void send(ENetPeer* peer, const wire::Writer& w, bool reliable)
    {
        ENetPacket* p = enet_packet_create(w.bytes().data(), w.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        enet_peer_send(peer, reliable ? wire::reliableChannel : wire::streamChannel, p);
    }

    void run()
    {
        const auto start = Clock::now();
        long tick = 0;
        NetStream pose;
        pose.sendMask(0);
        pose.sendNext(Vector3(100.0f, 2.0f, 300.0f));
        pose.sendNext(Quaternion::euler(0.0f, 30.0f, 2.0f));
        pose.sendCompact(Vector3(5.0f, 0.0f, 3.0f));
        pose.sendCompact(Vector3(0.0f, 0.2f, 0.0f));
        while (!stop_) {
            ENetEvent e;
            while (enet_host_service(host_, &e, 0) > 0) {
                if (e.type == ENET_EVENT_TYPE_CONNECT) {
                    Player& p = players_[static_cast<std::size_t>(reinterpret_cast<std::intptr_t>(e.peer->data))];
                    wire::Writer hello;
                    hello.u8(static_cast<std::uint8_t>(wire::Up::Hello));
                    hello.u8(wire::protocolVersion);
                    hello.str("load");
                    hello.str("P" + std::to_string(p.index));
                    send(e.peer, hello, true);
                    wire::Writer join;
                    join.u8(static_cast<std::uint8_t>(wire::Up::JoinOrCreate));
                    join.str(p.room);
                    join.str("");
                    join.u8(5);
                    join.u8(1);
                    join.u8(1);
                    join.props({});
                    join.varint(0);
                    join.props({});
                    send(e.peer, join, true);
                } else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                    Player& p = players_[static_cast<std::size_t>(reinterpret_cast<std::intptr_t>(e.peer->data))];
                    if (e.packet->data[0] == static_cast<std::uint8_t>(wire::Down::Joined)) {
                        wire::Reader in(e.packet->data, e.packet->dataLength);
                        in.u8();
                        in.u8();
                        in.str();
                        p.actor = static_cast<int>(in.varint());
                        wire::Writer make;
                        make.u8(static_cast<std::uint8_t>(wire::Up::Instantiate));
                        make.varint(static_cast<std::uint64_t>(p.actor * 1000 + 1));
                        make.str("Vehicles/Truck");
                        make.vec3(Vector3::zero());
                        make.quat(Quaternion::identity());
                        send(e.peer, make, true);
                        p.viewMade = true;
                        ++ready_;
                    }
                    enet_packet_destroy(e.packet);
                }
            }
            const auto due = start + std::chrono::microseconds(16667 * (tick + 1));
            if (Clock::now() >= due) {
                ++tick;
                if (streaming_) {
                    for (Player& p : players_) {
                        if (!p.viewMade)
                            continue;
                        const int view = p.actor * 1000 + 1;
                        wire::Writer stream;
                        stream.u8(static_cast<std::uint8_t>(wire::Up::Stream));
                        stream.varint(static_cast<std::uint64_t>(view));
                        stream.raw(pose.bytes().data(), pose.bytes().size());
                        send(p.peer, stream, false);
                        if (tick % 4 == 0) {
                            wire::Writer status;
                            status.u8(static_cast<std::uint8_t>(wire::Up::Rpc));
                            status.varint(static_cast<std::uint64_t>(view));
                            status.u8(static_cast<std::uint8_t>(wire::RpcTarget::Others));
                            status.varint(0);
                            status.str("UpdateVehicleStatus");
                            status.varint(1);
                            status.value(std::string("1234|50|0|-399"));
                            send(p.peer, status, true);
                        }
                    }
                }
                enet_host_flush(host_);
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
    }

    ENetHost* host_ = nullptr;
    std::vector<Player> players_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> streaming_{false};
    std::atomic<int> ready_{0};
};

void roomServer(benchmark::State& state)
{
    startEnet();
    const int players = static_cast<int>(state.range(0));
    servers::RoomServerConfig config;
    config.maxClients = static_cast<std::size_t>(players) + 16;
    // Every player connects at once, from this machine's one address.
    config.peersPerAddress = config.maxClients;
    config.maxPendingClients = config.maxClients;
    servers::RoomServer server(config);
    server.start();
    constexpr int perThread = 250;
    std::vector<std::unique_ptr<LoadThread>> load;
    for (int first = 0; first < players; first += perThread)
        load.push_back(std::make_unique<LoadThread>(server, first, std::min(perThread, players - first), 5));
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    auto ready = [&] {
        int n = 0;
        for (auto& l : load)
            n += l->ready();
        return n;
    };
    while (ready() < players && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (auto& l : load)
        l->go();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    for (auto _ : state) {
        const servers::RoomServerStats before = server.stats();
        const double cpu0 = server.cpuSeconds();
        const auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(4));
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        const servers::RoomServerStats after = server.stats();
        const double share = (server.cpuSeconds() - cpu0) / elapsed;
        state.counters["players_ready"] = ready();
        state.counters["messages_in_per_s"] = static_cast<double>(after.messagesIn - before.messagesIn) / elapsed;
        state.counters["messages_out_per_s"] = static_cast<double>(after.messagesOut - before.messagesOut) / elapsed;
        state.counters["streams_forwarded_per_s"] =
            static_cast<double>(after.streamsForwarded - before.streamsForwarded) / elapsed;
        state.counters["server_cpu_share"] = share;
        // Players' worth of traffic the server took (75 messages a second each: 60 streams, 15 status calls), per
        // core: client threads on a busy machine may offer less than the nominal load.
        const double carried = static_cast<double>(after.messagesIn - before.messagesIn) / elapsed / 75.0;
        state.counters["players_carried"] = carried;
        state.counters["players_per_core"] = share > 0.0 ? carried / share : 0.0;
        state.counters["dropped_clients"] = static_cast<double>(after.clientsDropped);
    }
    load.clear();
    server.stop();
}
BENCHMARK(roomServer)
    ->Name("room_server")
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
