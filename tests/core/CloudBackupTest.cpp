/*
 * Exercises how the key store packs itself into a cloud backup, when it uploads one, and how a
 * downloaded backup is ignored, imported or put to the player. Data runs from DataStore through a
 * compressed dump into the backend's PlayerData field, and back through DownloadCloudData and
 * ImportCloudData. Backend answers arrive in nextFrame, so tests check state both before and after
 * that call. The member `now` drives the clock, while `asked` and `completed` record what the
 * restore decided. inAnEarlierProcess and restartGame separate what was stored from what was
 * merely in memory.
 */
#include "SavedDataFixture.h"

#include "core/Base64.h"
#include "core/CloudBackup.h"
#include "core/GameState.h"
#include "core/SavedVehiclesList.h"
#include "core/StatsData.h"
#include "core/XmlSerialization.h"
#include "platform/core/Log.h"
#include "platform/store/StoredSettings.h"

using namespace engine;

namespace {

// Stands for any callback whose answer the test does not look at.
const auto ignore = [](auto&&...) {};

// Joins the parts with <;> and closes the record with <{-_-}>, so ("GameSound", "Int", "0") gives
// GameSound<;>Int<;>0<{-_-}>. Nothing is checked or escaped, which lets tests build records whose
// value does not fit the named type.
std::string record(const std::string& name, const std::string& type, const std::string& value)
{
    return name + "<;>" + type + "<;>" + value + "<{-_-}>";
}

// A backup with that many vehicles and those stats, their check value included.
std::string backup(int vehicles, int gold, int money, bool validCheck = true)
{
    // The check value comes from the same object that is serialized, so the Stats and SH records
    // agree unless validCheck is false and a fixed wrong text takes its place.
    StatsData stats;
    stats.Gold = gold;
    stats.Money = money;
    std::string dump = record("Stats", "String", XmlSerialization::SerializeData(stats)) +
                       record("SH", "String", validCheck ? stats.CheckValue() : "0badc0de") +
                       record("GameSound", "Int", "0") + record("VehiclesList", "String", "list") +
                       record("VehicleOnTrailer", "String", "x");
    // Adds vehicle_abcda, vehicle_abcdb and so on. The restore's vehicle count has to come from
    // these records: VehiclesList holds just the text "list", and neither it nor VehicleOnTrailer
    // may add to the count.
    for (int i = 0; i < vehicles; ++i)
        dump += record("vehicle_abcd" + std::string(1, static_cast<char>('a' + i)), "String", "<VehicleData />");
    return dump;
}

class CloudBackupTest : public SavedDataFixture
{
protected:
    // The base SetUp goes first because the lines after it use backend_. The login is answered in
    // nextFrame, before a test sends its first request.
    void SetUp() override
    {
        SavedDataFixture::SetUp();
        // The lambda reads the member at every call, so a test moves time simply by changing
        // `now`.
        setClockForTests([this] { return now; });
        backend_->setTitleId("9B2E");
        backend_->loginWithDeviceId("device", true, ignore, ignore);
        nextFrame();
        // The arguments arrive as local and cloud pairs: gold, then money, then vehicles. Expected
        // vectors must use the same order.
        CloudRestoreMenu::ShowImportCloudDataBox = [this](int lg, int cg, int lm, int cm, int lv, int cv) {
            asked = {lg, cg, lm, cm, lv, cv};
        };
        CloudRestoreMenu::CloudRestoreComplete = [this](bool reload) { completed.push_back(reload); };
    }
    // Both callbacks are static and capture this object, so they are cleared before it is
    // destroyed.
    void TearDown() override
    {
        CloudRestoreMenu::ShowImportCloudDataBox = nullptr;
        CloudRestoreMenu::CloudRestoreComplete = nullptr;
        SavedDataFixture::TearDown();
    }

