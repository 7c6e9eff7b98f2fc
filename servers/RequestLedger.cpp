#include "servers/RequestLedger.h"

#include "servers/Secret.h"
#include "servers/ServiceHeaders.h"
#include "servers/ServiceReply.h"

#include <algorithm>
#include <chrono>

namespace servers {

namespace {

// The claim of the request this thread serves, between replay() and release().
thread_local RequestClaim claim;
thread_local bool claimed = false;

bool validId(const std::string& id)
{
    return !id.empty() && id.size() <= RequestLedger::maxIdLength && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

std::int64_t nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

RequestLedger::RequestLedger(Database& db, BackendStore& backend) : db_(db), backend_(backend)
{
    auto lock = db_.lock();
    db_.execute(std::string("CREATE TABLE IF NOT EXISTS ") + Database::claimsTable +
                "(key TEXT PRIMARY KEY, created INTEGER NOT NULL, status INTEGER, type TEXT, body BLOB)");
    db_.query(std::string("DELETE FROM ") + Database::claimsTable + " WHERE created < ?1")
        .bind(1, nowSeconds() - keptSeconds)
        .run();
}

bool RequestLedger::replay(const httplib::Request& request, httplib::Response& response)
{
    release();
    const auto id = request.get_header_value(ServiceHeaders::requestId);
    if (id.empty())
        return false;
    if (!validId(id)) {
        reply(response, 400, "bad request id");
        return true;
    }
    // Ids are the client's: the same id from another player, or for another call, is another request.
    const auto player = backend_.playerForTicket(request.get_header_value(ServiceHeaders::sessionTicket));
    const auto key = Secret::hash((player ? player->id : std::string("-")) + '\n' + request.method + ' ' +
                                  request.target + '\n' + id);
    {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [&] { return !inProgress_.contains(key); });
        inProgress_.insert(key);
    }
    claim = RequestClaim{key, false};
    claimed = true;

    {
        auto lock = db_.lock();
        auto row =
            db_.query(std::string("SELECT status, type, body FROM ") + Database::claimsTable + " WHERE key = ?1");
        row.bind(1, std::string_view(key));
        if (!row.next()) {
            Database::setClaim(&claim);
            return false;
        }
        if (row.isNull(0))
            reply(response, 409, "request already applied; its answer was lost");
        else {
            response.status = static_cast<int>(row.integer(0));
            response.set_content(row.text(2), row.text(1));
        }
    }
    release();
    return true;
}

void RequestLedger::record(const httplib::Response& response)
{
    if (!claimed)
        return;
    Database::setClaim(nullptr);
    // A server error is not an answer to keep: the change either never happened or was noted without one.
    if (response.status < 500 && response.body.size() <= maxKeptReplyBytes) {
        const auto type = response.get_header_value("Content-Type");
        auto lock = db_.lock();
        db_.query(std::string("INSERT INTO ") + Database::claimsTable +
                  "(key, created, status, type, body) VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT(key) DO UPDATE"
                  " SET status = excluded.status, type = excluded.type, body = excluded.body")
            .bind(1, std::string_view(claim.key))
            .bind(2, nowSeconds())
            .bind(3, std::int64_t{response.status})
            .bind(4, std::string_view(type))
            .bindBlob(5, response.body)
            .run();
        if (++recorded_ % 1024 == 0)
            db_.query(std::string("DELETE FROM ") + Database::claimsTable + " WHERE created < ?1")
                .bind(1, nowSeconds() - keptSeconds)
                .run();
    }
    release();
}

void RequestLedger::release()
{
    if (!claimed)
        return;
    Database::setClaim(nullptr);
    claimed = false;
    {
        std::lock_guard lock(mutex_);
        inProgress_.erase(claim.key);
    }
    finished_.notify_all();
}

} // namespace servers
