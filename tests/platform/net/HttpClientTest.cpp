/*
 * Runs HttpClient against a real server on the loopback address and checks retries, errors,
 * request contents, session tickets and the hand-over of results. Requests are worked on by other
 * threads, and a finished result is passed on as a piece of work that counts only once the
 * receiving thread runs it. Most tests receive that work in a MainQueue and run it by hand, one
 * runNext() for each request sent. The last two client tests use the default queue instead, which
 * the frames of a Runtime empty, so they can check in which frame a result lands.
 */
#include "platform/net/HttpClient.h"

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Routine.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <thread>

using namespace engine;

namespace {

// Stands in for the main thread's queue: results wait here until the test thread runs them.
class MainQueue
{
public:
    // The returned function keeps a pointer to this queue, so the queue has to outlive the client
    // that uses it.
    HttpClient::Deliver deliver()
    {
        return [this](std::function<void()> work) {
            {
                std::lock_guard lock(mutex_);
                queue_.push_back(std::move(work));
            }
            // Called after the lock is let go, so the woken thread does not run straight into it.
            ready_.notify_one();
        };
    }
    // Blocks until a result has been posted, then runs it here.
    void runNext()
    {
        std::unique_lock lock(mutex_);
        // The condition covers a result posted before the wait began as well as a false wake-up.
        // With nothing sent this waits forever, so calls have to match the requests.
        ready_.wait(lock, [this] { return !queue_.empty(); });
        auto work = std::move(queue_.front());
        queue_.pop_front();
        // The work runs unlocked: a callback that led to another post on this thread would
        // otherwise block on the same mutex.
        lock.unlock();
        work();
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> queue_;
};

// A loopback port that was bound a moment ago and that nobody listens on.
int unusedPort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // The port was left at 0, which lets the system choose a free one; getsockname then tells
    // which it was.
    socklen_t size = sizeof address;
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(socket);
    return ntohs(address.sin_port);
}

// The handlers run on the server's own threads, not the test's. What both sides touch is therefore
// atomic or guarded by seenMutex, or is set by a test only while no request is under way.
class HttpClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.Get("/text", [](const auto&, auto& response) { response.set_content("mud", "text/plain"); });
        server.Get("/flaky", [this](const auto&, auto& response) {
            // With two failures set, calls 1 and 2 answer 500 and call 3 answers 200 with the body
            // "try 3".
            const int call = ++flakyCalls;
            response.status = call <= failuresBeforeSuccess ? 500 : 200;
            response.set_content("try " + std::to_string(call), "text/plain");
        });
        server.Post("/form", [](const httplib::Request& request, auto& response) {
            std::string seen;
            // The parts are in a multimap, so two with the same name are both listed, in the order
            // they came.
            for (const auto& [name, part] : request.files)
                seen += name + "=" + part.content + ";" + part.filename + ";" + part.content_type + "\n";
            response.set_content(seen, "text/plain");
        });
        server.Post("/echo", [](const httplib::Request& request, auto& response) {
            response.set_content(request.get_header_value("Content-Type") + " " +
                                     request.get_header_value("X-Session-Ticket") + " " + request.body,
                                 "text/plain");
        });
        server.Get("/who", [this](const httplib::Request& request, auto& response) {
            // A missing header reads as empty, so a request with neither gives just "|".
            const std::string seen =
                request.get_header_value("X-Session-Ticket") + "|" + request.get_header_value("X-Request-Id");
            std::lock_guard lock(seenMutex);
            seenHeaders.push_back(seen);
            // Failed tries are recorded above before they are refused, so a test can compare the
            // headers of every try.
            response.status = ++whoCalls <= whoFailures ? 503 : 200;
            response.set_content(seen, "text/plain");
        });
        // /held answers only once /release has been asked for: its reply comes after a later request's.
        server.Get("/held", [this](const auto&, auto& response) {
            std::unique_lock lock(seenMutex);
            // Waiting gives up seenMutex, which /release needs to set the flag. One server thread
            // is kept busy meanwhile, so both requests have to be served side by side.
            releasedChanged.wait(lock, [this] { return released; });
            response.set_content("held", "text/plain");
        });
        server.Get("/release", [this](const auto&, auto& response) {
            {
                // Set under the mutex, so the change cannot slip in between the waiter's check and
                // its sleep.
                std::lock_guard lock(seenMutex);
                released = true;
            }
            releasedChanged.notify_all();
            response.set_content("release", "text/plain");
        });
        // Any free port will do, so test runs side by side do not get in each other's way.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Waits until the server thread is listening, so that neither the first request nor stop()
        // can come before it.
        while (!server.is_running())
            std::this_thread::yield();
    }
    void TearDown() override
    {
        // Stopping makes listen_after_bind return; without that the join below would never end.
        server.stop();
        thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::atomic<int> flakyCalls = 0;
    int failuresBeforeSuccess = 2;
    std::mutex seenMutex;
    std::vector<std::string> seenHeaders;
    std::atomic<int> whoCalls = 0;
    int whoFailures = 0;
    bool released = false;
    std::condition_variable releasedChanged;
    // Tests create their client as a local variable, so it is gone before this queue is.
    MainQueue main;
};

