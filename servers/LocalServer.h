#pragma once

#include "servers/BackendStore.h"
#include "servers/HttpFront.h"
#include "servers/MapStore.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace servers {

class GiftCodeStore;
class RouteRecordStore;

struct ServerConfig
{
    // 0.0.0.0 (or ::) listens on every interface.
    std::string host = "127.0.0.1";
    int port = 0; // 0: any free port
    // Holds the database "services.db" and the picture folder "LevelPics".
    std::filesystem::path dataDir = "server-data";
    BackendSettings backend;
    MapStoreLimits maps;
    std::size_t maxMapBytes = 4u << 20;
    // Backend player ids that may overwrite or remove any community map.
    std::vector<std::string> developers;
    // Database connections that read map pages and texts side by side.
    int threads = 8;
    HttpLimits http;
    // Answers to request ids kept per player, the oldest going first.
    std::int64_t requestIdsKeptPerPlayer = 1000;
    // The UDP port of the room server beside these services, which "GET /rooms" tells the game; 0: none.
    int roomPort = 0;
};

// Every online service of the game in one HTTP server over one SQLite database: the hosted backend ("/api/"), the
// community-map and route-record web server and the gift-code endpoint, all at the server's root address. Runs on
// its own threads from start() to stop(); a group of players can host it, and the game runs it inside itself when
// no address is configured.
class LocalServer
{
public:
    explicit LocalServer(ServerConfig config);
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    // Binds and starts answering; false (and logged) when the address cannot be bound.
    bool start();
    void stop();
    bool running() const;

    int port() const;
    // "http://host:port/": the base address of every service, as a client on this machine reaches it.
    std::string baseAddress() const;
    // The address to give players: for a server on every interface, one of this machine's network addresses.
    std::string announcedAddress() const;

    // Requests answered so far and the CPU time the server's threads spent on them.
    std::uint64_t requestsServed() const;
    double cpuSeconds() const;

    BackendStore& backend();
    MapStore& maps();
    GiftCodeStore& giftCodes();
    RouteRecordStore& routeRecords();

    static constexpr const char* databaseFile = "services.db";
    static constexpr const char* picturesFolder = "LevelPics";

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace servers
