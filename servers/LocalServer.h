#pragma once

#include "servers/BackendStore.h"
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
    std::string host = "127.0.0.1";
    int port = 0; // 0: any free port
    // Holds the database "services.db" and the picture folder "LevelPics".
    std::filesystem::path dataDir = "server-data";
    BackendSettings backend;
    MapStoreLimits maps;
    std::size_t maxMapBytes = 4u << 20;
    // Backend player ids that may overwrite or remove any community map.
    std::vector<std::string> developers;
    int threads = 8;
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
    // "http://host:port/": the base address of every service.
    std::string baseAddress() const;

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
