#include "TestServer.h"

#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/services/HttpBackendClient.h"
#include "tests/support/BackendRuleCases.h"

#include <gtest/gtest.h>

namespace {

// The same table of backend rules the in-process stand-in keeps, against the local server through the game's
// client.
TEST(BackendRulesTest, ServerKeepsTheRulesTheStandInKeeps)
{
    engine::Runtime runtime;
    TestServer server;
    engine::HttpClient http;
    engine::HttpBackendClient client(server.server->baseAddress(), http);
    BackendRuleCases(client, [](const std::function<bool()>& answered) {
        EXPECT_TRUE(engine::HeadlessRunner().runUntil(answered, 100000000));
    }).runAll();
}

} // namespace
