/*
 * Plays whole sessions against a running room server: game clients connect, list, create and join
 * rooms, make networked objects, and exchange calls and streams. The fixture starts one server per
 * test and steps its clients together through RoomGames, so a test issues a request and then runs
 * the games until the result shows in client state, recorded events or server statistics. Probe
 * components on the networked objects record what arrived. For messages the game's client would
 * not send, RawClient writes the wire format itself, and it has to be pumped by hand inside the
 * waits.
 */
#include "servers/RoomServer.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/net/Enet.h"
#include "platform/net/NetworkView.h"
#include "platform/net/RoomWire.h"
#include "tests/support/RoomGames.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr const char* version = "3.0";
// One key for three uses: the template is registered under it, Instantiate asks for it, and the
// clients' filter lets nothing else through. They have to stay equal.
constexpr const char* probePath = "NetTest/Probe";

// A networked object that records the calls it hears and streams one number.
class Probe : public Component, public StreamObserver
{
public:
    // One entry per call in order of arrival, as text@sender: "1.0@1" is the text "1.0" sent by
    // actor 1.
    std::vector<std::string> heard;
    float value = 0.0f;
    // Starts at a number no test streams, so 42.5 or 7 here can only have come in through
    // OnSerializeView.
    float received = -1.0f;

    void onCreate() override
    {
        NetworkView* view = gameObject()->getComponent<NetworkView>();
        view->observed = {this};
        // The handler notes "?" when the first argument does not come back as a string, so a bad
        // call still shows up in the count.
        view->registerRpc("Note", [this](const RpcArgs& args, const RpcInfo& info) {
            heard.push_back(args.getString(0).value_or("?") + "@" + std::to_string(info.sender));
        });
    }
    void OnSerializeView(NetStream& stream) override
    {
        // The same method serves both directions. When no float can be read, received keeps its
        // last value.
        if (stream.isWriting())
            stream.sendNext(value);
        else if (std::optional<float> v = stream.readFloat())
            received = *v;
    }
};

void registerProbe()
{
    Content::registerTemplate(probePath, [](GameObject& root) {
        // The view goes on before the probe, because Probe::onCreate fetches it from the same
        // object and uses it without a null check.
        root.addComponent<NetworkView>();
        root.addComponent<Probe>();
    });
}

// Finds the copy of an owner's object that one game holds. The search runs inside game.in, so
// current() is that game's client and not another's. It returns null until the object has arrived
// and again once it is gone, which lets tests wait on it. The first match wins, so it suits tests
// where an actor owns a single object.
Probe* probeOf(RoomGame& game, int owner)
{
    return game.in([owner]() -> Probe* {
        for (NetworkView* view : RealtimeClient::current().AllViews())
            if (view->ownerActor == owner)
                return view->gameObject()->getComponent<Probe>();
        return nullptr;
    });
}

RoomOptions options(int maxPlayers = 5)
{
    RoomOptions o;
    o.maxPlayers = maxPlayers;
    o.customRoomProperties = {{"Scene", std::string("Freemode Jungle")}, {"GameType", std::int64_t{1}}};
    // Password is named for the lobby although it is not set here; the private room test adds the
    // value to these same options.
    o.customRoomPropertiesForLobby = {"Scene", "GameType", "Password"};
    return o;
}

class RoomServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerProbe();
        ASSERT_TRUE(server.start());
    }

    // Returns a client that is already in the lobby. Tests keep the reference while adding more
    // games, so RoomGames must not move its games when it grows.
    RoomGame& connected(const std::string& nick)
    {
        RoomGame& game = games.add();
        game.in([&] {
            RealtimeClient& c = RealtimeClient::current();
            c.setInstantiateFilter([](const std::string& path) { return path == probePath; });
            c.SetNickName(nick);
            return c.ConnectUsingSettings(version, server.address());
        });
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a reference.
        EXPECT_TRUE(games.runUntil([&] { return game.client().InLobby(); }));
        return game;
    }

    // Members are destroyed in reverse order, so the games go first, while the server they are
    // connected to still exists.
    servers::RoomServer server;
    RoomGames games;
};

