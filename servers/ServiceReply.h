#pragma once

#include <httplib.h>

#include <string>

namespace servers {

inline constexpr const char* plainTextType = "text/plain; charset=utf-8";

// A plain-text reply with its status.
inline void reply(httplib::Response& response, int status, const std::string& body)
{
    response.status = status;
    response.set_content(body, plainTextType);
}

} // namespace servers
