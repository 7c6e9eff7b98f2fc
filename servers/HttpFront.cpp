#include "servers/HttpFront.h"

#include "platform/core/Log.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace servers {

namespace {

using Clock = std::chrono::steady_clock;

// Waits are cut into slices so that a stopping server is noticed within one.
constexpr auto waitSlice = std::chrono::milliseconds(50);
constexpr auto busyFirstRequestWait = std::chrono::milliseconds(500);

} // namespace

// Heads still waiting for their bytes, and the cuts owed to connections waiting for a thread: each such connection
// has the oldest of those heads cut off, so that slow heads never keep a newcomer queued behind them.
class HttpFront::HeadWatch
{
public:
    void waiting(std::atomic<bool>& cut, Clock::time_point start)
    {
        std::lock_guard lock(mutex_);
        heads_[&cut] = start;
        cutOwed();
    }
    void going(std::atomic<bool>& cut)
    {
        std::lock_guard lock(mutex_);
        heads_.erase(&cut);
    }
    void queued()
    {
        std::lock_guard lock(mutex_);
        ++queued_;
        ++owed_;
        cutOwed();
    }
    // A waiting connection got a thread; what it was owed goes with it.
    void dequeued()
    {
        std::lock_guard lock(mutex_);
        --queued_;
        owed_ = std::min(owed_, queued_);
    }

private:
    void cutOwed()
    {
        while (owed_ > 0 && !heads_.empty()) {
            auto oldest = std::min_element(heads_.begin(), heads_.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
            oldest->first->store(true);
            heads_.erase(oldest);
            --owed_;
        }
    }

    std::mutex mutex_;
    std::map<std::atomic<bool>*, Clock::time_point> heads_;
    int queued_ = 0;
    int owed_ = 0;
};

namespace {

// The exchange on this thread, for the request's log line: when it began, its request line as received, and
// whether it was already answered (and logged) with a refusal of our own.
struct ExchangeLog
{
    Clock::time_point start;
    std::string requestLine;
    bool refused = false;
};
thread_local ExchangeLog exchangeLog;

std::int64_t threadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

Clock::duration seconds(double value)
{
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(value));
}

// Request paths come from clients: no control character reaches the log, so no line can be forged.
std::string printable(std::string_view text)
{
    std::string out(text.substr(0, 200));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return out;
}

void logRequest(std::string_view method, std::string_view path, int status)
{
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - exchangeLog.start).count();
    char time[32];
    std::snprintf(time, sizeof time, "%.2f ms", ms);
    engine::Log::debug(printable(method) + " " + printable(path) + " " + std::to_string(status) + " " + time);
}

void addressOf(const sockaddr_storage& address, std::string& ip, int& port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

// Method and path of a request line as received; the query stays out of the log, it may hold a gift code.
void logRequestLine(std::string_view line, int status)
{
    const auto space = line.find(' ');
    const auto target = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    logRequest(line.substr(0, std::min(space, line.size())),
               target.substr(0, std::min({target.find('?'), target.find(' '), target.size()})), status);
}

// One thread per connection, at most `max` at once; connections beyond wait in order for a thread to finish.
class ConnectionThreads : public httplib::TaskQueue
{
public:
    ConnectionThreads(int max, HttpFront::HeadWatch& heads) : max_(std::max(1, max)), heads_(heads) {}
    ~ConnectionThreads() override { shutdown(); }

    void enqueue(std::function<void()> fn) override
    {
        std::unique_lock lock(mutex_);
        reap();
        if (running_ >= max_) {
            pending_.push_back(std::move(fn));
            lock.unlock();
            heads_.queued();
            return;
        }
        ++running_;
        std::thread thread([this, fn = std::move(fn)]() mutable { run(std::move(fn)); });
        const auto id = thread.get_id();
        threads_.emplace(id, std::move(thread));
    }

    void shutdown() override
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return running_ == 0; });
        reap();
    }

private:
    void run(std::function<void()> fn)
    {
        while (true) {
            fn();
            std::lock_guard lock(mutex_);
            if (pending_.empty()) {
                --running_;
                finished_.push_back(std::this_thread::get_id());
                done_.notify_all();
                return;
            }
            fn = std::move(pending_.front());
            pending_.pop_front();
            heads_.dequeued();
        }
    }

    // Joins the threads that have finished; called with the lock held.
    void reap()
    {
        for (const auto id : finished_) {
            auto found = threads_.find(id);
            if (found != threads_.end()) {
                found->second.join();
                threads_.erase(found);
            }
        }
        finished_.clear();
    }

    const int max_;
    HttpFront::HeadWatch& heads_;
    std::mutex mutex_;
    std::condition_variable done_;
    std::deque<std::function<void()>> pending_;
    std::map<std::thread::id, std::thread> threads_;
    std::vector<std::thread::id> finished_;
    int running_ = 0;
};