TEST_F(HttpClientTest, ResultsArriveOnlyThroughTheMainThreadQueue)
{
    HttpClient client(main.deliver());
    int calls = 0;
    std::thread::id callbackThread;
    const auto operation = client.send(HttpRequest::get(url("/text")), [&](const HttpResponse& response) {
        ++calls;
        callbackThread = std::this_thread::get_id();
        EXPECT_EQ(response.body, "mud");
    });
    // This does not depend on timing: even if the reply is already here, the operation is done
    // only when the queue runs its work.
    EXPECT_FALSE(operation->isDone());
    main.runNext();
    EXPECT_TRUE(operation->isDone());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    EXPECT_EQ(operation->response().status, 200);
    EXPECT_FALSE(operation->response().failed());
}

TEST_F(HttpClientTest, FailedTriesAreSentAgainUpToTheAttempts)
{
    HttpClient client(main.deliver());
    struct Case
    {
        int attempts;
        long status;
        bool failed;
        int tries;
    };
    // The server fails twice, so three attempts end in 200, while two or one end in the 500 of the
    // last try.
    for (const auto& c : {Case{3, 200, false, 3}, Case{2, 500, true, 2}, Case{1, 500, true, 1}}) {
        // Each row starts again with a server that still has its failures ahead.
        flakyCalls = 0;
        auto request = HttpRequest::get(url("/flaky"));
        request.attempts = c.attempts;
        const auto operation = client.send(request);
        // One result for the whole request: the failed tries in between post nothing.
        main.runNext();
        const auto& response = operation->response();
        EXPECT_EQ(response.status, c.status) << c.attempts;
        EXPECT_EQ(response.failed(), c.failed) << c.attempts;
        EXPECT_EQ(response.attempts, c.tries) << c.attempts;
        EXPECT_EQ(flakyCalls, c.tries) << c.attempts;
        EXPECT_EQ(response.body, "try " + std::to_string(c.tries));
    }
}

TEST_F(HttpClientTest, NoConnectionAndErrorStatusesAreReportedAsErrors)
{
    HttpClient client(main.deliver());
    // Nobody listens there, so connecting fails without any HTTP answer.
    const int closedPort = unusedPort();

    auto refused = HttpRequest::get("http://127.0.0.1:" + std::to_string(closedPort) + "/");
    refused.attempts = 3;
    const auto noServer = client.send(refused);
    main.runNext();
    EXPECT_TRUE(noServer->response().failed());
    // 0 means that no status ever came, which tells a lost connection from an error sent by the
    // server. All three attempts were used up.
    EXPECT_EQ(noServer->response().status, 0);
    EXPECT_EQ(noServer->response().attempts, 3);

    // No handler has this path, so the server itself answers 404, and the status line becomes the
    // error text.
    const auto missing = client.send(HttpRequest::get(url("/missing")));
    main.runNext();
    EXPECT_EQ(missing->response().status, 404);
    EXPECT_EQ(missing->response().error, "HTTP/1.1 404");

    // Only web addresses are fetched. The body must stay empty even though such a file can usually
    // be read.
    const auto notWeb = client.send(HttpRequest::get("file:///etc/passwd"));
    main.runNext();
    EXPECT_TRUE(notWeb->response().failed());
    EXPECT_TRUE(notWeb->response().body.empty());
}

TEST_F(HttpClientTest, PostsFormsAndBodiesAsGiven)
{
    HttpClient client(main.deliver());
    // Each part gives name, content, file name and type. The first has no file name or type and
    // goes as a plain field; both share one name and must arrive separately and in order.
    const auto form = client.send(HttpRequest::postForm(
        url("/form"), {{"file", "file", "", ""}, {"file", "line one\nline two\n", "abcdeABCDE", "text/xml"}}));
    auto body = HttpRequest::postBody(url("/echo"), R"({"keys":["PlayerData"]})", "application/json");
    body.headers.emplace_back("X-Session-Ticket", "ticket");
    const auto json = client.send(body);
    // Both requests are under way and either may finish first. Each reply is read from its own
    // operation, so the order does not matter.
    main.runNext();
    main.runNext();
    EXPECT_EQ(form->response().body, "file=file;;\nfile=line one\nline two\n;abcdeABCDE;text/xml\n");
    EXPECT_EQ(json->response().body, R"(application/json ticket {"keys":["PlayerData"]})");
}

