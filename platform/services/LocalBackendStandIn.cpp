/*
 * Plays the hosted backend in memory: accounts by device id, each with a display name, data fields
 * and balances, plus each player's best value per statistic. Every backend operation wraps its
 * work in later, so the checks, the change and the answer happen together when the posted work
 * runs, not when the caller asks. That work first goes through refused, then validates its
 * arguments, and only then changes stored values. loginWithDeviceId picks the account that player_
 * points to, and the other operations work on it. Both leaderboard calls rank afresh through
 * ranked and cut out their part with slice.
 */
#include "platform/services/LocalBackendStandIn.h"

#include "platform/services/BackendTitle.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

// The limits count bytes, not characters. 8u << 20 is 8 * 1048576 = 8388608 bytes for one data
// value.
constexpr std::size_t kMaxNameBytes = 256;
constexpr std::size_t kMaxDisplayNameBytes = 64;
constexpr std::size_t kMaxValueBytes = 8u << 20;
constexpr std::int64_t kMaxLeaderboardEntries = 100;

// Device ids, data keys and statistic names.
bool isName(const std::string& name)
{
    return !name.empty() && name.size() <= kMaxNameBytes;
}

BackendError error(int code, std::string report)
{
    return BackendError{code, std::move(report)};
}

// Clamps both ends to the list: with 5 entries, first 3 and maxCount 10 give begin 3 and end 5, so
// two entries, and a first past the end gives none. Neither number may be negative, since the
// casts would turn it into a huge one; the callers see to that.
GameBackend::Leaderboard slice(const GameBackend::Leaderboard& all, std::int64_t first, std::int64_t maxCount)
{
    const auto begin = std::min(static_cast<std::size_t>(first), all.size());
    const auto end = std::min(begin + static_cast<std::size_t>(maxCount), all.size());
    return GameBackend::Leaderboard(all.begin() + static_cast<std::ptrdiff_t>(begin),
                                    all.begin() + static_cast<std::ptrdiff_t>(end));
}

} // namespace

LocalBackendStandIn::LocalBackendStandIn(Post post) : post_(std::move(post)) {}

LocalBackendStandIn::~LocalBackendStandIn() = default;

// Counts the call when it is asked for, even if its work never runs. The work captures this, so it
// is skipped once alive_ has gone with the object.
void LocalBackendStandIn::later(std::function<void()> work)
{
    ++calls_;
    post_([alive = std::weak_ptr<bool>(alive_), work = std::move(work)] {
        if (!alive.expired())
            work();
    });
}

// Answers failed itself when it returns true, so the caller must return at once or the call would
// be answered twice. Being unreachable comes first and hides a missing login.
bool LocalBackendStandIn::refused(const Failed& failed, bool needsLogin) const
{
    if (unreachable_)
        failed(error(BackendErrorCode::Unreachable, "Cannot reach the game backend"));
    else if (needsLogin && !player_)
        failed(error(BackendErrorCode::NotLoggedIn, "Not logged in"));
    else
        return false;
    return true;
}

void LocalBackendStandIn::loginWithDeviceId(const std::string& deviceId, bool createAccount,
                                            std::function<void(const BackendLoginResult&)> done, Failed failed)
{
    later([this, deviceId, createAccount, done = std::move(done), failed = std::move(failed)] {
        if (refused(failed, false))
            return;
        // The title is compared when the work runs, before any account is looked up, so setTitleId
        // has to be called before the login is carried out.
        if (titleId_ != BackendTitle::kTitleId)
            return failed(error(BackendErrorCode::UnknownTitle, "Unknown title id"));
        if (!isName(deviceId))
            return failed(error(BackendErrorCode::InvalidRequest, "Invalid device id"));
        auto found = accountsByDevice_.find(deviceId);
        const bool create = found == accountsByDevice_.end();
        if (create && !createAccount)
            return failed(error(BackendErrorCode::AccountNotFound, "User not found"));
        if (create) {
            // Numbers accounts by how many exist: the first becomes P1, the third P3. The ids stay
            // distinct as long as accounts are only added.
            const std::string id = "P" + std::to_string(accountsByDevice_.size() + 1);
            found = accountsByDevice_.emplace(deviceId, Account{id, {}, {}, {}}).first;
        }
        // Points into accountsByDevice_, so the entry must neither move nor be removed while it is
        // logged in. A later login with another device id simply moves the pointer.
        player_ = &found->second;
        done(BackendLoginResult{player_->id, create});
    });
}

