/*
 * Runs the game's HTTP backend client against a real server in the same process. A test starts a
 * call, runs frames until a callback has stored the outcome in a local variable, then compares it
 * with what the server holds or should answer. The fixture shares one HttpClient between the
 * backend client and the raw web requests, and that is how a login made by the first reaches the
 * second. The last two tests start services themselves and reset the process-wide settings they
 * touch.
 */
#include "TestServer.h"

#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/net/RealtimeClient.h"
#include "platform/services/HttpBackendClient.h"
#include "servers/Database.h"
#include "servers/LocalServices.h"

#include <gtest/gtest.h>

#include <optional>

using namespace engine;

namespace {

// Upper bound on the frames one wait may run. The waits expect runUntil to return true, so an
// answer that never comes ends in a failed check instead of an endless loop.
constexpr int manyFrames = 100000000;

// The game's backend client against the real server, answers handed over by the frame loop.
class HttpBackendClientTest : public ::testing::Test
{
protected:
    // Has to be set before the first login: a client with another title id is refused with
    // UnknownTitle.
    HttpBackendClientTest() { client.setTitleId("9B2E"); }

    // Runs frames until the call has answered; returns the error when it failed.
    template <class Call> std::optional<BackendError> await(Call call)
    {
        // Both callbacks write to these locals by reference, so they may only run while this
        // function is still waiting. An empty error at the end means success, which is why callers
        // wrap a call that should work in EXPECT_FALSE.
        bool answered = false;
        std::optional<BackendError> error;
        call([&] { answered = true; },
             [&](const BackendError& e) {
                 error = e;
                 answered = true;
             });
        // Checked before the first frame runs, so a client that calls back from inside the call,
        // for instance on an early error, fails here.
        EXPECT_FALSE(answered) << "answered inside the call";
        EXPECT_TRUE(HeadlessRunner().runUntil([&] { return answered; }, manyFrames));
        return error;
    }

    // Drops the login result, since later calls need only the session the client keeps.
    void login(const std::string& device)
    {
        EXPECT_FALSE(await([&](auto done, auto failed) {
            client.loginWithDeviceId(
                device, true, [done](const BackendLoginResult&) { done(); }, failed);
        }));
    }

    // The order of these members matters. The client takes the server's address and the HttpClient
    // while it is built, so both must exist by then. Destruction runs the other way: client,
    // HttpClient, server, runtime.
    Runtime runtime;
    TestServer server;
    HttpClient http;
    HttpBackendClient client{server.server->baseAddress(), http};
};

TEST_F(HttpBackendClientTest, LogsInWithTheDeviceIdAndKeepsTheSession)
{
    std::optional<BackendLoginResult> result;
    EXPECT_FALSE(await([&](auto done, auto failed) {
        client.loginWithDeviceId(
            "device-1", true,
            [&, done](const BackendLoginResult& r) {
                result = r;
                done();
            },
            failed);
    }));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->newlyCreated);
    EXPECT_TRUE(client.isLoggedIn());
    // Asks the server itself who owns the ticket, so a ticket that the client merely stored but
    // the server does not know would fail.
    EXPECT_EQ(server.server->backend().playerForTicket(client.sessionTicket())->id, result->playerId);

    std::string name;
    EXPECT_FALSE(await([&](auto done, auto failed) {
        client.updateDisplayName(
            "Mud Runner 7",
            [&, done](const std::string& n) {
                name = n;
                done();
            },
            failed);
    }));
    EXPECT_EQ(name, "Mud Runner 7");

