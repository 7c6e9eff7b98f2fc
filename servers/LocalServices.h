#pragma once

#include "servers/LocalServer.h"
#include "servers/RoomServer.h"

#include <filesystem>
#include <memory>

namespace servers {

// Starts every online service inside the game's own process, on loopback at a free port (or at the given one), with
// its data in dataDir, and makes the game's backend client talk to it. The game's other service addresses (community
// maps, route records, gift codes) are baseAddress() of the result. None (and a log line) when the services could
// not start; the game then plays with the backend stand-in.
std::unique_ptr<LocalServer> startLocalServices(const std::filesystem::path& dataDir, int port = 0);

// The multiplayer room server's port when a group hosts it, and the port the game's own one takes on loopback.
constexpr int defaultRoomPort = 8471;

// Points the game's multiplayer client at the room server: the one beside the services at servicesUrl, or, without
// one, a room server that the game starts on loopback the first time it connects (a game that never goes online
// opens no port). When another game on this machine already runs its own, this game joins its rooms instead.
void useRoomServer(const std::string& servicesUrl);

} // namespace servers
