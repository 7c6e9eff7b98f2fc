#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// A refused or failed backend call: a numeric code the game may switch on and a report for its log.
struct BackendError
{
    int code = 0;
    std::string report;
};

namespace BackendErrorCode {
inline constexpr int Unreachable = 2;
inline constexpr int InvalidRequest = 1000;
inline constexpr int AccountNotFound = 1001;
inline constexpr int NotLoggedIn = 1002;
inline constexpr int UnknownTitle = 1003;
inline constexpr int UnknownCurrency = 1004;
inline constexpr int InsufficientFunds = 1005;
inline constexpr int InvalidDisplayName = 1006;
inline constexpr int TooLarge = 1007;
// Nobody has a value for that statistic yet (a route without a record).
inline constexpr int StatisticNotFound = 1195;
} // namespace BackendErrorCode

struct BackendLoginResult
{
    std::string playerId;
    bool newlyCreated = false;
};

struct BackendLeaderboardEntry
{
    std::int64_t position = 0;
    std::int32_t value = 0;
    std::string displayName;
    std::string playerId;
};

// The hosted game backend as the game sees it: device-id login, the per-game display name, per-player data fields,
// virtual currencies, player statistics and their leaderboards.
//
// Every call answers later, on the main thread, with exactly one of its two callbacks: the result, or a
// BackendError. Nothing answers inside the call itself, so a caller may finish its own bookkeeping after asking.
// Calls other than the login need a logged-in client and fail with NotLoggedIn otherwise.
class GameBackend
{
public:
    using Failed = std::function<void(const BackendError&)>;
    using Done = std::function<void()>;
    using DataFields = std::map<std::string, std::string>;
    using Balances = std::map<std::string, std::int64_t>;
    using Leaderboard = std::vector<BackendLeaderboardEntry>;
    using Statistics = std::vector<std::pair<std::string, std::int32_t>>;

    virtual ~GameBackend() = default;

    // The client the game talks to; a local stand-in until another one is installed.
    static GameBackend& current();
    // Installs the client (the previous one is dropped with its unanswered calls); null restores the stand-in.
    static void setCurrent(std::unique_ptr<GameBackend> backend);

    virtual void setTitleId(const std::string& titleId) = 0;
    virtual std::string titleId() const = 0;
    virtual bool isLoggedIn() const = 0;
    // The logged-in session as the game's own web services check it (map votes, route-record submissions); empty
    // while not logged in, and for clients that have no such session.
    virtual std::string sessionTicket() const { return {}; }

    virtual void loginWithDeviceId(const std::string& deviceId, bool createAccount,
                                   std::function<void(const BackendLoginResult&)> done, Failed failed) = 0;
    virtual void updateDisplayName(const std::string& displayName, std::function<void(const std::string&)> done,
                                   Failed failed) = 0;

    // An empty key list asks for every field. Fields the player has no value for are absent from the answer.
    virtual void getPlayerData(const std::vector<std::string>& keys, std::function<void(const DataFields&)> done,
                               Failed failed) = 0;
    // A field without a value is removed.
    virtual void updatePlayerData(const std::map<std::string, std::optional<std::string>>& fields, Done done,
                                  Failed failed) = 0;

    virtual void getVirtualCurrency(std::function<void(const Balances&)> done, Failed failed) = 0;
    // Both answer the new balance of that currency.
    virtual void addVirtualCurrency(const std::string& code, std::int64_t amount,
                                    std::function<void(std::int64_t)> done, Failed failed) = 0;
    virtual void subtractVirtualCurrency(const std::string& code, std::int64_t amount,
                                         std::function<void(std::int64_t)> done, Failed failed) = 0;

    virtual void updateStatistics(const Statistics& values, Done done, Failed failed) = 0;
    // Entries from position `start` on, best (highest) value first, at most `maxCount` of them.
    virtual void getLeaderboard(const std::string& statistic, std::int64_t start, std::int64_t maxCount,
                                std::function<void(const Leaderboard&)> done, Failed failed) = 0;
    // At most `maxCount` entries centred on the logged-in player's own.
    virtual void getLeaderboardAroundPlayer(const std::string& statistic, std::int64_t maxCount,
                                            std::function<void(const Leaderboard&)> done, Failed failed) = 0;
};

} // namespace engine
