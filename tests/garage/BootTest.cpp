/*
 * Runs the game's boot scene against a saved-data folder and checks what a start leaves in
 * storage: the granted truck and balances, the chosen quality level and the list of vehicle ids.
 * boot() builds a new Runtime on each call, while the stored data outlives it, so a second boot in
 * one test meets what the first one wrote. The remaining tests call LoadMainScene's static helpers
 * directly, with no boot at all.
 */
#include "tests/core/SavedDataFixture.h"

#include "content/ContentCatalog.h"
#include "core/GameState.h"
#include "core/SavedVehiclesList.h"
#include "core/VehicleData.h"
#include "core/XmlSerialization.h"
#include "garage/LoadMainScene.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Device.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneRegistry.h"

using namespace engine;

namespace {

TEST(QualityLevel, FollowsMemoryAndCores)
{
    struct Case
    {
        int memoryMB, cores, level;
    };
    // The limits are exclusive: 5001 MB gives 4 but 5000 gives 3. Cores decide only in the band
    // from 1001 to 3000 MB, where 3 cores reach level 1 and 2 cores stay at 0. Above it a single
    // core is enough, and at 1000 MB even 16 cores do not help.
    const Case cases[] = {{5001, 1, 4}, {5000, 8, 3}, {4001, 2, 3}, {4000, 8, 2},  {3001, 1, 2}, {3000, 8, 1},
                          {1001, 3, 1}, {1001, 2, 0}, {3000, 2, 0}, {1000, 16, 0}, {0, 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(LoadMainScene::QualityLevelFor(c.memoryMB, c.cores), c.level) << c.memoryMB << " MB, " << c.cores;
}

class BootTest : public SavedDataFixture
{
protected:
    void SetUp() override
    {
        SavedDataFixture::SetUp();
        // Points the game's data at the fixture's own folder, so this must happen before a test
        // boots or stores anything.
        DataFolder::setPath(folder_.string());
        // The game's own templates and scenes, as the program registers them when it starts.
        static const bool registered = (registerGameContent(), true);
        (void)registered;
    }

    // One start of the game's boot scene, on a device of this memory, up to the menu.
    void boot(int memoryMB)
    {
        // Local to the call, so nothing held by the Runtime carries over to the next boot. Being
        // declared first, it is also destroyed last, after the runner.
        Runtime runtime;
        // The device is described before the component exists, so the values are in place whenever
        // the boot code reads them.
        Device::setSystemMemoryMB(memoryMB);
        Device::setGraphicsMemoryMB(0);
        Device::setProcessorCount(4);
        GameObject::create("Boot")->addComponent<LoadMainScene>();
        HeadlessRunner runner{0.1f};
        // Enough frames for the component to start, yet too few for it to leave for the menu.
        runner.runFrames(2);
        EXPECT_NE(SceneManager::activeSceneName(), LoadMainScene::kNextScene) << "the pause comes first";
        // The limit makes a boot that never reaches the menu fail here instead of running forever.
        EXPECT_TRUE(runner.runUntil([] { return SceneManager::activeSceneName() == LoadMainScene::kNextScene; }, 40))
            << "the menu follows the pause";
    }

    static std::vector<std::string> vehicleIds()
    {
        // A list that cannot be read, or one without ids, comes back as an empty vector, so
        // callers can compare the result directly.
        const auto list = XmlSerialization::DeserializeData<SavedVehiclesList>(DataStore::GetString("VehiclesList"));
        return list && list->VehicleIDs ? *list->VehicleIDs : std::vector<std::string>{};
    }
};

TEST_F(BootTest, FirstStartStoresExactlyTheGrantAndALaterStartChangesNothing)
{
    boot(6000);

    const auto ids = vehicleIds();
    // Fatal on failure, because the lines below index ids[0].
    ASSERT_EQ(ids.size(), 1u);
    // 13 characters are the 8 of "Vehicle_" and 5 drawn letters.
    EXPECT_EQ(ids[0].size(), 13u);
    EXPECT_EQ(ids[0].rfind("Vehicle_", 0), 0u);
    // The id from the list is itself the key under which the vehicle's record is stored.
    const auto record = XmlSerialization::DeserializeData<VehicleData>(DataStore::GetString(ids[0]));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->VehicleName, "Truck");
    // The whole record of the stock truck, as the loader and the garage read it back.
    EXPECT_TRUE(record->CarControllerXMLData && !record->CarControllerXMLData->empty());
    EXPECT_TRUE(record->SuspensionControllerXMLData && !record->SuspensionControllerXMLData->empty());
    EXPECT_TRUE(record->BodyPartsSwitcherXMLData && !record->BodyPartsSwitcherXMLData->empty());
    StatsData stats = GameState::LoadStatsData();
    EXPECT_EQ(stats.Money, 2000);
    EXPECT_EQ(stats.Gold, 50);
    EXPECT_EQ(stats.XP, 0);
    // The fallback of -1 is no valid level, so a missing key cannot pass for a stored one.
    EXPECT_EQ(StoredSettings::current().getInt("QualityLevel", -1), 4);
    EXPECT_EQ(StoredSettings::current().getInt("First", 0), 1);
    EXPECT_EQ(Device::qualityLevel(), 4);

    restartGame();
    // Moves the balance off the granted 2000, so that a second grant would show: 2000 - 500 must
    // still be 1500 after the next start.
    GameState::AddCurrency(-500, Currency::Money);
    // 1000 MB would give level 0 if the level were worked out again, so the 4 checked below can
    // only come from the stored setting.
    boot(1000);
    EXPECT_EQ(vehicleIds(), ids);
    EXPECT_EQ(GameState::LoadStatsData().Money, 1500);
    EXPECT_EQ(Device::qualityLevel(), 4) << "the stored level, not the device's memory";
}

// A cloud import keeps the stats and vehicles through the key store but drops the plain "First": that device has
// booted, and its imported balances must survive.
TEST_F(BootTest, ADeviceWithImportedSaveIsNotGrantedAgain)
{
    // Gives the device a vehicle and balances without a boot, so "First" is not set when boot()
    // runs.
    LoadMainScene::AddVehicleToSavedVehiclesList("Vehicle_abcde", false);
    StatsData imported;
    imported.Money = 12345;
    imported.Gold = 7;
    GameState::SaveStatsData(imported);
    boot(6000);
    EXPECT_EQ(vehicleIds(), std::vector<std::string>{"Vehicle_abcde"});
    EXPECT_EQ(GameState::LoadStatsData().Money, 12345);
    EXPECT_EQ(GameState::LoadStatsData().Gold, 7);
}

TEST_F(BootTest, SavedListTakesNewIdsInFrontAndMovesOnlyWhenAsked)
{
    LoadMainScene::AddVehicleToSavedVehiclesList("Vehicle_aaaaa", false);
    LoadMainScene::AddVehicleToSavedVehiclesList("Vehicle_bbbbb", false);
    // Adding a known id without the move flag neither duplicates nor reorders it: "Vehicle_bbbbb"
    // stays in front.
    LoadMainScene::AddVehicleToSavedVehiclesList("Vehicle_aaaaa", false);
    EXPECT_EQ(vehicleIds(), (std::vector<std::string>{"Vehicle_bbbbb", "Vehicle_aaaaa"}));
    LoadMainScene::AddVehicleToSavedVehiclesList("Vehicle_aaaaa", true);
    EXPECT_EQ(vehicleIds(), (std::vector<std::string>{"Vehicle_aaaaa", "Vehicle_bbbbb"}));
}

TEST_F(BootTest, NewVehicleIdIsDrawnAgainWhileItIsTaken)
{
    Random::initState(7);
    const std::string first = LoadMainScene::GenerateRandomID();
    DataStore::SetString(first, "<VehicleData/>");
    // The same seed repeats the first draw, which now has a record under its key, so the generator
    // has to draw again.
    Random::initState(7);
    const std::string second = LoadMainScene::GenerateRandomID();
    EXPECT_NE(second, first);
    EXPECT_EQ(second.size(), 13u);
    // Position 8 is just past "Vehicle_". The cast matters because isalpha is undefined for
    // negative char values.
    for (char c : second.substr(8))
        EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(c))) << second;
}

} // namespace
