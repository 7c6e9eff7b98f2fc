/*
 * Answers gift-code requests over HTTP by redeeming the code in the store and writing the grant as
 * comma-separated text.
 */
#include "servers/GiftCodeService.h"

#include "servers/ServiceReply.h"

namespace servers {

GiftCodeService::GiftCodeService(GiftCodeStore& codes) : codes_(codes) {}

void GiftCodeService::addRoutes(httplib::Server& server)
{
    server.Get(path, [this](const httplib::Request& request, httplib::Response& response) {
        const auto code = request.get_param_value("password");
        // An overlong code skips the database and gets the same answer as an unknown one.
        const auto grant = code.size() <= maxCodeLength ? codes_.redeem(code) : std::nullopt;
        if (!grant)
            return reply(response, 200, "0,0,0,0");
        reply(response, 200, std::to_string(grant->gold) + ',' + std::to_string(grant->money) + ",0,0");
    });
}

} // namespace servers
