/*
 * Turns each backend operation into a JSON POST and its reply back into the typed result the
 * caller asked for. An operation builds the body and a small reader for the reply and hands both
 * to call, which does the login check, the sending, the sorting of errors and the delivery.
 * Readers take required fields with at() and get(), which throw when a field is missing or of the
 * wrong type; call catches that and answers with failed. The login has to succeed first, because
 * it stores the session ticket that isLoggedIn looks at.
 */
#include "platform/services/HttpBackendClient.h"

#include "platform/core/MainThreadQueue.h"

#include <nlohmann/json.hpp>

namespace engine {

using nlohmann::json;

// Keeps the JSON type out of the header, which only declares this struct.
struct HttpBackendClient::Reply
{
    json body;
};

namespace {

// Sorts a failure in a fixed order: status 0 means the server was not reached, then an integer
// code from the server is passed on, and what is left becomes InvalidRequest. A body with code
// 1005 and its own error text reaches the caller as exactly those two; without the text, the HTTP
// client's error stands in.
BackendError errorOf(const HttpResponse& response, const json& body)
{
    if (response.status == 0)
        return {BackendErrorCode::Unreachable, "Cannot reach the game backend: " + response.error};
    if (body.is_object() && body.contains("code") && body["code"].is_number_integer())
        return {body["code"].get<int>(), body.value("error", response.error)};
    return {BackendErrorCode::InvalidRequest, "Unexpected backend reply: " + response.error};
}

// Throws a JSON exception on a missing or mistyped field, so it has to run inside a reader that
// call guards.
GameBackend::Leaderboard entriesOf(const json& body)
{
    GameBackend::Leaderboard entries;
    for (const auto& entry : body.at("entries"))
        entries.push_back({entry.at("position").get<std::int64_t>(), entry.at("value").get<std::int32_t>(),
                           entry.at("displayName").get<std::string>(), entry.at("playerId").get<std::string>()});
    return entries;
}

} // namespace

HttpBackendClient::HttpBackendClient(std::string baseAddress, HttpClient& http)
    : baseAddress_(std::move(baseAddress)), http_(http)
{
    // call appends "api/" directly, so an address ending in "/v1" must become "/v1/". An empty
    // address stays empty.
    if (!baseAddress_.empty() && baseAddress_.back() != '/')
        baseAddress_ += '/';
}

HttpBackendClient::~HttpBackendClient()
{
    // Takes back the session that the login registered. The HTTP client is used here for the last
    // time, so it has to outlive this object.
    http_.clearServiceSession(baseAddress_, sessionTicket_);
}

void HttpBackendClient::call(const std::string& name, std::string body, bool needsLogin,
                             std::function<void(const Reply&)> done, Failed failed, bool changes)
{
    // Expires together with this object. The login's reader uses this, so the test of it has to
    // come before any callback runs.
    std::weak_ptr<bool> alive = alive_;
    // Login is judged at the moment of asking: a call made while the login is still on its way is
    // refused, even if that login succeeds before the refusal is delivered.
    if (needsLogin && !isLoggedIn()) {
        postToMainThread([alive, failed = std::move(failed)] {
            if (!alive.expired() && failed)
                failed({BackendErrorCode::NotLoggedIn, "Not logged in"});
        });
        return;
    }
    auto request = HttpRequest::postBody(baseAddress_ + "api/" + name, std::move(body), "application/json");
    request.timeoutSeconds = timeoutSeconds;
    // The session ticket goes with it through the HTTP client, as with every request to the game's services.
    if (changes)
        request.requestId = HttpRequest::newRequestId();
    http_.send(std::move(request), [alive, done = std::move(done),
                                    failed = std::move(failed)](const HttpResponse& response) {
        if (alive.expired())
            return;
        // The false turns exceptions off, so text that is not JSON gives a discarded value, which
        // the next test catches.
        const auto body = json::parse(response.body, nullptr, false);
        if (response.failed() || body.is_discarded() || !body.is_object()) {
            if (failed)
                failed(errorOf(response, body));
            return;
        }
        // Guards the reader passed as done: a login reply without playerId, for example, ends in
        // failed with InvalidRequest instead of an exception in the main thread's queue.
        try {
            done(Reply{body});
        } catch (const json::exception& error) {
            if (failed)
                failed({BackendErrorCode::InvalidRequest, std::string("Unexpected backend reply: ") + error.what()});
        }
    });
}

void HttpBackendClient::loginWithDeviceId(const std::string& deviceId, bool createAccount,
                                          std::function<void(const BackendLoginResult&)> done, Failed failed)
{
    const json body{{"titleId", titleId_}, {"deviceId", deviceId}, {"createAccount", createAccount}};
    call(
        "login", body.dump(), false,
        [this, done = std::move(done)](const Reply& reply) {
            const BackendLoginResult result{reply.body.at("playerId").get<std::string>(),
                                            reply.body.value("newlyCreated", false)};
            // If the ticket is missing, at() throws before the assignment, so the client keeps the
            // login state it had. The ticket is handed to the HTTP client before done runs, so
            // requests made from done already carry it.
            sessionTicket_ = reply.body.at("sessionTicket").get<std::string>();
            http_.setServiceSession(baseAddress_, sessionTicket_);
            if (done)
                done(result);
        },
        std::move(failed));
}

void HttpBackendClient::updateDisplayName(const std::string& displayName, std::function<void(const std::string&)> done,
                                          Failed failed)
{
    call(
        "displayName", json{{"displayName", displayName}}.dump(), true,
        [done = std::move(done)](const Reply& reply) {
            // Answers the name found in the reply, not the one that was sent.
            if (done)
                done(reply.body.at("displayName").get<std::string>());
        },
        std::move(failed), true);
}

void HttpBackendClient::getPlayerData(const std::vector<std::string>& keys, std::function<void(const DataFields&)> done,
                                      Failed failed)
{
    call(
        "data/get", json{{"keys", keys}}.dump(), true,
        [done = std::move(done)](const Reply& reply) {
            DataFields fields;
            // Each field arrives as an object whose "value" holds the text: "car": {"value": "7"}
            // becomes fields["car"] = "7".
            for (const auto& [key, record] : reply.body.at("data").items())
                fields[key] = record.at("value").get<std::string>();
            if (done)
                done(fields);
        },
        std::move(failed));
}

void HttpBackendClient::updatePlayerData(const std::map<std::string, std::optional<std::string>>& fields, Done done,
                                         Failed failed)
{
    // Starts as an object so that an empty update is sent as {} and not as null. A field without a
    // value is sent as null, which stands for its removal.
    json data = json::object();
    for (const auto& [key, value] : fields)
        data[key] = value ? json(*value) : json(nullptr);
    call(
        "data/update", json{{"data", data}}.dump(), true,
        [done = std::move(done)](const Reply&) {
            if (done)
                done();
        },
        std::move(failed), true);
}

void HttpBackendClient::getVirtualCurrency(std::function<void(const Balances&)> done, Failed failed)
{
    call(
        "currency/get", "{}", true,
        [done = std::move(done)](const Reply& reply) {
            // Converts the whole object at once, for example {"GC": 120, "CC": 5}; an amount that
            // is not a number throws and ends in failed.
            const auto balances = reply.body.at("balances").get<Balances>();
            if (done)
                done(balances);
        },
        std::move(failed));
}

// The amount goes out as given, and the path alone tells adding from subtracting. The parameter
// call hides the method of that name, hence this->call.
void HttpBackendClient::changeCurrency(const char* call, const std::string& code, std::int64_t amount,
                                       std::function<void(std::int64_t)> done, Failed failed)
{
    this->call(
        call, json{{"code", code}, {"amount", amount}}.dump(), true,
        [done = std::move(done)](const Reply& reply) {
            if (done)
                done(reply.body.at("balance").get<std::int64_t>());
        },
        std::move(failed), true);
}

void HttpBackendClient::addVirtualCurrency(const std::string& code, std::int64_t amount,
                                           std::function<void(std::int64_t)> done, Failed failed)
{
    changeCurrency("currency/add", code, amount, std::move(done), std::move(failed));
}

void HttpBackendClient::subtractVirtualCurrency(const std::string& code, std::int64_t amount,
                                                std::function<void(std::int64_t)> done, Failed failed)
{
    changeCurrency("currency/subtract", code, amount, std::move(done), std::move(failed));
}

void HttpBackendClient::updateStatistics(const Statistics& values, Done done, Failed failed)
{
    // Starts as an array so that an empty list is sent as []. The pair ("laps", 3) becomes
    // {"name": "laps", "value": 3}.
    json list = json::array();
    for (const auto& [name, value] : values)
        list.push_back({{"name", name}, {"value", value}});
    call(
        "statistics/update", json{{"statistics", list}}.dump(), true,
        [done = std::move(done)](const Reply&) {
            if (done)
                done();
        },
        std::move(failed), true);
}

void HttpBackendClient::getLeaderboard(const std::string& statistic, std::int64_t start, std::int64_t maxCount,
                                       std::function<void(const Leaderboard&)> done, Failed failed)
{
    call(
        "leaderboard/get", json{{"statistic", statistic}, {"start", start}, {"max", maxCount}}.dump(), true,
        [done = std::move(done)](const Reply& reply) {
            // Read before done is tested, so a malformed reply is reported through failed even
            // when no done was given.
            const auto entries = entriesOf(reply.body);
            if (done)
                done(entries);
        },
        std::move(failed));
}

void HttpBackendClient::getLeaderboardAroundPlayer(const std::string& statistic, std::int64_t maxCount,
                                                   std::function<void(const Leaderboard&)> done, Failed failed)
{
    // The body names no player; the session ticket sent with the request is what identifies one.
    call(
        "leaderboard/around", json{{"statistic", statistic}, {"max", maxCount}}.dump(), true,
        [done = std::move(done)](const Reply& reply) {
            const auto entries = entriesOf(reply.body);
            if (done)
                done(entries);
        },
        std::move(failed));
}

} // namespace engine
