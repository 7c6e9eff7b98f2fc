#pragma once

namespace servers::ServiceHeaders {

// The backend session of the player a request is made for (map votes, route submissions, every backend call but the
// login). Sent as a header so that it never shows in an address or a log line.
inline constexpr const char* sessionTicket = "X-Session-Ticket";
// The uploader's token of a community map, handed out on the uploader's first upload; needed to overwrite or remove
// the map.
inline constexpr const char* mapToken = "X-Map-Token";

} // namespace servers::ServiceHeaders
