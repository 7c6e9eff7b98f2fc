/*
 * Keeps players, sessions, player data, currency balances and statistics in an SQL database. A
 * login turns a device id into a player and a fresh ticket, and playerForTicket turns that ticket
 * back into the player on later requests. Methods check their arguments before they take the
 * database lock, and group writes that must hold together in a transaction. Refusals are thrown as
 * BackendError. Besides the settings, the state held in memory is statisticNames_, a running count
 * of distinct statistic names that must stay in step with the statistics table and is used under
 * the same lock.
 */
#include "servers/BackendStore.h"

#include "servers/Secret.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace servers {

namespace {

constexpr std::size_t maxNameBytes = 256;
// Counted in bytes, so 64 plain letters fit but only 32 letters that take two bytes each in UTF-8.
constexpr std::size_t maxDisplayNameBytes = 64;
constexpr std::int64_t maxLeaderboardEntries = 100;
constexpr int sessionsKeptPerPlayer = 5;

void requireName(const std::string& name, const char* what)
{
    // Accepts 1 to 256 bytes. Device ids, data keys and statistic names all pass through here, and
    // what names the offending field in the error.
    if (name.empty() || name.size() > maxNameBytes)
        throw BackendError(BackendErrorCode::InvalidRequest, std::string("Invalid ") + what);
}

std::int64_t nowMilliseconds()
{
    // Wall-clock time is used because the values are stored and compared with ones written before
    // a restart, which a steady clock would not allow.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::vector<LeaderboardEntry> readEntries(Statement& rows)
{
    // The columns must come in the order position, value, name, player, as the SELECT in
    // leaderboard gives them. Narrowing the value loses nothing, since updateStatistics stores
    // 32-bit values.
    std::vector<LeaderboardEntry> entries;
    while (rows.next())
        entries.push_back({rows.integer(0), static_cast<std::int32_t>(rows.integer(1)), rows.text(2), rows.text(3)});
    return entries;
}

// Positions count from 0; equal values keep the order in which they were reached.
constexpr const char* rankedStatistic =
    "WITH ranked AS (SELECT ROW_NUMBER() OVER (ORDER BY s.value DESC, s.updated, s.player) - 1 AS position,"
    " s.value, COALESCE(p.display_name, '') AS name, s.player FROM statistics s JOIN players p ON p.id = s.player"
    " WHERE s.name = ?1) ";

} // namespace

BackendStore::BackendStore(Database& db, BackendSettings settings) : db_(db), settings_(std::move(settings))
{
    // Each statement creates its table or index only if it is absent, so opening an existing
    // database keeps its rows. The UNIQUE device id and the composite primary keys matter to the
    // code below: its ON CONFLICT clauses name those keys.
    auto lock = db_.lock();
    db_.execute("CREATE TABLE IF NOT EXISTS players(id TEXT PRIMARY KEY, device_id TEXT NOT NULL UNIQUE,"
                " display_name TEXT, developer INTEGER NOT NULL DEFAULT 0);"
                "CREATE TABLE IF NOT EXISTS sessions(ticket_hash TEXT PRIMARY KEY,"
                " player TEXT NOT NULL REFERENCES players(id), created INTEGER NOT NULL);"
                "CREATE INDEX IF NOT EXISTS sessions_by_player ON sessions(player, created);"
                "CREATE TABLE IF NOT EXISTS player_data(player TEXT NOT NULL REFERENCES players(id),"
                " key TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY(player, key));"
                "CREATE TABLE IF NOT EXISTS currencies(player TEXT NOT NULL REFERENCES players(id),"
                " code TEXT NOT NULL, balance INTEGER NOT NULL, PRIMARY KEY(player, code));"
                "CREATE TABLE IF NOT EXISTS statistics(name TEXT NOT NULL, player TEXT NOT NULL REFERENCES"
                " players(id), value INTEGER NOT NULL, updated INTEGER NOT NULL, PRIMARY KEY(name, player));"
                "CREATE INDEX IF NOT EXISTS statistics_by_rank ON statistics(name, value DESC, updated);"
                "CREATE INDEX IF NOT EXISTS statistics_by_player ON statistics(player);");
    // Counts the distinct names once at startup, so that updateStatistics can check the title-wide
    // cap without scanning the table on each call.
    auto names = db_.query("SELECT COUNT(DISTINCT name) FROM statistics");
    if (names.next())
        statisticNames_ = names.integer(0);
}

BackendLogin BackendStore::login(const std::string& titleId, const std::string& deviceId, bool createAccount)
{
    if (titleId != settings_.titleId)
        throw BackendError(BackendErrorCode::UnknownTitle, "Unknown title id");
    requireName(deviceId, "device id");
    auto lock = db_.lock();
    // Lookup, account creation and the new session share one transaction, so a new account and its
    // first session are written together. The lookup sits in its own block so that its statement
    // is finished before the inserts begin.
    return db_.transaction([&] {
        BackendLogin login;
        {
            auto row = db_.query("SELECT id FROM players WHERE device_id = ?1");
            row.bind(1, std::string_view(deviceId));
            if (row.next())
                login.playerId = row.text(0);
        }
        if (login.playerId.empty()) {
            // An unknown device is refused unless the caller asked for an account, which lets a
            // client find out whether one exists without creating it.
            if (!createAccount)
                throw BackendError(BackendErrorCode::AccountNotFound, "No account for this device");
            // The player id is the first 16 characters of a fresh secret. It is separate from the
            // ticket made below and, unlike the ticket, is shown to others in leaderboard entries.
            login.playerId = Secret::make().substr(0, 16);
            login.newlyCreated = true;
            db_.query("INSERT INTO players(id, device_id) VALUES (?1, ?2)")
                .bind(1, std::string_view(login.playerId))
                .bind(2, std::string_view(deviceId))
                .run();
        }
        // The plain ticket exists only in the returned login; the table receives its hash, so
        // playerForTicket has to hash what it is given before it can look it up.
        login.sessionTicket = Secret::make();
        const auto now = nowMilliseconds();
        db_.query("INSERT INTO sessions(ticket_hash, player, created) VALUES (?1, ?2, ?3)")
            .bind(1, std::string_view(Secret::hash(login.sessionTicket)))
            .bind(2, std::string_view(login.playerId))
            .bind(3, now)
            .run();
        // Runs after the insert so that the new session counts among the five kept. A player with
        // five sessions who logs in again has six for a moment, then the oldest goes and its
        // ticket stops working.
        db_.query("DELETE FROM sessions WHERE player = ?1 AND ticket_hash NOT IN (SELECT ticket_hash FROM sessions"
                  " WHERE player = ?1 ORDER BY created DESC LIMIT ?2)")
            .bind(1, std::string_view(login.playerId))
            .bind(2, std::int64_t{sessionsKeptPerPlayer})
            .run();
        return login;
    });
}

std::optional<BackendPlayer> BackendStore::playerForTicket(const std::string& ticket)
{
    // A request without the ticket header arrives here as empty text and is answered without
    // touching the database.
    if (ticket.empty())
        return std::nullopt;
    auto lock = db_.lock();
    // A player who has not set a display name has NULL in that column, which COALESCE turns into
    // empty text. The join gives no row for a ticket that was pruned by later logins.
    auto row = db_.query("SELECT p.id, COALESCE(p.display_name, ''), p.developer FROM sessions s"
                         " JOIN players p ON p.id = s.player WHERE s.ticket_hash = ?1");
    row.bind(1, std::string_view(Secret::hash(ticket)));
    if (!row.next())
        return std::nullopt;
    return BackendPlayer{row.text(0), row.text(1), row.integer(2) != 0};
}

void BackendStore::setDisplayName(const std::string& playerId, const std::string& name)
{
    // The name is shown in other players' lists and sent back in line-based replies (route records), so it must
    // stay on one line.
    const bool control =
        std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    // The control test above converts each char to unsigned first; otherwise bytes of 0x80 and up,
    // which UTF-8 uses for accented letters, could be negative and be mistaken for control
    // characters.
    if (name.empty() || name.size() > maxDisplayNameBytes || control)
        throw BackendError(BackendErrorCode::InvalidDisplayName, "Invalid display name");
    auto lock = db_.lock();
    db_.query("UPDATE players SET display_name = ?2 WHERE id = ?1")
        .bind(1, std::string_view(playerId))
        .bind(2, std::string_view(name))
        .run();
}

void BackendStore::setDeveloper(const std::string& playerId, bool developer)
{
    auto lock = db_.lock();
    db_.query("UPDATE players SET developer = ?2 WHERE id = ?1")
        .bind(1, std::string_view(playerId))
        .bind(2, std::int64_t{developer})
        .run();
    // Read under the same lock as the update, so the count belongs to it. SQLite counts a matched
    // row even if its value stays the same, so setting the flag twice passes and zero means that
    // the id is unknown.
    if (db_.changes() == 0)
        throw BackendError(BackendErrorCode::AccountNotFound, "No such player");
}

std::map<std::string, std::string> BackendStore::data(const std::string& playerId, const std::vector<std::string>& keys)
{
    std::map<std::string, std::string> found;
    auto lock = db_.lock();
    // An empty list means everything the player has stored. With named keys, those that have no
    // row are left out of the result instead of appearing with empty text.
    if (keys.empty()) {
        auto rows = db_.query("SELECT key, value FROM player_data WHERE player = ?1");
        rows.bind(1, std::string_view(playerId));
        while (rows.next())
            found.emplace(rows.text(0), rows.text(1));
        return found;
    }
    for (const auto& key : keys) {
        auto row = db_.query("SELECT value FROM player_data WHERE player = ?1 AND key = ?2");
        row.bind(1, std::string_view(playerId)).bind(2, std::string_view(key));
        if (row.next())
            found.emplace(key, row.text(0));
    }
    return found;
}

void BackendStore::updateData(const std::string& playerId,
                              const std::map<std::string, std::optional<std::string>>& fields)
{
    // The whole batch is checked before the first write, and outside the lock since this needs no
    // database access. Deletions carry no value, so only their keys are checked.
    for (const auto& [key, value] : fields) {
        requireName(key, "data key");
        if (value && value->size() > settings_.maxValueBytes)
            throw BackendError(BackendErrorCode::TooLarge, "Value too large: " + key);
    }
    auto lock = db_.lock();
    db_.transaction([&] {
        for (const auto& [key, value] : fields) {
            if (value)
                db_.query("INSERT INTO player_data(player, key, value) VALUES (?1, ?2, ?3)"
                          " ON CONFLICT(player, key) DO UPDATE SET value = excluded.value")
                    .bind(1, std::string_view(playerId))
                    .bind(2, std::string_view(key))
                    .bind(3, std::string_view(*value))
                    .run();
            else
                db_.query("DELETE FROM player_data WHERE player = ?1 AND key = ?2")
                    .bind(1, std::string_view(playerId))
                    .bind(2, std::string_view(key))
                    .run();
        }
        // Totals are measured after the writes so that replaced and deleted values count at their
        // new size. The throw below relies on the transaction undoing those writes. The cast to
        // BLOB makes LENGTH count bytes rather than characters, and TOTAL gives 0 where SUM would
        // give NULL for a player with no rows left. The keys' own bytes are not counted.
        auto kept = db_.query("SELECT COUNT(*), TOTAL(LENGTH(CAST(value AS BLOB))) FROM player_data WHERE player = ?1");
        kept.bind(1, std::string_view(playerId));
        if (kept.next() && (static_cast<std::size_t>(kept.integer(0)) > settings_.maxDataKeysPerPlayer ||
                            static_cast<std::size_t>(kept.integer(1)) > settings_.maxDataBytesPerPlayer))
            throw BackendError(BackendErrorCode::TooLarge, "Too much player data");
    });
}

std::int64_t BackendStore::changeCurrency(const std::string& playerId, const std::string& code, std::int64_t delta)
{
    // Codes outside the settings are refused here, so a caller cannot create a balance for a
    // currency of its own making.
    if (!settings_.currencies.contains(code))
        throw BackendError(BackendErrorCode::UnknownCurrency, "Unknown currency: " + code);
    auto lock = db_.lock();
    // Reading and writing under one lock and one transaction keeps two changes from starting at
    // the same old balance. A player without a row starts from 0.
    return db_.transaction([&] {
        std::int64_t balance = 0;
        {
            auto row = db_.query("SELECT balance FROM currencies WHERE player = ?1 AND code = ?2");
            row.bind(1, std::string_view(playerId)).bind(2, std::string_view(code));
            if (row.next())
                balance = row.integer(0);
        }
        // The sum cannot overflow: the stored balance and the delta each fit in 32 bits, while the
        // sum has 64. For example, 30 with a delta of -50 gives -20 and is refused, and 2147483647
        // is the highest balance accepted.
        const std::int64_t next = balance + delta;
        if (next < 0)
            throw BackendError(BackendErrorCode::InsufficientFunds, "Insufficient funds");
        if (next > std::numeric_limits<std::int32_t>::max())
            throw BackendError(BackendErrorCode::InvalidRequest, "Balance limit reached");
        db_.query("INSERT INTO currencies(player, code, balance) VALUES (?1, ?2, ?3)"
                  " ON CONFLICT(player, code) DO UPDATE SET balance = excluded.balance")
            .bind(1, std::string_view(playerId))
            .bind(2, std::string_view(code))
            .bind(3, next)
            .run();
        return next;
    });
}

std::int64_t BackendStore::addCurrency(const std::string& playerId, const std::string& code, std::int64_t amount)
{
    // The sign is fixed by the method, so a negative amount must not get through: here it would
    // take money away, and in subtractCurrency it would add some.
    if (amount <= 0 || amount > std::numeric_limits<std::int32_t>::max())
        throw BackendError(BackendErrorCode::InvalidRequest, "Invalid amount");
    return changeCurrency(playerId, code, amount);
}

std::int64_t BackendStore::subtractCurrency(const std::string& playerId, const std::string& code, std::int64_t amount)
{
    if (amount <= 0 || amount > std::numeric_limits<std::int32_t>::max())
        throw BackendError(BackendErrorCode::InvalidRequest, "Invalid amount");
    // Negating cannot overflow because the check above limits the amount to the positive 32-bit
    // range.
    return changeCurrency(playerId, code, -amount);
}

std::map<std::string, std::int64_t> BackendStore::balances(const std::string& playerId)
{
    // Starts each configured currency at 0 so that a player who never held one still sees it in
    // the reply; stored rows then overwrite the zeros.
    std::map<std::string, std::int64_t> out;
    for (const auto& code : settings_.currencies)
        out[code] = 0;
    auto lock = db_.lock();
    auto rows = db_.query("SELECT code, balance FROM currencies WHERE player = ?1");
    rows.bind(1, std::string_view(playerId));
    while (rows.next())
        out[rows.text(0)] = rows.integer(1);
    return out;
}

void BackendStore::updateStatistics(const std::string& playerId,
                                    const std::vector<std::pair<std::string, std::int32_t>>& values)
{
    for (const auto& [name, value] : values)
        requireName(name, "statistic name");
    const auto now = nowMilliseconds();
    auto lock = db_.lock();
    // Names new to the player, and those new to the title, against their caps.
    std::set<std::string> newToPlayer;
    // Both collections are sets, so a new name that appears twice in one update counts once
    // against each cap.
    std::set<std::string> newToTitle;
    for (const auto& [name, value] : values) {
        auto mine = db_.query("SELECT 1 FROM statistics WHERE name = ?1 AND player = ?2");
        mine.bind(1, std::string_view(name)).bind(2, std::string_view(playerId));
        if (mine.next())
            continue;
        newToPlayer.insert(name);
        auto any = db_.query("SELECT 1 FROM statistics WHERE name = ?1 LIMIT 1");
        any.bind(1, std::string_view(name));
        if (!any.next())
            newToTitle.insert(name);
    }
    // Updates to names the player already holds skip this check, so a player at the cap can still
    // improve existing statistics. With 9 held and 2 new names, the test is made on 11.
    if (!newToPlayer.empty()) {
        auto held = db_.query("SELECT COUNT(*) FROM statistics WHERE player = ?1");
        held.bind(1, std::string_view(playerId));
        if (held.next() &&
            static_cast<std::size_t>(held.integer(0)) + newToPlayer.size() > settings_.maxStatisticsPerPlayer)
            throw BackendError(BackendErrorCode::TooLarge, "Too many statistics");
    }
    // Uses the cached count. When the title is exactly at its cap, an update without new names
    // still passes, since adding 0 does not exceed it.
    if (static_cast<std::size_t>(statisticNames_) + newToTitle.size() > settings_.maxStatisticNames)
        throw BackendError(BackendErrorCode::TooLarge, "Too many statistics");
    // A value replaces the stored one only if it is higher, so the best result is kept. With 50
    // stored, 40 and 50 change nothing and 60 replaces it. An equal value also leaves the time
    // alone, which preserves the player's place among ties. A name given twice in one update ends
    // with its higher value.
    db_.transaction([&] {
        for (const auto& [name, value] : values)
            db_.query("INSERT INTO statistics(name, player, value, updated) VALUES (?1, ?2, ?3, ?4)"
                      " ON CONFLICT(name, player) DO UPDATE SET value = excluded.value, updated = excluded.updated"
                      " WHERE excluded.value > statistics.value")
                .bind(1, std::string_view(name))
                .bind(2, std::string_view(playerId))
                .bind(3, std::int64_t{value})
                .bind(4, now)
                .run();
    });
    // Raised only after the transaction has returned, so a failed write leaves the count
    // unchanged. The lock is still held here.
    statisticNames_ += static_cast<std::int64_t>(newToTitle.size());
}

std::vector<LeaderboardEntry> BackendStore::leaderboard(const std::string& statistic, std::int64_t start,
                                                        std::int64_t max)
{
    requireName(statistic, "statistic name");
    if (start < 0 || max <= 0 || max > maxLeaderboardEntries)
        throw BackendError(BackendErrorCode::InvalidRequest, "Invalid leaderboard range");
    auto lock = db_.lock();
    {
        // Separates an unknown statistic, which is an error, from a start past the last place,
        // which gives an empty list.
        auto exists = db_.query("SELECT 1 FROM statistics WHERE name = ?1 LIMIT 1");
        exists.bind(1, std::string_view(statistic));
        if (!exists.next())
            throw BackendError(BackendErrorCode::StatisticNotFound, "Statistic not found");
    }
    // Positions count from 0, so the offset equals the first position returned: start 20 with max
    // 10 gives positions 20 to 29. Note that ?2 is the offset and ?3 the limit, although the limit
    // comes first in the text.
    auto rows = db_.query(std::string(rankedStatistic) +
                          "SELECT position, value, name, player FROM ranked ORDER BY position LIMIT ?3 OFFSET ?2");
    rows.bind(1, std::string_view(statistic)).bind(2, start).bind(3, max);
    return readEntries(rows);
}

std::vector<LeaderboardEntry> BackendStore::leaderboardAround(const std::string& statistic, const std::string& playerId,
                                                              std::int64_t max)
{
    requireName(statistic, "statistic name");
    if (max <= 0 || max > maxLeaderboardEntries)
        throw BackendError(BackendErrorCode::InvalidRequest, "Invalid leaderboard range");
    // Stays 0 for a player without a value in this statistic, who then gets the top of the list.
    // If the statistic itself is unknown, leaderboard reports that.
    std::int64_t position = 0;
    {
        // Held for this block only, so it is released before leaderboard takes the lock itself.
        auto lock = db_.lock();
        auto row = db_.query(std::string(rankedStatistic) + "SELECT position FROM ranked WHERE player = ?2");
        row.bind(1, std::string_view(statistic)).bind(2, std::string_view(playerId));
        if (row.next())
            position = row.integer(0);
    }
    // Places the player near the middle of the window. With max 10, position 37 starts at 32 and
    // covers 32 to 41, while position 3 would start at -2 and is raised to 0. Near the end of the
    // list fewer than max entries may come back.
    return leaderboard(statistic, std::max<std::int64_t>(0, position - max / 2), max);
}

} // namespace servers
