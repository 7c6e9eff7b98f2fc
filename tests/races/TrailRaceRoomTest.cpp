#include "content/ContentCatalog.h"
#include "content/DrivingHud.h"
#include "content/TrailCourses.h"
#include "core/DataStore.h"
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
#include "platform/ui/Text.h"
#include "races/Checkpoint.h"
#include "races/LightTree.h"
#include "races/Route.h"
#include "races/TrailRaceManager.h"
#include "scenes/CarUIControl.h"
#include "tests/support/RoomServerTest.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/RoutesAndRacesServices.h"

#include <gtest/gtest.h>

#include <map>

using namespace engine;

namespace {

constexpr const char* trailMap = "Map1NG";
constexpr int kBet = 500;
constexpr int kStartMoney = 2000;

// Two headless games racing the "Snakebit" trail of the jungle map over a room server on loopback, on a flat ground
// with the map's trails, each with its truck handed to its loader and the driving HUD.
//
// Each game has its own loader and HUD. The player's saved stats and shown name are one per process, as on a phone;
// here two games share the process, so each game's own are put in place while it runs (enter) and taken back after
// (keep).
class TrailRaceRoomTest : public RoomServerTest
{
protected:
    TrailRaceRoomTest() : RoomServerTest("trail-room", GameType::TrailRace, trailMap, "5000000001") {}

    struct Own
    {
        StatsData stats;
        std::string name;
    };
    std::map<const RoomGame*, Own> own;

    void enter(RoomGame& game)
    {
        Own& o = own[&game];
        const StatsData stored = GameState::LoadStatsData();
        if (stored.Money != o.stats.Money)
            GameState::SaveStatsData(o.stats);
        if (DataStore::GetString("GeneratedName") != o.name)
            DataStore::SetString("GeneratedName", o.name);
    }
    void keep(RoomGame& game)
    {
        Own& o = own[&game];
        o.stats = GameState::LoadStatsData();
    }
    void step(RoomGame& game) override
    {
        enter(game);
        game.runtime->step(1.0f / 60.0f);
        keep(game);
    }
    void runFrames(int frames)
    {
        int n = 0;
        runUntil([&] { return ++n >= frames; });
    }
    template <class F> auto in(RoomGame& game, F&& f)
    {
        enter(game);
        auto result = game.in([&] { return f(); });
        keep(game);
        return result;
    }

    static void SetUpTestSuite()
    {
        registerGameContent();
        // The map's trails on flat ground: the race, not the terrain, is what these games play.
        SceneRegistry::add(trailMap, [](Scene&) {
            GameObject* ground = GameObject::create("Floor");
            ground->transform()->setPosition({500.0f, -5.0f, 500.0f});
            ground->addComponent<BoxCollider>()->setSize({1200.0f, 10.0f, 1200.0f});
            TrailCourses::build(trailMap);
        });
    }

    void SetUp() override
    {
        RoomServerTest::SetUp();
        GameState::TrailID = 0;
        GameState::TrailRaceBet = kBet;
    }
    void TearDown() override
    {
        RoomServerTest::TearDown();
        GameState::TrailRaceBet = 0;
    }

