/*
 * Drives a local server's login, player data, currency, statistics and display name calls with
 * JSON bodies, checking both the answers and the refusals. The fixture builds a new server for
 * each test, so no account or balance carries over between tests. A login returns a session
 * ticket, and the ticket passed with a later call decides whose data it touches. Refusals are
 * matched by HTTP status, by the store's error code or by both, and several tests then read the
 * state back to show that the refused call changed nothing.
 */
#include "TestServer.h"

#include "servers/BackendStore.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;
namespace Code = servers::BackendErrorCode;

class BackendServiceTest : public ::testing::Test
{
protected:
    TestServer server;
};

TEST_F(BackendServiceTest, DeviceLoginCreatesTheAccountOnceAndChecksTheTitle)
{
    int status = 0;
    // The two logins have identical bodies, so the differences below come from the account already
    // existing: the player id stays the same, while each login gives out a different session
    // ticket.
    const auto first = server.call("login", {{"titleId", "9B2E"}, {"deviceId", "device-1"}, {"createAccount", true}});
    const auto again = server.call("login", {{"titleId", "9B2E"}, {"deviceId", "device-1"}, {"createAccount", true}});
    EXPECT_TRUE(first["newlyCreated"].get<bool>());
    EXPECT_FALSE(again["newlyCreated"].get<bool>());
    EXPECT_EQ(first["playerId"], again["playerId"]);
    EXPECT_NE(first["sessionTicket"], again["sessionTicket"]);

    // device-2 has not logged in before, so with createAccount false there is no account to find.
    // An empty device id, a missing one and a body that is not an object all count as invalid
    // requests.
    const std::vector<std::pair<json, int>> refused{
        {{{"titleId", "FFFF"}, {"deviceId", "device-1"}, {"createAccount", true}}, Code::UnknownTitle},
        {{{"titleId", "9B2E"}, {"deviceId", "device-2"}, {"createAccount", false}}, Code::AccountNotFound},
        {{{"titleId", "9B2E"}, {"deviceId", ""}, {"createAccount", true}}, Code::InvalidRequest},
        {{{"titleId", "9B2E"}}, Code::InvalidRequest},
        {json::array(), Code::InvalidRequest},
    };
    for (const auto& [body, code] : refused) {
        const auto reply = server.call("login", body, "", &status);
        EXPECT_GE(status, 400) << body;
        EXPECT_EQ(reply["code"], code) << body;
        EXPECT_FALSE(reply["error"].get<std::string>().empty());
    }
}

TEST_F(BackendServiceTest, EveryOtherCallNeedsAValidSession)
{
    int status = 0;
    // The body is an empty object, without the fields that calls such as currency/add take.
    // Getting 401 instead of a complaint about the body shows that the session is checked first.
    for (const auto* call : {"displayName", "data/get", "data/update", "currency/get", "currency/add",
                             "currency/subtract", "statistics/update", "leaderboard/get", "leaderboard/around"}) {
        for (const auto* ticket : {"", "not-a-ticket"}) {
            const auto reply = server.call(call, json::object(), ticket, &status);
            EXPECT_EQ(status, 401) << call;
            EXPECT_EQ(reply["code"], Code::NotLoggedIn) << call;
        }
    }
}

TEST_F(BackendServiceTest, PlayerDataIsPerPlayerAndUpdatedWhole)
{
    const auto anna = server.login("anna");
    const auto ben = server.login("ben");
    const std::string dump(200000, 'Q');
    server.call("data/update", {{"data", {{"PlayerData", dump}, {"Other", "x"}}}}, anna);
    server.call("data/update", {{"data", {{"PlayerData", "ben's"}}}}, ben);

    // A requested key that is not stored is left out of the answer; it causes neither an error nor
    // a null entry. The 200000-character value must come back whole.
    EXPECT_EQ(server.call("data/get", {{"keys", {"PlayerData", "Missing"}}}, anna),
              json({{"data", {{"PlayerData", {{"value", dump}}}}}}));
    EXPECT_EQ(server.call("data/get", {{"keys", {"PlayerData"}}}, ben)["data"]["PlayerData"]["value"], "ben's");

    int status = 0;
    // One bad key refuses the whole update. The valid PlayerData field sent beside it is not
    // written either, so the old dump is still there below.
    const auto refused =
        server.call("data/update", {{"data", {{"PlayerData", "new"}, {"", "bad key"}}}}, anna, &status);
    EXPECT_EQ(status, 400);
    EXPECT_EQ(server.call("data/get", {{"keys", {"PlayerData"}}}, anna)["data"]["PlayerData"]["value"], dump);

    // A null value removes a field. Anna had PlayerData and Other, and a data/get without keys
    // returns all she has left, which is one field.
    server.call("data/update", {{"data", {{"Other", nullptr}}}}, anna);
    EXPECT_EQ(server.call("data/get", json::object(), anna)["data"].size(), 1u);
}

