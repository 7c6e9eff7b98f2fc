/*
 * Adds gift codes to the server's store, redeems them over HTTP and compares the four
 * comma-separated numbers of the reply. Codes that are unknown, used up, refused when added or
 * removed later all answer status 200 with zeros.
 */
#include "TestServer.h"

#include "servers/GiftCodeService.h"
#include "servers/GiftCodeStore.h"

#include <gtest/gtest.h>

namespace {

TEST(GiftCodeServiceTest, CodesGrantWhatTheDatabaseSaysUntilUsedUp)
{
    TestServer server;
    auto& codes = server.server->giftCodes();
    // Without a number of uses a code can be redeemed again and again; the one below works twice.
    codes.add("1111", {100, 0}, std::nullopt);
    codes.add("2222", {0, 2500}, 2);
    // A code that grants nothing, takes away or can never be used is refused when it is added.
    for (const auto& [grant, uses] : std::vector<std::pair<servers::GiftGrant, std::optional<std::int64_t>>>{
             {{5, 5}, 0}, {{5, 5}, -1}, {{-5, 0}, std::nullopt}, {{0, -1}, 3}, {{0, 0}, std::nullopt}})
        EXPECT_THROW(codes.add("3333", grant, uses), std::invalid_argument);

    // The order counts: the third 2222 comes after its two uses are spent.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"1111", "100,0,0,0"},
        {"1111", "100,0,0,0"},
        {"2222", "0,2500,0,0"},
        {"2222", "0,2500,0,0"},
        {"2222", "0,0,0,0"},
        {"3333", "0,0,0,0"},
        {"9999", "0,0,0,0"},
        {"------", "0,0,0,0"},
        {"'; DROP TABLE gift_codes; --", "0,0,0,0"},
        {std::string(1000, '1'), "0,0,0,0"},
    };
    for (const auto& [code, expected] : cases) {
        // The code is encoded because quotes, spaces and semicolons would otherwise not travel as
        // one query value.
        const auto reply = server.get(std::string(servers::GiftCodeService::path) +
                                      "?password=" + httplib::detail::encode_query_param(code));
        EXPECT_EQ(reply.status, 200) << code;
        EXPECT_EQ(reply.body, expected) << code;
    }
    codes.remove("1111");
    EXPECT_EQ(server.get(std::string(servers::GiftCodeService::path) + "?password=1111").body, "0,0,0,0");
}

} // namespace
