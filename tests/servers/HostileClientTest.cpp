/*
 * Sends slow, oversized, malformed, repeated and excessive requests to a local server, and checks
 * that it refuses or cuts them off while it goes on answering others. Raw connections write exact
 * bytes and partial requests where an HTTP library would send well-formed ones; the remaining
 * calls go through the library client. The retry tests rest on a request ledger: a change sent
 * with a session and a request id is applied once, and its kept answer is given to repeats. Many
 * tests build a server configuration with small limits or changed deadlines so that one rule at a
 * time decides the result.
 */
#include "TestServer.h"

#include "servers/BackendStore.h"
#include "servers/Database.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using nlohmann::json;
namespace Code = servers::BackendErrorCode;
using Clock = std::chrono::steady_clock;

// Asks for a page of maps. It needs no session and answers "0" while no map is stored, so the
// tests use it to see whether a server still responds.
const std::string pagePath = "/GetMaps.php?meta&from=0&count=20&sortType=None&search=&favsList=&includeHidden=0";

// Each extra header must bring its own line end, because only the blank line that closes the head
// is added after them.
std::string getRequest(const std::string& path, const std::string& extraHeaders = "")
{
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n";
}

// The length is taken from the body's bytes, so whatever the body contains, even text that looks
// like a request, is announced as body.
std::string postRequest(const std::string& path, const std::string& body, const std::string& extraHeaders = "")
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" + extraHeaders +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Short deadlines, so that the slow cases end within the test.
servers::ServerConfig quickDeadlines()
{
    servers::ServerConfig config;
    config.http.headSeconds = 0.4;
    config.http.requestSeconds = 0.8;
    config.http.idleSeconds = 0.4;
    return config;
}

TEST(HostileClientTest, IdleAndSlowConnectionsLeaveTheServerAnswering)
{
    TestServer server;
    std::vector<std::unique_ptr<RawConnection>> held;
    // These 64 connections send nothing at all. The 8 after them send a head without its closing
    // blank line, so the server is left with requests that are not complete.
    for (int i = 0; i < 64; ++i)
        held.push_back(std::make_unique<RawConnection>(server.server->port()));
    for (int i = 0; i < 8; ++i) {
        held.push_back(std::make_unique<RawConnection>(server.server->port()));
        held.back()->send("GET /GetMaps.php?ID=aaaaaaaaaa HTTP/1.1\r\nHost: x\r\nX-Slow: 1\r\n");
    }
    for (const auto& connection : held)
        ASSERT_TRUE(connection->connected());

    // A functional deadline with a generous bound: before, the answer took 30 s or more.
    const auto start = Clock::now();
    // The read timeout is longer than the one-second bound below, so an answer that takes two
    // seconds still arrives and fails on its time.
    httplib::Client client("127.0.0.1", server.server->port());
    client.set_read_timeout(std::chrono::seconds(5));
    const auto reply = client.Get(pagePath.c_str());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
}

TEST(HostileClientTest, OneClientCannotHoldEveryConnection)
{
    servers::ServerConfig config;
    config.http.maxConnectionsPerAddress = 4;
    TestServer server(config);
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 4; ++i)
        held.push_back(std::make_unique<RawConnection>(server.server->port()));
    // Give the server a moment to count the four before the fifth arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    RawConnection fifth(server.server->port());
    fifth.send(getRequest(pagePath));
    // The fifth connection is closed without any HTTP answer. An empty reply could also mean that
    // the two seconds ran out, so the close is checked separately.
    EXPECT_EQ(fifth.receiveUntilClosed(2.0), "");
    EXPECT_TRUE(fifth.closedByServer());

    // Dropping one connection brings the address back to three. The pause lets the server notice
    // that before the next one arrives, which then fits within the limit of four.
    held.pop_back();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    RawConnection next(server.server->port());
    next.send(getRequest(pagePath, "Connection: close\r\n"));
    EXPECT_EQ(statusOf(next.receiveUntilClosed()), 200);
}

