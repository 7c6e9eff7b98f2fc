#include "content/ContentCatalog.h"
#include "content/DrivingHud.h"
#include "content/FlagGame.h"
#include "core/GameState.h"
#include "multiplayer/MultiplayerManager.h"
#include "multiplayer/VehicleNetView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneRegistry.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "races/CaptureTheFlagManager.h"
#include "races/FlagPoint.h"
#include "scenes/CarUIControl.h"
#include "tests/support/RoomServerTest.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr const char* sceneName = "Flag Test Ground";
constexpr int Red = CaptureTheFlagManager::RedTeam;
constexpr int Blue = CaptureTheFlagManager::BlueTeam;

// Up to five headless games in one capture-the-flag room on a loopback room server, on flat ground with two flag
// points, each with its truck handed to its loader and the driving HUD; each game has its own loader and HUD.
class FlagGameRoomTest : public RoomServerTest
{
protected:
    FlagGameRoomTest() : RoomServerTest("flag-room", GameType::CaptureTheFlag, sceneName, "6000000000") {}

    template <class F> static auto in(RoomGame& game, F&& f)
    {
        return game.in([&] { return f(); });
    }

    static void SetUpTestSuite()
    {
        registerGameContent();
        SceneRegistry::add(sceneName, [](Scene&) {
            GameObject* ground = GameObject::create("Floor");
            ground->transform()->setPosition({0.0f, -5.0f, 0.0f});
            ground->addComponent<BoxCollider>()->setSize({400.0f, 10.0f, 400.0f});
            FlagGame::build({{-60.0f, 0.0f, 0.0f}, {60.0f, 0.0f, 0.0f}});
        });
    }

    // A player of the team in the flag room, with the HUD and a truck loaded as the vehicle loader loads one.
    RoomGame& player(int team, float x)
    {
        RoomGame& game = games.add();
        in(game, [&] { return connectToServer(); });
        EXPECT_TRUE(runUntil([&] { return game.client().InLobby(); }));
        in(game, [] {
            MultiplayerManager::JoinRoom();
            return 0;
        });
        EXPECT_TRUE(runUntil([&] { return inTheRoom(game); }));
        in(game, [&] {
            DrivingHud::create();
            VehicleLoader& loader = loadTruck({x, 1.0f, 40.0f});
            // The team is the test's, not the loader's pick.
            loader.teamSetupComplete = true;
            MultiplayerManager::SetLocalTeam(team);
            MultiplayerManager::Instance()->TotallyReady = true;
            return 0;
        });
        return game;
    }
    static CaptureTheFlagManager& flags(RoomGame& game)
    {
        return *game.in([] { return CaptureTheFlagManager::Instance(); });
    }
    // The game's own truck driving into the flag point with that id.
    void capture(RoomGame& game, int flagID)
    {
        in(game, [&] {
            FlagPoint& flag = *flags(game).FlagPoints[static_cast<std::size_t>(flagID)];
            Collider* body = VehicleLoader::Instance->playerVehicle->getComponentInChildren<Collider>();
            flag.onTriggerEnter(*body);
            return 0;
        });
    }
    bool everyoneSees(int flagID, const Color& colour)
    {
        for (std::size_t i = 0; i < games.size(); ++i)
            if (!(flags(games[i]).FlagPoints[static_cast<std::size_t>(flagID)]->CurrentColor() == colour))
                return false;
        return true;
    }
};

TEST_F(FlagGameRoomTest, RedTakesEveryFlagAndEveryClientEndsTheGameWithRedsWin)
{
    RoomGame& ann = player(Red, -10.0f);
    RoomGame& ben = player(Blue, -4.0f);
    RoomGame& cid = player(Red, 4.0f);
    runFor(0.5);
    // Three players: the game waits, and says so.
    EXPECT_FALSE(flags(ann).GameInProgress);
    EXPECT_TRUE(flags(ann).playersWaitingMessage->activeSelf());
    EXPECT_EQ(flags(ann).FlagPoints.size(), 2u);
    EXPECT_EQ(flags(ann).FlagPoints[1]->gameObject()->name(), "FlagPoint1");

    RoomGame& dan = player(Blue, 10.0f);
    ASSERT_TRUE(runUntil([&] {
        for (RoomGame* g : {&ann, &ben, &cid, &dan})
            if (!flags(*g).GameInProgress)
                return false;
        return true;
    }));
    EXPECT_FALSE(flags(ann).playersWaitingMessage->activeSelf());
    // Each was told the team once the truck was in, with the room's players then.
    EXPECT_EQ(hud(ben).NotificationText->text, "You are on team BLUE(2)");
    EXPECT_EQ(hud(cid).NotificationText->text, "You are on team RED(3)");
    EXPECT_EQ(in(ben, [] { return VehicleLoader::Instance->playerDataManager->Team; }), Blue);

    // A fifth player finds the room closed.
    RoomGame& eve = games.add();
    in(eve, [&] { return connectToServer(); });
    ASSERT_TRUE(runUntil([&] { return eve.client().InLobby(); }));
    EXPECT_TRUE(eve.client().GetRoomList().empty()) << "the game's room is hidden once it is on";
    games.remove(4);

    // Ann takes flag 0 and Ben flag 1: every client shows both.
    capture(ann, 0);
    capture(ben, 1);
    ASSERT_TRUE(runUntil([&] { return everyoneSees(0, FlagPoint::Red) && everyoneSees(1, FlagPoint::Blue); }));
    EXPECT_TRUE(flags(dan).FlagIndicators[1]->color == FlagPoint::Blue);

    // Dan reports game over again and again, and tells of a flag the ground does not have: one report of one
    // player, nothing else.
    in(dan, [&] {
        VehicleNetView& dans = *VehicleLoader::Instance->playerTView;
        for (int i = 0; i < 3; ++i)
            dans.SendGameOverReport();
        dans.SendFlagCapturedBlue(7);
        return 0;
    });
    ASSERT_TRUE(runUntil([&] { return flags(ann).PlayersReportingGameOver == 1; }));
    runFor(0.5);
    EXPECT_EQ(flags(ann).PlayersReportingGameOver, 1);
    EXPECT_TRUE(everyoneSees(0, FlagPoint::Red) && everyoneSees(1, FlagPoint::Blue));
    EXPECT_FALSE(flags(ann).GameOver);

    // Cid takes flag 1 back for red: every client sees one colour, reports, and ends with red's win.
    capture(cid, 1);
    ASSERT_TRUE(runUntil([&] {
        for (RoomGame* g : {&ann, &ben, &cid, &dan})
            if (!flags(*g).GameOver)
                return false;
        return true;
    }));
    for (RoomGame* g : {&ann, &ben, &cid, &dan}) {
        EXPECT_EQ(flags(*g).winningTeam, Red);
        EXPECT_EQ(hud(*g).CaptureTheFlagGameOverText->text, "RED WON!");
        EXPECT_EQ(g->in([] { return Time::timeScale(); }), 0.0f);
    }
}

} // namespace
