/*
 * Sends hand-built room-protocol messages over ENet and files the replies by connection. All
 * connections share one ENet host, so the server sees them come from one address and port, and the
 * index given to the constructor's peers is the identity used throughout. The constructor only
 * starts the handshakes: the caller has to keep calling pump() for them to complete and for
 * replies to arrive. Each message method builds its bytes with a Writer, kind byte first, and
 * hands them to send().
 */
#pragma once

#include "platform/net/Enet.h"
#include "platform/net/RoomWire.h"

#include <enet/enet.h>

#include <cstdint>
#include <string>
#include <vector>

// Connections to a room server that speak the wire directly, from one source address (any 127.x.y.z on loopback),
// to send what the game's client never would: silent connections, guesses, floods of lobby properties. Each peer
// keeps what it received, in order.
class RawRoomPeers
{
public:
    struct Peer
    {
        ENetPeer* peer = nullptr;
        bool connected = false;
        bool gone = false;
        std::vector<std::vector<std::uint8_t>> received;

        // Counts by the first byte, which holds the message's kind; empty messages have none and
        // are skipped.
        std::size_t count(engine::wire::Down kind) const
        {
            std::size_t n = 0;
            for (const auto& message : received)
                n += !message.empty() && message[0] == static_cast<std::uint8_t>(kind);
            return n;
        }
        // The last message of this kind, or none.
        const std::vector<std::uint8_t>* last(engine::wire::Down kind) const
        {
            for (auto it = received.rbegin(); it != received.rend(); ++it)
                if (!it->empty() && (*it)[0] == static_cast<std::uint8_t>(kind))
                    return &*it;
            return nullptr;
        }
    };

    RawRoomPeers(int serverPort, std::size_t count, const char* from = "127.0.0.1")
    {
        engine::startEnet();
        // The port stays zero, so the system picks a free one.
        ENetAddress local{};
        enet_address_set_host_ip(&local, from);
        // The host has exactly count peer slots and the constructor fills them all, so a later
        // connect() depends on an old slot having been freed.
        host_ = enet_host_create(&local, count, engine::wire::channelCount, 0, 0);
        enet_address_set_host_ip(&server_, "127.0.0.1");
        server_.port = static_cast<enet_uint16>(serverPort);
        peers_.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            connect(i);
    }
    // Destroying the host drops its connections without telling the server, which has to time them
    // out.
    ~RawRoomPeers()
    {
        if (host_)
            enet_host_destroy(host_);
    }
    // A copy would destroy the same host a second time.
    RawRoomPeers(const RawRoomPeers&) = delete;
    RawRoomPeers& operator=(const RawRoomPeers&) = delete;

    bool valid() const { return host_ != nullptr; }
    std::size_t size() const { return peers_.size(); }
    Peer& operator[](std::size_t i) { return peers_[i]; }

    // A fresh connection in place of peer i: what a guesser does once the server stops listening to the last one.
    void connect(std::size_t i)
    {
        // The reset frees the slot at once, with no disconnect event here and no word to the
        // server. A peer already gone must not be reset: ENet has released its slot, and another
        // index may be using it by now.
        if (peers_[i].peer && !peers_[i].gone)
            enet_peer_reset(peers_[i].peer);
        peers_[i] = Peer{};
        peers_[i].peer = enet_host_connect(host_, &server_, engine::wire::channelCount, 0);
        // The index itself is stored in the pointer and never dereferenced; pump() casts it back
        // to find the Peer an event belongs to.
        peers_[i].peer->data = reinterpret_cast<void*>(i);
    }

    void pump()
    {
        ENetEvent e;
        // A timeout of 0 handles what is waiting and returns at once, so callers repeat pump()
        // with pauses in between.
        while (enet_host_service(host_, &e, 0) > 0) {
            Peer& p = peers_[reinterpret_cast<std::size_t>(e.peer->data)];
            if (e.type == ENET_EVENT_TYPE_CONNECT)
                p.connected = true;
            else if (e.type == ENET_EVENT_TYPE_DISCONNECT)
                p.gone = true;
            else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                // The bytes are copied because a received packet belongs to the receiver and is
                // destroyed right after.
                p.received.emplace_back(e.packet->data, e.packet->data + e.packet->dataLength);
                enet_packet_destroy(e.packet);
            }
        }
    }
    // The connected flag stays true after a disconnect, so gone is tested too.
    std::size_t connected() const
    {
        std::size_t n = 0;
        for (const Peer& p : peers_)
            n += p.connected && !p.gone;
        return n;
    }

    void send(std::size_t i, const engine::wire::Writer& w)
    {
        ENetPacket* packet = enet_packet_create(w.bytes().data(), w.size(), ENET_PACKET_FLAG_RELIABLE);
        // ENet takes over the packet only when the send succeeds. It refuses a peer whose
        // handshake is unfinished, and the message is then dropped without a report, so wait for
        // connected first.
        if (enet_peer_send(peers_[i].peer, engine::wire::reliableChannel, packet) != 0)
            enet_packet_destroy(packet);
        // Puts the message on the network now instead of at the next pump().
        enet_host_flush(host_);
    }

    // The caller chooses the version text, but the protocol byte is the real one. Peer 3 calls
    // itself "Raw3".
    void hello(std::size_t i, const std::string& version)
    {
        engine::wire::Writer w;
        w.u8(static_cast<std::uint8_t>(engine::wire::Up::Hello));
        w.u8(engine::wire::protocolVersion);
        w.str(version);
        w.str("Raw" + std::to_string(i));
        send(i, w);
    }
    void joinLobby(std::size_t i)
    {
        engine::wire::Writer w;
        w.u8(static_cast<std::uint8_t>(engine::wire::Up::JoinLobby));
        send(i, w);
    }
    void create(std::size_t i, const std::string& room, const std::string& password, const engine::wire::Props& props,
                const std::vector<std::string>& lobbyKeys)
    {
        engine::wire::Writer w;
        w.u8(static_cast<std::uint8_t>(engine::wire::Up::JoinOrCreate));
        w.str(room);
        w.str(password);
        w.u8(4);
        w.u8(1);
        w.u8(1);
        w.props(props);
        // The keys follow their count, and nothing checks them against props, so a test can list
        // keys that props lacks.
        w.varint(lobbyKeys.size());
        for (const std::string& key : lobbyKeys)
            w.str(key);
        w.props({});
        send(i, w);
    }
    void join(std::size_t i, const std::string& room, const std::string& password)
    {
        engine::wire::Writer w;
        w.u8(static_cast<std::uint8_t>(engine::wire::Up::JoinRoom));
        w.str(room);
        w.str(password);
        w.props({});
        send(i, w);
    }
    void findRoom(std::size_t i, const std::string& code)
    {
        engine::wire::Writer w;
        w.u8(static_cast<std::uint8_t>(engine::wire::Up::FindRoom));
        w.str(code);
        send(i, w);
    }
    void setRoomProps(std::size_t i, const engine::wire::Props& props)
    {
        engine::wire::Writer w;
        w.u8(static_cast<std::uint8_t>(engine::wire::Up::SetRoomProps));
        w.props(props);
        send(i, w);
    }

private:
    ENetHost* host_ = nullptr;
    ENetAddress server_{};
    std::vector<Peer> peers_;
};
