/*
 * Holds the menu's choices for the next game in static fields and makes each change of the stored
 * stats as load, change, save. AddXP, AddCurrency and SubtractCurrency take the whole record from
 * LoadStatsData, change one number with addClamped and hand the record to SaveStatsData. The
 * record is stored as text with a check value beside it, and a load accepts the text only when the
 * two agree. AddCurrency is the one change that also goes to the backend.
 */
#include "core/GameState.h"

#include "core/DataStore.h"
#include "core/Utility1.h"
#include "core/XmlSerialization.h"
#include "platform/core/Log.h"
#include "platform/services/GameBackend.h"
#include "platform/store/StoredSettings.h"

#include <exception>
#include <limits>

namespace {

constexpr int kRoomNameDigits = 10;

// Stats are 32-bit; a sum past the range stays at its end instead of wrapping round to the other sign.
int addClamped(int value, std::int64_t amount)
{
    // The 64-bit amount makes this a 64-bit sum: 2147483000 + 1000 gives 2147484000, which is then
    // cut to 2147483647.
    const std::int64_t sum = value + amount;
    if (sum > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

// Gives a reference into the caller's record, so an assignment through it changes the record that
// is saved afterwards.
int& balance(StatsData& stats, Currency currency)
{
    return currency == Currency::Gold ? stats.Gold : stats.Money;
}

void mirrorToBackend(int amount, Currency currency)
{
    engine::GameBackend& backend = engine::GameBackend::current();
    if (!backend.isLoggedIn())
        return;
    engine::Log::debug("Client is logged in.. Backup up currency to cloud");
    try {
        backend.addVirtualCurrency(
            currency == Currency::Gold ? GameState::kGoldCurrency : GameState::kMoneyCurrency, amount,
            [](std::int64_t) { engine::Log::info("Saved currency to cloud"); },
            [](const engine::BackendError& error) { engine::Log::error("Could not set currency: " + error.report); });
    } catch (const std::exception&) {
        // Ending the exception here lets AddCurrency go on to SaveStatsData, so a failed backend
        // call does not cost the player the local change.
        engine::Log::error("Couldn't make cloud backup!");
    }
}

} // namespace

bool GameState::devRights()
{
    return DataStore::GetBool("DevRights", false);
}

void GameState::setDevRights(bool value)
{
    DataStore::SetBool("DevRights", value);
}

std::uint8_t GameState::MaxPlayers()
{
    return GameType == ::GameType::TrailRace ? 2 : 5;
}

std::optional<std::string> GameState::playerName()
{
    if (DataStore::GetBool("UseFBName", false))
        return PlayerName;
    return DataStore::GetString("GeneratedName");
}

void GameState::Populate(const std::string& vehicleId, const std::string& sceneName, ::GameMode gameMode,
                         ::GameType gameType, const std::string& password)
{
    // Must come first: it drops the trail, bet and download of the last game, which the parameters
    // do not replace.
    Clear();
    CurrentVehicleID = vehicleId;
    GameMode = gameMode;
    GameType = gameType;
    Password = password;
    SceneName = sceneName;
    RoomName = Utility1::RandomDigits(kRoomNameDigits);
}

void GameState::Clear()
{
    CurrentVehicleID.reset();
    TrailID = 0;
    TrailRaceBet = 0;
    GameMode = ::GameMode::None;
    GameType = ::GameType::None;
    RoomName.reset();
    Password.reset();
    SceneName.reset();
    WaitingForRoom = false;
    mapToDownload = std::string();
}

void GameState::SaveStatsData(const StatsData& newData)
{
    const std::string text = XmlSerialization::SerializeData(newData);
    const std::string check = newData.CheckValue();
    engine::StoredSettings::current().writeTogether([&] {
        DataStore::SetString(kStatsKey, text);
        DataStore::SetString(kCheckKey, check);
    });
}

StatsData GameState::LoadStatsData()
{
    const std::string text = DataStore::GetString(kStatsKey, "");
    if (text.empty())
        return StatsData();
    const std::optional<StatsData> stored = XmlSerialization::DeserializeData<StatsData>(text);
    // The check value is computed again from the parsed record, not from the text, so each number
    // it covers must survive being written and read unchanged.
    if (!stored || DataStore::GetString(kCheckKey, "") != stored->CheckValue())
        return StatsData();
    return *stored;
}

void GameState::AddXP(int amount)
{
    StatsData stats = LoadStatsData();
    stats.XP = addClamped(stats.XP, amount);
    SaveStatsData(stats);
}

void GameState::AddCurrency(int amount, Currency currency)
{
    StatsData stats = LoadStatsData();
    int& changed = balance(stats, currency);
    changed = addClamped(changed, amount);
    mirrorToBackend(amount, currency);
    SaveStatsData(stats);
}

void GameState::SubtractCurrency(int amount, Currency currency)
{
    StatsData stats = LoadStatsData();
    int& changed = balance(stats, currency);
    // Widened before the sign is turned, because the lowest int has no positive counterpart in 32
    // bits.
    changed = addClamped(changed, -static_cast<std::int64_t>(amount));
    SaveStatsData(stats);
}