TEST_F(RoomServerTest, SecondPlayerFindsTheRoomInTheLobbyAndTheMasterRoleMovesOn)
{
    RoomGame& a = connected("Ann");
    ASSERT_TRUE(a.client().CreateRoom("1234567890", options()));
    ASSERT_TRUE(games.runUntil([&] { return a.client().InRoom(); }));
    EXPECT_TRUE(heard(a, "created"));
    EXPECT_TRUE(a.client().IsMasterClient());

    RoomGame& b = connected("Ben");
    ASSERT_TRUE(games.runUntil([&] { return b.client().GetRoomList().size() == 1; }));
    // The reference points into the client's list. The games do not step between here and
    // JoinRoom, so no lobby update can replace the entry while it is being read.
    const RoomInfo& listed = b.client().GetRoomList().front();
    EXPECT_EQ(listed.name, "1234567890");
    EXPECT_EQ(listed.playerCount, 1);
    EXPECT_EQ(listed.maxPlayers, 5);
    EXPECT_EQ(std::get<std::string>(listed.customProperties.at("Scene")), "Freemode Jungle");
    ASSERT_TRUE(b.client().JoinRoom(listed.name));
    // Ben's join and Ann's notice of it travel over separate connections and may land in either
    // order, so the wait covers both.
    ASSERT_TRUE(games.runUntil([&] { return b.client().InRoom() && heard(a, "entered 2"); }));
    EXPECT_FALSE(b.client().IsMasterClient());
    ASSERT_EQ(b.client().PlayerList().size(), 2u);
    EXPECT_EQ(b.client().Player(1)->nickName, "Ann");

    // Properties set in the room reach the others; the local player's are carried with every join.
    a.in([] { RealtimeClient::current().SetLocalPlayerProperties({{"DisplayName", std::string("Annie")}}); });
    ASSERT_TRUE(games.runUntil([&] {
        const RealtimePlayer* p = b.client().Player(1);
        return p && p->customProperties.count("DisplayName");
    }));

    // Removes Ann's game, so a must not be used from here on. Ben joined second and is actor 2,
    // hence "left 1" and "master 2" below.
    games.remove(0);
    ASSERT_TRUE(games.runUntil([&] { return b.client().IsMasterClient(); }));
    EXPECT_TRUE(heard(b, "left 1"));
    EXPECT_TRUE(heard(b, "master 2"));
}

TEST_F(RoomServerTest, PrivateRoomShowsOnlyThatItHasAPasswordAndWantsIt)
{
    RoomGame& host = connected("Host");
    RoomOptions o = options();
    o.customRoomProperties["Password"] = std::string("4321");
    ASSERT_TRUE(host.client().JoinOrCreateRoom("5555555555", o, "4321"));
    ASSERT_TRUE(games.runUntil([&] { return host.client().InRoom(); }));

    RoomGame& guest = connected("Guest");
    ASSERT_TRUE(games.runUntil([&] { return guest.client().GetRoomList().size() == 1; }));
    const std::string shown =
        std::get<std::string>(guest.client().GetRoomList().front().customProperties.at("Password"));
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(shown.find("4321"), std::string::npos);
    // The room's own copy of its properties says no more.
    EXPECT_EQ(std::get<std::string>(host.client().room()->customProperties.at("Password")), shown);

    ASSERT_TRUE(guest.client().JoinRoom("5555555555", "0000"));
    // The refusal has to be seen before the next attempt, so that being in the room afterwards can
    // only be due to the right password.
    ASSERT_TRUE(games.runUntil([&] { return heard(guest, "failed 5"); }));
    ASSERT_TRUE(guest.client().JoinRoom("5555555555", "4321"));
    ASSERT_TRUE(games.runUntil([&] { return guest.client().InRoom(); }));
}

TEST_F(RoomServerTest, RepeatedFailedJoinsArePaused)
{
    RoomGame& a = connected("A");
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(a.client().JoinRoom("nobody-here"));
        // Taken before the games step again, so the wait ends on a newly arrived event. Each
        // attempt is thus answered before the next goes out, and the twelve do not overlap.
        const std::size_t before = a.events.size();
        ASSERT_TRUE(games.runUntil([&] { return a.events.size() > before; }));
    }
    EXPECT_TRUE(heard(a, "failed 1"));
    EXPECT_TRUE(heard(a, "failed 8")) << "the server never paused the re-joins";
}

