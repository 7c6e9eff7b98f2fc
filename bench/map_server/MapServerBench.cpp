// Map-server throughput with 10,000 maps stored: map pages and uploads per second from loopback clients, with the
// p99 of the round trip each client sees (the server's latency plus the loopback hop) and the CPU time the server's
// threads spent per request (server_cpu_us).

#include "platform/core/Log.h"
#include "servers/LocalServer.h"
#include "servers/ServiceHeaders.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int storedMaps = 10000;

std::string mapId(int n)
{
    std::string id(10, 'a');
    for (int i = 9; i >= 0 && n > 0; --i, n /= 26)
        id[static_cast<std::size_t>(i)] = static_cast<char>('a' + n % 26);
    return id;
}

// A map text of a typical size: the header, then a few hundred prop and route lines.
std::string mapText(int n)
{
    std::string text = "Trail " + std::to_string(n) + "\nMud, rocks and a river crossing\n0\n" +
                       (n % 10 == 0 ? "False" : "True") + "\nDriver" + std::to_string(n % 300) +
                       "\n7\n512\n0.5\nTrue\n0.3\nFalse\nTrue\nFalse\n0.1\n0\n-1|0|False\n-1|0|False\n-1|0|False\n\n"
                       "0\n0\n0\n200\n";
    for (int i = 0; i < 200; ++i)
        text += "12|" + std::to_string(i) + ".5|3.25|" + std::to_string(n) + ".75|0|90|0|1|1|1\n";
    return text + "0\n";
}

struct Fixture
{
    Fixture()
    {
        servers::ServerConfig config;
        config.dataDir = folder.path();
        config.threads = 4;
        config.maps.mapsPerUploader = 1000000;
        config.maps.maps = 1000000;
        // One log line per request would measure the terminal.
        engine::Log::setConsoleLevel(engine::LogLevel::Warning);
        server = std::make_unique<servers::LocalServer>(config);
        const auto login = server->backend().login("9B2E", "bench-device", true);
        ticket = login.sessionTicket;
        servers::MapEditor editor;
        editor.player = login.playerId;
        for (int n = 0; n < storedMaps; ++n)
            server->maps().upload(*servers::MapId::parse(mapId(n)), mapText(n), editor);
        server->start();
    }
    // Declared first so that the server is gone before its data folder is removed.
    TempFolder folder{"offroad-bench"};
    std::unique_ptr<servers::LocalServer> server;
    std::string ticket;
    std::atomic<int> nextUpload = storedMaps;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Runs the requests of one client thread and reports its p99 round trip; the figure shown is the mean over the
// client threads.
template <class Request> void measure(benchmark::State& state, Request request)
{
    httplib::Client client("127.0.0.1", fixture().server->port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    std::vector<double> mine;
    auto& server = *fixture().server;
    const double cpuBefore = server.cpuSeconds();
    const auto requestsBefore = server.requestsServed();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto result = request(client, state);
        mine.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!result || result->status != 200)
            state.SkipWithError("request failed");
    }
    state.SetItemsProcessed(state.iterations());
    std::sort(mine.begin(), mine.end());
    const double p99 = mine.empty() ? 0.0 : mine[std::min(mine.size() - 1, mine.size() * 99 / 100)];
    state.counters["p99_ms"] = benchmark::Counter(p99, benchmark::Counter::kAvgThreads);
    // Counted once, by the first client: the server's figures cover every client.
    const auto requests = server.requestsServed() - requestsBefore;
    if (state.thread_index() == 0 && requests > 0)
        state.counters["server_cpu_us"] = (server.cpuSeconds() - cpuBefore) * 1e6 / static_cast<double>(requests);
}

void BM_MapPage(benchmark::State& state)
{
    fixture();
    const std::vector<std::string> sorts{"ratingDesc", "newest", "nameAsc", "None", "authorDesc"};
    int n = static_cast<int>(state.thread_index()) * 7;
    measure(state, [&](httplib::Client& client, benchmark::State&) {
        ++n;
        const std::string search = n % 5 == 0 ? "trail 1" : "";
        const std::string path = "/GetMaps.php?meta&from=" + std::to_string((n % 400) * 20) +
                                 "&count=20&sortType=" + sorts[static_cast<std::size_t>(n) % sorts.size()] +
                                 "&search=" + httplib::detail::encode_query_param(search) +
                                 "&favsList=&includeHidden=0";
        return client.Get(path.c_str());
    });
}

void BM_Upload(benchmark::State& state)
{
    fixture();
    const httplib::Headers uploader{{servers::ServiceHeaders::sessionTicket, fixture().ticket}};
    measure(state, [&](httplib::Client& client, benchmark::State&) {
        const int n = fixture().nextUpload++;
        const httplib::MultipartFormDataItems form{{"file", "file", "", ""},
                                                   {"file", mapText(n), mapId(n), "text/xml"}};
        return client.Post("/UploadFile.php", uploader, form);
    });
}

BENCHMARK(BM_MapPage)->Threads(1)->Threads(4)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Upload)->Threads(1)->Threads(4)->UseRealTime()->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