    // Writes through the store so that the keys are indexed: VehiclesList here, Stats and SH
    // through SaveStatsData. The local vehicle count is taken from the IDs in the list; no vehicle
    // records are needed.
    void setLocal(int vehicles, int gold, int money)
    {
        SavedVehiclesList list;
        // VehicleIDs is an optional and needs a vector before anything is pushed through it. With
        // zero vehicles the stored list is present but empty.
        list.VehicleIDs = std::vector<std::string>();
        for (int i = 0; i < vehicles; ++i)
            list.VehicleIDs->push_back("Vehicle_local" + std::string(1, static_cast<char>('a' + i)));
        DataStore::SetString(SavedVehiclesList::kStoredKey, XmlSerialization::SerializeData(list));
        StatsData stats;
        stats.Gold = gold;
        stats.Money = money;
        GameState::SaveStatsData(stats);
    }

    // Stores the backup on the backend.
    void backUp(const std::string& dump)
    {
        backend_->updatePlayerData({{"PlayerData", CloudBackup::Compress(dump)}}, ignore, ignore);
        nextFrame();
    }

    // Stores the backup on the backend and runs the restore.
    void restore(const std::string& dump)
    {
        backUp(dump);
        DataStore::DownloadCloudData();
        nextFrame();
    }

    // Reads back what the backend holds and unpacks it. An empty result means either no PlayerData
    // field or one that does not decompress.
    std::string cloudDump()
    {
        std::string compressed;
        backend_->getPlayerData(
            {"PlayerData"},
            [&](const GameBackend::DataFields& f) {
                if (f.count("PlayerData"))
                    compressed = f.at("PlayerData");
            },
            ignore);
        // The answer is written to a local through a reference, so it has to be delivered before
        // this function returns. Any other answer still pending may be delivered by the same call.
        nextFrame();
        return CloudBackup::Decompress(compressed).value_or("");
    }

