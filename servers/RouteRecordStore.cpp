/*
 * Keeps one row per route and lets the SQL decide whether a time beats the one held, with the
 * database locked throughout each method.
 */
#include "servers/RouteRecordStore.h"

namespace servers {

RouteRecordStore::RouteRecordStore(Database& db) : db_(db)
{
    auto lock = db_.lock();
    db_.execute("CREATE TABLE IF NOT EXISTS route_records(route TEXT PRIMARY KEY, keeper TEXT NOT NULL,"
                " seconds REAL NOT NULL)");
}

std::optional<RouteRecord> RouteRecordStore::record(const MapId& routeId)
{
    auto lock = db_.lock();
    auto row = db_.query("SELECT keeper, seconds FROM route_records WHERE route = ?1");
    row.bind(1, std::string_view(routeId.text()));
    if (!row.next())
        return std::nullopt;
    return RouteRecord{row.text(0), static_cast<float>(row.real(1))};
}

bool RouteRecordStore::submit(const MapId& routeId, const std::string& keeper, float seconds)
{
    // Held until changes() is read below, so that no other thread's write under this lock can
    // alter the count.
    auto lock = db_.lock();
    // With 62.5 held, 60.0 replaces keeper and time together; another 62.5 changes no row, so the
    // first keeper stays and the result is false.
    db_.query("INSERT INTO route_records(route, keeper, seconds) VALUES (?1, ?2, ?3)"
              " ON CONFLICT(route) DO UPDATE SET keeper = excluded.keeper, seconds = excluded.seconds"
              " WHERE excluded.seconds < route_records.seconds")
        .bind(1, std::string_view(routeId.text()))
        .bind(2, std::string_view(keeper))
        .bind(3, static_cast<double>(seconds))
        .run();
    return db_.changes() > 0;
}

} // namespace servers
