/*
 * Answers one GET address for both reading and offering route times: handle() checks the request,
 * then goes to the record store, asking the backend only who is submitting.
 */
#include "servers/RouteRecordService.h"

#include "platform/core/TextFormat.h"
#include "servers/ServiceHeaders.h"
#include "servers/ServiceReply.h"

namespace servers {

RouteRecordService::RouteRecordService(RouteRecordStore& records, BackendStore& backend)
    : records_(records), backend_(backend)
{
}

void RouteRecordService::addRoutes(httplib::Server& server)
{
    // The handler holds this service's pointer, so the service must outlive the server's use of
    // it.
    server.Get("/RoutesHandlerNew.php", [this](const auto& request, auto& response) { handle(request, response); });
}

void RouteRecordService::handle(const httplib::Request& request, httplib::Response& response)
{
    const auto route = MapId::parse(request.get_param_value("routeID"));
    if (!route)
        return reply(response, 400, "bad route id");

    // A request with both parameters counts as a read and submits nothing.
    if (request.has_param("record")) {
        const auto record = records_.record(*route);
        return reply(response, 200, record ? record->keeper + '\n' + engine::text::formatGeneral(record->seconds) : "");
    }
    if (!request.has_param("submit"))
        return reply(response, 400, "unknown request");

    float seconds = 0.0f;
    // The negated comparison also refuses NaN, for which seconds <= 0 would be false.
    if (!engine::text::parseFloat(request.get_param_value("time"), seconds) || !(seconds > 0.0f) ||
        seconds > maxSeconds)
        return reply(response, 400, "bad time");
    const auto player = backend_.playerForTicket(request.get_header_value(ServiceHeaders::sessionTicket));
    const auto name = request.get_param_value("playerID");
    // A missing playerID reads as empty and would match a player with no display name, hence the
    // empty check.
    if (!player || player->displayName.empty() || player->displayName != name)
        return reply(response, 403, "log in as that player to submit");
    // A slower time gets "success" too: the store's answer is not passed on.
    records_.submit(*route, name, seconds);
    reply(response, 200, "success");
}

} // namespace servers
