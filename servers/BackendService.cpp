#include "servers/BackendService.h"

#include "servers/ServiceHeaders.h"

#include <limits>

namespace servers {

namespace {

using nlohmann::json;

constexpr const char* jsonType = "application/json";

void replyError(httplib::Response& response, int code, const std::string& message)
{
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
    response.set_content(json{{"error", message}, {"code", code}}.dump(), jsonType);
}

json entriesJson(const std::vector<LeaderboardEntry>& entries)
{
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
    const bool needsSession = name != "login";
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
                response.set_content(call(player, body).dump(), jsonType);
            } catch (const BackendError& error) {
                replyError(response, error.code, error.what());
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
        const auto keys = body.value("keys", std::vector<std::string>{});
        json data = json::object();
        for (const auto& [key, value] : store_.data(player.id, keys))
            data[key] = {{"value", value}};
        return json{{"data", data}};
    });
    addCall(server, "data/update", [this](const BackendPlayer& player, const json& body) {
        std::map<std::string, std::optional<std::string>> fields;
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
        return json{{"code", code},
                    {"balance", store_.addCurrency(player.id, code, body.at("amount").get<std::int64_t>())}};
    });
    addCall(server, "currency/subtract", [this](const BackendPlayer& player, const json& body) {
        const auto code = body.at("code").get<std::string>();
        return json{{"code", code},
                    {"balance", store_.subtractCurrency(player.id, code, body.at("amount").get<std::int64_t>())}};
    });
    addCall(server, "statistics/update", [this](const BackendPlayer& player, const json& body) {
        std::vector<std::pair<std::string, std::int32_t>> values;
        for (const auto& item : body.at("statistics")) {
            const auto value = item.at("value").get<std::int64_t>();
            if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
                throw BackendError(BackendErrorCode::InvalidRequest, "Statistic value out of range");
            values.emplace_back(item.at("name").get<std::string>(), static_cast<std::int32_t>(value));
        }
        store_.updateStatistics(player.id, values);
        return json::object();
    });
    addCall(server, "leaderboard/get", [this](const BackendPlayer&, const json& body) {
        return entriesJson(store_.leaderboard(body.at("statistic").get<std::string>(),
                                              body.value("start", std::int64_t{0}),
                                              body.value("max", std::int64_t{10})));
    });
    addCall(server, "leaderboard/around", [this](const BackendPlayer& player, const json& body) {
        return entriesJson(store_.leaderboardAround(body.at("statistic").get<std::string>(), player.id,
                                                    body.value("max", std::int64_t{10})));
    });
}

} // namespace servers
