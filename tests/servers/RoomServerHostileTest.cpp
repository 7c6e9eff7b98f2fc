// The room server against what one hostile client can do: hold its places with connections that never say hello,
// flood the lobby with rooms of big properties, and guess a private room's code.

#include "platform/net/RoomWire.h"
#include "servers/RoomServer.h"
#include "tests/support/RawRoomPeers.h"
#include "tests/support/RoomGames.h"

#include <gtest/gtest.h>

#include <memory>

using namespace engine;

namespace {

constexpr const char* version = "3.0";

class RoomServerHostileTest : public ::testing::Test
{
protected:
    void start(const servers::RoomServerConfig& config)
    {
        server = std::make_unique<servers::RoomServer>(config);
        ASSERT_TRUE(server->start());
    }

    RoomGame& player(const std::string& nick)
    {
        RoomGame& game = games.add();
        game.in([&] {
            RealtimeClient& c = RealtimeClient::current();
            c.SetNickName(nick);
            return c.ConnectUsingSettings(version, server->address());
        });
        return game;
    }

    // Services the raw peers while the games step.
    bool until(std::vector<RawRoomPeers*> raw, const std::function<bool()>& done, double seconds = 15.0)
    {
        return games.runUntil(
            [&] {
                for (RawRoomPeers* peers : raw)
                    peers->pump();
                return done();
            },
            seconds);
    }

