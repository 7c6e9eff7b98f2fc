/*
 * Sends one vote as a GET request and reports through the callback, at once when there is no base
 * address and otherwise from the response handler.
 */
#include "maps/MapVote.h"

#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/services/ServiceAddress.h"

using namespace engine;

namespace MapVote {

void Send(const std::string& mapId, int amount, std::function<void(bool taken)> done)
{
    const std::string base = ServiceAddress::base();
    if (base.empty()) {
        if (done)
            done(false);
        return;
    }
    HttpRequest request =
        HttpRequest::get(base + Path + "?ID=" + HttpClient::escape(mapId) + "&amount=" + (amount > 0 ? "1" : "-1"));
    request.attempts = Attempts;
    request.requestId = HttpRequest::newRequestId();
    HttpClient::shared().send(std::move(request), [done = std::move(done)](const HttpResponse& response) {
        // A response without a transport error still counts as refused unless its body is exactly
        // "success", and that body then goes to the log.
        const bool taken = !response.failed() && response.body == "success";
        if (!taken)
            Log::warning("Map vote not taken: " + (response.failed() ? response.error : response.body));
        if (done)
            done(taken);
    });
}

} // namespace MapVote
