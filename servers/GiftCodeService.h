#pragma once

#include "servers/GiftCodeStore.h"

#include <httplib.h>

namespace servers {

// The gift-code endpoint: "?password=<code>" answers "gold,money,0,0" for a valid code and four zeros otherwise,
// which the game shows as an invalid PIN.
class GiftCodeService
{
public:
    explicit GiftCodeService(GiftCodeStore& codes);

    void addRoutes(httplib::Server& server);

    static constexpr const char* path = "/Farbend/Remote/RemoteJQ.aspx";
    static constexpr std::size_t maxCodeLength = 64;

private:
    GiftCodeStore& codes_;
};

} // namespace servers
