#pragma once

#include <httplib.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace servers {

// What one client may take of the server. The times bound the whole request, not each read, so a client that
// trickles bytes cannot hold a connection longer than a client that sends nothing.
struct HttpLimits
{
    // From the first byte of a request to the end of its head.
    double headSeconds = 10.0;
    // After its first moments a head must keep coming at this rate on average (a client sends its head at once),
    // or it is cut off; 0 asks for no rate.
    double headGraceSeconds = 2.0;
    double minHeadBytesPerSecond = 64.0;
    // From the first byte of a request until its body has arrived and its reply is written.
    double requestSeconds = 60.0;
    // How long a connection may wait for its next request; a busy server closes idle connections at once.
    double idleSeconds = 5.0;
    std::size_t headBytes = 32u << 10;
    std::size_t headLines = 100;
    // Connections served at once, each on its own thread; more wait for a free one, and while one waits, the
    // connection that has been waiting longest for the rest of a head is cut off.
    int maxConnections = 256;
    // Connections one client address may hold at once; one more is closed at once, so that no single client takes
    // every thread.
    int maxConnectionsPerAddress = 128;
    int keepAliveRequests = 100;
    int listenBacklog = 1024;
};

// Design note: the HTTP library serves each connection on one thread for its whole life, and times out each read
// on its own, so a few clients that connect and wait (or send one byte now and then) used to hold every worker.
// This server keeps the library's request parsing and routing but runs the connections itself: a thread per
// connection up to a cap, a deadline for each request's head and for the whole request, a cap on the head's size
// and lines (431), an idle wait that a busy server cuts short, and a reply even to a client that has already
// closed its sending side. It also binds without sharing the port, so a second server on a taken port fails.
// Slow heads from many addresses can still fill every thread; a head must therefore keep a minimum rate, and a
// newcomer that finds no free thread takes the one of the oldest head still waiting for its bytes. The body's
// length is taken from one Content-Length or from Transfer-Encoding, never both or two differing ones (400),
// and a connection whose request was answered before its body was read (a retry answered from the request
// ledger) ends there, so the body can never be read as the next request.
class HttpFront : public httplib::Server
{
public:
    explicit HttpFront(HttpLimits limits);
    ~HttpFront() override;

    // Binds host:port (port 0: any free port); the port bound, or -1 when the address cannot be bound.
    int bindTo(const std::string& host, int port);

    // Requests answered so far and the server threads' CPU time spent on them, for the benchmarks.
    std::uint64_t requestsServed() const { return requests_; }
    double cpuSeconds() const { return static_cast<double>(cpuNanoseconds_.load()) * 1e-9; }

    const HttpLimits& limits() const { return limits_; }

    // Runs on the connection's thread after each exchange, whether or not it was answered.
    void onExchangeEnd(std::function<void()> hook) { exchangeEnd_ = std::move(hook); }

    class HeadWatch;

private:
    bool process_and_close_socket(socket_t sock) override;
    bool busy() const;
    bool stopping() const;

    HttpLimits limits_;
    std::unique_ptr<HeadWatch> heads_;
    std::function<void()> exchangeEnd_;
    std::atomic<int> active_ = 0;
    std::mutex addressesMutex_;
    std::map<std::string, int> connectionsByAddress_;
    std::atomic<std::uint64_t> requests_ = 0;
    std::atomic<std::int64_t> cpuNanoseconds_ = 0;
};

} // namespace servers
