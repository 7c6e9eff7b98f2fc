/*
 * Covers how the player's money, gold and XP are saved, checked on loading and mirrored to the
 * backend. A save writes the record under "Stats" and a check value under "SH"; a load whose check
 * does not match gives a default record. The cases change one side of that pair, or stop the
 * process between the two writes, and look at what the next load returns. Currency changes go
 * through the same store first and reach the backend only while logged in.
 */
#include "SavedDataFixture.h"

#include "core/DataStore.h"
#include "core/GameState.h"
#include "core/StatsData.h"
#include "core/XmlSerialization.h"
#include "platform/core/Log.h"
#include "platform/store/StoredSettings.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using StatsDataTest = SavedDataFixture;

// Check value for the input "10000", which is Money 100, Gold 0 and XP 0 written one after
// another.
const char* const kCheckOf10000 = "86164a1217138aeea83d423b50c2376e";

std::string storedStats()
{
    return DataStore::GetString("Stats", "");
}

// Writes to the settings directly, so "SH" keeps the value for the old text. `from` must occur in
// the record: otherwise find returns npos and replace throws. Only the first occurrence is
// changed.
void replaceInStoredStats(const std::string& from, const std::string& to)
{
    std::string text = storedStats();
    text.replace(text.find(from), from.size(), to);
    engine::StoredSettings::current().setString("Stats", text);
}

TEST_F(StatsDataTest, FirstMoneyOnAFreshInstallStoresRecordAndTripleMd5)
{
    // Loading from an empty store gives the defaults and writes nothing; the key appears with the
    // first change.
    const StatsData fresh = GameState::LoadStatsData();
    EXPECT_EQ(XmlSerialization::SerializeData(fresh), XmlSerialization::SerializeData(StatsData{}));
    EXPECT_FALSE(DataStore::HasKey("Stats"));

    GameState::AddCurrency(100, Currency::Money);
    EXPECT_EQ(storedStats(), "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><StatsData "
                             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                             "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><Money>100</Money><Gold>0</Gold><XP>0</XP>"
                             "<SelectedTruckID>0</SelectedTruckID><DynoRuns>0</DynoRuns></StatsData>");
    EXPECT_EQ(DataStore::GetString("SH"), kCheckOf10000);
    EXPECT_EQ(GameState::LoadStatsData().Money, 100);
    // Both are indexed, so the cloud backup carries them.
    ASSERT_EQ(DataStore::usedKeys.size(), 2u);
    EXPECT_EQ(DataStore::usedKeys[0].Name, "Stats");
    EXPECT_EQ(DataStore::usedKeys[1].Name, "SH");
}

TEST_F(StatsDataTest, CheckInputIsMoneyGoldAndXpJoined)
{
    StatsData stats;
    stats.Money = 100;
    EXPECT_EQ(stats.Dump(), "10000");
    EXPECT_EQ(stats.CheckValue(), kCheckOf10000);
    // The numbers are joined without separators: -3, 0 and 0 give "-300". Dyno runs and the
    // selected truck take no part, so setting them leaves the text unchanged.
    stats = StatsData{};
    stats.Money = -3;
    stats.XP = 0;
    EXPECT_EQ(stats.Dump(), "-300");
    stats.DynoRuns = 9;
    stats.SelectedTruckID = 2;
    EXPECT_EQ(stats.Dump(), "-300");
}

TEST_F(StatsDataTest, EditsOutsideTheCheckInputAreKeptOthersReset)
{
    StatsData stats;
    stats.Money = 500;
    stats.Gold = 20;
    stats.XP = 7;
    stats.DynoRuns = 1;
    struct Case
    {
        const char* from;
        const char* to;
        bool kept;
    };
    const Case cases[] = {
        {"<Money>500</Money>", "<Money>999999</Money>", false},
        {"<Gold>20</Gold>", "<Gold>21</Gold>", false},
        {"<XP>7</XP>", "<XP>70</XP>", false},
        {"<DynoRuns>1</DynoRuns>", "<DynoRuns>50</DynoRuns>", true},
        {"<SelectedTruckID>0</SelectedTruckID>", "<SelectedTruckID>3</SelectedTruckID>", true},
        {"<Money>500</Money>", "<Money>many</Money>", false},
    };
    // Each round saves again, so an edit starts from an intact pair. The check input is "500207":
    // XP 70 makes it "5002070" and the record is reset, while DynoRuns 50 leaves it alone and the
    // record is kept.
    for (const Case& c : cases) {
        GameState::SaveStatsData(stats);
        replaceInStoredStats(c.from, c.to);
        const StatsData loaded = GameState::LoadStatsData();
        EXPECT_EQ(loaded.Money, c.kept ? 500 : 0) << c.to;
        EXPECT_EQ(loaded.XP, c.kept ? 7 : 0) << c.to;
    }

    // A wrong check value resets the record, which is not stored until the next save.
    GameState::SaveStatsData(stats);
    DataStore::SetString("SH", "0123456789abcdef0123456789abcdef");
    // Taken before the load, to show that the load itself does not rewrite the store.
    const std::string damaged = storedStats();
    EXPECT_EQ(GameState::LoadStatsData().Gold, 0);
    EXPECT_EQ(storedStats(), damaged);
}

