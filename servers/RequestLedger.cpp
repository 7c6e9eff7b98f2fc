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
thread_local std::string claimant;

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

RequestLedger::RequestLedger(Database& db, BackendStore& backend, std::vector<ChangingCall> changing,
                             std::int64_t maxRowsPerPlayer)
    : db_(db), backend_(backend), changing_(std::move(changing)), maxRowsPerPlayer_(maxRowsPerPlayer)
{
    const std::string table = Database::claimsTable;
    auto lock = db_.lock();
    db_.execute("CREATE TABLE IF NOT EXISTS " + table +
                "(key TEXT PRIMARY KEY, created INTEGER NOT NULL, status INTEGER, type TEXT, body BLOB, player TEXT)");
    // A ledger from before answers were kept per player gains the column; its old rows age out.
    bool hasPlayer = false;
    auto columns = db_.query("SELECT name FROM pragma_table_info(?1)");
    columns.bind(1, std::string_view(table));
    while (columns.next())
        hasPlayer |= columns.text(0) == "player";
    if (!hasPlayer)
        db_.execute("ALTER TABLE " + table + " ADD COLUMN player TEXT");
    db_.execute("CREATE INDEX IF NOT EXISTS " + table + "_by_player ON " + table + "(player, created)");
    db_.query("DELETE FROM " + table + " WHERE created < ?1").bind(1, nowSeconds() - keptSeconds).run();
}

bool RequestLedger::changes(const httplib::Request& request) const
{
    return std::any_of(changing_.begin(), changing_.end(), [&](const ChangingCall& call) {
        return call.method == request.method && call.path == request.path &&
               (call.param.empty() || request.has_param(call.param));
    });
}

bool RequestLedger::replay(const httplib::Request& request, httplib::Response& response)
{
    release();
    const auto id = request.get_header_value(ServiceHeaders::requestId);
    if (id.empty() || !changes(request))
        return false;
    if (!validId(id)) {
        reply(response, 400, "bad request id");
        return true;
    }
    // A call without a session changes nothing, so there is nothing to apply once.
    const auto player = backend_.playerForTicket(request.get_header_value(ServiceHeaders::sessionTicket));
    if (!player)
        return false;
    // Ids are the client's: the same id from another player, or for another call, is another request.
    const auto key = Secret::hash(player->id + '\n' + request.method + ' ' + request.target + '\n' + id);
    {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [&] { return !inProgress_.contains(key); });
        inProgress_.insert(key);
    }
    claim = RequestClaim{key, false};
    claimed = true;
    claimant = player->id;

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
    // A server error is not an answer to keep: the change either never happened or was noted without one. A large
    // answer is not kept either: its claim, noted with the change, makes a retry a 409 instead of a second change.
    const std::string table = Database::claimsTable;
    if (response.status < 500 && response.body.size() <= maxKeptReplyBytes) {
        const auto type = response.get_header_value("Content-Type");
        auto lock = db_.lock();
        db_.query("INSERT INTO " + table +
                  "(key, created, status, type, body, player) VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT(key) DO"
                  " UPDATE SET status = excluded.status, type = excluded.type, body = excluded.body,"
                  " player = excluded.player")
            .bind(1, std::string_view(claim.key))
            .bind(2, nowSeconds())
            .bind(3, std::int64_t{response.status})
            .bind(4, std::string_view(type))
            .bindBlob(5, response.body)
            .bind(6, std::string_view(claimant))
            .run();
        db_.query("DELETE FROM " + table + " WHERE key IN (SELECT key FROM " + table +
                  " WHERE player = ?1 ORDER BY created DESC, rowid DESC LIMIT -1 OFFSET ?2)")
            .bind(1, std::string_view(claimant))
            .bind(2, maxRowsPerPlayer_)
            .run();
        if (++recorded_ % 1024 == 0)
            db_.query("DELETE FROM " + table + " WHERE created < ?1").bind(1, nowSeconds() - keptSeconds).run();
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
