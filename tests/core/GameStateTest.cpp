/*
 * Checks the static state that describes the game being started: Populate fills it, Clear empties
 * it, and a few menu flags outlive both. The shown name and developer rights are read through
 * DataStore. A separate test covers the level-complete handler list.
 */
#include "SavedDataFixture.h"

#include "core/DataStore.h"
#include "core/GameConstant.h"
#include "core/GameState.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using GameStateTest = SavedDataFixture;

// The limit is worked out from GameType at each call, so setting the type is enough.
TEST_F(GameStateTest, RoomCapacityIsTwoOnlyForTrailRaces)
{
    const std::pair<GameType, int> cases[] = {
        {GameType::None, 5}, {GameType::FreeRoam, 5}, {GameType::CaptureTheFlag, 5}, {GameType::TrailRace, 2}};
    for (const auto& [type, players] : cases) {
        GameState::GameType = type;
        EXPECT_EQ(GameState::MaxPlayers(), players) << static_cast<int>(type);
    }
}

TEST_F(GameStateTest, PopulateStartsAFreshGameAndKeepsTheMenusFlags)
{
    GameState::TrailID = 3;
    GameState::TrailRaceBet = 500;
    GameState::WaitingForRoom = true;
    GameState::FramerateWarning = true;
    GameState::SelectedGarageVehicleID = 4;
    // Emptied first to show that Populate sets an empty string and not an empty optional.
    GameState::mapToDownload.reset();

    GameState::Populate("Vehicle_abcde", "OpenWorld", GameMode::Multiplayer, GameType::FreeRoam, "secret");
    EXPECT_EQ(GameState::CurrentVehicleID, "Vehicle_abcde");
    EXPECT_EQ(GameState::SceneName, "OpenWorld");
    EXPECT_EQ(GameState::GameMode, GameMode::Multiplayer);
    EXPECT_EQ(GameState::GameType, GameType::FreeRoam);
    EXPECT_EQ(GameState::Password, "secret");
    ASSERT_TRUE(GameState::RoomName);
    // regex_match covers the whole name, so exactly ten digits are required.
    EXPECT_TRUE(std::regex_match(*GameState::RoomName, std::regex("[0-9]{10}"))) << *GameState::RoomName;
    EXPECT_EQ(GameState::TrailID, 0);
    EXPECT_EQ(GameState::TrailRaceBet, 0);
    EXPECT_FALSE(GameState::WaitingForRoom);
    EXPECT_EQ(GameState::mapToDownload, "");
    EXPECT_TRUE(GameState::FramerateWarning);
    EXPECT_EQ(GameState::SelectedGarageVehicleID, 4);

    GameState::Clear();
    EXPECT_FALSE(GameState::CurrentVehicleID);
    EXPECT_FALSE(GameState::RoomName);
    EXPECT_FALSE(GameState::Password);
    EXPECT_FALSE(GameState::SceneName);
    EXPECT_EQ(GameState::GameMode, GameMode::None);
    EXPECT_EQ(GameState::mapToDownload, "");
    EXPECT_TRUE(GameState::FramerateWarning);
}

// PlayerName holds the social name, while playerName() picks by the UseFBName setting. Neither
// name stands in for the other: if the chosen one is missing, the result is empty.
TEST_F(GameStateTest, ShownNameFollowsTheSocialNameSetting)
{
    GameState::PlayerName = "Social Sam";
    EXPECT_FALSE(GameState::playerName());
    DataStore::SetString("GeneratedName", "MudHawk7");
    EXPECT_EQ(GameState::playerName(), "MudHawk7");
    DataStore::SetBool("UseFBName", true);
    EXPECT_EQ(GameState::playerName(), "Social Sam");
    GameState::PlayerName.reset();
    EXPECT_FALSE(GameState::playerName());
}

TEST_F(GameStateTest, DevRightsAreAStoredFlag)
{
    EXPECT_FALSE(GameState::devRights());
    GameState::setDevRights(true);
    EXPECT_TRUE(GameState::devRights());
    EXPECT_EQ(DataStore::usedKeys.back().Name, "DevRights");
    EXPECT_EQ(DataStore::usedKeys.back().Type, KeyType::Bool);
}

TEST(GameConstantTest, LevelCompleteReachesEveryHandlerStillAdded)
{
    // Invoking with no handlers must simply return.
    GameConstant::InvkoeLevelComplete();
    int first = 0;
    int second = 0;
    const int a = GameConstant::AddLevelCompleteHandler([&] { ++first; });
    // Declared before the handler exists because the lambda captures it by reference and needs the
    // id assigned afterwards. The handler removes itself while the list is being run, so it counts
    // 1 in two invocations while the other counts 2.
    int b = 0;
    b = GameConstant::AddLevelCompleteHandler([&] {
        ++second;
        GameConstant::RemoveLevelCompleteHandler(b);
    });
    GameConstant::InvkoeLevelComplete();
    GameConstant::InvkoeLevelComplete();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
    // The handler refers to a local of this test, so it must be removed before the test ends.
    GameConstant::RemoveLevelCompleteHandler(a);
    GameConstant::InvkoeLevelComplete();
    EXPECT_EQ(first, 2);
}

} // namespace