    // A player at the lobby with money and a shown name.
    RoomGame& player(const std::string& name)
    {
        RoomGame& game = games.add();
        own[&game] = {StatsData{kStartMoney, 0, 0, 0, 0}, name};
        in(game, [&] { return connectToServer(); });
        EXPECT_TRUE(runUntil([&] { return game.client().InLobby(); }));
        return game;
    }
    // Joins the room for the game-state record and, once the trail map is up, brings the HUD and the truck, loaded
    // as the vehicle loader loads one in a trail race.
    void race(RoomGame& game)
    {
        in(game, [] {
            MultiplayerManager::JoinRoom();
            return 0;
        });
        ASSERT_TRUE(runUntil([&] { return inTheRoom(game); }));
        in(game, [&] {
            DrivingHud::create();
            loadTruck({0.0f, 1.0f, 0.0f});
            MultiplayerManager::Instance()->TotallyReady = true;
            RoutesAndRacesServices::current()->TrailRaceVehicleLoaded();
            return 0;
        });
    }
    static TrailRaceManager& trail(RoomGame& game)
    {
        return *game.in([] { return TrailRaceManager::Instance(); });
    }
    int money(RoomGame& game) { return own[&game].stats.Money; }
    static Text& resultText(RoomGame& game) { return *hud(game).TrailRaceResultText; }
    // Every checkpoint of the trail in order, then onto the finish marker.
    void drive(RoomGame& game)
    {
        in(game, [&] {
            TrailRaceManager& race = trail(game);
            Route& route = *race.currentRoute;
            for (const Ref<GameObject>& checkpoint : route.SpawnedCheckpoints)
                race.CollidedWithCheckpoint(*checkpoint->getComponent<Checkpoint>());
            TrailRaceManager::carController()->transform()->setPosition(route.FinishMarker()->transform()->position());
            return 0;
        });
    }
    // The host's hosting and the guest's pick of the host's room from the lobby's list of open trail races.
    void hostAndJoin(RoomGame& host, RoomGame& guest)
    {
        race(host);
        ASSERT_TRUE(
            runUntil([&] { return guest.in([] { return MultiplayerManager::GetAllTrailRaceRooms().size() == 1u; }); }));
        in(guest, [] {
            GameState::RoomName = MultiplayerManager::GetAllTrailRaceRooms().front()->name;
            return 0;
        });
        race(guest);
        ASSERT_TRUE(runUntil([&] {
            return trail(host).trailRaceState == TrailRaceState::WaitingForReadiness &&
                   trail(guest).trailRaceState == TrailRaceState::WaitingForReadiness;
        }));
    }
    void bothReady(RoomGame& host, RoomGame& guest)
    {
        in(host, [&] {
            trail(host).PlayerIsReady();
            return 0;
        });
        in(guest, [&] {
            trail(guest).PlayerIsReady();
            return 0;
        });
    }
};

TEST_F(TrailRaceRoomTest, TheFasterPlayerIsPaidThePotOnceAndTheLosersStakeIsGone)
{
    RoomGame& ann = player("Ann");
    RoomGame& ben = player("Ben");
    hostAndJoin(ann, ben);
    EXPECT_TRUE(trail(ann).IAmHost);
    EXPECT_FALSE(trail(ben).IAmHost);
    EXPECT_EQ(trail(ann).OpponentName, "Ben");
    EXPECT_EQ(trail(ben).OpponentName, "Ann");
    // Each grid place is its own lane: the host's truck on the left one.
    const Vector3 annAt = in(ann, [] { return TrailRaceManager::carController()->transform()->position(); });
    const Vector3 benAt = in(ben, [] { return TrailRaceManager::carController()->transform()->position(); });
    EXPECT_GT(Vector3::distance(annAt, benAt), 5.0f);
    EXPECT_FALSE(in(ann, [] { return TrailRaceManager::carController()->vehicleIsActive; })) << "held on the grid";
    EXPECT_EQ(trail(ann).myLightSet()->lightState, static_cast<int>(LightState::PreStage));

    // Ann's ready press takes her stake and lights her stage lamps on Ben's tree too.
    in(ann, [&] {
        trail(ann).PlayerIsReady();
        return 0;
    });
    EXPECT_EQ(money(ann), kStartMoney - kBet);
    ASSERT_TRUE(runUntil([&] { return trail(ben).opponentLightSet()->lightState == 2; }));
    EXPECT_EQ(trail(ben).trailRaceState, TrailRaceState::WaitingForReadiness);

    // Ben's press starts the countdown on both trees: 3, then 3 and 2, then all three, then the green.
    in(ben, [&] {
        trail(ben).PlayerIsReady();
        return 0;
    });
    EXPECT_EQ(money(ben), kStartMoney - kBet);
    for (const LightState step : {LightState::Countdown3, LightState::Countdown2, LightState::Countdown1}) {
        ASSERT_TRUE(runUntil([&] {
            return trail(ann).myLightSet()->lightState == static_cast<int>(step) &&
                   trail(ben).myLightSet()->lightState == static_cast<int>(step);
        }));
        EXPECT_EQ(trail(ann).trailRaceState, TrailRaceState::Countdown);
    }
    ASSERT_TRUE(runUntil([&] { return trail(ann).RaceStarted && trail(ben).RaceStarted; }));
    EXPECT_EQ(trail(ann).myLightSet()->lightState, static_cast<int>(LightState::Start));
    EXPECT_TRUE(in(ann, [] { return TrailRaceManager::carController()->vehicleIsActive; }));

    // Ann finishes first and waits for Ben's time; Ben, a second later, loses.
    drive(ann);
    ASSERT_TRUE(runUntil([&] { return trail(ann).iFinished; }));
    EXPECT_EQ(resultText(ann).text, "Waiting for opponent");
    runFrames(60);
    drive(ben);
    ASSERT_TRUE(runUntil([&] { return trail(ben).iFinished && trail(ann).OpponentFinished; }));
    EXPECT_LT(trail(ann).raceTimer, trail(ben).raceTimer);
    EXPECT_EQ(trail(ann).competitionState, CompetitionState::Won);
    EXPECT_EQ(trail(ben).competitionState, CompetitionState::Lost);
    EXPECT_EQ(resultText(ann).text, "You won!");
    EXPECT_EQ(resultText(ben).text, "You lost!");
    EXPECT_NE(hud(ann).DateText->text.find(" Snakebit"), std::string::npos);
    EXPECT_EQ(money(ann), kStartMoney + kBet);
    EXPECT_EQ(money(ben), kStartMoney - kBet);

    // Ben tells Ann again that he finished, now as disqualified, and accepts a rematch nobody offered: Ann is not
    // paid again and her race stays over.
    in(ben, [&] {
        NetworkView* bens = TrailRaceManager::vehicleNetView()->netView();
        bens->RPC("OpponentFinishedTrailRace", wire::RpcTarget::Others, {-1.0f});
        bens->RPC("RestartAccepted", wire::RpcTarget::Others);
        return 0;
    });
    runFrames(60);
    EXPECT_EQ(money(ann), kStartMoney + kBet);
    EXPECT_EQ(trail(ann).competitionState, CompetitionState::Won);
    EXPECT_TRUE(trail(ann).iFinished);
}

TEST_F(TrailRaceRoomTest, AnOpponentWhoLeavesMidRaceForfeitsAndTheOneWhoDrivesOnWinsThePot)
{
    RoomGame& ann = player("Ann");
    RoomGame& ben = player("Ben");
    hostAndJoin(ann, ben);
    // A time told before any race has started is no finish.
    in(ben, [&] {
        TrailRaceManager::vehicleNetView()->iFinishedTrailRace(1.0f);
        return 0;
    });
    runFrames(30);
    EXPECT_FALSE(trail(ann).OpponentFinished);

    bothReady(ann, ben);
    ASSERT_TRUE(runUntil([&] { return trail(ann).RaceStarted && trail(ben).RaceStarted; }));
    in(ben, [] {
        RealtimeClient::current().Disconnect();
        return 0;
    });
    games.remove(1);
    ASSERT_TRUE(runUntil([&] { return hud(ann).OtherPlayerDisconnectedWindow->activeSelf(); }));
    EXPECT_EQ(hud(ann).OpponentLeftRewardText->text, "Your opponent left!");
    EXPECT_FALSE(in(ann, [] { return TrailRaceManager::carController()->vehicleIsActive; }));

    in(ann, [&] {
        trail(ann).ContinueRaceAlone();
        return 0;
    });
    drive(ann);
    ASSERT_TRUE(runUntil([&] { return trail(ann).iFinished; }));
    EXPECT_EQ(resultText(ann).text, "You won!");
    EXPECT_EQ(money(ann), kStartMoney + kBet) << "her stake back and the one the leaver left";
}

TEST_F(TrailRaceRoomTest, APlayerNotInThirtySecondsAfterTheOtherIsDisqualifiedAndTheOtherWinsThePot)
{
    RoomGame& ann = player("Ann");
    RoomGame& ben = player("Ben");
    hostAndJoin(ann, ben);
    bothReady(ann, ben);
    ASSERT_TRUE(runUntil([&] { return trail(ann).RaceStarted && trail(ben).RaceStarted; }));

    // Ben finishes; Ann is told so and counts down from 30.
    drive(ben);
    ASSERT_TRUE(runUntil([&] { return trail(ann).OpponentFinished; }));
    EXPECT_EQ(resultText(ben).text, "Waiting for opponent");
    runFrames(2);
    EXPECT_EQ(hud(ann).NotificationText->text, "30");
    EXPECT_TRUE(trail(ann).RaceStarted) << "Ann still races";

    ASSERT_TRUE(runUntil([&] { return trail(ann).competitionState == CompetitionState::Disqualified; }, 60.0));
    EXPECT_FALSE(trail(ann).RaceStarted);
    EXPECT_EQ(resultText(ann).text, "You're disqualified!");
    EXPECT_EQ(hud(ann).TrailRaceMyTimeText->text, "Disqualified");
    ASSERT_TRUE(runUntil([&] { return trail(ben).competitionState == CompetitionState::Won; }));
    EXPECT_EQ(resultText(ben).text, "You won!");
    EXPECT_EQ(hud(ben).TrailRaceOpponentTimeText->text, "Disqualified");
    EXPECT_EQ(money(ben), kStartMoney + kBet);
    EXPECT_EQ(money(ann), kStartMoney - kBet);
}

} // namespace
