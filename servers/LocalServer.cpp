/*
 * Keeps the database, stores and services alive for the whole life of the object, while the HTTP
 * server and its listening thread exist only between start() and stop(). A request first meets the
 * ledger, which may answer it from a kept reply. Otherwise a route handler of one of the services
 * answers it, the ledger records the reply, and the ledger is released when the exchange ends.
 * Handlers hold references into the shared Impl, so the server must be gone before the stores are.
 */
#include "servers/LocalServer.h"

#include "platform/core/Log.h"
#include "servers/BackendService.h"
#include "servers/Database.h"
#include "servers/GiftCodeService.h"
#include "servers/GiftCodeStore.h"
#include "servers/MapWebService.h"
#include "servers/RequestLedger.h"
#include "servers/RouteRecordService.h"
#include "servers/RouteRecordStore.h"
#include "servers/ServiceReply.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <chrono>
#include <thread>

namespace servers {

namespace {

// Returns its argument so that the folder can be created inside a member initializer, before the
// database file in it is opened. An existing folder is fine; a failure throws and so ends the
// construction of the server.
std::filesystem::path prepared(const std::filesystem::path& dataDir)
{
    std::filesystem::create_directories(dataDir);
    return dataDir;
}

bool everyInterface(const std::string& host)
{
    return host == "0.0.0.0" || host == "::" || host.empty();
}

std::string urlHost(const std::string& host)
{
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

// The first network address of this machine that is not loopback (IPv4 first), for players on other machines.
std::string networkAddress()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return {};
    std::string v4;
    std::string v6;
    // The empty() tests below keep the first usable address of each family. The walk goes on after
    // an IPv6 match because a later IPv4 address is still preferred.
    for (auto* entry = list; entry; entry = entry->ifa_next) {
        // An interface without an address is listed with a null pointer here.
        if (!entry->ifa_addr)
            continue;
        char text[INET6_ADDRSTRLEN] = {};
        if (entry->ifa_addr->sa_family == AF_INET && v4.empty()) {
            const auto& address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
            if ((ntohl(address.s_addr) >> 24) != 127 && inet_ntop(AF_INET, &address, text, sizeof text))
                v4 = text;
        } else if (entry->ifa_addr->sa_family == AF_INET6 && v6.empty()) {
            const auto& address = reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr)->sin6_addr;
            // A link-local address works only together with an interface scope, which the printed
            // text would lack.
            if (!IN6_IS_ADDR_LOOPBACK(&address) && !IN6_IS_ADDR_LINKLOCAL(&address) &&
                inet_ntop(AF_INET6, &address, text, sizeof text))
                v6 = text;
        }
    }
    freeifaddrs(list);
    return v4.empty() ? v6 : v4;
}

// The calls a request id applies to: those that change balances, statistics or records.
std::vector<ChangingCall> changingCalls()
{
    std::vector<ChangingCall> calls;
    for (const char* call : {"displayName", "data/update", "currency/add", "currency/subtract", "statistics/update"})
        calls.push_back({"POST", BackendService::prefix + std::string(call), ""});
    calls.push_back({"POST", "/UploadFile.php", ""});
    calls.push_back({"GET", "/MapRemover.php", ""});
    calls.push_back({"GET", "/ChangeMapRating.php", ""});
    calls.push_back({"GET", "/RoutesHandlerNew.php", "submit"});
    return calls;
}

} // namespace

