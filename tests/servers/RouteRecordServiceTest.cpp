/*
 * Plays route runs against a whole server over HTTP and reads the record back after them, as a
 * name, a newline and a time, or an empty body when the route has none. The first test sends its
 * runs in a fixed order, since each expected record builds on the earlier ones. The second sends
 * submissions that must be refused and then checks that the route still has no record.
 */
#include "TestServer.h"

#include <gtest/gtest.h>

namespace {

std::string record(TestServer& server, const std::string& route)
{
    return server.get("/RoutesHandlerNew.php?record&routeID=" + route).body;
}

// The name is encoded because one like "Anna Mud 12" has spaces; route and time go into the query
// as they are.
Reply submit(TestServer& server, const std::string& ticket, const std::string& player, const std::string& route,
             const std::string& time)
{
    return server.get("/RoutesHandlerNew.php?submit&playerID=" + httplib::detail::encode_query_param(player) +
                          "&routeID=" + route + "&time=" + time,
                      TestServer::session(ticket));
}

TEST(RouteRecordServiceTest, FastestTimeAndItsKeeperAreTheRecord)
{
    TestServer server;
    const auto anna = server.login("anna-device", "Anna Mud 12");
    const auto ben = server.login("ben-device", "Ben");

    const auto none = server.get("/RoutesHandlerNew.php?record&routeID=routeAAAAA");
    EXPECT_EQ(none.status, 200);
    EXPECT_EQ(none.body, "");

    // Against 62.5, a slower 70 and an equal 62.5 leave Anna the record; "61,25" takes it, with
    // the comma read as a decimal point.
    const std::vector<std::tuple<std::string, std::string, std::string, std::string>> runs{
        {anna, "Anna Mud 12", "62.5", "Anna Mud 12\n62.5"},
        {ben, "Ben", "70", "Anna Mud 12\n62.5"},
        {ben, "Ben", "62.5", "Anna Mud 12\n62.5"},
        {ben, "Ben", "61,25", "Ben\n61.25"},
        {anna, "Anna Mud 12", "0.1234567", "Anna Mud 12\n0.1234567"},
    };
    for (const auto& [ticket, name, time, expected] : runs) {
        EXPECT_EQ(submit(server, ticket, name, "routeAAAAA", time).status, 200) << time;
        EXPECT_EQ(record(server, "routeAAAAA"), expected) << time;
    }
    EXPECT_EQ(record(server, "routeBBBBB"), "");
}

TEST(RouteRecordServiceTest, SubmissionsNeedTheNamedPlayersSessionAndATime)
{
    TestServer server;
    const auto anna = server.login("anna-device", "Anna");
    const auto ben = server.login("ben-device", "Ben");

    // Another player's valid ticket helps as little as none: both give 403, while a bad route or
    // time under the right session gives 400.
    const std::vector<std::tuple<std::string, std::string, std::string, std::string, int>> cases{
        {"", "Anna", "routeAAAAA", "10", 403},     {ben, "Anna", "routeAAAAA", "10", 403},
        {anna, "Anna", "routeAAAA", "10", 400},    {anna, "Anna", "../routeAA", "10", 400},
        {anna, "Anna", "routeAAAAA", "fast", 400}, {anna, "Anna", "routeAAAAA", "-3", 400},
        {anna, "Anna", "routeAAAAA", "0", 400},    {anna, "Anna", "routeAAAAA", "nan", 400},
        {anna, "Anna", "routeAAAAA", "1e30", 400},
    };
    for (const auto& [ticket, name, route, time, status] : cases)
        EXPECT_EQ(submit(server, ticket, name, route, time).status, status) << name << " " << route << " " << time;
    EXPECT_EQ(record(server, "routeAAAAA"), "");
    EXPECT_EQ(server.get("/RoutesHandlerNew.php?routeID=routeAAAAA").status, 400);
}

} // namespace