// The connection as the library reads and writes it, with the request's deadlines and head limits.
class ExchangeStream final : public httplib::Stream
{
public:
    ExchangeStream(int socket, const HttpLimits& limits, HttpFront::HeadWatch& heads, std::function<bool()> stopping)
        : socket_(socket), limits_(limits), stopping_(std::move(stopping)), heads_(heads)
    {
    }

    // Waits for the first byte of the next request; false when none comes in time or waiting should end.
    bool awaitRequest(const std::function<bool()>& giveUp)
    {
        if (pos_ < end_)
            return true;
        const auto until = Clock::now() + seconds(limits_.idleSeconds);
        while (!giveUp()) {
            const auto left = until - Clock::now();
            if (left <= Clock::duration::zero())
                return false;
            if (poll(POLLIN, std::min<Clock::duration>(left, waitSlice)))
                return true;
        }
        return false;
    }

    void beginExchange()
    {
        exchangeLog = {Clock::now(), {}, false};
        headUntil_ = exchangeLog.start + seconds(limits_.headSeconds);
        requestUntil_ = exchangeLog.start + seconds(limits_.requestSeconds);
        inHead_ = true;
        headBytes_ = 0;
        headLines_ = 0;
        line_.clear();
        askedClose_ = false;
        contentLength_.reset();
        lengthConflict_ = false;
        chunked_ = false;
        bodyRead_ = 0;
        cut_ = false;
    }

    bool headRead() const { return !inHead_; }
    // Whether the request's body is still (partly) unread: the connection cannot serve another request.
    bool bodyLeft() const { return (contentLength_ && bodyRead_ < *contentLength_) || (chunked_ && bodyRead_ == 0); }
    bool askedClose() const { return askedClose_; }
    int refusal() const { return refusal_; }

    // Ends the connection. After a refusal the client may still be sending: its bytes are drained for a moment so
    // that closing does not reset the connection before the client has read the answer.
    void close(bool drain)
    {
        if (drain) {
            ::shutdown(socket_, SHUT_WR);
            const auto until = Clock::now() + std::chrono::milliseconds(500);
            std::size_t drained = 0;
            char sink[4096];
            while (drained < (8u << 20) && poll(POLLIN, until - Clock::now())) {
                const auto n = ::recv(socket_, sink, sizeof sink, 0);
                if (n <= 0)
                    break;
                drained += static_cast<std::size_t>(n);
            }
        }
        ::shutdown(socket_, SHUT_RDWR);
        ::close(socket_);
    }

    bool is_readable() const override { return pos_ < end_ || poll(POLLIN, deadline() - Clock::now()); }
    bool is_writable() const override { return refusal_ == 0; }

    ssize_t read(char* ptr, std::size_t size) override
    {
        if (refusal_ != 0)
            return -1;
        if (pos_ == end_ && !fill())
            return refusal_ != 0 ? -1 : 0;
        std::size_t count = std::min(size, end_ - pos_);
        const bool head = inHead_;
        if (head)
            count = std::min(count, headPart(count));
        if (refusal_ != 0)
            return -1;
        if (!head)
            bodyRead_ += count;
        std::copy_n(buffer_.data() + pos_, count, ptr);
        pos_ += count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* ptr, std::size_t size) override
    {
        if (refusal_ != 0 || !send(ptr, size))
            return -1;
        return static_cast<ssize_t>(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getpeername(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            addressOf(address, ip, port);
    }

    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            addressOf(address, ip, port);
    }

    socket_t socket() const override { return socket_; }

private:
    Clock::time_point deadline() const
    {
        if (!inHead_)
            return requestUntil_;
        auto until = std::min(headUntil_, requestUntil_);
        // The next byte of the head is due when the head would fall below its rate without it.
        if (limits_.minHeadBytesPerSecond > 0.0)
            until = std::min(until, exchangeLog.start +
                                        seconds(std::max(limits_.headGraceSeconds, static_cast<double>(headBytes_ + 1) /
                                                                                       limits_.minHeadBytesPerSecond)));
        return until;
    }

    // Waits until the socket is ready or the time is up, in slices; false when it is not ready.
    bool poll(short events, Clock::duration left) const
    {
        while (true) {
            const auto slice = std::clamp<Clock::duration>(left, Clock::duration::zero(), waitSlice);
            pollfd entry{socket_, events, 0};
            const int ready =
                ::poll(&entry, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(slice).count()));
            if (ready > 0)
                return true;
            if (ready < 0 && errno != EINTR)
                return false;
            left -= slice;
            if (left <= Clock::duration::zero() || stopping_() || cut_)
                return false;
        }
    }