TEST(HostileClientTest, SlowRequestsAreCutOffAtTheirDeadline)
{
    TestServer server(quickDeadlines());
    struct Case
    {
        const char* what;
        std::vector<std::string> pieces; // sent 150 ms apart
        int status;                      // 0: closed without an answer
    };
    const std::string upload = "POST /api/login HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n";
    // The head comes in five pieces 150 ms apart, 750 ms in all: each gap is shorter than the 0.4
    // s idle limit, but the total passes the 0.4 s allowed for a head. The second case announces
    // 100 body bytes and sends 11, so the request deadline of 0.8 s applies. A connection that
    // sent nothing has no request to answer and is just closed.
    const std::vector<Case> cases{
        {"head trickled line by line",
         {"GET / HTTP/1.1\r\n", "X-a: 1\r\n", "X-b: 1\r\n", "X-c: 1\r\n", "X-d: 1\r\n"},
         408},
        {"body that never arrives in full", {upload + "{\"titleId\":"}, 408},
        {"connection that never sends", {}, 0},
    };
    for (const auto& c : cases) {
        RawConnection connection(server.server->port());
        const auto start = Clock::now();
        for (const auto& piece : c.pieces) {
            connection.send(piece);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        const auto reply = connection.receiveUntilClosed(5.0);
        EXPECT_TRUE(connection.closedByServer()) << c.what;
        EXPECT_EQ(statusOf(reply), c.status) << c.what << ": " << reply;
        // The bound covers the pauses between the pieces as well, which take 0.75 s in the longest
        // case.
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(3)) << c.what;
    }
}

TEST(HostileClientTest, OversizedHeadsAreRefusedWith431)
{
    TestServer server;
    struct Case
    {
        const char* what;
        std::string headers;
        int status;
    };
    // Builds numbered header lines, so that the number of lines and the total size can be varied
    // separately.
    const auto lines = [](int count, std::size_t length) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "X-H" + std::to_string(i) + ": " + std::string(length, 'v') + "\r\n";
        return text;
    };
    // 200 lines of 4 characters make 2690 bytes, slightly less than the 2750 bytes of the accepted
    // head, so it is the number of lines that gets them refused. The 8 lines of 6000 characters
    // stay low in number and are refused for their size of about 48 KB.
    const std::vector<Case> cases{
        {"a head of ordinary size", lines(40, 60), 200},
        {"more header lines than allowed", lines(200, 4), 431},
        {"a head larger than allowed", lines(8, 6000), 431},
        {"two hundred thousand header lines", lines(200000, 2), 431},
    };
    for (const auto& c : cases) {
        RawConnection connection(server.server->port());
        // Asking for the connection to close lets the read end promptly for the head that is
        // accepted, too.
        connection.send(getRequest(pagePath, c.headers + "Connection: close\r\n"));
        const auto reply = connection.receiveUntilClosed();
        EXPECT_EQ(statusOf(reply), c.status) << c.what << ": " << reply.substr(0, 80);
    }
    // The same server must still serve an ordinary request after all these heads.
    EXPECT_EQ(server.get(pagePath).status, 200);
}

TEST(HostileClientTest, ConnectionEndsAfterABadRequestWhenTheClientAskedForIt)
{
    TestServer server;
    RawConnection connection(server.server->port());
    const auto start = Clock::now();
    // The space inside the query splits the request line into four parts instead of three, which
    // makes it malformed. The client's wish to close must hold for the error answer as well.
    connection.send(getRequest("/GetMaps.php?ID=a?b c", "Connection: close\r\n"));
    const auto reply = connection.receiveUntilClosed(5.0);
    EXPECT_EQ(statusOf(reply), 400);
    EXPECT_TRUE(connection.closedByServer());
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
}

TEST(HostileClientTest, ClientThatHalfClosesAfterItsRequestStillGetsTheAnswer)
{
    TestServer server;
    const auto ticket = server.login("half-closer");
    const std::string body = R"({"code":"GC","amount":5})";
    RawConnection connection(server.server->port());
    connection.send(postRequest("/api/currency/add", body, "X-Session-Ticket: " + ticket + "\r\n"));
    // Ends the sending side while reading stays open. The server has to take the end of input as
    // "no more requests" and not as a client that has gone away.
    connection.finishSending();
    const auto reply = connection.receiveUntilClosed();
    EXPECT_EQ(statusOf(reply), 200);
    // The new balance in the answer shows that the credit was carried out, not just that something
    // was sent back.
    EXPECT_NE(reply.find(R"("balance":5)"), std::string::npos) << reply;
}