TEST_F(HttpClientTest, ServiceSessionAndRequestIdsGoOnlyWhereTheyBelong)
{
    HttpClient client(main.deliver());
    // Sends one request, waits for it and returns what the server saw, as "ticket|request id".
    const auto who = [&](const std::string& address, const std::string& requestId = "", int attempts = 1) {
        auto request = HttpRequest::get(address);
        request.requestId = requestId;
        request.attempts = attempts;
        const auto operation = client.send(request);
        main.runNext();
        return operation->response().body;
    };
    // Same server, port and path; only the host is spelled differently.
    const std::string elsewhere = "http://localhost:" + std::to_string(port) + "/who";
    EXPECT_EQ(who(url("/who")), "|");

    // From here on the ticket goes along with requests to this address, without the request
    // mentioning it.
    client.setServiceSession(url(""), "ticket-1");
    EXPECT_EQ(who(url("/who")), "ticket-1|");
    // Another address (here the same server under another name) never sees the ticket.
    EXPECT_EQ(who(elsewhere), "|");

    // Every try of a request carries the same id.
    whoCalls = 0;
    // With the count back at 0 the next tries get 503, 503 and 200, so three attempts are just
    // enough.
    whoFailures = 2;
    seenHeaders.clear();
    const auto id = HttpRequest::newRequestId();
    EXPECT_EQ(who(url("/who"), id, 3), "ticket-1|" + id);
    // One entry for each try: the retries carried the ticket as well as the id.
    EXPECT_EQ(seenHeaders, std::vector<std::string>(3, "ticket-1|" + id));
    whoFailures = 0;

    // Clearing names the ticket it means, so a late sign-out of another session does not remove
    // the current one. The address matches with or without its final slash.
    client.clearServiceSession(url("/"), "another-ticket");
    EXPECT_EQ(who(url("/who")), "ticket-1|");
    client.clearServiceSession(url("/"), "ticket-1");
    EXPECT_EQ(who(url("/who")), "|");

    // 32 lower-case hex digits, or 128 bits, and a different id each time.
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(HttpRequest::newRequestId(), HttpRequest::newRequestId());
}

// Waits for a request from a routine, as the game's web handlers do.
class Downloader : public Component
{
public:
    std::vector<std::string> steps;
    // The address is taken by value, because the routine keeps running after the caller's
    // temporary string is gone. The client is only referred to and has to outlive the routine.
    Routine download(HttpClient& client, std::string url)
    {
        // The callback writes to this component, which therefore has to live until the result is
        // handed over.
        const auto operation = client.send(HttpRequest::get(std::move(url)), [this](const HttpResponse& response) {
            steps.push_back("callback " + response.body + " " + std::to_string(Time::frameCount()));
        });
        co_await waitFor(operation);
        steps.push_back("resumed " + operation->response().body + " " + std::to_string(Time::frameCount()));
    }
};

TEST_F(HttpClientTest, RoutinesResumeInTheFrameTheResultIsHandedOver)
{
    Runtime runtime;
    // Without a function of its own to deliver through, the client hands results to the queue that
    // the runtime's frames empty.
    HttpClient client;
    auto* downloader = GameObject::create("Downloader")->addComponent<Downloader>();
    downloader->startRoutine(downloader->download(client, url("/text")));
    // Frames without a display pass far faster than a network reply, so the limit is huge and only
    // keeps a failure from running forever.
    ASSERT_TRUE(HeadlessRunner().runUntil([&] { return downloader->steps.size() == 2; }, 100000000));
    // The run stops in the frame that brought the second entry. Both entries must carry this
    // number, with the callback ahead of the resumed routine.
    const int frame = Time::frameCount();
    EXPECT_EQ(downloader->steps, (std::vector<std::string>{"callback mud " + std::to_string(frame),
                                                           "resumed mud " + std::to_string(frame)}));
}

// A run that must repeat waits for its replies: each lands in the frame after its request, in the order the
// requests were sent, however the workers' timing falls.
TEST_F(HttpClientTest, AWaitingQueueHandsRepliesOverTheNextFrameInTheOrderSent)
{
    Runtime runtime;
    // This setting is shared by the whole process, so it is turned off again below and does not
    // reach later tests.
    MainThreadQueue::setWaitForExpected(true);
    HttpClient client;
    std::vector<std::string> replies;
    const auto keep = [&](const HttpResponse& response) {
        replies.push_back(response.body + " " + std::to_string(Time::frameCount()));
    };
    // Moves to frame 1, so that replies due in the frame after the requests carry the number 2.
    runtime.step(0.02f);
    // Sent first but answered last: the server holds this reply until /release has been asked for.
    // Handing replies over as they finish would give the wrong order.
    client.send(HttpRequest::get(url("/held")), keep);
    client.send(HttpRequest::get(url("/release")), keep);
    // This one step has to wait for both replies and then run their callbacks in the order sent.
    runtime.step(0.02f);
    MainThreadQueue::setWaitForExpected(false);
    EXPECT_EQ(replies, (std::vector<std::string>{"held 2", "release 2"}));
}

TEST(HttpClientEscapeTest, QueryValuesArePercentEncoded)
{
    // A space becomes %20 and not a plus sign, and & is encoded so that it cannot split the query.
    EXPECT_EQ(HttpClient::escape("rock & roll"), "rock%20%26%20roll");
    // The last letter is two bytes in UTF-8, and each byte is encoded on its own.
    EXPECT_EQ(HttpClient::escape("Schlamm\xC3\xBC"), "Schlamm%C3%BC");
    EXPECT_EQ(HttpClient::escape("abcXYZ019"), "abcXYZ019");
}

} // namespace