TEST_F(BackendServiceTest, CurrenciesAddSubtractAndRead)
{
    const auto anna = server.login("anna");
    int status = 0;
    // Both currencies are listed at 0 before anything has been credited.
    EXPECT_EQ(server.call("currency/get", json::object(), anna), json({{"balances", {{"CC", 0}, {"GC", 0}}}}));
    EXPECT_EQ(server.call("currency/add", {{"code", "GC"}, {"amount", 100}}, anna)["balance"], 100);
    EXPECT_EQ(server.call("currency/add", {{"code", "CC"}, {"amount", 2500}}, anna)["balance"], 2500);
    EXPECT_EQ(server.call("currency/subtract", {{"code", "GC"}, {"amount", 40}}, anna)["balance"], 60);

    // The balance is 100 - 40 = 60 GC here, so taking 61 is one too many. Adding 2147483647 to 60
    // would pass the largest signed 32-bit value, and the amount is refused as invalid. These
    // cases depend on the balance left by the calls above.
    const std::vector<std::tuple<std::string, json, int>> refused{
        {"currency/subtract", {{"code", "GC"}, {"amount", 61}}, Code::InsufficientFunds},
        {"currency/add", {{"code", "XX"}, {"amount", 1}}, Code::UnknownCurrency},
        {"currency/add", {{"code", "GC"}, {"amount", -5}}, Code::InvalidRequest},
        {"currency/add", {{"code", "GC"}, {"amount", 0}}, Code::InvalidRequest},
        {"currency/add", {{"code", "GC"}, {"amount", "10"}}, Code::InvalidRequest},
        {"currency/add", {{"code", "GC"}, {"amount", 2147483647}}, Code::InvalidRequest},
    };
    for (const auto& [call, body, code] : refused) {
        EXPECT_EQ(server.call(call, body, anna, &status)["code"], code) << body;
        EXPECT_EQ(status, 400);
    }
    EXPECT_EQ(server.call("currency/get", json::object(), anna), json({{"balances", {{"CC", 2500}, {"GC", 60}}}}));
}

TEST_F(BackendServiceTest, StatisticsKeepTheBestValueAndRankPlayers)
{
    // Larger values rank first, so with these negative ones the order is Ben -5000, Dan -5500,
    // Anna -6000, Cleo -7000, Eve -9000. Tickets are stored in the order of this list: tickets[1]
    // is Ben's and tickets[4] is Eve's.
    const std::vector<std::pair<std::string, int>> players{
        {"Anna", -6000}, {"Ben", -5000}, {"Cleo", -7000}, {"Dan", -5500}, {"Eve", -9000}};
    std::vector<std::string> tickets;
    for (const auto& [name, value] : players) {
        tickets.push_back(server.login(name + "-device", name));
        server.call("statistics/update", {{"statistics", {{{"name", "MapRouteTruck"}, {"value", value}}}}},
                    tickets.back());
    }
    // A worse value later keeps the best one.
    server.call("statistics/update", {{"statistics", {{{"name", "MapRouteTruck"}, {"value", -8000}}}}}, tickets[1]);

    const auto top = server.call("leaderboard/get", {{"statistic", "MapRouteTruck"}, {"start", 0}, {"max", 3}},
                                 tickets[0])["entries"];
    ASSERT_EQ(top.size(), 3u);
    // Positions count from 0. The expected player id is found by logging in again from Ben's
    // device, which needs no createAccount because the account exists.
    EXPECT_EQ(top[0], json({{"position", 0},
                            {"value", -5000},
                            {"displayName", "Ben"},
                            {"playerId",
                             server.call("login", {{"titleId", "9B2E"}, {"deviceId", "Ben-device"}})["playerId"]}}));
    EXPECT_EQ(top[1]["displayName"], "Dan");
    EXPECT_EQ(top[2]["displayName"], "Anna");

    // Eve is last, at position 4. Three entries centred on her would be positions 3 to 5, and
    // since there is no position 5 two come back; the window does not slide up to fill the gap.
    const auto around =
        server.call("leaderboard/around", {{"statistic", "MapRouteTruck"}, {"max", 3}}, tickets[4])["entries"];
    ASSERT_EQ(around.size(), 2u);
    EXPECT_EQ(around[0]["displayName"], "Cleo");
    EXPECT_EQ(around[1]["displayName"], "Eve");
    EXPECT_EQ(around[1]["position"], 4);

    int status = 0;
    const auto missing = server.call("leaderboard/get", {{"statistic", "NobodyDroveThis"}, {"start", 0}, {"max", 10}},
                                     tickets[0], &status);
    EXPECT_EQ(status, 404);
    EXPECT_EQ(missing["code"], Code::StatisticNotFound);
    // 4294967296 is 2^32. Cut down to 32 bits it would become 0 and beat all the negative values
    // on the board, so it has to be refused and not converted.
    EXPECT_EQ(server.call("statistics/update", {{"statistics", {{{"name", "MapRouteTruck"}, {"value", 4294967296LL}}}}},
                          tickets[0], &status)["code"],
              Code::InvalidRequest);
}

TEST_F(BackendServiceTest, DisplayNamesStayOnOneLine)
{
    const auto anna = server.login("anna");
    int status = 0;
    EXPECT_EQ(server.call("displayName", {{"displayName", "Anna Mudlark 42"}}, anna, &status)["displayName"],
              "Anna Mudlark 42");
    // Control characters are refused, not stripped, and the name set before stays in place, as the
    // look into the server's own store below shows.
    for (const auto* name : {"", "two\nlines", "tab\there", "bell\x07"}) {
        EXPECT_EQ(server.call("displayName", {{"displayName", name}}, anna, &status)["code"], Code::InvalidDisplayName);
        EXPECT_EQ(status, 400);
    }
    EXPECT_EQ(server.server->backend().playerForTicket(anna)->displayName, "Anna Mudlark 42");
}

} // namespace