TEST(HostileClientTest, InvalidUtf8IsABadRequestWithItsCode)
{
    TestServer server;
    const auto ticket = server.login("utf8-device");
    // Five different ways to break UTF-8: a byte that cannot occur, an overlong form, an encoded
    // surrogate, a sequence cut short after two of its three bytes, and a five-byte form.
    const std::vector<std::string> bad{"\xff", "\xc0\xaf", "\xed\xa0\x80", "a\xe2\x82", "\xf8\x88\x80\x80\x80"};
    // Each prefix stops inside an open JSON string, so the bad bytes land in a text value that the
    // call reads.
    const std::vector<std::pair<std::string, std::string>> calls{
        {"login", R"({"titleId":"9B2E","createAccount":true,"deviceId":")"},
        {"displayName", R"({"displayName":")"},
        {"data/update", R"({"data":{"key":")"},
        {"data/get", R"({"keys":[")"},
        {"currency/add", R"({"amount":1,"code":")"},
        {"statistics/update", R"({"statistics":[{"value":1,"name":")"},
    };
    for (const auto& [call, prefix] : calls) {
        for (const auto& bytes : bad) {
            httplib::Headers headers{{servers::ServiceHeaders::sessionTicket, ticket}};
            // Closes the string and then the brackets that the call's prefix opened. For data/get
            // the body becomes {"keys":["..."]}, so the bytes inside the string are the one thing
            // wrong with it.
            const std::string body = prefix + bytes + "\"" +
                                     (call == "data/update"         ? "}}"
                                      : call == "data/get"          ? "]}"
                                      : call == "statistics/update" ? "}]}"
                                                                    : "}");
            const auto reply = server.client->Post(("/api/" + call).c_str(), headers, body, "application/json");
            ASSERT_TRUE(reply) << call;
            EXPECT_EQ(reply->status, 400) << call;
            const auto answer = json::parse(reply->body, nullptr, false);
            EXPECT_EQ(answer.value("code", 0), Code::InvalidRequest) << call << ": " << reply->body;
        }
    }
    // Bad bytes in a query are only text that matches nothing.
    EXPECT_EQ(
        server.get("/GetMaps.php?meta&from=0&count=20&sortType=None&search=%FF%C0&favsList=%FF&includeHidden=0").body,
        "0");
}

TEST(HostileClientTest, AmountsAndCountsAreWholeNumbersInRange)
{
    TestServer server;
    const auto ticket = server.login("numbers-device");
    // Stores a value of 5 first, so that the end of the test can tell whether a refused update has
    // changed it.
    server.call("statistics/update", {{"statistics", {{{"name", "Route"}, {"value", 5}}}}}, ticket);
    // The bodies are raw text so that the spelling of each number reaches the server unchanged.
    // 2.0 is refused although its value is whole, because it is written as a fraction. 2147483648
    // and -2147483649 lie one step outside the signed 32-bit range, and 18446744073709551615 would
    // turn into -1 if it were forced into a signed 64-bit number.
    const std::vector<std::pair<std::string, std::string>> refused{
        {"currency/add", R"({"code":"GC","amount":1.5})"},
        {"currency/add", R"({"code":"GC","amount":0.5})"},
        {"currency/add", R"({"code":"GC","amount":1e300})"},
        {"currency/add", R"({"code":"GC","amount":-1e300})"},
        {"currency/add", R"({"code":"GC","amount":18446744073709551615})"},
        {"currency/add", R"({"code":"GC","amount":2147483648})"},
        {"currency/add", R"({"code":"GC","amount":"5"})"},
        {"currency/add", R"({"code":"GC","amount":true})"},
        {"currency/subtract", R"({"code":"GC","amount":2.0})"},
        {"statistics/update", R"({"statistics":[{"name":"Route","value":2.7}]})"},
        {"statistics/update", R"({"statistics":[{"name":"Route","value":1e300}]})"},
        {"statistics/update", R"({"statistics":[{"name":"Route","value":-2147483649}]})"},
        {"leaderboard/get", R"({"statistic":"Route","start":0.9,"max":10})"},
        {"leaderboard/get", R"({"statistic":"Route","start":0,"max":2.5})"},
        {"leaderboard/get", R"({"statistic":"Route","start":-1,"max":10})"},
        {"leaderboard/around", R"({"statistic":"Route","max":1e300})"},
    };
    for (const auto& [call, body] : refused) {
        const auto reply =
            server.client->Post(("/api/" + call).c_str(), TestServer::session(ticket), body, "application/json");
        ASSERT_TRUE(reply) << body;
        EXPECT_EQ(reply->status, 400) << body;
        EXPECT_EQ(json::parse(reply->body, nullptr, false).value("code", 0), Code::InvalidRequest) << body;
    }
    // Nothing was rounded or clamped on the way: 1.5 taken as 1 would show in the balance, and
    // 1e300 cut to the largest integer would have replaced the 5.
    EXPECT_EQ(server.call("currency/get", json::object(), ticket)["balances"]["GC"], 0);
    EXPECT_EQ(server.call("leaderboard/get", {{"statistic", "Route"}, {"start", 0}, {"max", 10}},
                          ticket)["entries"][0]["value"],
              5);
}

