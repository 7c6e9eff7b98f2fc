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

// The multiplayer room server's port when a group hosts it and its services do not say otherwise.
constexpr int defaultRoomPort = 8471;

// Points the game's multiplayer client at the room server: the one the services at servicesUrl name (their
// "GET /rooms"; the default port when they name none), or, without services, a room server of the game's own that
// it starts on a free loopback port the first time it connects (a game that never goes online opens no port, and
// never joins rooms another program holds).
void useRoomServer(const std::string& servicesUrl);

} // namespace servers