// Members are built in the order declared and destroyed in reverse. The configuration comes first
// because the others read it, then the database, the stores over it, and the services over the
// stores; moving a member can leave one built on something not yet constructed.
struct LocalServer::Impl
{
    explicit Impl(ServerConfig c)
        : config(std::move(c)), db((prepared(config.dataDir) / databaseFile).string()), backend(db, config.backend),
          maps(db, config.dataDir / picturesFolder, config.maps, config.threads), giftCodes(db), routeRecords(db),
          ledger(db, backend, changingCalls(), config.requestIdsKeptPerPlayer),
          mapService(maps, backend, config.maxMapBytes), routeService(routeRecords, backend), giftService(giftCodes),
          backendService(backend)
    {
        // A BackendError for one developer is logged and the rest are still set, so a bad id does
        // not keep the server from being built.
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
    RequestLedger ledger;
    MapWebService mapService;
    RouteRecordService routeService;
    GiftCodeService giftService;
    BackendService backendService;
    // Null exactly while the server is stopped; running() and the counters rely on this.
    std::unique_ptr<HttpFront> http;
    std::thread thread;
    // The port really bound, 0 before the first successful start. It keeps its last value after
    // stop().
    int port = 0;
};

LocalServer::LocalServer(ServerConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {}

LocalServer::~LocalServer()
{
    stop();
}

// The server is set up in a local variable and moved into impl_ only once it is bound, so a failed
// start leaves running() false and can be tried again.
bool LocalServer::start()
{
    if (running())
        return true;
    auto http = std::make_unique<HttpFront>(impl_->config.http);
    // Replies go out in more than one write; without this each waits for the client's delayed acknowledgement.
    http->set_tcp_nodelay(true);
    // The larger of the two payload limits plus 64 KiB for whatever else the body carries. With 4
    // MiB maps and no larger backend value, that is 4194304 + 65536 = 4259840 bytes.
    http->set_payload_max_length(std::max(impl_->config.maxMapBytes, impl_->config.backend.maxValueBytes) +
                                 (64u << 10));
    // The details of an exception go to the log only; the client gets a plain 500.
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
    // Every call is looked up by its request id first, and its answer kept once it has one.
    http->set_pre_routing_handler(
        [&ledger = impl_->ledger](const httplib::Request& request, httplib::Response& response) {
            // Handled skips the routes and sends the reply that replay() filled in, so a repeated
            // request does not make its change twice.
            return ledger.replay(request, response) ? httplib::Server::HandlerResponse::Handled
                                                    : httplib::Server::HandlerResponse::Unhandled;
        });
    http->set_post_routing_handler(
        [&ledger = impl_->ledger](const httplib::Request&, httplib::Response& response) { ledger.record(response); });
    // This hook runs even when no reply was made, so the ledger is released on the connection's
    // own thread in that case too.
    http->onExchangeEnd([&ledger = impl_->ledger] { ledger.release(); });
    impl_->mapService.addRoutes(*http);
    impl_->routeService.addRoutes(*http);
    impl_->giftService.addRoutes(*http);
    impl_->backendService.addRoutes(*http);
    // Where the rooms are: a game given these services' address joins the room server on this port.
    http->Get("/rooms", [roomPort = impl_->config.roomPort](const httplib::Request&, httplib::Response& response) {
        if (roomPort <= 0)
            return reply(response, 404, "no room server here");
        response.set_content("{\"roomPort\":" + std::to_string(roomPort) + "}", "application/json");
    });

    const auto& config = impl_->config;
    const int port = http->bindTo(config.host, config.port);
    if (port <= 0) {
        engine::Log::error("Server cannot listen on " + config.host + ":" + std::to_string(config.port) +
                           ": the port is taken (is another server running?) or the address is not this machine's");
        return false;
    }
    // Must be set before the addresses below are built, since with a configured port of 0 only
    // bindTo() knows the number.
    impl_->port = port;
    impl_->http = std::move(http);
    // The thread holds a plain pointer, which stays valid because stop() joins the thread before
    // it destroys the server.
    impl_->thread = std::thread([server = impl_->http.get()] { server->listen_after_bind(); });
    // stop() only reaches a server that has begun listening, so start() returns once it has.
    while (!impl_->http->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto announced = announcedAddress();
    engine::Log::info("Online services at " + announced +
                      (announced == baseAddress() ? "" : " (on every interface; here also " + baseAddress() + ")") +
                      " (data in " + config.dataDir.string() + ")");
    return true;
}

void LocalServer::stop()
{
    if (!impl_->http)
        return;
    // The order matters: stopping makes the listening call return, the join waits for that, and
    // only then may the server object go.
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
    const auto& host = impl_->config.host;
    const std::string local = host.find(':') != std::string::npos ? "::1" : "127.0.0.1";
    return "http://" + urlHost(everyInterface(host) ? local : host) + ":" + std::to_string(impl_->port) + "/";
}

std::string LocalServer::announcedAddress() const
{
    if (!everyInterface(impl_->config.host))
        return baseAddress();
    const auto address = networkAddress();
    // Without a usable network address, as on a machine that is offline, the loopback address is
    // given instead.
    return address.empty() ? baseAddress() : "http://" + urlHost(address) + ":" + std::to_string(impl_->port) + "/";
}

// The count lives in the HTTP server object, so it reads 0 while stopped and starts again from 0
// after a restart.
std::uint64_t LocalServer::requestsServed() const
{
    return impl_->http ? impl_->http->requestsServed() : 0;
}

double LocalServer::cpuSeconds() const
{
    return impl_->http ? impl_->http->cpuSeconds() : 0.0;
}

// The stores belong to Impl, not to the HTTP server, so this reference and those below stay valid
// across stop() and start(), until the LocalServer is destroyed.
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