TEST(HostileClientTest, RetriesWithTheSameRequestIdAreAppliedOnce)
{
    TestServer server;
    const auto anna = server.login("anna-device");
    const auto ben = server.login("ben-device");
    // Leaves the id header out when the id is empty, so the same helper also sends requests that
    // have no protection against repeats.
    const auto send = [&](const std::string& ticket, const std::string& call, const json& body, const std::string& id) {
        httplib::Headers headers{{servers::ServiceHeaders::sessionTicket, ticket}};
        if (!id.empty())
            headers.emplace(servers::ServiceHeaders::requestId, id);
        const auto reply = server.client->Post(("/api/" + call).c_str(), headers, body.dump(), "application/json");
        return reply ? Reply{reply->status, reply->body} : Reply{};
    };
    const json credit{{"code", "GC"}, {"amount", 5}};
    struct Case
    {
        const char* what;
        std::string ticket, call, id;
        json body;
        int status;
        std::string answer; // "" for any
    };
    // The cases build on each other and must stay in order. Anna's balance runs 5, 5 on the retry,
    // 10, 15, then 10 after the subtraction. Taking 50 is refused at 10, and the same id is
    // refused again at 110, when the money would be enough, because the first answer is kept. The
    // player, the call and the id together identify a request. An id of 65 characters is too long.
    const std::vector<Case> cases{
        {"first credit", anna, "currency/add", "credit-1", credit, 200, R"({"balance":5,"code":"GC"})"},
        {"its retry gets the first answer", anna, "currency/add", "credit-1", credit, 200,
         R"({"balance":5,"code":"GC"})"},
        {"a new id is a new credit", anna, "currency/add", "credit-2", credit, 200, R"({"balance":10,"code":"GC"})"},
        {"no id: applied every time", anna, "currency/add", "", credit, 200, R"({"balance":15,"code":"GC"})"},
        {"the same id from another player is his own", ben, "currency/add", "credit-1", credit, 200,
         R"({"balance":5,"code":"GC"})"},
        {"the same id for another call is another request", anna, "currency/subtract", "credit-1", credit, 200,
         R"({"balance":10,"code":"GC"})"},
        {"a refused request keeps its refusal",
         anna,
         "currency/subtract",
         "too-much",
         {{"code", "GC"}, {"amount", 50}},
         400,
         ""},
        {"even once it could be paid", anna, "currency/add", "credit-3", {{"code", "GC"}, {"amount", 100}}, 200, ""},
        {"the refusal again", anna, "currency/subtract", "too-much", {{"code", "GC"}, {"amount", 50}}, 400, ""},
        {"an id that is not one", anna, "currency/add", "bad id!", credit, 400, "bad request id"},
        {"an overlong id", anna, "currency/add", std::string(65, 'a'), credit, 400, "bad request id"},
    };
    for (const auto& c : cases) {
        const auto reply = send(c.ticket, c.call, c.body, c.id);
        EXPECT_EQ(reply.status, c.status) << c.what;
        if (!c.answer.empty()) {
            EXPECT_EQ(reply.body, c.answer) << c.what;
        }
    }
    // 15 - 5 + 100 = 110, so neither the refused subtraction nor the credits with bad ids left a
    // trace.
    EXPECT_EQ(server.call("currency/get", json::object(), anna)["balances"]["GC"], 110);

    // Retries that arrive together: one is carried out, the others wait for its answer.
    std::vector<std::thread> retries;
    // The vector has its full size before the threads start and each thread writes its own slot,
    // so no lock is needed.
    std::vector<Reply> replies(8);
    for (std::size_t i = 0; i < replies.size(); ++i)
        retries.emplace_back([&, i] {
            // Each thread has its own client, so the retries arrive on separate connections and
            // can overlap.
            httplib::Client client("127.0.0.1", server.server->port());
            const auto reply = client.Post(
                "/api/currency/add",
                {{servers::ServiceHeaders::sessionTicket, ben}, {servers::ServiceHeaders::requestId, "together"}},
                credit.dump(), "application/json");
            replies[i] = reply ? Reply{reply->status, reply->body} : Reply{};
        });
    for (auto& retry : retries)
        retry.join();
    // Ben had 5 from the cases above. One credit makes 10, and a second one carried out would show
    // up as 15 in some reply.
    for (const auto& reply : replies)
        EXPECT_EQ(reply.body, R"({"balance":10,"code":"GC"})");

    // The web services keep their answers the same way: a retried removal says "success" again.
    server.upload("aaaaaaaaaa", mapText("Removed once"));
    server.upload("bbbbbbbbbb", mapText("Another map"));
    httplib::Headers removal{{servers::ServiceHeaders::sessionTicket, server.uploader},
                             {servers::ServiceHeaders::requestId, "remove-1"}};
    // By the second attempt the map is already gone, so "success" has to come from the kept
    // answer.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(server.get("/MapRemover.php?ID=aaaaaaaaaa", removal).body, "success") << attempt;
    // The same id sent to another address (another map) is another request.
    EXPECT_EQ(server.get("/MapRemover.php?ID=bbbbbbbbbb", removal).body, "success");
    // The 404 proves that the second map was really removed and that its "success" was not the
    // first map's answer given again.
    EXPECT_EQ(server.get("/GetMaps.php?ID=bbbbbbbbbb").status, 404);
}

