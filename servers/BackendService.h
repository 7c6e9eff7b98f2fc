#pragma once

#include "servers/BackendStore.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace servers {

// The hosted backend as JSON over HTTP. Every call is a POST of a JSON object to "/api/<call>"; every call but
// "login" needs the session ticket from the login in the X-Session-Ticket header. A result is status 200 and a JSON
// object; a refusal is an error status and {"error": text, "code": number}.
//
//   login              {titleId, deviceId, createAccount}  -> {playerId, sessionTicket, newlyCreated}
//   displayName        {displayName}                       -> {displayName}
//   data/get           {keys: [text]} (empty: all)         -> {data: {key: {value}}}
//   data/update        {data: {key: text or null}}         -> {}
//   currency/get       {}                                  -> {balances: {code: number}}
//   currency/add       {code, amount}                      -> {code, balance}
//   currency/subtract  {code, amount}                      -> {code, balance}
//   statistics/update  {statistics: [{name, value}]}       -> {}
//   leaderboard/get    {statistic, start, max}             -> {entries: [{position, value, displayName, playerId}]}
//   leaderboard/around {statistic, max}                    -> {entries: [...]}
class BackendService
{
public:
    explicit BackendService(BackendStore& store);

    void addRoutes(httplib::Server& server);

    static constexpr const char* prefix = "/api/";

private:
    using Call = std::function<nlohmann::json(const BackendPlayer&, const nlohmann::json&)>;
    void addCall(httplib::Server& server, const std::string& name, Call call);

    BackendStore& store_;
};

} // namespace servers
