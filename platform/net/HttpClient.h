#pragma once

#include "platform/core/MainThreadQueue.h"
#include "platform/core/PendingOperation.h"
#include "platform/net/HttpRequest.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

// A request that is on its way; routines wait for it with waitFor(). It reads as done, with its response, from the
// moment its result is delivered on the main thread, so a routine that waits for it and a callback see the same
// thing in the same frame.
class HttpOperation : public PendingOperation
{
public:
    bool isDone() const override { return done_; }
    // The answer; only meaningful once isDone().
    const HttpResponse& response() const { return response_; }

private:
    friend class HttpClient;
    bool done_ = false;
    HttpResponse response_;
};

// HTTP over libcurl on worker threads. The game's code never blocks on the network: send() returns at once, and the
// result is handed to the deliver function (which runs it on the main thread) when the request is done.
//
// Design note: each worker owns one curl handle and runs one request at a time; a game has few requests in flight
// (a page, its pictures, a backup), so two workers keep pictures from waiting behind a slow upload without the
// bookkeeping of a multi-handle loop.
class HttpClient
{
public:
    using Deliver = std::function<void(std::function<void()>)>;

    // Results go to the main thread's queue (postToMainThread) and are handed over at the start of a frame.
    explicit HttpClient(int workers = 2);
    // Results go to the given function instead (tools and tests that have no frame loop).
    explicit HttpClient(Deliver deliver, int workers = 2);
    // Stops the workers; requests still running are cut off and never delivered.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    std::shared_ptr<const HttpOperation> send(HttpRequest request, std::function<void(const HttpResponse&)> done = {});

    // The one place where requests to the game's own services get the player's backend session: from now on every
    // request sent to an address under baseAddress (which ends with '/') carries the ticket, whoever sends it. The
    // backend client sets it at login; no address elsewhere ever sees it.
    void setServiceSession(std::string baseAddress, std::string ticket);
    // Forgets the session of that address, if it is still this ticket.
    void clearServiceSession(const std::string& baseAddress, const std::string& ticket);

    // The game's one client, made on first use.
    static HttpClient& shared();

    // Percent-encodes a text (UTF-8) for use as one query value.
    static std::string escape(std::string_view text);

    // The largest reply accepted; a longer one fails rather than filling memory.
    static constexpr std::size_t maxResponseBytes = 64u << 20;

private:
    struct Job
    {
        HttpRequest request;
        std::shared_ptr<HttpOperation> operation;
        std::function<void(const HttpResponse&)> done;
        // The main thread's queue keeps this request's reply a place from the moment it is sent.
        MainThreadQueue::Expected place = 0;
    };

    void work();
    HttpResponse perform(void* curl, const HttpRequest& request);

    void hand(Job& job, std::function<void()> result);

    // Empty: results go to the main thread's queue, in the place kept for each request.
    Deliver deliver_;
    std::mutex mutex_;
    std::map<std::string, std::string> sessions_; // base address -> ticket
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::atomic<bool> stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace engine
