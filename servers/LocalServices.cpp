#include "servers/LocalServices.h"

#include "platform/core/Log.h"
#include "platform/services/HttpBackendClient.h"

namespace servers {

std::unique_ptr<LocalServer> startLocalServices(const std::filesystem::path& dataDir, int port)
{
    ServerConfig config;
    config.dataDir = dataDir;
    config.port = port;
    // One game's own players: a few threads are plenty, and the machine's cores belong to the game.
    config.threads = 2;
    config.http.maxConnections = 32;
    try {
        auto server = std::make_unique<LocalServer>(std::move(config));
        if (server->start()) {
            engine::GameBackend::setCurrent(std::make_unique<engine::HttpBackendClient>(server->baseAddress()));
            return server;
        }
    } catch (const std::exception& error) {
        engine::Log::error(std::string("Online services not started: ") + error.what());
    }
    return nullptr;
}

} // namespace servers
