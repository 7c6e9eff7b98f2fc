/*
 * Backs up one install's progress to a local server and restores it into other installs that log
 * in with the same device id. useInstall points the process-wide data store, settings and backend
 * at a folder, and has to run before progress is set, backed up or restored. The network steps
 * finish later, so each helper runs the runner until a flag or an outcome is set.
 */
#include "TestServer.h"

#include "core/CloudBackup.h"
#include "core/DataStore.h"
#include "core/GameState.h"
#include "core/SavedVehiclesList.h"
#include "core/XmlSerialization.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/services/HttpBackendClient.h"
#include "platform/store/StoredSettings.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// An upper bound for the waits. They end as soon as their condition holds, so its size costs time
// just when something fails.
constexpr int manyFrames = 100000000;

struct Progress
{
    int vehicles, gold, money;
};

// Two installs of the game on one device (a reinstall, or a second data folder), backing up and restoring through
// the real server.
class CloudRestoreTest : public ::testing::Test
{
protected:
    // The callbacks and the current backend are static and outlive the fixture. The callbacks
    // capture a local of restore() by reference, and the backend was built on the fixture's HTTP
    // client, so both are dropped before those objects are used again or destroyed.
    void TearDown() override
    {
        CloudRestoreMenu::ShowImportCloudDataBox = nullptr;
        CloudRestoreMenu::CloudRestoreComplete = nullptr;
        GameBackend::setCurrent(nullptr);
        StoredSettings::current().close();
    }

    // Opens an install's data folder and logs it in with the device's id.
    void useInstall(const TempFolder& folder)
    {
        DataStore::ResetForNewProcess();
        StoredSettings::current().open(folder.path().string());
        auto client = std::make_unique<HttpBackendClient>(server.server->baseAddress(), http);
        client->setTitleId("9B2E");
        // Ownership moves to GameBackend on the next line, so a plain pointer is kept for the
        // login.
        auto* backend = client.get();
        GameBackend::setCurrent(std::move(client));
        bool done = false;
        backend->loginWithDeviceId(
            "phone-1", true, [&](const BackendLoginResult&) { done = true; },
            [&](const BackendError&) { ADD_FAILURE() << "login failed"; });
        ASSERT_TRUE(runner.runUntil([&] { return done; }, manyFrames));
    }

    static void setProgress(Progress progress)
    {
        SavedVehiclesList list;
        list.VehicleIDs = std::vector<std::string>();
        for (int i = 0; i < progress.vehicles; ++i) {
            // The ids run Vehicle_abcda, Vehicle_abcdb and so on, and are the same in each
            // install, so an install with three vehicles has the two of the backup plus one.
            const std::string id = "Vehicle_abcd" + std::string(1, static_cast<char>('a' + i));
            list.VehicleIDs->push_back(id);
            DataStore::SetString(id, "<VehicleData />");
        }
        DataStore::SetString(SavedVehiclesList::kStoredKey, XmlSerialization::SerializeData(list));
        StatsData stats;
        stats.Gold = progress.gold;
        stats.Money = progress.money;
        GameState::SaveStatsData(stats);
    }

    void backUp()
    {
        DataStore::SetLastCloudSave();
        DataStore::CloudSave(true);
        // Without this check, a save that did not start would satisfy the wait below at once.
        ASSERT_TRUE(DataStore::cloudSaveInProgress);
        ASSERT_TRUE(runner.runUntil([] { return !DataStore::cloudSaveInProgress; }, manyFrames));
        EXPECT_FALSE(DataStore::NeedToCloudSave());
    }

    // Runs the restore to its decision: "keep", "import" or "ask".
    std::string restore()
    {
        std::string outcome;
        // An empty outcome means undecided. Nobody answers the box here, so "ask" ends with the
        // local data untouched.
        CloudRestoreMenu::ShowImportCloudDataBox = [&](int, int, int, int, int, int) { outcome = "ask"; };
        CloudRestoreMenu::CloudRestoreComplete = [&](bool reload) { outcome = reload ? "import" : "keep"; };
        DataStore::DownloadCloudData();
        EXPECT_TRUE(runner.runUntil([&] { return !outcome.empty(); }, manyFrames));
        return outcome;
    }

    Runtime runtime;
    HeadlessRunner runner;
    TestServer server;
    HttpClient http;
    TempFolder first;
};

TEST_F(CloudRestoreTest, SecondInstallKeepsImportsOrAsksAgainstTheBackup)
{
    useInstall(first);
    setProgress({2, 200, 500});
    DataStore::SetInt("GameSound", 0);
    DataStore::SetFloat("Volume", 0.25f);
    backUp();

    struct Case
    {
        const char* what;
        std::optional<Progress> local;
        const char* outcome;
    };
    // The backup holds 2 vehicles, 200 gold and 500 money. 3/300/600 is ahead in all three and is
    // kept; 2/100/500 ties in two and is behind in gold, so the player is asked; an install
    // without progress imports.
    const Case cases[] = {
        {"further on this install", Progress{3, 300, 600}, "keep"},
        {"behind in gold only", Progress{2, 100, 500}, "ask"},
        {"fresh install", std::nullopt, "import"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        useInstall(folder);
        if (c.local)
            setProgress(*c.local);
        // A marker that is not in the backup. It survives "keep" and "ask", and its absence after
        // "import" shows that local data is replaced, not merged.
        DataStore::SetString("TutorialDone", "local");
        EXPECT_EQ(restore(), c.outcome);
        if (std::string(c.outcome) == "import") {
            EXPECT_EQ(GameState::LoadStatsData().Money, 500);
            EXPECT_EQ(DataStore::GetFloat("Volume", 1.0f), 0.25f);
            EXPECT_TRUE(DataStore::HasKey("Vehicle_abcdb"));
            EXPECT_FALSE(DataStore::HasKey("TutorialDone"));
            EXPECT_EQ(DataStore::GetInt("GraphicsLevel", 0), 2);
        } else {
            EXPECT_EQ(DataStore::GetString("TutorialDone", ""), "local");
        }
    }
}

} // namespace
