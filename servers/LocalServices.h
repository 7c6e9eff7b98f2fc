#pragma once

#include "servers/LocalServer.h"

#include <filesystem>
#include <memory>

namespace servers {

// Starts every online service inside the game's own process, on loopback at a free port (or at the given one), with
// its data in dataDir, and makes the game's backend client talk to it. The game's other service addresses (community
// maps, route records, gift codes) are baseAddress() of the result. None (and a log line) when the services could
// not start; the game then plays with the backend stand-in.
std::unique_ptr<LocalServer> startLocalServices(const std::filesystem::path& dataDir, int port = 0);

} // namespace servers