TEST_F(RoomServerTest, LateJoinerGetsObjectsAndBufferedCallsInOrderAndLeaversTakeTheirsAlong)
{
    RoomGame& a = connected("A");
    ASSERT_TRUE(a.client().CreateRoom("r", options()));
    ASSERT_TRUE(games.runUntil([&] { return a.client().InRoom(); }));
    RoomGame& b = connected("B");
    ASSERT_TRUE(b.client().JoinRoom("r"));
    ASSERT_TRUE(games.runUntil([&] { return b.client().InRoom(); }));

    // Each of the two makes one object and sends four calls through it: three buffered, then one
    // live. Those present hear four, while a later joiner should hear the three buffered ones.
    for (RoomGame* g : {&a, &b})
        g->in([] {
            GameObject* made =
                RealtimeClient::current().Instantiate(probePath, Vector3::zero(), Quaternion::identity());
            NetworkView* view = made->getComponent<NetworkView>();
            const int me = RealtimeClient::current().LocalActorNumber();
            for (int i = 0; i < 3; ++i)
                view->RPC("Note", wire::RpcTarget::OthersBuffered, {std::to_string(me) + "." + std::to_string(i)});
            view->RPC("Note", wire::RpcTarget::Others, {std::string("live")});
            return 0;
        });
    // Holds C back until B has heard all four of A's calls. Otherwise A's live call could still be
    // under way when C joins and spoil the expected count of three.
    ASSERT_TRUE(games.runUntil([&] {
        Probe* p = probeOf(b, 1);
        return p && p->heard.size() == 4;
    }));

    RoomGame& c = connected("C");
    ASSERT_TRUE(c.client().JoinRoom("r"));
    ASSERT_TRUE(games.runUntil([&] {
        Probe* p1 = probeOf(c, 1);
        Probe* p2 = probeOf(c, 2);
        return p1 && p2 && p1->heard.size() == 3 && p2->heard.size() == 3;
    }));
    EXPECT_EQ(probeOf(c, 1)->heard, (std::vector<std::string>{"1.0@1", "1.1@1", "1.2@1"}));
    EXPECT_EQ(probeOf(c, 2)->heard, (std::vector<std::string>{"2.0@2", "2.1@2", "2.2@2"}));

    // The master leaves: its object goes from every copy, the next actor is master, and the others' buffered calls
    // still reach the next late joiner.
    games.remove(0);
    // Removing the first game shifts the indexes: games[0] is now B and games[1] is C.
    ASSERT_TRUE(games.runUntil([&] { return games[0].client().IsMasterClient() && !probeOf(games[1], 1); }));
    RoomGame& d = connected("D");
    ASSERT_TRUE(d.client().JoinRoom("r"));
    ASSERT_TRUE(games.runUntil([&] {
        Probe* p2 = probeOf(d, 2);
        return p2 && p2->heard.size() == 3;
    }));
    // Checked once B's object and its three calls are in, so null does not just mean that nothing
    // has arrived yet.
    EXPECT_EQ(probeOf(d, 1), nullptr);
}

TEST_F(RoomServerTest, StreamsArriveStampedAndTypeChecked)
{
    RoomGame& a = connected("A");
    ASSERT_TRUE(a.client().CreateRoom("s", options()));
    ASSERT_TRUE(games.runUntil([&] { return a.client().InRoom(); }));
    RoomGame& b = connected("B");
    ASSERT_TRUE(b.client().JoinRoom("s"));
    ASSERT_TRUE(games.runUntil([&] { return b.client().InRoom(); }));
    a.in([] {
        RealtimeClient::current()
            .Instantiate(probePath, Vector3::zero(), Quaternion::identity())
            ->getComponent<Probe>()
            ->value = 42.5f;
        return 0;
    });
    // 42.5 is exact in binary, so the streamed float can be compared with ==.
    ASSERT_TRUE(games.runUntil([&] {
        Probe* p = probeOf(b, 1);
        return p && p->received == 42.5f;
    }));

    // A reader asking for the wrong type takes nothing.
    NetStream writing;
    // The quaternion comes first, so the vector and float reads below both meet the wrong type.
    // They must leave the position alone, or the quaternion read after them would fail. The
    // compact vector is then read with the ordinary readVector3, and nothing is left pending.
    writing.sendNext(Quaternion::identity());
    writing.sendCompact(Vector3(1.0f, 2.0f, 3.0f));
    NetStream reading(writing.bytes().data(), writing.bytes().size());
    EXPECT_FALSE(reading.readVector3());
    EXPECT_FALSE(reading.readFloat());
    EXPECT_TRUE(reading.readQuaternion());
    const std::optional<Vector3> v = reading.readVector3();
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_FALSE(reading.pending());
}

