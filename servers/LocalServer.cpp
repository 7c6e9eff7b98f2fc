#include "servers/LocalServer.h"

#include "platform/core/Log.h"
#include "servers/BackendService.h"
#include "servers/Database.h"
#include "servers/GiftCodeService.h"
#include "servers/GiftCodeStore.h"
#include "servers/MapWebService.h"
#include "servers/RouteRecordService.h"
#include "servers/RouteRecordStore.h"
#include "servers/ServiceReply.h"

#include <httplib.h>

#include <chrono>
#include <thread>

namespace servers {

namespace {

std::filesystem::path prepared(const std::filesystem::path& dataDir)
{
    std::filesystem::create_directories(dataDir);
    return dataDir;
}

} // namespace

struct LocalServer::Impl
{
    explicit Impl(ServerConfig c)
        : config(std::move(c)), db((prepared(config.dataDir) / databaseFile).string()), backend(db, config.backend),
          maps(db, config.dataDir / picturesFolder, config.maps, config.threads), giftCodes(db), routeRecords(db),
          mapService(maps, backend, config.maxMapBytes), routeService(routeRecords, backend), giftService(giftCodes),
          backendService(backend)
    {
        for (const auto& developer : config.developers) {
            try {
                backend.setDeveloper(developer, true);
            } catch (const BackendError& error) {
                engine::Log::warning("Developer " + developer + " not set: " + error.what());
            }
        }
    }

    ServerConfig config;
    Database db;
    BackendStore backend;
    MapStore maps;
    GiftCodeStore giftCodes;
    RouteRecordStore routeRecords;
    MapWebService mapService;
    RouteRecordService routeService;
    GiftCodeService giftService;
    BackendService backendService;
    std::unique_ptr<httplib::Server> http;
    std::thread thread;
    int port = 0;
};

LocalServer::LocalServer(ServerConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {}

LocalServer::~LocalServer()
{
    stop();
}

bool LocalServer::start()
{
    if (running())
        return true;
    auto http = std::make_unique<httplib::Server>();
    const int threads = impl_->config.threads;
    http->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    // Replies go out in more than one write; without this each waits for the client's delayed acknowledgement.
    http->set_tcp_nodelay(true);
    http->set_payload_max_length(std::max(impl_->config.maxMapBytes, impl_->config.backend.maxValueBytes) +
                                 (64u << 10));
    http->set_exception_handler(
        [](const httplib::Request& request, httplib::Response& response, std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                engine::Log::error("Server error on " + request.path + ": " + e.what());
            } catch (...) {
                engine::Log::error("Server error on " + request.path);
            }
            reply(response, 500, "server error");
        });
    impl_->mapService.addRoutes(*http);
    impl_->routeService.addRoutes(*http);
    impl_->giftService.addRoutes(*http);
    impl_->backendService.addRoutes(*http);

    const auto& config = impl_->config;
    const int port = config.port == 0 ? http->bind_to_any_port(config.host)
                                      : (http->bind_to_port(config.host, config.port) ? config.port : -1);
    if (port <= 0) {
        engine::Log::error("Server cannot listen on " + config.host + ":" + std::to_string(config.port));
        return false;
    }
    impl_->port = port;
    impl_->http = std::move(http);
    impl_->thread = std::thread([server = impl_->http.get()] { server->listen_after_bind(); });
    // stop() only reaches a server that has begun listening, so start() returns once it has.
    while (!impl_->http->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine::Log::info("Online services at " + baseAddress() + " (data in " + config.dataDir.string() + ")");
    return true;
}

void LocalServer::stop()
{
    if (!impl_->http)
        return;
    impl_->http->stop();
    if (impl_->thread.joinable())
        impl_->thread.join();
    impl_->http.reset();
}

bool LocalServer::running() const
{
    return impl_->http != nullptr;
}

int LocalServer::port() const
{
    return impl_->port;
}

std::string LocalServer::baseAddress() const
{
    return "http://" + impl_->config.host + ":" + std::to_string(impl_->port) + "/";
}

BackendStore& LocalServer::backend()
{
    return impl_->backend;
}

MapStore& LocalServer::maps()
{
    return impl_->maps;
}

GiftCodeStore& LocalServer::giftCodes()
{
    return impl_->giftCodes;
}

RouteRecordStore& LocalServer::routeRecords()
{
    return impl_->routeRecords;
}

} // namespace servers