    // Waits for more of the request; a head that has to wait is one the server may cut off for a newcomer.
    bool waitForBytes()
    {
        if (!inHead_ || poll(POLLIN, Clock::duration::zero()))
            return poll(POLLIN, deadline() - Clock::now());
        heads_.waiting(cut_, exchangeLog.start);
        const bool ready = poll(POLLIN, deadline() - Clock::now());
        heads_.going(cut_);
        return ready;
    }

    bool fill()
    {
        while (true) {
            if (!waitForBytes()) {
                if (!stopping_())
                    refuse(408, "Request Timeout", "request too slow");
                return false;
            }
            const auto n = ::recv(socket_, buffer_.data(), buffer_.size(), 0);
            if (n > 0) {
                pos_ = 0;
                end_ = static_cast<std::size_t>(n);
                return true;
            }
            if (n == 0 || (errno != EINTR && errno != EAGAIN))
                return false;
        }
    }

    bool send(const char* ptr, std::size_t size)
    {
        std::size_t sent = 0;
        while (sent < size) {
            if (!poll(POLLOUT, requestUntil_ - Clock::now()))
                return false;
            const auto n = ::send(socket_, ptr + sent, size - sent, MSG_NOSIGNAL);
            if (n < 0 && errno != EINTR && errno != EAGAIN)
                return false;
            if (n > 0)
                sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Follows the head through the next `count` buffered bytes; returns how many of them belong to it (the rest
    // are the body). Refuses the request when the head grows past its limits.
    std::size_t headPart(std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            const char c = buffer_[pos_ + i];
            if (++headBytes_ > limits_.headBytes) {
                refuse(431, "Request Header Fields Too Large", "request head too large");
                return i;
            }
            if (c == '\r')
                continue;
            if (c != '\n') {
                if (line_.size() < 256)
                    line_ += c;
                continue;
            }
            if (line_.empty()) {
                if (lengthConflict_ || (chunked_ && contentLength_)) {
                    refuse(400, "Bad Request", "conflicting body length");
                    return i;
                }
                inHead_ = false;
                return i + 1;
            }
            if (++headLines_ > limits_.headLines) {
                refuse(431, "Request Header Fields Too Large", "too many header lines");
                return i;
            }
            if (headLines_ == 1)
                exchangeLog.requestLine = line_;
            else
                noteHeader(line_);
            line_.clear();
        }
        return count;
    }

    void noteHeader(std::string_view line)
    {
        std::string lower(line);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
        const auto value = [&](std::string_view name) -> std::optional<std::string_view> {
            if (lower.compare(0, name.size(), name) != 0)
                return std::nullopt;
            std::string_view v = std::string_view(lower).substr(name.size());
            while (!v.empty() && (v.front() == ' ' || v.front() == '\t'))
                v.remove_prefix(1);
            while (!v.empty() && (v.back() == ' ' || v.back() == '\t'))
                v.remove_suffix(1);
            return v;
        };
        if (const auto v = value("connection:"); v && v->find("close") != std::string_view::npos)
            askedClose_ = true;
        if (value("transfer-encoding:"))
            chunked_ = true;
        if (const auto v = value("content-length:")) {
            std::size_t length = 0;
            const auto [end, error] = std::from_chars(v->data(), v->data() + v->size(), length);
            if (v->empty() || error != std::errc() || end != v->data() + v->size() ||
                (contentLength_ && *contentLength_ != length))
                lengthConflict_ = true;
            contentLength_ = length;
        }
    }

    // Answers the request with an error of our own and ends it: nothing the library writes afterwards goes out.
    void refuse(int status, const char* reason, const char* text)
    {
        if (refusal_ != 0)
            return;
        const std::string body = text;
        const std::string reply =
            "HTTP/1.1 " + std::to_string(status) + " " + reason +
            "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\nConnection: close\r\n\r\n" + body;
        send(reply.data(), reply.size());
        refusal_ = status;
        exchangeLog.refused = true;
        logRequestLine(exchangeLog.requestLine.empty() ? line_ : exchangeLog.requestLine, status);
    }

    const int socket_;
    const HttpLimits& limits_;
    std::function<bool()> stopping_;
    std::array<char, 16384> buffer_{};
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    Clock::time_point headUntil_;
    Clock::time_point requestUntil_;
    bool inHead_ = false;
    std::size_t headBytes_ = 0;
    std::size_t headLines_ = 0;
    std::string line_;
    bool askedClose_ = false;
    // The body's length as the head gives it: one Content-Length, or Transfer-Encoding (as chunked).
    std::optional<std::size_t> contentLength_;
    bool lengthConflict_ = false;
    bool chunked_ = false;
    std::size_t bodyRead_ = 0;
    HttpFront::HeadWatch& heads_;
    std::atomic<bool> cut_ = false;
    int refusal_ = 0;
};

// The port is never shared: without SO_REUSEPORT a second server on a taken port fails to bind. SO_REUSEADDR
// stays so that a restarted server gets its port back at once.
void ownPortOptions(socket_t socket)
{
    int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

} // namespace

HttpFront::HttpFront(HttpLimits limits) : limits_(limits), heads_(std::make_unique<HeadWatch>())
{
    new_task_queue = [this] { return new ConnectionThreads(limits_.maxConnections, *heads_); };
    set_socket_options(ownPortOptions);
    set_logger([](const httplib::Request& request, const httplib::Response& response) {
        if (exchangeLog.refused)
            return;
        if (request.method.empty() || request.path.empty())
            logRequestLine(exchangeLog.requestLine, response.status);
        else
            logRequest(request.method, request.path, response.status);
    });
}

int HttpFront::bindTo(const std::string& host, int port)
{
    const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
    if (bound <= 0)
        return -1;
    // The library listens with a backlog of 5; a second listen() on the socket raises it, so that a burst of
    // connections waits in the kernel instead of being dropped and retried a second later.
    ::listen(svr_sock_, limits_.listenBacklog);
    return bound;
}

HttpFront::~HttpFront() = default;

bool HttpFront::busy() const
{
    return active_.load() * 4 > limits_.maxConnections * 3;
}

bool HttpFront::stopping() const
{
    return svr_sock_ == INVALID_SOCKET;
}

bool HttpFront::process_and_close_socket(socket_t sock)
{
    ExchangeStream stream(sock, limits_, *heads_, [this] { return stopping(); });
    std::string address;
    int port = 0;
    stream.get_remote_ip_and_port(address, port);
    {
        std::lock_guard lock(addressesMutex_);
        if (connectionsByAddress_[address] >= limits_.maxConnectionsPerAddress) {
            stream.close(false);
            return true;
        }
        ++connectionsByAddress_[address];
    }
    ++active_;
    bool drain = false;
    for (int served = 0; served < limits_.keepAliveRequests; ++served) {
        const bool first = served == 0;
        const auto waitStart = Clock::now();
        // A connection that has had its answer gives its thread up as soon as others need one, and on a busy server
        // a new one has a moment for its first request: a client that means it sends at once.
        if (!stream.awaitRequest(
                [&] { return stopping() || (busy() && (!first || Clock::now() - waitStart > busyFirstRequestWait)); }))
            break;
        stream.beginExchange();
        const bool last = served + 1 == limits_.keepAliveRequests || busy();
        bool closed = false;
        const auto cpu = threadCpuNanoseconds();
        const bool answered = process_request(stream, last, closed, nullptr);
        if (exchangeEnd_)
            exchangeEnd_();
        cpuNanoseconds_ += threadCpuNanoseconds() - cpu;
        ++requests_;
        // A head the library gave up on (a bad request line), or a body left unread, leaves bytes that are not a
        // request: the connection cannot go on.
        if (!answered || closed || last || stream.refusal() != 0 || !stream.headRead() || stream.bodyLeft() ||
            stream.askedClose()) {
            drain = stream.refusal() != 0 || !stream.headRead() || stream.bodyLeft();
            break;
        }
    }
    stream.close(drain);
    --active_;
    std::lock_guard lock(addressesMutex_);
    if (--connectionsByAddress_[address] <= 0)
        connectionsByAddress_.erase(address);
    return true;
}

} // namespace servers