    // Starts at kNow, which lets expected dumps name the first stamp as std::to_string(kNow).
    Ticks now = kNow;
    std::vector<int> asked;
    std::vector<bool> completed;
};

// Records follow the order of the writes, and a value may itself hold line feeds and angle
// brackets, because only the full separators split a dump.
TEST_F(CloudBackupTest, DumpListsEveryKeyAndCompressesAsOneZlibStream)
{
    DataStore::SetInt("GameSound", 1);
    DataStore::SetBool("UseFBName", true);
    DataStore::SetFloat("Volume", 0.75f);
    DataStore::SetString("Note", "line\n<xml>");
    const auto compressed = DataStore::DumpData();
    const auto bytes = Base64::decode(compressed);
    ASSERT_TRUE(bytes && bytes->size() > 2);
    // 0x78 0xDA is the zlib header for deflate with a 32 KB window at the highest compression
    // level, so the bytes are a zlib stream and not raw deflate or gzip.
    EXPECT_EQ(static_cast<unsigned char>((*bytes)[0]), 0x78);
    EXPECT_EQ(static_cast<unsigned char>((*bytes)[1]), 0xDA);
    EXPECT_EQ(CloudBackup::Decompress(compressed),
              "GameSound<;>Int<;>1<{-_-}>UseFBName<;>Bool<;>True<{-_-}>Volume<;>Float<;>0.75<{-_-}>"
              "Note<;>String<;>line\n<xml><{-_-}>");
    EXPECT_EQ(CloudBackup::Decompress("not base64!"), std::nullopt);
}

// Moves the clock through the cases of an unforced save: no stamp yet, 11 seconds later, 5 seconds
// later, a clock set back, and nothing changed.
TEST_F(CloudBackupTest, UploadsAtMostEveryTenSecondsAndOnlyChanges)
{
    LogCapture log;
    DataStore::SetInt("GameSound", 1);
    DataStore::CloudSave(false);
    // With no earlier stamp the call uploads nothing and records the current time instead, so the
    // wait is counted from here.
    EXPECT_TRUE(log.contains("No cloud save recorded yet"));
    nextFrame();
    EXPECT_EQ(cloudDump(), "");

    now += 11 * kTicksPerSecond;
    DataStore::CloudSave(false);
    EXPECT_TRUE(DataStore::cloudSaveInProgress);
    nextFrame();
    EXPECT_FALSE(DataStore::cloudSaveInProgress);
    EXPECT_FALSE(DataStore::NeedToCloudSave());
    // The stamp inside the dump is kNow, not kNow plus 11 seconds: the dump is made before the new
    // save time is written.
    EXPECT_EQ(cloudDump(), record("GameSound", "Int", "1") + record("LastCloudSave", "Long", std::to_string(kNow)));

    // Within ten seconds: silent, even with a change.
    DataStore::SetInt("GameSound", 0);
    log.clear();
    now += 5 * kTicksPerSecond;
    DataStore::CloudSave(false);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(DataStore::cloudSaveInProgress);

    // The clock set back an hour: the next save goes ahead rather than waiting for the hour to pass again.
    now -= 3600 * kTicksPerSecond;
    DataStore::CloudSave(false);
    EXPECT_TRUE(DataStore::cloudSaveInProgress);
    nextFrame();
    EXPECT_NE(cloudDump().find(record("GameSound", "Int", "0")), std::string::npos);

    // Only the stamp changed since: nothing to upload.
    now += 20 * kTicksPerSecond;
    // The 20 seconds are past the wait, so the call gets as far as looking for changed keys and
    // logs that there are none.
    log.clear();
    DataStore::CloudSave(false);
    EXPECT_TRUE(log.contains("No keys need to be saved right now"));
    EXPECT_FALSE(DataStore::cloudSaveInProgress);
}

TEST_F(CloudBackupTest, KeyWrittenDuringAnUploadIsSentAgainAndAFailureKeepsKeysChanged)
{
    DataStore::SetLastCloudSave();
    DataStore::SetInt("GameSound", 1);
    DataStore::SetInt("Graphics", 3);
    // The clock has not moved since SetLastCloudSave, so an unforced save would still be waiting;
    // passing true skips the wait.
    DataStore::CloudSave(true);
    // The dump already under way carries 1, so when its answer arrives GameSound must stay marked
    // as changed or the 0 would never go up. Graphics was not touched and does become uploaded.
    DataStore::SetInt("GameSound", 0);
    nextFrame();
    ASSERT_FALSE(DataStore::cloudSaveInProgress);
    // The name must be in the index, because the search result is dereferenced without a check.
    const auto uploaded = [](const std::string& name) {
        return std::find_if(DataStore::usedKeys.begin(), DataStore::usedKeys.end(),
                            [&](const Key& k) { return k.Name == name; })
            ->Uploaded;
    };
    EXPECT_FALSE(uploaded("GameSound"));
    EXPECT_TRUE(uploaded("Graphics"));
    EXPECT_TRUE(DataStore::NeedToCloudSave());

    // A failed upload still has to end the in-progress state, or no later save could start, and it
    // must leave the changed mark for the next attempt.
    backend_->setUnreachable(true);
    LogCapture log;
    DataStore::CloudSave(true);
    nextFrame();
    EXPECT_FALSE(DataStore::cloudSaveInProgress);
    EXPECT_TRUE(log.contains("Saving user data to the cloud failed: Cannot reach the game backend"));
    EXPECT_FALSE(uploaded("GameSound"));
}

// Local data is kept when it is behind in nothing, the backup is imported when it is ahead in
// vehicles, gold and money, and a mixture is put to the player.
TEST_F(CloudBackupTest, RestoreKeepsImportsOrAsksByVehiclesGoldAndMoney)
{
    struct Case
    {
        const char* what;
        int localVehicles, localGold, localMoney;
        int cloudVehicles, cloudGold, cloudMoney;
        bool validCheck;
        const char* outcome; // "keep", "import" or "ask"
    };
    // In "mixed" the cloud leads in vehicles (3 to 2) and gold (200 to 100) but trails in money
    // (400 to 500), so the player is asked. With a failed check, 20 gold and 20 money count as 0
    // and 0 against a local 10 and 10, which turns an import into a question.
    const Case cases[] = {
        {"local not behind", 3, 200, 500, 3, 200, 500, true, "keep"},
        {"mixed", 2, 100, 500, 3, 200, 400, true, "ask"},
        {"cloud ahead in all", 1, 10, 10, 2, 20, 20, true, "import"},
        {"cloud stats failing their check count as none", 1, 10, 10, 2, 20, 20, false, "ask"},
        {"only vehicles ahead", 0, 0, 0, 1, 0, 0, false, "ask"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        asked.clear();
        completed.clear();
        // The local progress is what an earlier run left; the restore is this run's first use of the store.
        inAnEarlierProcess([&] {
            DataStore::Clear();
            setLocal(c.localVehicles, c.localGold, c.localMoney);
            DataStore::SetString("StoryStep", "local only");
        });
        restore(backup(c.cloudVehicles, c.cloudGold, c.cloudMoney, c.validCheck));

        // StoryStep exists only locally. An import replaces the whole store, so a missing
        // StoryStep reveals an import and a surviving one reveals that local data was kept.
        const std::string outcome = !asked.empty() ? "ask" : DataStore::HasKey("StoryStep") ? "keep" : "import";
        EXPECT_EQ(outcome, c.outcome);
        if (outcome == "keep") {
            EXPECT_EQ(completed, std::vector<bool>{false});
            EXPECT_FALSE(DataStore::disableCloudSave);
        }
        if (outcome == "ask") {
            // For the case with the failed check the expected vector is {10, 0, 10, 0, 1, 2}: the
            // stats are zeroed but the vehicles still count.
            const int cloudGold = c.validCheck ? c.cloudGold : 0;
            const int cloudMoney = c.validCheck ? c.cloudMoney : 0;
            EXPECT_EQ(asked, (std::vector<int>{c.localGold, cloudGold, c.localMoney, cloudMoney, c.localVehicles,
                                               c.cloudVehicles}));
            EXPECT_TRUE(DataStore::disableCloudSave) << "uploads wait for the player's answer";
            EXPECT_TRUE(completed.empty());
        }
        if (outcome == "import") {
            EXPECT_EQ(completed, std::vector<bool>{true});
            // The backup has no GraphicsLevel record and the local store was cleared, so this 2 is
            // set during the restore and not read from the dump.
            EXPECT_EQ(DataStore::GetInt("GraphicsLevel", 0), 2);
            EXPECT_EQ(GameState::LoadStatsData().Gold, c.cloudGold);
            EXPECT_FALSE(DataStore::disableCloudSave);
            EXPECT_FALSE(DataStore::savingCloudKeys);
            EXPECT_FALSE(DataStore::NeedToCloudSave()) << "imported keys count as uploaded";
        }
    }
}

TEST_F(CloudBackupTest, RestoreWithoutABackupKeepsTheLocalData)
{
    // The missing field has to come first, since nothing here removes PlayerData from the backend
    // once a later round has stored it.
    for (const auto& field : std::vector<std::optional<std::string>>{std::nullopt, "short", "not a backup at all"}) {
        completed.clear();
        DataStore::SetInt("GameSound", 1);
        if (field)
            backend_->updatePlayerData({{"PlayerData", *field}}, ignore, ignore);
        nextFrame();
        LogCapture log;
        DataStore::DownloadCloudData();
        // Uploads are switched off as soon as the download starts, so that local data cannot
        // overwrite the backup before it has been compared.
        EXPECT_TRUE(DataStore::disableCloudSave);
        nextFrame();
        EXPECT_EQ(completed, std::vector<bool>{false});
        EXPECT_FALSE(DataStore::disableCloudSave);
        EXPECT_EQ(DataStore::GetInt("GameSound", 0), 1);
        if (!field) {
            EXPECT_TRUE(log.contains("Looks like there was no cloud data"));
        }
    }

    // An unreachable backend must also switch uploads back on, or they would stay off for the rest
    // of the run.
    backend_->setUnreachable(true);
    LogCapture log;
    DataStore::DownloadCloudData();
    nextFrame();
    EXPECT_TRUE(log.contains("Couldn't get user data: Cannot reach the game backend"));
    EXPECT_FALSE(DataStore::disableCloudSave);
}

// Sets uncompressedData directly, leaving out the download. Pieces without three parts and records
// of an unknown type are skipped, but one unreadable value makes the whole import fail.
TEST_F(CloudBackupTest, ImportRecreatesTheDumpOrLeavesEverythingAsItWas)
{
    DataStore::SetString("Local", "kept?");
    // Covers the accepted spellings: a decimal comma, an exponent, and a lower-case truth value.
    DataStore::uncompressedData = record("Sound", "Int", "1") + record("Volume", "Float", "0,5") +
                                  record("Far", "Float", "1.5E+07") + record("Linked", "Bool", "true") +
                                  record("Ticks", "Long", "639000000000000000") + record("Odd", "Double", "1") +
                                  "broken piece<{-_-}>";
    LogCapture log;
    DataStore::ImportCloudData();
    EXPECT_FALSE(DataStore::HasKey("Local"));
    EXPECT_EQ(DataStore::GetInt("Sound", 0), 1);
    EXPECT_EQ(DataStore::GetFloat("Volume", 0.0f), 0.5f);
    EXPECT_EQ(DataStore::GetFloat("Far", 0.0f), 1.5e7f);
    EXPECT_TRUE(DataStore::GetBool("Linked", false));
    EXPECT_EQ(DataStore::GetLong("Ticks"), 639000000000000000);
    EXPECT_FALSE(DataStore::HasKey("Odd"));
    EXPECT_EQ(DataStore::usedKeys.front().Name, "Sound") << "index order follows the dump";
    // rfind with position 0 can match only at the start, so this is a prefix test.
    int notThree = 0;
    for (const auto& line : log.lines())
        notThree += line.text.rfind("Not 3: ", 0) == 0;
    // The two are "broken piece" and the empty text after the last separator. The Odd record has
    // three parts, so it is dropped without such a line.
    EXPECT_EQ(notThree, 2);
    EXPECT_TRUE(log.contains("Not 3: 1"));

    // A value that does not read: the dump is damaged and nothing of it replaces the local data.
    restartGame();
    EXPECT_TRUE(DataStore::HasKey("Sound"));
    const auto indexBefore = StoredSettings::current().getString("UsedKeys");
    DataStore::disableCloudSave = true;
    // The first record reads and the second does not. Sound staying 1 shows that the values are
    // checked before anything is replaced.
    DataStore::uncompressedData = record("Sound", "Int", "2") + record("Money", "Int", "lots");
    completed.clear();
    DataStore::ImportCloudData();
    EXPECT_EQ(DataStore::GetInt("Sound", 0), 1);
    EXPECT_TRUE(DataStore::HasKey("Volume"));
    EXPECT_EQ(StoredSettings::current().getString("UsedKeys"), indexBefore);
    EXPECT_FALSE(DataStore::disableCloudSave);
    EXPECT_FALSE(DataStore::savingCloudKeys);
    EXPECT_EQ(completed, std::vector<bool>{false});
}

// The player is asked, and the game writes a key while the question is open (a purchase, a settings change): the
// download stays pending, uploads stay off, and choosing the cloud data brings the whole backup in.
TEST_F(CloudBackupTest, ChoosingTheCloudAfterAWriteDuringTheQuestionImportsTheBackup)
{
    inAnEarlierProcess([&] {
        setLocal(2, 100, 500);
        DataStore::SetLastCloudSave();
    });
    backUp(backup(3, 200, 400));

    DataStore::DownloadCloudData();
    nextFrame();
    ASSERT_EQ(asked.size(), 6u);
    DataStore::SetInt("GameSound", 1);
    EXPECT_TRUE(DataStore::disableCloudSave) << "uploads wait for the player's answer";
    // A minute is well past the ten-second wait, so the pending question is what holds this save
    // back.
    now += 60 * kTicksPerSecond;
    LogCapture log;
    DataStore::CloudSave(false);
    EXPECT_TRUE(log.contains("Not saving, disabled right now"));

    DataStore::ImportCloudData();
    EXPECT_EQ(completed, std::vector<bool>{true});
    const StatsData stats = GameState::LoadStatsData();
    EXPECT_EQ(stats.Money, 400);
    EXPECT_EQ(stats.Gold, 200);
    // The third vehicle's record, 'a' + 2, shows that the dump was imported to its end.
    EXPECT_TRUE(DataStore::HasKey("vehicle_abcdc"));
    EXPECT_EQ(DataStore::GetString("VehiclesList", ""), "list");
    EXPECT_EQ(DataStore::GetInt("GameSound", -1), 0) << "the backup's value, not the one written meanwhile";
    EXPECT_FALSE(DataStore::disableCloudSave);

    restartGame();
    EXPECT_EQ(GameState::LoadStatsData().Money, 400) << "the import is on disk";
}

// Nothing to import: no download, a dump that lost its records, one that does not read. The local data stays,
// every key of it, and the menu is told the restore is over without a reload.
TEST_F(CloudBackupTest, ImportOfAnEmptyOrUnreadableDumpClearsNothing)
{
    // The last entry has a well-formed record with an unreadable number; the ones before it
    // contain no record at all.
    const std::optional<std::string> dumps[] = {std::nullopt, "", "<{-_-}>", "no records at all",
                                                record("Money", "Int", "lots")};
    for (const auto& dump : dumps) {
        SCOPED_TRACE(dump.value_or("(none)"));
        completed.clear();
        inAnEarlierProcess([&] {
            setLocal(2, 100, 500);
            DataStore::SetString("StoryStep", "local only");
        });
        DataStore::uncompressedData = dump;
        // Sets the flag by hand, as a download would have left it, to check that a refused import
        // clears it.
        DataStore::disableCloudSave = true;
        LogCapture log;
        DataStore::ImportCloudData();
        EXPECT_TRUE(log.contains("Cloud data not imported; local data kept"));
        EXPECT_FALSE(log.contains("Data downloaded and imported."));
        EXPECT_EQ(completed, std::vector<bool>{false});
        EXPECT_FALSE(DataStore::disableCloudSave);
        EXPECT_EQ(DataStore::GetString("StoryStep", ""), "local only");
        EXPECT_EQ(GameState::LoadStatsData().Money, 500);
        EXPECT_EQ(DataStore::usedKeys.size(), 4u) << "VehiclesList, Stats, SH and StoryStep";
        // Reads again from the stored settings, since the checks above could pass on memory alone.
        restartGame();
        EXPECT_EQ(GameState::LoadStatsData().Money, 500);
    }
}

// The first cloud save of a run reads what earlier runs stored: the last save time and the keys still waiting to
// go up. A quit-time save of a run that wrote nothing uploads them.
TEST_F(CloudBackupTest, FirstCloudSaveOfARunUploadsWhatAnEarlierRunLeftChanged)
{
    inAnEarlierProcess([&] {
        DataStore::SetLastCloudSave();
        DataStore::SetInt("GameSound", 1);
    });
    now += 60 * kTicksPerSecond;
    LogCapture log;
    DataStore::CloudSave(false);
    EXPECT_FALSE(log.contains("No cloud save recorded yet"));
    EXPECT_TRUE(DataStore::cloudSaveInProgress);
    nextFrame();
    // The stamp comes first because the earlier run wrote it before GameSound, and it still shows
    // that run's time, kNow.
    EXPECT_EQ(cloudDump(), record("LastCloudSave", "Long", std::to_string(kNow)) + record("GameSound", "Int", "1"));

    // And within ten seconds of the last save an earlier run made, the first call waits like any other.
    inAnEarlierProcess([&] {
        DataStore::SetLastCloudSave();
        DataStore::SetInt("GameSound", 0);
    });
    now += 5 * kTicksPerSecond;
    log.clear();
    DataStore::CloudSave(false);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(DataStore::cloudSaveInProgress);
}

} // namespace