TEST(HostileClientTest, ChangeAndItsRequestClaimCommitTogether)
{
    // Declared before the database, so the folder is still there when the database closes.
    TempFolder folder;
    servers::Database db((folder.path() / "claims.db").string());
    // No server runs in this test, so the ledger table that the claim is written to is created by
    // hand, next to a table that stands for the change.
    db.execute("CREATE TABLE request_ledger(key TEXT PRIMARY KEY, created INTEGER NOT NULL, status INTEGER,"
               " type TEXT, body BLOB); CREATE TABLE balance(value INTEGER)");
    const auto credit = [&](const std::string& key) {
        // Just the address of the claim is handed over, so the claim has to live until the
        // transaction is done and is detached before it goes out of scope.
        servers::RequestClaim claim{key, false};
        servers::Database::setClaim(&claim);
        // The error of a repeated key is swallowed on purpose, since the row counts below decide
        // the test.
        try {
            db.transaction([&] { db.execute("INSERT INTO balance VALUES (5)"); });
        } catch (const servers::DatabaseError&) {
        }
        servers::Database::setClaim(nullptr);
    };
    credit("first");
    credit("first");
    credit("second");
    // Three credits with two different keys must leave two balance rows and two ledger rows. A
    // third balance row would mean that a change was committed although its claim was already
    // taken.
    auto rows = db.query("SELECT COUNT(*), (SELECT COUNT(*) FROM request_ledger) FROM balance");
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.integer(0), 2);
    EXPECT_EQ(rows.integer(1), 2);
}