    // Uses a device that already has an account, so the refusal can only come from the title id.
    // The refused client must be left without a session.
    HttpBackendClient wrongTitle{server.server->baseAddress(), http};
    wrongTitle.setTitleId("FFFF");
    const auto error = await([&](auto done, auto failed) {
        wrongTitle.loginWithDeviceId(
            "device-1", true, [done](const BackendLoginResult&) { done(); }, failed);
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, BackendErrorCode::UnknownTitle);
    EXPECT_FALSE(wrongTitle.isLoggedIn());
}

TEST_F(HttpBackendClientTest, CarriesDataCurrenciesAndLeaderboards)
{
    login("device-1");
    GameBackend::DataFields fields;
    EXPECT_FALSE(await([&](auto done, auto failed) {
        client.updatePlayerData({{"PlayerData", "eNrLSM3JyQcABiwCFQ=="}}, done, failed);
    }));
    EXPECT_FALSE(await([&](auto done, auto failed) {
        // "Missing" was never written. The reply leaves such a key out instead of sending it with
        // an empty value, and comparing the whole map proves it.
        client.getPlayerData(
            {"PlayerData", "Missing"},
            [&, done](const GameBackend::DataFields& f) {
                fields = f;
                done();
            },
            failed);
    }));
    EXPECT_EQ(fields, (GameBackend::DataFields{{"PlayerData", "eNrLSM3JyQcABiwCFQ=="}}));

    std::int64_t balance = 0;
    EXPECT_FALSE(await([&](auto done, auto failed) {
        client.addVirtualCurrency(
            "GC", 100,
            [&, done](std::int64_t b) {
                balance = b;
                done();
            },
            failed);
    }));
    EXPECT_EQ(balance, 100);
    // The balance is 100, so taking 500 must fail with its own code and not end at -400.
    const auto broke = await([&](auto done, auto failed) {
        client.subtractVirtualCurrency(
            "GC", 500, [done](std::int64_t) { done(); }, failed);
    });
    ASSERT_TRUE(broke);
    EXPECT_EQ(broke->code, BackendErrorCode::InsufficientFunds);

    // A statistic nobody has reported yet is an error, not an empty leaderboard.
    const auto noRecord = await([&](auto done, auto failed) {
        client.getLeaderboard(
            "MapRouteTruck", 0, 10, [done](const GameBackend::Leaderboard&) { done(); }, failed);
    });
    ASSERT_TRUE(noRecord);
    EXPECT_EQ(noRecord->code, BackendErrorCode::StatisticNotFound);

    EXPECT_FALSE(await([&](auto done, auto failed) {
        client.updateStatistics({{"MapRouteTruck", -12345}}, done, failed);
    }));
    GameBackend::Leaderboard board;
    EXPECT_FALSE(await([&](auto done, auto failed) {
        client.getLeaderboardAroundPlayer(
            "MapRouteTruck", 5,
            [&, done](const GameBackend::Leaderboard& b) {
                board = b;
                done();
            },
            failed);
    }));
    // Only one player has a value, so a request for 5 places returns one entry. Positions count
    // from 0, and the negative value must come back with its sign.
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0].value, -12345);
    EXPECT_EQ(board[0].position, 0);
}

// After the login every request the game sends to its own services speaks for the player, though the requests
// themselves name no ticket and no token.
TEST_F(HttpBackendClientTest, RequestsToTheGamesServicesCarryTheLoggedInSession)
{
    // Sends a raw request and waits for its answer. When none comes it returns a default
    // HttpResponse, so the caller's comparison fails without reading an empty optional.
    const auto send = [&](HttpRequest request) {
        std::optional<HttpResponse> response;
        http.send(std::move(request), [&](const HttpResponse& r) { response = r; });
        EXPECT_TRUE(HeadlessRunner().runUntil([&] { return response.has_value(); }, manyFrames));
        return response ? *response : HttpResponse{};
    };
    const auto base = server.server->baseAddress();
    // Both form parts are named "file"; the second holds the map text and carries the map's id as
    // its file name. The request is built without any session data.
    const auto upload = [&] {
        return send(HttpRequest::postForm(
                        base + "UploadFile.php",
                        {{"file", "file", "", ""}, {"file", mapText("Mine"), "abcdeABCDE", "text/xml"}}))
            .status;
    };
    // The same lambda gives 200 after the login below, so the login is the only thing that can
    // have changed the outcome.
    EXPECT_EQ(upload(), 401);

    login("device-1");
    EXPECT_FALSE(await([&](auto done, auto failed) {
        client.updateDisplayName(
            "Mud Runner", [done](const std::string&) { done(); }, failed);
    }));
    EXPECT_EQ(upload(), 200);
    EXPECT_EQ(upload(), 200); // the author overwrites his own map
    EXPECT_EQ(send(HttpRequest::get(base + "ChangeMapRating.php?ID=abcdeABCDE&amount=1")).body, "success");
    EXPECT_EQ(send(HttpRequest::get(base + "RoutesHandlerNew.php?submit&playerID=Mud%20Runner&routeID=routeAAAAA"
                                           "&time=61.5"))
                  .status,
              200);
    EXPECT_EQ(send(HttpRequest::get(base + "RoutesHandlerNew.php?record&routeID=routeAAAAA")).body, "Mud Runner\n61.5");
    EXPECT_EQ(send(HttpRequest::get(base + "MapRemover.php?ID=abcdeABCDE")).body, "success");

    // Calls that change balances go with a request id, so the server keeps their answers.
    EXPECT_FALSE(await([&](auto done, auto failed) {
        client.addVirtualCurrency(
            "GC", 5, [done](std::int64_t) { done(); }, failed);
    }));
    // A second connection to the database file of the server that is still running.
    servers::Database db((server.folder.path() / servers::LocalServer::databaseFile).string());
    // The player starts with nothing, so adding 5 gives a balance of 5. Exactly one kept answer
    // must show it.
    auto kept = db.query("SELECT COUNT(*) FROM request_ledger WHERE CAST(body AS TEXT) LIKE '%\"balance\":5%'");
    ASSERT_TRUE(kept.next());
    EXPECT_EQ(kept.integer(0), 1);
}

