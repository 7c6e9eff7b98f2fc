#pragma once

#include "platform/services/BackendTitle.h"
#include "platform/services/GameBackend.h"
#include "servers/Database.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace servers {

// A refused backend call: a numeric code the game may switch on and a text for its log.
struct BackendError : std::runtime_error
{
    BackendError(int code, const std::string& message) : std::runtime_error(message), code(code) {}
    int code;
};

// The codes travel to the game's backend client, so both sides use the one list.
namespace BackendErrorCode = engine::BackendErrorCode;

struct BackendPlayer
{
    std::string id;
    std::string displayName;
    bool developer = false;
};

struct BackendLogin
{
    std::string playerId;
    std::string sessionTicket;
    bool newlyCreated = false;
};

struct LeaderboardEntry
{
    std::int64_t position = 0;
    std::int32_t value = 0;
    std::string displayName;
    std::string playerId;
};

struct BackendSettings
{
    std::string titleId = engine::BackendTitle::kTitleId;
    std::set<std::string> currencies{std::begin(engine::BackendTitle::kCurrencies),
                                     std::end(engine::BackendTitle::kCurrencies)};
    std::size_t maxValueBytes = 8u << 20;
    // What one player may keep (accounts are free): data fields and their bytes, and statistics; and the
    // statistic names of the title. An update past any of them is refused whole (TooLarge).
    std::size_t maxDataKeysPerPlayer = 256;
    std::size_t maxDataBytesPerPlayer = 16u << 20;
    std::size_t maxStatisticsPerPlayer = 10000;
    std::size_t maxStatisticNames = 100000;
};

// The hosted game backend's storage: accounts found by device id, sessions, per-player data fields, virtual
// currencies and player statistics with leaderboards. Every operation is for the player of a checked session; the
// caller (BackendService) resolves the session first.
//
// Design note: statistics are created by their first update and keep the best (highest) value per player, so a
// route's record statistic exists as soon as anyone has driven it, and asking for one nobody has driven answers
// StatisticNotFound, which the game reads as a route without a record.
class BackendStore
{
public:
    BackendStore(Database& db, BackendSettings settings = {});

    BackendLogin login(const std::string& titleId, const std::string& deviceId, bool createAccount);
    std::optional<BackendPlayer> playerForTicket(const std::string& ticket);
    void setDisplayName(const std::string& playerId, const std::string& name);
    void setDeveloper(const std::string& playerId, bool developer);

    // An empty key list gives every field of the player.
    std::map<std::string, std::string> data(const std::string& playerId, const std::vector<std::string>& keys);
    // A field without a value is removed. The whole update is kept or, on any refusal, none of it.
    void updateData(const std::string& playerId, const std::map<std::string, std::optional<std::string>>& fields);

    std::int64_t addCurrency(const std::string& playerId, const std::string& code, std::int64_t amount);
    std::int64_t subtractCurrency(const std::string& playerId, const std::string& code, std::int64_t amount);
    std::map<std::string, std::int64_t> balances(const std::string& playerId);

    void updateStatistics(const std::string& playerId, const std::vector<std::pair<std::string, std::int32_t>>& values);
    std::vector<LeaderboardEntry> leaderboard(const std::string& statistic, std::int64_t start, std::int64_t max);
    std::vector<LeaderboardEntry> leaderboardAround(const std::string& statistic, const std::string& playerId,
                                                    std::int64_t max);

private:
    std::int64_t changeCurrency(const std::string& playerId, const std::string& code, std::int64_t delta);

    Database& db_;
    BackendSettings settings_;
    // Statistic names in use; statistics are never removed, so the count only grows.
    std::int64_t statisticNames_ = 0;
};

} // namespace servers