TEST(HostileClientTest, OneServerPerPort)
{
    TestServer first;
    servers::ServerConfig config;
    // The second server gets its own data folder, so the port is all that the two compete for.
    TempFolder folder;
    config.dataDir = folder.path();
    config.port = first.server->port();
    servers::LocalServer second(config);
    EXPECT_FALSE(second.start());
    EXPECT_EQ(first.get(pagePath).status, 200);
}

TEST(HostileClientTest, EveryInterfaceServerAnnouncesAnAddressPlayersCanUse)
{
    servers::ServerConfig config;
    // Declared before the server, so that it is destroyed after the server has let go of its
    // files.
    TempFolder folder;
    config.dataDir = folder.path();
    config.host = "0.0.0.0";
    servers::LocalServer server(config);
    ASSERT_TRUE(server.start());
    EXPECT_EQ(server.baseAddress(), "http://127.0.0.1:" + std::to_string(server.port()) + "/");
    EXPECT_EQ(server.announcedAddress().find("0.0.0.0"), std::string::npos);
    httplib::Client client("127.0.0.1", server.port());
    EXPECT_EQ(client.Get(pagePath.c_str())->body, "0");
}

// Rows of the request ledger, read beside the running server.
std::int64_t ledgerRows(TestServer& server, const std::string& where = "1")
{
    // Opens its own connection to the server's database file. The condition is put into the SQL as
    // it stands, and the default of 1 is true for each row.
    servers::Database db((server.folder.path() / servers::LocalServer::databaseFile).string());
    auto rows = db.query("SELECT COUNT(*) FROM request_ledger WHERE " + where);
    return rows.next() ? rows.integer(0) : -1;
}

TEST(HostileClientTest, RequestIdsApplyOnlyToALoggedInPlayersChanges)
{
    servers::ServerConfig config;
    config.requestIdsKeptPerPlayer = 20;
    TestServer server(config);
    const auto anna = server.login("anna-ledger");
    ASSERT_EQ(server.upload("aaaaaaaaaa", mapText("Read often")).body, "success");
    // Counted after the login and the upload, so any rows those left behind are not blamed on the
    // calls below.
    const auto before = ledgerRows(server);

    // Reads, and calls without a session, keep nothing whatever id they carry.
    int fresh = 0;
    // A new id each time, so that no call can pass for a repeat of an earlier one; a call that was
    // wrongly kept would add a row.
    const auto id = [&] {
        return httplib::Headers{{servers::ServiceHeaders::requestId, "id" + std::to_string(++fresh)}};
    };
    // Covers a read without a session, a read with one, a read sent as POST, and a change without
    // a session, which is refused with 401.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(server.get("/GetMaps.php?ID=aaaaaaaaaa", id()).status, 200);
        auto withSession = id();
        withSession.emplace(servers::ServiceHeaders::sessionTicket, anna);
        EXPECT_EQ(server.get("/GetMaps.php?ID=aaaaaaaaaa", withSession).status, 200);
        EXPECT_EQ(server.client->Post("/api/currency/get", withSession, "{}", "application/json")->status, 200);
        EXPECT_EQ(
            server.client->Post("/api/currency/add", id(), R"({"code":"GC","amount":5})", "application/json")->status,
            401);
    }
    EXPECT_EQ(ledgerRows(server), before);

    // A player's changes keep their answers, at most the newest twenty of them; the newest still replay.
    const auto credit = [&](const std::string& requestId) {
        const auto reply = server.client->Post(
            "/api/currency/add",
            {{servers::ServiceHeaders::sessionTicket, anna}, {servers::ServiceHeaders::requestId, requestId}},
            R"({"code":"GC","amount":1})", "application/json");
        return reply ? reply->body : std::string();
    };
    for (int i = 0; i < 30; ++i)
        credit("credit-" + std::to_string(i));
    // Thirty credits of 1 make 30. Sending the newest id again must return that same 30; 31 would
    // mean that its answer had been dropped and the credit applied again.
    EXPECT_EQ(credit("credit-29"), R"({"balance":30,"code":"GC"})");
    // Of the thirty answers the newest twenty remain, as set by requestIdsKeptPerPlayer.
    EXPECT_EQ(ledgerRows(server, "player IS NOT NULL"), 20);
}

