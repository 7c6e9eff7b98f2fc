#include "servers/LocalServices.h"

#include "platform/core/Log.h"
#include "platform/net/RealtimeClient.h"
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

void useRoomServer(const std::string& servicesUrl)
{
    const std::string port = std::to_string(defaultRoomPort);
    if (!servicesUrl.empty()) {
        // The host of "http://host:port/path".
        std::string host = servicesUrl.substr(servicesUrl.find("://") + 3);
        host = host.substr(0, host.find('/'));
        if (host.starts_with('['))
            host = host.substr(0, host.find(']') + 1);
        else
            host = host.substr(0, host.find(':'));
        engine::RealtimeClient::setDefaultServer(host + ":" + port);
        return;
    }
    engine::RealtimeClient::setDefaultServer("127.0.0.1:" + port);
    engine::RealtimeClient::setServerStarter([] {
        static std::unique_ptr<RoomServer> rooms;
        if (rooms)
            return;
        RoomServerConfig config;
        config.port = defaultRoomPort;
        // One machine's players: a few hundred connections are plenty.
        config.maxClients = 256;
        config.maxPendingClients = 64;
        config.bindFailureIsError = false;
        rooms = std::make_unique<RoomServer>(config);
        if (!rooms->start())
            engine::Log::info("Multiplayer: joining the rooms of the game already running on this machine");
    });
}

} // namespace servers