// A hand-made client that speaks the wire directly, to send what the game's client never would.
class RawClient
{
public:
    explicit RawClient(const servers::RoomServer& server)
    {
        startEnet();
        // No address means a host that only dials out; it has room for one peer and sets no
        // bandwidth limit.
        host_ = enet_host_create(nullptr, 1, wire::channelCount, 0, 0);
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = static_cast<enet_uint16>(server.port());
        // This only starts the handshake. The connection counts as up when pump meets the connect
        // event.
        peer_ = enet_host_connect(host_, &address, wire::channelCount, 0);
    }
    // Destroying the host drops the peer without sending the server a disconnect.
    ~RawClient() { enet_host_destroy(host_); }

    void send(const wire::Writer& w, bool reliable = true)
    {
        ENetPacket* p = enet_packet_create(w.bytes().data(), w.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        enet_peer_send(peer_, reliable ? wire::reliableChannel : wire::streamChannel, p);
        // Sends the packet now instead of at the next pump, so a loop of sends really reaches the
        // network as a burst.
        enet_host_flush(host_);
    }
    // Services the connection; true once connected and until dropped.
    bool pump()
    {
        ENetEvent e;
        // A timeout of zero takes the events already waiting and returns at once, so pumping
        // inside a wait does not hold up the games.
        while (enet_host_service(host_, &e, 0) > 0) {
            if (e.type == ENET_EVENT_TYPE_CONNECT)
                connected_ = true;
            if (e.type == ENET_EVENT_TYPE_DISCONNECT)
                gone_ = true;
            if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                if (e.packet->data[0] == static_cast<std::uint8_t>(wire::Down::Joined))
                    joined_ = true;
                // A received packet belongs to the receiver, which has to free it.
                enet_packet_destroy(e.packet);
            }
        }
        return connected_ && !gone_;
    }
    bool connected() const { return connected_; }
    bool joined() const { return joined_; }
    bool gone() const { return gone_; }

    void hello()
    {
        wire::Writer w;
        w.u8(static_cast<std::uint8_t>(wire::Up::Hello));
        w.u8(wire::protocolVersion);
        w.str(version);
        w.str("Rogue");
        send(w);
    }
    // Only sends the request; joined() turns true when a later pump meets the server's Joined
    // message.
    void join(const std::string& room)
    {
        wire::Writer w;
        w.u8(static_cast<std::uint8_t>(wire::Up::JoinRoom));
        w.str(room);
        w.str("");
        w.props({});
        send(w);
    }

private:
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    bool connected_ = false;
    bool joined_ = false;
    bool gone_ = false;
};

TEST_F(RoomServerTest, ForgedCallsAreDroppedAndAFlooderIsDroppedWhileTheRoomGoesOn)
{
    RoomGame& a = connected("A");
    ASSERT_TRUE(a.client().CreateRoom("f", options()));
    ASSERT_TRUE(games.runUntil([&] { return a.client().InRoom(); }));
    const int viewId = a.in([] {
        return RealtimeClient::current()
            .Instantiate(probePath, Vector3::zero(), Quaternion::identity())
            ->getComponent<NetworkView>()
            ->viewID;
    });
    RoomGame& b = connected("B");
    ASSERT_TRUE(b.client().JoinRoom("f"));
    ASSERT_TRUE(games.runUntil([&] { return probeOf(b, 1) != nullptr; }));

    RawClient rogue(server);
    // ENet refuses packets for a peer that is not connected yet, so hello waits for pump to report
    // the connection. The join follows on the same reliable channel and therefore arrives after
    // the hello.
    ASSERT_TRUE(games.runUntil([&] { return rogue.pump(); }));
    rogue.hello();
    rogue.join("f");
    ASSERT_TRUE(games.runUntil([&] {
        rogue.pump();
        return rogue.joined();
    }));
    // A call through A's view, sent by the rogue: the server knows who sent it and passes nothing on.
    wire::Writer call;
    call.u8(static_cast<std::uint8_t>(wire::Up::Rpc));
    // The id came from A's own Instantiate, so the call names a real view and only its sender is
    // out of place.
    call.varint(static_cast<std::uint64_t>(viewId));
    call.u8(static_cast<std::uint8_t>(wire::RpcTarget::All));
    call.varint(0);
    call.str("Note");
    call.varint(1);
    call.value(std::string("forged"));
    rogue.send(call);
    ASSERT_TRUE(games.runUntil([&] {
        rogue.pump();
        return server.stats().droppedForged >= 1;
    }));
    // The server's count can rise before a relayed call would reach B. The extra time lets a
    // wrongly relayed one show up before B's list is checked.
    games.runFor(0.2);
    EXPECT_TRUE(probeOf(b, 1)->heard.empty());

    // Now it floods: thousands of messages at once. It is dropped; A and B still talk.
    wire::Writer noise;
    noise.u8(static_cast<std::uint8_t>(wire::Up::SetNickname));
    noise.str("x");
    // Nothing is pumped during the loop, so the rogue learns of its removal only in the wait that
    // follows.
    for (int i = 0; i < 3000; ++i)
        rogue.send(noise);
    ASSERT_TRUE(games.runUntil([&] {
        rogue.pump();
        return rogue.gone();
    }));
    EXPECT_GE(server.stats().clientsDropped, 1u);
    a.in([viewId] {
        RealtimeClient::current().FindView(viewId)->RPC("Note", wire::RpcTarget::Others, {std::string("still")});
        return 0;
    });
    // B's list was empty until now, so a size of one means that A's call came through and nothing
    // from the rogue did.
    ASSERT_TRUE(games.runUntil([&] { return probeOf(b, 1)->heard.size() == 1; }));
    EXPECT_EQ(probeOf(b, 1)->heard.front(), "still@1");
}

