#include "content/ContentCatalog.h"
#include "content/SceneWeather.h"
#include "core/GameState.h"
#include "multiplayer/MultiplayerManager.h"
#include "multiplayer/VehicleNetView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneRegistry.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/store/StoredSettings.h"
#include "scenes/WeatherController.h"
#include "servers/RoomServer.h"
#include "tests/support/RoomGames.h"
#include "tests/support/SteppedRoomServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace engine;

namespace {

constexpr const char* sceneName = "Weather Test Ground";

// Headless games that join one room through the multiplayer manager into a scene with the game's weather, against a
// room server on loopback.
class WeatherRoomTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        registerGameContent();
        SceneRegistry::add(sceneName, [](Scene&) {
            GameObject* ground = GameObject::create("Floor");
            ground->transform()->setPosition({0.0f, -5.0f, 0.0f});
            ground->addComponent<BoxCollider>()->setSize({400.0f, 10.0f, 400.0f});
            SceneWeather::build(*GameObject::create("Sun")->addComponent<Light>());
        });
    }

    void SetUp() override
    {
        StoredSettings::current().open(folder.path().string());
        ASSERT_TRUE(server.start());
        GameState::GameMode = GameMode::Multiplayer;
        GameState::GameType = GameType::FreeRoam;
        GameState::SceneName = std::string(sceneName);
        GameState::Password = std::string();
        GameState::mapToDownload = std::string();
        GameState::FailedToJoin = false;
        GameState::RoomName = std::string("4000000000");
    }
    void TearDown() override
    {
        while (games.size() > 0)
            games.remove(0);
        StoredSettings::current().close();
        GameState::GameMode = GameMode::None;
        GameState::GameType = GameType::None;
    }

    // A player connects, joins the room through the manager as the menu's play button does, and drives a truck.
    RoomGame& joinWithTruck(const std::string& name, const Vector3& at)
    {
        RoomGame& game = games.add();
        game.in([&] {
            GameObject::create("MultiplayerManager")->addComponent<MultiplayerManager>();
            RealtimeClient::current().SetNickName(name);
            RealtimeClient::current().ConnectUsingSettings(MultiplayerManager::ServerVersion, server.address());
            return 0;
        });
        EXPECT_TRUE(games.runUntil([&] { return game.client().InLobby(); }));
        game.in([] {
            RealtimeClient::current().SetLocalPlayerProperties({});
            MultiplayerManager::JoinRoom();
            return 0;
        });
        EXPECT_TRUE(games.runUntil([&] {
            return game.client().InRoom() && game.in([] { return SceneManager::activeSceneName() == sceneName; });
        }));
        game.in([&] {
            GameObject* truck = RealtimeClient::current().Instantiate("Vehicles/Truck", at, Quaternion::identity());
            truck->getComponent<RigidBody>()->setKinematic(true);
            return 0;
        });
        // The scene's weather has had its first frame.
        EXPECT_TRUE(games.runUntil([&] {
            return game.in([] { return WeatherController::Instance() && WeatherController::Instance()->res; });
        }));
        return game;
    }

    static WeatherController& weatherOf(RoomGame& game)
    {
        return *game.in([] { return WeatherController::Instance(); });
    }

    TempFolder folder{"weather-room"};
    servers::RoomServer server{steppedGamesServerConfig()};
    RoomGames games;
};

TEST_F(WeatherRoomTest, TheMasterDecidesForTheRoomAndALateJoinerGetsItsRainAtOnce)
{
    RoomGame& master = joinWithTruck("Ann", {0.0f, 1.0f, 0.0f});
    WeatherController& annsSky = weatherOf(master);
    // The master of a room starts dry and decides at its first interval; make that one rain.
    EXPECT_FALSE(annsSky.rainy);
    EXPECT_EQ(annsSky.overcast, 0.0f);
    EXPECT_FALSE(annsSky.requestWeather);
    master.in([&] {
        annsSky.res->rainCheckInterval = 0.5f;
        annsSky.res->rainChance = 1.0f;
        return 0;
    });
    ASSERT_TRUE(games.runUntil([&] { return annsSky.rainy; }));
    master.in([&] {
        annsSky.res->rainCheckInterval = 1e6f;
        return 0;
    });
    // Still on its way: the overcast eases in.
    EXPECT_LT(annsSky.overcast, 0.5f);

    // A player who joins the rainy room asks once its vehicle is there, and the answer brings full rain at once.
    RoomGame& late = joinWithTruck("Ben", {20.0f, 1.0f, 0.0f});
    ASSERT_EQ(late.client().room()->name, master.client().room()->name);
    WeatherController& bensSky = weatherOf(late);
    ASSERT_TRUE(games.runUntil([&] { return bensSky.overcast == 1.0f; }));
    EXPECT_TRUE(bensSky.rainy);
    EXPECT_FALSE(bensSky.requestWeather);
    EXPECT_GT(bensSky.rain->rateOverTime, 0.0f);
    // The answer goes to the whole room: the master jumps too.
    EXPECT_TRUE(games.runUntil([&] { return annsSky.overcast == 1.0f; }));

    // Only the master's word counts: another player's decision is dropped everywhere, its own game included.
    late.in([] {
        VehicleNetView::LocalPlayerView()->ChangeWeather(false);
        return 0;
    });
    // A second at the game's own pace (running flat out would flood the server with each vehicle's status).
    for (int frame = 0; frame < 60; ++frame) {
        games.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    EXPECT_TRUE(annsSky.rainy);
    EXPECT_TRUE(bensSky.rainy);

    // The master's next decision reaches everyone.
    master.in([&] {
        annsSky.res->rainChance = 0.0f;
        annsSky.res->rainCheckInterval = 0.2f;
        return 0;
    });
    ASSERT_TRUE(games.runUntil([&] { return !bensSky.rainy; }));
    EXPECT_FALSE(annsSky.rainy);
}

} // namespace
