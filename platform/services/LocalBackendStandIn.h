#pragma once

#include "platform/services/GameBackend.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

// The backend inside the game process, for playing without a server and for tests. It keeps accounts by device id,
// their data fields, the title's currencies and statistics in memory, and follows the hosted backend's rules (the
// local server's; tests run one table of cases against both): only the game's title logs in, statistics keep each
// player's best (highest) value and rank equal values in the order they were reached, an unknown statistic answers
// StatisticNotFound, amounts must be positive, balances never go below zero, and names and values have the
// server's limits.
//
// Each call is carried out when its answer is delivered, through `post` (the main thread's queue for the next
// frame), so the game sees the same "later, on the main thread" order as with a server. Answers still queued when
// the stand-in goes away are dropped.
class LocalBackendStandIn : public GameBackend
{
public:
    using Post = std::function<void(std::function<void()>)>;

    explicit LocalBackendStandIn(Post post);
    ~LocalBackendStandIn() override;

    // While set, every call fails with Unreachable, as when the device is offline.
    void setUnreachable(bool unreachable) { unreachable_ = unreachable; }
    // Calls made so far, answered or not.
    int callCount() const { return calls_; }

    void setTitleId(const std::string& titleId) override { titleId_ = titleId; }
    std::string titleId() const override { return titleId_; }
    bool isLoggedIn() const override { return player_ != nullptr; }

    void loginWithDeviceId(const std::string& deviceId, bool createAccount,
                           std::function<void(const BackendLoginResult&)> done, Failed failed) override;
    void updateDisplayName(const std::string& displayName, std::function<void(const std::string&)> done,
                           Failed failed) override;
    void getPlayerData(const std::vector<std::string>& keys, std::function<void(const DataFields&)> done,
                       Failed failed) override;
    void updatePlayerData(const std::map<std::string, std::optional<std::string>>& fields, Done done,
                          Failed failed) override;
    void getVirtualCurrency(std::function<void(const Balances&)> done, Failed failed) override;
    void addVirtualCurrency(const std::string& code, std::int64_t amount, std::function<void(std::int64_t)> done,
                            Failed failed) override;
    void subtractVirtualCurrency(const std::string& code, std::int64_t amount, std::function<void(std::int64_t)> done,
                                 Failed failed) override;
    void updateStatistics(const Statistics& values, Done done, Failed failed) override;
    void getLeaderboard(const std::string& statistic, std::int64_t start, std::int64_t maxCount,
                        std::function<void(const Leaderboard&)> done, Failed failed) override;
    void getLeaderboardAroundPlayer(const std::string& statistic, std::int64_t maxCount,
                                    std::function<void(const Leaderboard&)> done, Failed failed) override;

private:
    struct Account
    {
        std::string id;
        std::string displayName;
        DataFields data;
        Balances balances;
    };

    // Runs `work` when the answer is delivered, unless the stand-in is gone by then.
    void later(std::function<void()> work);
    // Answers the failure and returns true when the call cannot be carried out now.
    bool refused(const Failed& failed, bool needsLogin) const;
    // Adds (sign 1) or takes (sign -1) a positive amount of a known currency, never below zero.
    void changeCurrency(const std::string& code, std::int64_t amount, int sign, std::function<void(std::int64_t)> done,
                        Failed failed);
    Leaderboard ranked(const std::string& statistic) const;

    Post post_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::string titleId_;
    std::map<std::string, Account> accountsByDevice_;
    Account* player_ = nullptr;
    struct Best
    {
        std::int32_t value = 0;
        // When the value was reached, to rank equal values.
        std::int64_t reached = 0;
    };
    std::map<std::string, std::map<std::string, Best>> statistics_;
    std::int64_t updates_ = 0;
    bool unreachable_ = false;
    int calls_ = 0;
};

} // namespace engine