TEST_F(HttpBackendClientTest, FailuresAnswerLaterWithTheirCode)
{
    // No login has happened. The error still has to arrive through the frame loop, as await
    // checks.
    const auto notLoggedIn = await([&](auto done, auto failed) {
        client.getVirtualCurrency([done](const GameBackend::Balances&) { done(); }, failed);
    });
    ASSERT_TRUE(notLoggedIn);
    EXPECT_EQ(notLoggedIn->code, BackendErrorCode::NotLoggedIn);

    // The port is read while the server runs; after stop() nothing listens there, and the new
    // client's login cannot connect.
    const int port = server.server->port();
    server.server->stop();
    HttpBackendClient offline{"http://127.0.0.1:" + std::to_string(port), http};
    offline.setTitleId("9B2E");
    const auto unreachable = await([&](auto done, auto failed) {
        offline.loginWithDeviceId(
            "device-1", true, [done](const BackendLoginResult&) { done(); }, failed);
    });
    ASSERT_TRUE(unreachable);
    EXPECT_EQ(unreachable->code, BackendErrorCode::Unreachable);
}

TEST_F(HttpBackendClientTest, AnswersForAClientThatIsGoneAreDropped)
{
    // One worker: answers come back in the order the calls were made.
    HttpClient inOrder(1);
    bool answered = false;
    auto gone = std::make_unique<HttpBackendClient>(server.server->baseAddress(), inOrder);
    gone->setTitleId("9B2E");
    gone->loginWithDeviceId(
        "device-1", true, [&](const BackendLoginResult&) { answered = true; },
        [&](const BackendError&) { answered = true; });
    // Destroys the client while its login is still under way. The HttpClient lives on, so the
    // answer still comes back and has to be discarded.
    gone.reset();
    HttpBackendClient live{server.server->baseAddress(), inOrder};
    live.setTitleId("9B2E");
    bool liveAnswered = false;
    // This login is queued second on the single worker. Once it has answered, the first answer has
    // already had its turn, so a false flag means dropped and not merely late.
    live.loginWithDeviceId("device-2", true, [&](const BackendLoginResult&) { liveAnswered = true; }, {});
    ASSERT_TRUE(HeadlessRunner().runUntil([&] { return liveAnswered; }, manyFrames));
    EXPECT_FALSE(answered);
}

TEST(LocalServicesTest, GameInsideTheProcessTalksToItsOwnServices)
{
    Runtime runtime;
    TempFolder folder;
    auto services = servers::startLocalServices(folder.path());
    ASSERT_TRUE(services);
    auto& backend = GameBackend::current();
    backend.setTitleId("9B2E");
    bool loggedIn = false;
    backend.loginWithDeviceId("device-1", true, [&](const BackendLoginResult&) { loggedIn = true; }, {});
    ASSERT_TRUE(HeadlessRunner().runUntil([&] { return loggedIn; }, manyFrames));
    // The test never names an address. That the services know the ticket proves the current
    // backend was pointed at them.
    EXPECT_TRUE(services->backend().playerForTicket(backend.sessionTicket()));
    // The current backend is process-wide, so it is cleared before the services go out of scope.
    GameBackend::setCurrent(nullptr);
}

// A hosted server's rooms may sit on any port: the services name it, and the game joins the rooms there. Without
// services the game's own rooms take a free port of their own when it first connects, never a known one another
// program may hold.
TEST(LocalServicesTest, TheServicesTellTheGameWhereTheirRoomsAre)
{
    TempFolder folder;
    servers::ServerConfig config;
    config.dataDir = folder.path();
    config.roomPort = 47202;
    servers::LocalServer hosted(config);
    ASSERT_TRUE(hosted.start());
    servers::useRoomServer(hosted.baseAddress());
    EXPECT_EQ(RealtimeClient::defaultServer(), "127.0.0.1:47202");

    // No room port is set here, so the game falls back to defaultRoomPort. The separate directory
    // keeps this server's data apart from that of the first one, which is still running.
    servers::ServerConfig older;
    older.dataDir = folder.path() / "older";
    servers::LocalServer withoutRooms(older);
    ASSERT_TRUE(withoutRooms.start());
    servers::useRoomServer(withoutRooms.baseAddress());
    EXPECT_EQ(RealtimeClient::defaultServer(), "127.0.0.1:" + std::to_string(servers::defaultRoomPort));

    servers::useRoomServer("");
    EXPECT_EQ(RealtimeClient::defaultServer(), "") << "no rooms before the game goes online";
    // The starter is static state and would otherwise carry over into later tests.
    RealtimeClient::setServerStarter({});
}

} // namespace