TEST(HostileClientTest, ARetryAnsweredFromTheLedgerEndsItsConnectionSoItsBodyIsNeverARequest)
{
    TestServer server;
    const auto ticket = server.login("smuggler");
    // The body is a request of its own: read as the next request on the connection, it would be answered.
    const std::string inner = getRequest("/GetMaps.php?ID=aaaaaaaaaa");
    // The length header covers the inner request completely, so by the rules of HTTP it is body
    // and nothing else. The id is part of the text, which makes sending the same text twice a
    // retry.
    const std::string call =
        postRequest("/api/currency/add", inner, "X-Session-Ticket: " + ticket + "\r\nX-Request-Id: smuggle-1\r\n");
    {
        // The block closes this connection before the retry opens its own. The request does not
        // ask for a close, so the read is given just one second.
        RawConnection first(server.server->port());
        first.send(call);
        EXPECT_EQ(statusOf(first.receiveUntilClosed(1.0)), 400) << "the body is no JSON";
    }
    RawConnection retry(server.server->port());
    retry.send(call);
    const auto reply = retry.receiveUntilClosed(5.0);
    EXPECT_EQ(statusOf(reply), 400);
    EXPECT_TRUE(retry.closedByServer());
    // The search starts at position 1 to skip the status line of the answer itself. A second
    // "HTTP/1.1" further on would be an answer to the request hidden in the body.
    EXPECT_EQ(reply.find("HTTP/1.1", 1), std::string::npos) << reply;
}

TEST(HostileClientTest, BodyLengthsThatDisagreeAreRefused)
{
    TestServer server;
    const std::string body = R"({"titleId":"9B2E","deviceId":"lengths","createAccount":true})";
    const std::string head = "POST /api/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n";
    const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";
    struct Case
    {
        const char* what;
        std::string headers;
        int status;
    };
    // Repeating the same length is harmless, since it still gives the body one end. Two different
    // lengths, or a length together with chunked encoding, leave its end open to two readings and
    // are refused; that pair is tried in both orders so that the result cannot depend on which
    // header comes first.
    const std::vector<Case> cases{
        {"one length", length, 200},
        {"the same length twice", length + length, 200},
        {"two lengths", length + "Content-Length: 3\r\n", 400},
        {"a length that is not a number", "Content-Length: 6x\r\n", 400},
        {"chunked and a length", "Transfer-Encoding: chunked\r\n" + length, 400},
        {"a length and chunked", length + "Transfer-Encoding: chunked\r\n", 400},
    };
    for (const auto& c : cases) {
        RawConnection connection(server.server->port());
        connection.send(head + c.headers + "Connection: close\r\n\r\n" + body);
        const auto reply = connection.receiveUntilClosed();
        EXPECT_EQ(statusOf(reply), c.status) << c.what << ": " << reply.substr(0, 80);
    }
}

TEST(HostileClientTest, AHeadThatStopsComingIsCutOffLongBeforeItsDeadline)
{
    servers::ServerConfig config;
    // With 60 s allowed for the head, a 408 within the 20 s read below cannot come from that
    // deadline. It has to come from the minimum rate for head bytes, which the next test turns
    // off.
    config.http.headSeconds = 60.0;
    TestServer server(config);
    RawConnection slow(server.server->port());
    slow.send("GET /GetMaps.php?ID=aaaaaaaaaa HTTP/1.1\r\nHost: x\r\n");
    const auto reply = slow.receiveUntilClosed(20.0);
    EXPECT_TRUE(slow.closedByServer());
    EXPECT_EQ(statusOf(reply), 408);
}

