#include "servers/LocalServices.h"

#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/net/RealtimeClient.h"
#include "platform/services/HttpBackendClient.h"

#include <nlohmann/json.hpp>

#include <future>
#include <optional>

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

namespace {

// The room port the services at the address name, or none when they do not answer or say nothing of rooms (an
// older server, whose rooms are at the default port); answered says whether they answered at all.
std::optional<int> namedRoomPort(std::string base, bool& answered)
{
    if (!base.ends_with('/'))
        base += '/';
    engine::HttpRequest request = engine::HttpRequest::get(base + "rooms");
    request.connectTimeoutSeconds = 3.0f;
    request.timeoutSeconds = 5.0f;
    std::promise<engine::HttpResponse> answer;
    engine::HttpClient client([](std::function<void()> result) { result(); }, 1);
    client.send(request, [&](const engine::HttpResponse& response) { answer.set_value(response); });
    const engine::HttpResponse response = answer.get_future().get();
    answered = response.status != 0;
    if (response.status != 200)
        return std::nullopt;
    const auto body = nlohmann::json::parse(response.body, nullptr, false);
    if (!body.is_object() || !body.contains("roomPort") || !body["roomPort"].is_number_integer())
        return std::nullopt;
    const int port = body["roomPort"].get<int>();
    return port > 0 && port <= 65535 ? std::optional<int>(port) : std::nullopt;
}

} // namespace

void useRoomServer(const std::string& servicesUrl)
{
    if (!servicesUrl.empty()) {
        // The host of "http://host:port/path".
        std::string host = servicesUrl.substr(servicesUrl.find("://") + 3);
        host = host.substr(0, host.find('/'));
        if (host.starts_with('['))
            host = host.substr(0, host.find(']') + 1);
        else
            host = host.substr(0, host.find(':'));
        bool answered = false;
        const std::optional<int> named = namedRoomPort(servicesUrl, answered);
        const int port = named.value_or(defaultRoomPort);
        if (!named && answered)
            engine::Log::info("Multiplayer: the services at " + servicesUrl + " name no room server; trying port " +
                              std::to_string(port));
        engine::RealtimeClient::setDefaultServer(host + ":" + std::to_string(port));
        return;
    }
    // The game's own rooms, on a free loopback port: never another program's that happens to hold a known port.
    engine::RealtimeClient::setDefaultServer("");
    engine::RealtimeClient::setServerStarter([] {
        static std::unique_ptr<RoomServer> rooms;
        if (rooms)
            return;
        RoomServerConfig config;
        config.port = 0;
        // One machine's players: a few hundred connections are plenty.
        config.maxClients = 256;
        rooms = std::make_unique<RoomServer>(config);
        if (rooms->start())
            engine::RealtimeClient::setDefaultServer(rooms->address());
        else
            engine::Log::error("Multiplayer: the game's own room server did not start: playing offline");
    });
}

} // namespace servers