TEST_F(StatsDataTest, CurrencyOperationsChangeTheirOwnNumber)
{
    GameState::AddCurrency(20, Currency::Gold);
    // Subtracting has no floor at zero: 20 - 50 is stored as -30.
    GameState::SubtractCurrency(50, Currency::Gold);
    GameState::AddCurrency(300, Currency::Money);
    GameState::SubtractCurrency(100, Currency::Money);
    GameState::AddXP(15);
    GameState::AddXP(5);
    const StatsData stats = GameState::LoadStatsData();
    EXPECT_EQ(stats.Gold, -30);
    EXPECT_EQ(stats.Money, 200);
    EXPECT_EQ(stats.XP, 20);

    // 32-bit numbers stop at their ends rather than turning round to the other sign.
    GameState::AddCurrency(2'147'483'000, Currency::Money);
    // The first addition gives 2,147,483,200, which still fits; the second would pass the largest
    // 32-bit value and stops there.
    GameState::AddCurrency(2'147'483'000, Currency::Money);
    EXPECT_EQ(GameState::LoadStatsData().Money, 2'147'483'647);
}

TEST_F(StatsDataTest, AddedCurrencyIsMirroredOnlyWhileLoggedIn)
{
    // Made before the login, so these 10 gold stay local and are missing from the cloud balance
    // checked below.
    GameState::AddCurrency(10, Currency::Gold);
    EXPECT_EQ(backend_->callCount(), 0);

    backend_->setTitleId("9B2E");
    backend_->loginWithDeviceId(
        "device", true, [](const auto&) {}, [](const auto&) {});
    nextFrame();
    // Capturing starts after the login, so the counts below cover the two additions alone: one
    // debug and one info line for each.
    engine::LogCapture log;
    GameState::AddCurrency(25, Currency::Gold);
    GameState::AddCurrency(40, Currency::Money);
    EXPECT_TRUE(log.contains("Client is logged in.. Backup up currency to cloud"));
    // Stored at once, before the backend answers.
    EXPECT_EQ(GameState::LoadStatsData().Gold, 35);
    nextFrame();
    // The mirror's detail goes to the log file only; its result is a line of its own.
    EXPECT_EQ(log.count(engine::LogLevel::Debug), 2);
    EXPECT_EQ(log.count(engine::LogLevel::Info), 2);
    EXPECT_TRUE(log.contains("Saved currency to cloud"));

    engine::GameBackend::Balances balances;
    backend_->getVirtualCurrency([&](const auto& b) { balances = b; }, [](const auto&) {});
    nextFrame();
    // The mirror sends the added amount and not the total: the cloud has 25 gold while the local
    // record has 35.
    EXPECT_EQ(balances, (engine::GameBackend::Balances{{"CC", 40}, {"GC", 25}}));

    backend_->setUnreachable(true);
    log.clear();
    GameState::AddCurrency(5, Currency::Money);
    nextFrame();
    EXPECT_TRUE(log.contains("Could not set currency: Cannot reach the game backend"));
    // A failed mirror does not undo the local save: 40 + 5 = 45.
    EXPECT_EQ(GameState::LoadStatsData().Money, 45);
}

// A crash between writing "Stats" and writing "SH" must not leave a record that fails its check: the player would
// lose all money, gold and XP at the next start. The child process dies at the first moment the new "Stats" is
// written and "SH" is not; the store must then still hold the last good record.
TEST_F(StatsDataTest, ACrashWhileSavingKeepsTheLastGoodRecord)
{
    StatsData good;
    good.Money = 1000;
    good.Gold = 50;
    GameState::SaveStatsData(good);
    StatsData next = good;
    next.Money = 1500;
    // Built in advance so that the child can recognise the moment the new record becomes visible.
    const std::string nextText = XmlSerialization::SerializeData(next);
    // Closed before the child process starts, because the child opens the same folder itself.
    engine::StoredSettings::current().close();

    const std::string folder = folder_.string();
    EXPECT_EXIT(
        {
            DataStore::ResetForNewProcess();
            engine::StoredSettings::current().open(folder);
            engine::setClockForTests([&] {
                // The clock serves as a hook into the save: the first time it is read with the new
                // "Stats" in place, the process ends. _exit runs no destructors, so nothing is
                // closed or tidied up. If that moment never comes, the child ends with 0 and the
                // expected code 3 is not met.
                if (engine::StoredSettings::current().getString("Stats") == nextText)
                    _exit(3);
                return kNow;
            });
            GameState::SaveStatsData(next);
            _exit(0);
        },
        ::testing::ExitedWithCode(3), "");

    restartGame();
    const StatsData loaded = GameState::LoadStatsData();
    // 1500 would mean that the unfinished save was taken over, and 0 that the record had failed
    // its check.
    EXPECT_EQ(loaded.Money, 1000);
    EXPECT_EQ(loaded.Gold, 50);
}

} // namespace