    std::unique_ptr<servers::RoomServer> server;
    RoomGames games;
};

std::uint8_t joinError(const std::vector<std::uint8_t>& message)
{
    return message.size() > 1 ? message[1] : 0;
}

TEST_F(RoomServerHostileTest, SilentConnectionsCannotKeepPlayersOut)
{
    servers::RoomServerConfig config;
    config.maxClients = 16;
    config.peersPerAddress = 4;
    config.helloSeconds = 60.0;
    config.maxPendingClients = 8;
    start(config);

    // One address asks for every place and says nothing: it gets four.
    RawRoomPeers greedy(server->port(), 16, "127.0.0.2");
    ASSERT_TRUE(greedy.valid());
    ASSERT_TRUE(until({&greedy}, [&] { return greedy.connected() == 4; }));
    // Three more addresses do the same: connections waiting for their hello hold at most eight places, the oldest
    // closed first.
    std::vector<std::unique_ptr<RawRoomPeers>> others;
    for (const char* from : {"127.0.0.3", "127.0.0.4", "127.0.0.5"})
        others.push_back(std::make_unique<RawRoomPeers>(server->port(), 4, from));
    std::vector<RawRoomPeers*> all = {&greedy};
    for (auto& o : others)
        all.push_back(o.get());
    ASSERT_TRUE(until(all, [&] {
        for (auto& o : others)
            for (std::size_t i = 0; i < o->size(); ++i)
                if (!(*o)[i].connected)
                    return false;
        return true;
    }));
    EXPECT_LE(server->stats().clients, 8);

    // A player still gets in.
    RoomGame& late = player("Late");
    ASSERT_TRUE(until(all, [&] { return late.client().InLobby(); }));
    EXPECT_LE(server->stats().clients, 9);
}

TEST_F(RoomServerHostileTest, AConnectionThatNeverSaysHelloIsClosed)
{
    servers::RoomServerConfig config;
    config.helloSeconds = 0.3;
    start(config);
    RawRoomPeers silent(server->port(), 3, "127.0.0.2");
    ASSERT_TRUE(until({&silent}, [&] { return silent.connected() == 3; }));
    RoomGame& game = player("Talks");
    ASSERT_TRUE(until({&silent}, [&] { return game.client().InLobby(); }));
    ASSERT_TRUE(until({&silent}, [&] { return silent[0].gone && silent[1].gone && silent[2].gone; }));
    // The server counts a closed connection out on its own thread, a moment after the peer sees it go.
    EXPECT_TRUE(until({&silent}, [&] { return server->stats().clients == 1; })) << server->stats().clients;
    EXPECT_TRUE(game.client().InLobby());
}

// Reads a lobby message's room entries by name: listed (with their properties) or gone.
struct LobbyEntry
{
    bool listed = false;
    wire::Props props;
};

std::map<std::string, LobbyEntry> entriesOf(const std::vector<std::uint8_t>& message)
{
    std::map<std::string, LobbyEntry> out;
    wire::Reader in(message);
    const auto kind = static_cast<wire::Down>(in.u8());
    if (kind == wire::Down::RoomList)
        in.u8();
    const std::size_t n = in.count();
    for (std::size_t i = 0; i < n && in.ok(); ++i) {
        LobbyEntry entry;
        const std::string name = in.str();
        entry.listed = kind == wire::Down::RoomList || in.u8() != 0;
        if (entry.listed) {
            in.u8();
            in.u8();
            in.u8();
            entry.props = in.props().value_or(wire::Props{});
        }
        out[name] = std::move(entry);
    }
    EXPECT_TRUE(in.ok() && in.atEnd());
    return out;
}

TEST_F(RoomServerHostileTest, TheLobbyHearsOfChangesInPagesAndTheRoomsInPlayKeepTheirCalls)
{
    servers::RoomServerConfig config;
    config.lobbyPageBytes = 4096;
    config.peersPerAddress = 64;
    start(config);

    // Forty rooms, each showing the lobby eight properties: seven short ones and one far too long to list.
    constexpr std::size_t roomCount = 40;
    RawRoomPeers hosts(server->port(), roomCount + 1, "127.0.0.2");
    ASSERT_TRUE(until({&hosts}, [&] { return hosts.connected() == roomCount + 1; }));
    wire::Props props;
    std::vector<std::string> keys;
    for (int k = 0; k < 7; ++k) {
        keys.push_back("k" + std::to_string(k));
        props[keys.back()] = std::string(100, 'a');
    }
    keys.push_back("long");
    props["long"] = std::string(1000, 'b');
    for (std::size_t i = 0; i < roomCount; ++i) {
        hosts.hello(i, version);
        hosts.create(i, "room" + std::to_string(100 + i), "", props, keys);
    }
    // A ninth lobby property is more than a room may show: its maker is dropped.
    hosts.hello(roomCount, version);
    std::vector<std::string> nine = keys;
    nine.push_back("k7");
    hosts.create(roomCount, "nine", "", props, nine);
    ASSERT_TRUE(until({&hosts}, [&] { return server->stats().rooms == static_cast<int>(roomCount); }));
    ASSERT_TRUE(until({&hosts}, [&] { return hosts[roomCount].gone; }));

    // A listener gets the list in pages, each within the page size and one room, and the long value left out.
    RawRoomPeers listener(server->port(), 1, "127.0.0.3");
    ASSERT_TRUE(until({&listener}, [&] { return listener.connected() == 1; }));
    listener.hello(0, version);
    listener.joinLobby(0);
    const auto listed = [&] {
        std::size_t rooms = 0;
        for (const auto& message : listener[0].received)
            if (message[0] == static_cast<std::uint8_t>(wire::Down::RoomList))
                rooms += entriesOf(message).size();
        return rooms;
    };
    ASSERT_TRUE(until({&hosts, &listener}, [&] { return listed() == roomCount; }));
    EXPECT_GE(listener[0].count(wire::Down::RoomList), 4u);
    for (const auto& message : listener[0].received) {
        if (message[0] != static_cast<std::uint8_t>(wire::Down::RoomList))
            continue;
        EXPECT_LE(message.size(), config.lobbyPageBytes + 1200);
        for (const auto& [name, entry] : entriesOf(message)) {
            EXPECT_EQ(entry.props.size(), 7u) << name;
            EXPECT_FALSE(entry.props.count("long")) << name;
        }
    }

    // A game in the lobby sees the same forty, and a room in play beside them.
    RoomGame& a = player("A");
    RoomGame& b = player("B");
    ASSERT_TRUE(until({&hosts, &listener}, [&] { return a.client().InLobby() && b.client().InLobby(); }));
    ASSERT_TRUE(until({&hosts, &listener}, [&] { return a.client().GetRoomList().size() == roomCount; }));
    RoomOptions options;
    options.maxPlayers = 2;
    ASSERT_TRUE(a.client().CreateRoom("playing", options));
    ASSERT_TRUE(until({&hosts, &listener}, [&] { return a.client().InRoom(); }));
    ASSERT_TRUE(b.client().JoinRoom("playing"));
    ASSERT_TRUE(until({&hosts, &listener}, [&] { return b.client().InRoom(); }));

    // Every master changes a listed property over and over: the listener hears only the rooms that changed, a batch
    // at a time, never the whole list again; the new room is among them.
    const std::size_t listsBefore = listener[0].count(wire::Down::RoomList);
    for (int round = 0; round < 20; ++round)
        for (std::size_t i = 0; i < roomCount; ++i)
            hosts.setRoomProps(i, {{"k0", std::string(100, static_cast<char>('a' + round % 26))}});
    const auto lastValueOf = [&](const std::string& room) {
        std::string value;
        for (const auto& message : listener[0].received)
            if (message[0] == static_cast<std::uint8_t>(wire::Down::LobbyChanges))
                if (auto entries = entriesOf(message); entries.count(room) && entries[room].listed)
                    if (const auto* text = std::get_if<std::string>(&entries[room].props["k0"]))
                        value = *text;
        return value;
    };
    const std::string finalValue(100, static_cast<char>('a' + 19));
    ASSERT_TRUE(until({&hosts, &listener}, [&] {
        for (std::size_t i = 0; i < roomCount; ++i)
            if (lastValueOf("room" + std::to_string(100 + i)) != finalValue)
                return false;
        return true;
    }));
    EXPECT_EQ(listener[0].count(wire::Down::RoomList), listsBefore);
    // 800 changes reached the listener as a few batches of a few pages.
    EXPECT_LT(listener[0].count(wire::Down::LobbyChanges), 60u);

    // The playing room's calls go through meanwhile, and the game in the lobby follows every change.
    RoomGame& c = player("C");
    ASSERT_TRUE(until({&hosts, &listener}, [&] {
        if (!c.client().InLobby())
            return false;
        for (const RoomInfo& room : c.client().GetRoomList())
            if (room.name == "room100")
                return std::get<std::string>(room.customProperties.at("k0")) == finalValue;
        return false;
    }));
    const auto inList = [&](RoomGame& game, const std::string& name) {
        for (const RoomInfo& room : game.client().GetRoomList())
            if (room.name == name)
                return true;
        return false;
    };
    EXPECT_TRUE(inList(c, "playing"));
    hosts.pump();
    enet_peer_disconnect_now(hosts[0].peer, 0);
    ASSERT_TRUE(until({&hosts, &listener}, [&] { return !inList(c, "room100") && inList(c, "room101"); }));
    EXPECT_EQ(c.client().GetRoomList().size(), roomCount);
    EXPECT_TRUE(a.client().InRoom() && b.client().InRoom());
    EXPECT_EQ(server->stats().clientsDropped, 1u);
}

TEST_F(RoomServerHostileTest, GuessingAPrivateCodeIsPacedPerAddressAndPerRoom)
{
    servers::RoomServerConfig config;
    config.limits.maxFailedJoinsPerRoom = 12;
    start(config);
    RoomGame& host = player("Host");
    ASSERT_TRUE(games.runUntil([&] { return host.client().InLobby(); }));
    RoomOptions options;
    options.customRoomProperties = {{"Password", std::string("4711")}};
    options.customRoomPropertiesForLobby = {"Password"};
    ASSERT_TRUE(host.client().JoinOrCreateRoom("5555555555", options, "4711"));
    ASSERT_TRUE(games.runUntil([&] { return host.client().InRoom(); }));
    RoomGame& other = player("Other");
    ASSERT_TRUE(games.runUntil([&] { return other.client().InLobby(); }));
    options.customRoomProperties = {{"Password", std::string("1234")}};
    ASSERT_TRUE(other.client().JoinOrCreateRoom("6666666666", options, "1234"));
    ASSERT_TRUE(games.runUntil([&] { return other.client().InRoom(); }));

    // The lobby shows both rooms as private, alike: nothing there to try codes against.
    RoomGame& guest = player("Guest");
    ASSERT_TRUE(games.runUntil([&] { return guest.client().GetRoomList().size() == 2; }));
    const auto shown = [&](std::size_t i) {
        return std::get<std::string>(guest.client().GetRoomList()[i].customProperties.at("Password"));
    };
    EXPECT_FALSE(shown(0).empty());
    EXPECT_EQ(shown(0), shown(1));
    EXPECT_EQ(shown(0), std::get<std::string>(host.client().room()->customProperties.at("Password")));

    // The player with the code asks the server, which names the room; the join with the code gets in.
    std::optional<std::string> found;
    ASSERT_TRUE(guest.client().FindPrivateRoom("4711", [&](const RoomInfo* room) { found = room ? room->name : ""; }));
    ASSERT_TRUE(games.runUntil([&] { return found.has_value(); }));
    EXPECT_EQ(*found, "5555555555");
    ASSERT_TRUE(guest.client().JoinRoom("5555555555", "4711"));
    ASSERT_TRUE(games.runUntil([&] { return guest.client().InRoom(); }));

    // A guesser on one address: eight wrong codes, then it must wait, and a new connection waits as well.
    RawRoomPeers guesser(server->port(), 1, "127.0.0.2");
    ASSERT_TRUE(until({&guesser}, [&] { return guesser.connected() == 1; }));
    guesser.hello(0, version);
    for (int guess = 0; guess < 8; ++guess)
        guesser.join(0, "5555555555", std::to_string(1000 + guess));
    guesser.findRoom(0, "4711");
    ASSERT_TRUE(until({&guesser}, [&] { return guesser[0].count(wire::Down::RoomFound) == 1; }));
    EXPECT_EQ(guesser[0].count(wire::Down::JoinFailed), 8u);
    EXPECT_EQ(guesser[0].last(wire::Down::RoomFound)->at(1), 0) << "a paused address finds nothing";
    guesser.connect(0);
    ASSERT_TRUE(until({&guesser}, [&] { return guesser.connected() == 1; }));
    guesser.hello(0, version);
    guesser.join(0, "5555555555", "4711");
    ASSERT_TRUE(until({&guesser}, [&] { return guesser[0].received.size() > 1; }));
    ASSERT_EQ(guesser[0].count(wire::Down::JoinFailed), 1u) << "the right code from a paused address got in";
    EXPECT_EQ(joinError(*guesser[0].last(wire::Down::JoinFailed)),
              static_cast<std::uint8_t>(wire::JoinError::TooManyAttempts));

    // Guessers on four more addresses, three codes each: the room has heard twelve wrong codes and pauses its joins,
    // while the first room, with eight, still takes its own.
    std::vector<std::unique_ptr<RawRoomPeers>> spread;
    for (const char* from : {"127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6", "127.0.0.7"})
        spread.push_back(std::make_unique<RawRoomPeers>(server->port(), 1, from));
    std::vector<RawRoomPeers*> all;
    for (auto& s : spread)
        all.push_back(s.get());
    ASSERT_TRUE(until(all, [&] {
        for (auto* s : all)
            if (s->connected() != 1)
                return false;
        return true;
    }));
    for (std::size_t i = 0; i < 4; ++i) {
        all[i]->hello(0, version);
        for (int guess = 0; guess < 3; ++guess)
            all[i]->join(0, "6666666666", std::to_string(2000 + 3 * static_cast<int>(i) + guess));
    }
    ASSERT_TRUE(until(all, [&] {
        for (std::size_t i = 0; i < 4; ++i)
            if ((*all[i])[0].count(wire::Down::JoinFailed) != 3)
                return false;
        return true;
    }));
    RawRoomPeers& knows = *all[4];
    knows.hello(0, version);
    knows.join(0, "6666666666", "1234");
    ASSERT_TRUE(until(all, [&] { return knows[0].received.size() > 1; }));
    ASSERT_EQ(knows[0].count(wire::Down::JoinFailed), 1u) << "a room that heard twelve wrong codes took one more";
    EXPECT_EQ(joinError(*knows[0].last(wire::Down::JoinFailed)),
              static_cast<std::uint8_t>(wire::JoinError::TooManyAttempts));
    knows.join(0, "5555555555", "4711");
    ASSERT_TRUE(until(all, [&] { return knows[0].count(wire::Down::Joined) == 1; }));
}

} // namespace
