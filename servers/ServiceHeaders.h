#pragma once

#include "platform/net/HttpRequest.h"

namespace servers::ServiceHeaders {

// The backend session of the player a request is made for: every backend call but the login, and every change on
// the web services (map uploads, removals and votes, route submissions). Sent as a header so that it never shows
// in an address or a log line; the game's HTTP client adds it to every request to its own services.
inline constexpr const char* sessionTicket = engine::ServiceHeader::sessionTicket;
// The client's id of a request that changes something, the same on every retry (RequestLedger).
inline constexpr const char* requestId = engine::ServiceHeader::requestId;

} // namespace servers::ServiceHeaders
