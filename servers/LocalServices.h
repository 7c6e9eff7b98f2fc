#pragma once

#include "servers/LocalServer.h"

#include <filesystem>
#include <memory>

namespace servers {

// Starts every online service inside the game's own process, on loopback at a free port (or at the given one), with
// its data in dataDir. The game builds its service addresses from baseAddress() of the result; none (and a log
// line) when the services could not start, and the game then plays offline.
std::unique_ptr<LocalServer> startLocalServices(const std::filesystem::path& dataDir, int port = 0);

} // namespace servers
