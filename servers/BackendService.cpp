/*
 * Turns HTTP requests into calls on the store, and the store's results or errors into JSON
 * replies. addRoutes registers each route through addCall, whose shared wrapper parses the body,
 * finds the player behind the session ticket, runs the route's lambda and writes the reply. The
 * lambdas pick fields out of the body, check whole numbers and shape the result, while rules on
 * names, balances and limits are left to the store. A refusal raised inside a lambda travels as an
 * exception to the wrapper, which turns it into a status and an error body.
 */
#include "servers/BackendService.h"

#include "servers/ServiceHeaders.h"

#include <limits>

namespace servers {

namespace {

using nlohmann::json;

constexpr const char* jsonType = "application/json";

// Texts from a request may hold bytes that are not UTF-8 (an error can quote them): they are replaced, never
// thrown about while the reply is written.
std::string jsonText(const json& value)
{
    // replyError also comes through here from inside addCall's catch blocks, where an exception
    // from dump would escape the handler. The -1 asks for compact text without line breaks.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// A whole number within [min, max]: 1.5 or 1e300 is refused, never truncated or cast out of range.
std::int64_t wholeNumber(const json& value, const char* name, std::int64_t min, std::int64_t max)
{
    // The parser stores non-negative integers as unsigned and negative ones as signed, so each
    // kind has its own test. The unsigned test compares with max first: 18446744073709551615 fails
    // there, before a conversion to signed could turn it into -1. This needs a max that is not
    // negative. A number written as 5.0 is a float and is refused too.
    const bool inRange =
        value.is_number_unsigned()
            ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(max) && value.get<std::int64_t>() >= min
            : value.is_number_integer() && value.get<std::int64_t>() >= min && value.get<std::int64_t>() <= max;
    if (inRange)
        return value.get<std::int64_t>();
    throw BackendError(BackendErrorCode::InvalidRequest, std::string("Invalid ") + name);
}

std::int64_t wholeNumber(const json& body, const char* name, std::int64_t min, std::int64_t max, std::int64_t absent)
{
    // The default stands in for a missing field only; one that is present but null or text goes
    // through the check and is refused.
    return body.contains(name) ? wholeNumber(body[name], name, min, max) : absent;
}

constexpr std::int64_t int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t int32Min = std::numeric_limits<std::int32_t>::min();

void replyError(httplib::Response& response, int code, const std::string& message)
{
    // Codes without a case of their own, such as insufficient funds or an unknown currency, share
    // status 400, and the code in the body tells them apart.
    switch (code) {
    case BackendErrorCode::NotLoggedIn:
        response.status = 401;
        break;
    case BackendErrorCode::AccountNotFound:
    case BackendErrorCode::StatisticNotFound:
        response.status = 404;
        break;
    case BackendErrorCode::TooLarge:
        response.status = 413;
        break;
    default:
        response.status = 400;
    }
    response.set_content(jsonText(json{{"error", message}, {"code", code}}), jsonType);
}

json entriesJson(const std::vector<LeaderboardEntry>& entries)
{
    // Starting from an explicit array makes an empty leaderboard come out as [] rather than null.
    json list = json::array();
    for (const auto& entry : entries)
        list.push_back({{"position", entry.position},
                        {"value", entry.value},
                        {"displayName", entry.displayName},
                        {"playerId", entry.playerId}});
    return {{"entries", list}};
}

} // namespace

BackendService::BackendService(BackendStore& store) : store_(store) {}

void BackendService::addCall(httplib::Server& server, const std::string& name, Call call)
{
    // Login is the call that hands out tickets, so it runs without one and its lambda receives a
    // default BackendPlayer.
    const bool needsSession = name != "login";
    // The handler keeps this, as do the route lambdas, so the service must outlive the server's
    // use of these routes. It keeps its own copy of call because the parameter is gone by the time
    // a request arrives.
    server.Post(
        prefix + name, [this, call, needsSession](const httplib::Request& request, httplib::Response& response) {
            try {
                const auto body = json::parse(request.body);
                if (!body.is_object())
                    return replyError(response, BackendErrorCode::InvalidRequest, "Expected a JSON object");
                BackendPlayer player;
                if (needsSession) {
                    auto found = store_.playerForTicket(request.get_header_value(ServiceHeaders::sessionTicket));
                    if (!found)
                        return replyError(response, BackendErrorCode::NotLoggedIn, "Not logged in");
                    player = std::move(*found);
                }
                response.set_content(jsonText(call(player, body)), jsonType);
            } catch (const BackendError& error) {
                replyError(response, error.code, error.what());
            } catch (const json::parse_error&) {
                // parse_error derives from json::exception, so it has to be caught first. The
                // broader handler below gets the rest, such as a field that at() does not find or
                // a value of the wrong type.
                replyError(response, BackendErrorCode::InvalidRequest, "Bad request: the body is not JSON in UTF-8");
            } catch (const json::exception& error) {
                replyError(response, BackendErrorCode::InvalidRequest, std::string("Bad request: ") + error.what());
            }
        });
}

void BackendService::addRoutes(httplib::Server& server)
{
    addCall(server, "login", [this](const BackendPlayer&, const json& body) {
        const auto login = store_.login(body.at("titleId").get<std::string>(), body.at("deviceId").get<std::string>(),
                                        body.value("createAccount", false));
        return json{
            {"playerId", login.playerId}, {"sessionTicket", login.sessionTicket}, {"newlyCreated", login.newlyCreated}};
    });
    addCall(server, "displayName", [this](const BackendPlayer& player, const json& body) {
        const auto name = body.at("displayName").get<std::string>();
        store_.setDisplayName(player.id, name);
        return json{{"displayName", name}};
    });
    addCall(server, "data/get", [this](const BackendPlayer& player, const json& body) {
        // A missing "keys" becomes an empty list, which the store takes as a request for all of
        // the player's data.
        const auto keys = body.value("keys", std::vector<std::string>{});
        json data = json::object();
        for (const auto& [key, value] : store_.data(player.id, keys))
            data[key] = {{"value", value}};
        return json{{"data", data}};
    });
    addCall(server, "data/update", [this](const BackendPlayer& player, const json& body) {
        std::map<std::string, std::optional<std::string>> fields;
        // Null becomes an empty optional, which the store treats as a deletion. A value that is
        // neither null nor text throws here, before the store has changed anything.
        for (const auto& [key, value] : body.at("data").items())
            fields[key] = value.is_null() ? std::nullopt : std::optional(value.get<std::string>());
        store_.updateData(player.id, fields);
        return json::object();
    });
    addCall(server, "currency/get", [this](const BackendPlayer& player, const json&) {
        return json{{"balances", store_.balances(player.id)}};
    });
    addCall(server, "currency/add", [this](const BackendPlayer& player, const json& body) {
        const auto code = body.at("code").get<std::string>();
        return json{
            {"code", code},
            {"balance", store_.addCurrency(player.id, code, wholeNumber(body.at("amount"), "amount", 1, int32Max))}};
    });
    addCall(server, "currency/subtract", [this](const BackendPlayer& player, const json& body) {
        const auto code = body.at("code").get<std::string>();
        return json{{"code", code},
                    {"balance",
                     store_.subtractCurrency(player.id, code, wholeNumber(body.at("amount"), "amount", 1, int32Max))}};
    });
    addCall(server, "statistics/update", [this](const BackendPlayer& player, const json& body) {
        std::vector<std::pair<std::string, std::int32_t>> values;
        for (const auto& item : body.at("statistics")) {
            // All items are read before the store is called, so one bad value refuses the whole
            // update. Negative values are allowed, and the range check makes the narrowing to 32
            // bits lossless.
            const auto value = wholeNumber(item.at("value"), "statistic value", int32Min, int32Max);
            values.emplace_back(item.at("name").get<std::string>(), static_cast<std::int32_t>(value));
        }
        store_.updateStatistics(player.id, values);
        return json::object();
    });
    addCall(server, "leaderboard/get", [this](const BackendPlayer&, const json& body) {
        // Without start and max the reply holds the first ten places. A max of 101 passes this
        // check but is refused by the store, whose ceiling is 100.
        return entriesJson(store_.leaderboard(body.at("statistic").get<std::string>(),
                                              wholeNumber(body, "start", 0, int32Max, 0),
                                              wholeNumber(body, "max", 1, int32Max, 10)));
    });
    addCall(server, "leaderboard/around", [this](const BackendPlayer& player, const json& body) {
        // The player comes from the ticket and not from the body, so the window is centred on the
        // caller's own place.
        return entriesJson(store_.leaderboardAround(body.at("statistic").get<std::string>(), player.id,
                                                    wholeNumber(body, "max", 1, int32Max, 10)));
    });
}

} // namespace servers
