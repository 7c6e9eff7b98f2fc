/*
 * Keeps gift codes in one SQLite table and hands out their grants. Each method holds the
 * connection's lock for its whole exchange, and redeem() adds a transaction so that reading the
 * remaining uses and lowering them are one step. A NULL in uses_left marks a code without a limit.
 */
#include "servers/GiftCodeStore.h"

#include <stdexcept>

namespace servers {

GiftCodeStore::GiftCodeStore(Database& db) : db_(db)
{
    auto lock = db_.lock();
    db_.execute("CREATE TABLE IF NOT EXISTS gift_codes(code TEXT PRIMARY KEY, gold INTEGER NOT NULL,"
                " money INTEGER NOT NULL, uses_left INTEGER)");
}

void GiftCodeStore::add(const std::string& code, GiftGrant grant, std::optional<std::int64_t> uses)
{
    if (code.empty() || grant.gold < 0 || grant.money < 0 || grant.gold + grant.money == 0 || (uses && *uses < 1))
        throw std::invalid_argument("a gift code grants gold or money (never less than 0) and has 1 use or more");
    auto lock = db_.lock();
    // Adding an existing code replaces its grant and its count: one with 3 uses left, added again
    // with 10, has 10, not 13.
    auto statement = db_.query("INSERT INTO gift_codes(code, gold, money, uses_left) VALUES (?1, ?2, ?3, ?4)"
                               " ON CONFLICT(code) DO UPDATE SET gold = excluded.gold, money = excluded.money,"
                               " uses_left = excluded.uses_left");
    statement.bind(1, std::string_view(code)).bind(2, grant.gold).bind(3, grant.money);
    // Without a limit the fourth parameter stays unbound, which SQLite stores as NULL.
    if (uses)
        statement.bind(4, *uses);
    statement.run();
}

void GiftCodeStore::remove(const std::string& code)
{
    auto lock = db_.lock();
    db_.query("DELETE FROM gift_codes WHERE code = ?1").bind(1, std::string_view(code)).run();
}

std::optional<GiftGrant> GiftCodeStore::redeem(const std::string& code)
{
    auto lock = db_.lock();
    // The transaction takes the write lock before the SELECT, so two connections cannot both spend
    // the last use: with 1 left, the first leaves 0 and the second finds 0 and gets none.
    // Returning none still commits, so a pending request claim is recorded for a refused code too.
    return db_.transaction([&]() -> std::optional<GiftGrant> {
        auto row = db_.query("SELECT gold, money, uses_left FROM gift_codes WHERE code = ?1");
        row.bind(1, std::string_view(code));
        if (!row.next())
            return std::nullopt;
        const GiftGrant grant{row.integer(0), row.integer(1)};
        if (!row.isNull(2)) {
            if (row.integer(2) <= 0)
                return std::nullopt;
            db_.query("UPDATE gift_codes SET uses_left = uses_left - 1 WHERE code = ?1")
                .bind(1, std::string_view(code))
                .run();
        }
        return grant;
    });
}

} // namespace servers