void LocalBackendStandIn::updateDisplayName(const std::string& displayName,
                                            std::function<void(const std::string&)> done, Failed failed)
{
    later([this, displayName, done = std::move(done), failed = std::move(failed)] {
        if (refused(failed, true))
            return;
        // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
        // control characters, so names with accented UTF-8 letters would be refused.
        const bool control = std::any_of(displayName.begin(), displayName.end(),
                                         [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
        // The length is in bytes: 64 ASCII letters pass, while 33 two-byte letters make 66 and are
        // refused.
        if (displayName.empty() || displayName.size() > kMaxDisplayNameBytes || control)
            return failed(error(BackendErrorCode::InvalidDisplayName, "Invalid display name"));
        player_->displayName = displayName;
        done(displayName);
    });
}

void LocalBackendStandIn::getPlayerData(const std::vector<std::string>& keys,
                                        std::function<void(const DataFields&)> done, Failed failed)
{
    later([this, keys, done = std::move(done), failed = std::move(failed)] {
        if (refused(failed, true))
            return;
        if (keys.empty())
            return done(player_->data);
        DataFields found;
        // A key without a value is left out rather than reported, and a key asked for twice
        // appears once, since insert ignores a key already there.
        for (const std::string& key : keys)
            if (const auto field = player_->data.find(key); field != player_->data.end())
                found.insert(*field);
        done(found);
    });
}

void LocalBackendStandIn::updatePlayerData(const std::map<std::string, std::optional<std::string>>& fields, Done done,
                                           Failed failed)
{
    later([this, fields, done = std::move(done), failed = std::move(failed)] {
        if (refused(failed, true))
            return;
        // The whole update is kept or, on any refusal, none of it.
        for (const auto& [key, value] : fields) {
            // Applies to removals as well: a field without a value still needs a valid key.
            if (!isName(key))
                return failed(error(BackendErrorCode::InvalidRequest, "Invalid data key"));
            if (value && value->size() > kMaxValueBytes)
                return failed(error(BackendErrorCode::TooLarge, "Value too large: " + key));
        }
        // Nothing in this pass can refuse, which is why all checks come before it. Removing a
        // field the player does not have changes nothing.
        for (const auto& [key, value] : fields) {
            if (value)
                player_->data[key] = *value;
            else
                player_->data.erase(key);
        }
        done();
    });
}

void LocalBackendStandIn::getVirtualCurrency(std::function<void(const Balances&)> done, Failed failed)
{
    later([this, done = std::move(done), failed = std::move(failed)] {
        if (refused(failed, true))
            return;
        Balances balances;
        // Indexing adds a missing balance as zero, so the answer holds every configured currency
        // even for a new account.
        for (const char* code : BackendTitle::kCurrencies)
            balances[code] = player_->balances[code];
        done(balances);
    });
}

// sign is 1 to add and -1 to subtract; the amount itself must be positive, so neither direction
// can be turned round with a negative amount.
void LocalBackendStandIn::changeCurrency(const std::string& code, std::int64_t amount, int sign,
                                         std::function<void(std::int64_t)> done, Failed failed)
{
    later([this, code, amount, sign, done = std::move(done), failed = std::move(failed)] {
        if (refused(failed, true))
            return;
        // With the amount and the stored balance both within 32 bits, the 64-bit sum below cannot
        // overflow.
        if (amount <= 0 || amount > std::numeric_limits<std::int32_t>::max())
            return failed(error(BackendErrorCode::InvalidRequest, "Invalid amount"));
        // Comes before the balance is indexed, so an unknown code leaves no entry behind.
        if (std::none_of(std::begin(BackendTitle::kCurrencies), std::end(BackendTitle::kCurrencies),
                         [&](const char* c) { return code == c; }))
            return failed(error(BackendErrorCode::UnknownCurrency, "Unknown currency: " + code));
        // The result is tested before it is stored: a balance of 30 less 50 gives -20, so the call
        // fails with InsufficientFunds and the balance stays 30.
        const std::int64_t next = player_->balances[code] + sign * amount;
        if (next < 0)
            return failed(error(BackendErrorCode::InsufficientFunds, "Insufficient funds"));
        if (next > std::numeric_limits<std::int32_t>::max())
            return failed(error(BackendErrorCode::InvalidRequest, "Balance limit reached"));
        player_->balances[code] = next;
        done(next);
    });
}

void LocalBackendStandIn::addVirtualCurrency(const std::string& code, std::int64_t amount,
                                             std::function<void(std::int64_t)> done, Failed failed)
{
    changeCurrency(code, amount, 1, std::move(done), std::move(failed));
}

void LocalBackendStandIn::subtractVirtualCurrency(const std::string& code, std::int64_t amount,
                                                  std::function<void(std::int64_t)> done, Failed failed)
{
    changeCurrency(code, amount, -1, std::move(done), std::move(failed));
}

void LocalBackendStandIn::updateStatistics(const Statistics& values, Done done, Failed failed)
{
    later([this, values, done = std::move(done), failed = std::move(failed)] {
        if (refused(failed, true))
            return;
        // All names are checked before the first value is stored, so one bad name refuses the
        // whole list.
        if (std::any_of(values.begin(), values.end(), [](const auto& value) { return !isName(value.first); }))
            return failed(error(BackendErrorCode::InvalidRequest, "Invalid statistic name"));
        for (const auto& [name, value] : values) {
            auto& players = statistics_[name];
            const auto best = players.find(player_->id);
            // Only a higher value replaces the stored one: after 50, a 40 or another 50 changes
            // nothing and a 60 is kept. An equal value must not renew the entry, because the
            // growing number from updates_ records who reached it first and decides ties.
            if (best == players.end() || value > best->second.value)
                players[player_->id] = Best{value, ++updates_};
        }
        done();
    });
}

// The statistic must exist, as at() throws otherwise; both callers test for it first.
LocalBackendStandIn::Leaderboard LocalBackendStandIn::ranked(const std::string& statistic) const
{
    std::vector<std::pair<BackendLeaderboardEntry, std::int64_t>> reached;
    // Goes through the accounts rather than the stored values, so each entry shows the current
    // display name. Accounts without a value are left out.
    for (const auto& [device, account] : accountsByDevice_) {
        const auto& players = statistics_.at(statistic);
        if (const auto best = players.find(account.id); best != players.end())
            reached.emplace_back(BackendLeaderboardEntry{0, best->second.value, account.displayName, account.id},
                                 best->second.reached);
    }
    // Higher values come first, and among equal ones the earlier reached. Values 50, 70 and 50,
    // reached in that order, rank as 70, the first 50, then the second 50.
    std::sort(reached.begin(), reached.end(), [](const auto& a, const auto& b) {
        return a.first.value != b.first.value ? a.first.value > b.first.value : a.second < b.second;
    });
    Leaderboard entries;
    for (const auto& [entry, when] : reached)
        entries.push_back(entry);
    // Positions start at 0 and are given after sorting, over the full list, so a slice keeps the
    // true ranks.
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i].position = static_cast<std::int64_t>(i);
    return entries;
}

void LocalBackendStandIn::getLeaderboard(const std::string& statistic, std::int64_t start, std::int64_t maxCount,
                                         std::function<void(const Leaderboard&)> done, Failed failed)
{
    later([this, statistic, start, maxCount, done = std::move(done), failed = std::move(failed)] {
        if (refused(failed, true))
            return;
        if (!isName(statistic))
            return failed(error(BackendErrorCode::InvalidRequest, "Invalid statistic name"));
        // A start past the last entry is allowed and gives an empty list; a maxCount of 100 passes
        // and 101 is refused.
        if (start < 0 || maxCount <= 0 || maxCount > kMaxLeaderboardEntries)
            return failed(error(BackendErrorCode::InvalidRequest, "Invalid leaderboard range"));
        if (!statistics_.contains(statistic))
            return failed(error(BackendErrorCode::StatisticNotFound, "Statistic not found"));
        done(slice(ranked(statistic), start, maxCount));
    });
}

void LocalBackendStandIn::getLeaderboardAroundPlayer(const std::string& statistic, std::int64_t maxCount,
                                                     std::function<void(const Leaderboard&)> done, Failed failed)
{
    later([this, statistic, maxCount, done = std::move(done), failed = std::move(failed)] {
        if (refused(failed, true))
            return;
        if (!isName(statistic))
            return failed(error(BackendErrorCode::InvalidRequest, "Invalid statistic name"));
        if (maxCount <= 0 || maxCount > kMaxLeaderboardEntries)
            return failed(error(BackendErrorCode::InvalidRequest, "Invalid leaderboard range"));
        if (!statistics_.contains(statistic))
            return failed(error(BackendErrorCode::StatisticNotFound, "Statistic not found"));
        const Leaderboard all = ranked(statistic);
        // Stays 0 when the player has no value for this statistic, so the answer is then the top
        // of the list.
        std::int64_t position = 0;
        for (const auto& entry : all)
            if (entry.playerId == player_->id)
                position = entry.position;
        // Starts half of maxCount above the player: at position 6 with maxCount 5 it starts at 6 -
        // 2 = 4 and covers 4 to 8. At position 1 the start would be -1 and is raised to 0. Near
        // the end of the list fewer entries come back, as the start is not moved up to fill the
        // count.
        done(slice(all, std::max<std::int64_t>(0, position - maxCount / 2), maxCount));
    });
}

} // namespace engine