TEST(HostileClientTest, SlowHeadsFromSeveralAddressesDoNotKeepANewcomerWaiting)
{
    servers::ServerConfig config;
    // Two addresses with four connections each fill all eight places, and neither goes over its
    // own limit. The long deadlines below keep those connections from running out while the
    // newcomer waits.
    config.http.maxConnections = 8;
    config.http.maxConnectionsPerAddress = 4;
    config.http.headSeconds = 60.0;
    config.http.requestSeconds = 120.0;
    // No rate: only the cut for a newcomer frees a thread.
    config.http.minHeadBytesPerSecond = 0.0;
    TestServer server(config);
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (const char* from : {"127.0.0.2", "127.0.0.3"})
        for (int i = 0; i < 4; ++i) {
            // The second argument is the local address to connect from, which makes one machine
            // look like several clients.
            slow.push_back(std::make_unique<RawConnection>(server.server->port(), from));
            slow.back()->send("GET /GetMaps.php?ID=aaaaaaaaaa HTTP/1.1\r\nHost: x\r\n");
        }
    RawConnection newcomer(server.server->port(), "127.0.0.4");
    newcomer.send(getRequest(pagePath, "Connection: close\r\n"));
    const auto reply = newcomer.receiveUntilClosed(20.0);
    EXPECT_EQ(statusOf(reply), 200) << reply.substr(0, 80);
    // The oldest slow head gave its thread up.
    int cut = 0;
    // Each connection is read for a short moment. Those still being held have no answer yet and
    // add 0, while one that was cut has a 408 and adds 1. At least one is required, without fixing
    // how many the server gives up.
    for (auto& connection : slow)
        cut += statusOf(connection->receiveUntilClosed(0.2)) == 408;
    EXPECT_GE(cut, 1);
}

TEST(HostileClientTest, APlayersStoredDataAndStatisticsAreCapped)
{
    servers::ServerConfig config;
    config.backend.maxDataKeysPerPlayer = 4;
    config.backend.maxDataBytesPerPlayer = 1000;
    config.backend.maxStatisticsPerPlayer = 3;
    config.backend.maxStatisticNames = 5;
    TestServer server(config);
    const auto anna = server.login("anna-quota");
    const auto ben = server.login("ben-quota");
    // Wraps the fields in the "data" object that the call expects. A null value is passed through
    // and asks for the field's removal.
    const auto data = [](std::initializer_list<std::pair<const char*, json>> fields) {
        json d = json::object();
        for (const auto& [key, value] : fields)
            d[key] = value;
        return json{{"data", d}};
    };
    const auto statistics = [](std::initializer_list<const char*> names) {
        json list = json::array();
        for (const char* name : names)
            list.push_back({{"name", name}, {"value", 1}});
        return json{{"statistics", list}};
    };
    struct Case
    {
        const char* what;
        std::string ticket, call;
        json body;
        int status;
    };
    // The cases share state and must stay in order. Removing b while adding e passes because the
    // count after the whole update is 4 - 1 + 1 = 4. Ben's s4 and s5 bring the title to five
    // names, so s6 is refused although he holds just two of his three statistics; s1 is a known
    // name and still fits.
    const std::vector<Case> cases{
        {"four fields", anna, "data/update", data({{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}), 200},
        {"a fifth", anna, "data/update", data({{"e", "5"}}), 413},
        {"a field replaced", anna, "data/update", data({{"a", "one"}}), 200},
        {"one removed, another added", anna, "data/update", data({{"b", nullptr}, {"e", "5"}}), 200},
        {"more bytes than a player may keep", anna, "data/update", data({{"a", std::string(1000, 'x')}}), 413},
        {"another player has his own", ben, "data/update", data({{"a", "1"}}), 200},
        {"three statistics", anna, "statistics/update", statistics({"s1", "s2", "s3"}), 200},
        {"a fourth", anna, "statistics/update", statistics({"s4"}), 413},
        {"one already held", anna, "statistics/update", statistics({"s1"}), 200},
        {"two more names for the title", ben, "statistics/update", statistics({"s4", "s5"}), 200},
        {"a sixth name", ben, "statistics/update", statistics({"s6"}), 413},
        {"a name the title has", ben, "statistics/update", statistics({"s1"}), 200},
    };
    for (const auto& c : cases) {
        int status = 0;
        server.call(c.call, c.body, c.ticket, &status);
        EXPECT_EQ(status, c.status) << c.what;
    }
    const auto kept = server.call("data/get", json::object(), anna)["data"];
    // What remains is a, c, d and e. The field a is still "one" because the update with 1000
    // characters was refused whole.
    EXPECT_EQ(kept.size(), 4u) << kept.dump();
    EXPECT_EQ(kept["a"]["value"], "one");
    EXPECT_FALSE(kept.contains("b"));
}

} // namespace