TEST_F(RoomServerTest, AnOversizedMessageDropsItsSender)
{
    RawClient rogue(server);
    ASSERT_TRUE(games.runUntil([&] { return rogue.pump(); }));
    rogue.hello();
    wire::Writer big;
    big.u8(static_cast<std::uint8_t>(wire::Up::SetNickname));
    // 200,000 characters are far more than one datagram can carry, so ENet sends the message in
    // fragments.
    big.str(std::string(200000, 'x'));
    rogue.send(big);
    ASSERT_TRUE(games.runUntil([&] {
        rogue.pump();
        return rogue.gone();
    }));
}

TEST_F(RoomServerTest, CallsAndStreamsSurviveLossAndDelay)
{
    LossyRelay relay(server.port(), 0.05, 0.15);
    // Does what connected does, but dials the relay and waits up to 30 seconds, since lost packets
    // must be sent again. The return type is spelled out because a lambda would otherwise deduce a
    // plain RoomGame and return a copy.
    auto viaRelay = [&](const std::string& nick) -> RoomGame& {
        RoomGame& game = games.add();
        game.in([&] {
            RealtimeClient& c = RealtimeClient::current();
            c.setInstantiateFilter([](const std::string& path) { return path == probePath; });
            c.SetNickName(nick);
            return c.ConnectUsingSettings(version, relay.address());
        });
        EXPECT_TRUE(games.runUntil([&] { return game.client().InLobby(); }, 30.0));
        return game;
    };
    RoomGame& a = viaRelay("A");
    ASSERT_TRUE(a.client().CreateRoom("lossy", options()));
    ASSERT_TRUE(games.runUntil([&] { return a.client().InRoom(); }, 30.0));
    RoomGame& b = viaRelay("B");
    ASSERT_TRUE(b.client().JoinRoom("lossy"));
    ASSERT_TRUE(games.runUntil([&] { return b.client().InRoom(); }, 30.0));
    a.in([] {
        GameObject* made = RealtimeClient::current().Instantiate(probePath, Vector3::zero(), Quaternion::identity());
        made->getComponent<Probe>()->value = 7.0f;
        NetworkView* view = made->getComponent<NetworkView>();
        for (int i = 0; i < 20; ++i)
            view->RPC("Note", wire::RpcTarget::Others, {std::to_string(i)});
        return 0;
    });
    ASSERT_TRUE(games.runUntil(
        [&] {
            Probe* p = probeOf(b, 1);
            // The value stays at 7, so any one stream that gets through is enough, whereas all
            // twenty calls have to arrive.
            return p && p->heard.size() == 20 && p->received == 7.0f;
        },
        30.0));
    // Reliable calls come through whole and in order however many datagrams were lost.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(probeOf(b, 1)->heard[static_cast<std::size_t>(i)], std::to_string(i) + "@1");
    // Without a single lost datagram the run would have shown nothing about loss.
    EXPECT_GT(relay.dropped(), 0u);
}

} // namespace
