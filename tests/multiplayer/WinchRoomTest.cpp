#include "content/ContentCatalog.h"
#include "content/DrivingHud.h"
#include "content/TrailerAndDrone.h"
#include "content/WinchParts.h"
#include "core/GameState.h"
#include "multiplayer/MultiplayerManager.h"
#include "multiplayer/VehicleNetView.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneRegistry.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Text.h"
#include "scenes/CarUIControl.h"
#include "scenes/TrailerController.h"
#include "scenes/WinchManager.h"
#include "tests/support/RoomServerTest.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/TrailerWheelCollider.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr const char* sceneName = "Winch Test Ground";

// Headless games in one room on a loopback room server, each with its truck made for the room, handed to its
// vehicle loader, and the scene's winch, as a driving scene in a room has them. Each game has its own scene
// singletons (loader, winch, HUD), as each phone has.
class WinchRoomTest : public RoomServerTest
{
protected:
    WinchRoomTest() : RoomServerTest("winch-room", GameType::FreeRoam, sceneName, "4000000000") {}

    static void SetUpTestSuite()
    {
        registerGameContent();
        SceneRegistry::add(sceneName, [](Scene&) {
            GameObject* ground = GameObject::create("Floor");
            ground->transform()->setPosition({0.0f, -5.0f, 0.0f});
            ground->addComponent<BoxCollider>()->setSize({800.0f, 10.0f, 800.0f});
            WinchParts::addManager();
        });
    }

    // A player in the room under that shown name, with a HUD when asked, and no vehicle yet.
    RoomGame& player(const std::string& name, bool withHud = false)
    {
        RoomGame& game = games.add();
        in(game, [&] { connectToServer(); });
        EXPECT_TRUE(runUntil([&] { return game.client().InLobby(); }));
        in(game, [] { MultiplayerManager::JoinRoom(); });
        EXPECT_TRUE(runUntil([&] { return inTheRoom(game); }));
        in(game, [&] {
            RealtimeClient::current().SetLocalPlayerProperties({{MultiplayerManager::DisplayNameKey, name}});
            if (withHud)
                DrivingHud::create();
        });
        return game;
    }

    // The player's truck, made for the room, held still and given to the loader.
    void truck(RoomGame& game, const Vector3& at)
    {
        in(game, [&] { loadTruck(at); });
    }

    static WinchManager& winch(RoomGame& game)
    {
        return *game.in([] { return WinchManager::Instance.get(); });
    }
    static VehicleLoader& loader(RoomGame& game)
    {
        return *game.in([] { return VehicleLoader::Instance.get(); });
    }
    template <class F> static void in(RoomGame& game, F&& f)
    {
        game.in([&] {
            f();
            return 0;
        });
    }
};

TEST_F(WinchRoomTest, AnAskedPlayersYesFastensTheCableAndAThirdPlayerSeesItUntilItIsLetGo)
{
    RoomGame& a = player("Ann");
    RoomGame& b = player("Ben", true);
    RoomGame& c = player("Cid");
    truck(a, {0.0f, 1.0f, 0.0f});
    truck(b, {0.0f, 1.0f, 12.0f});
    truck(c, {40.0f, 1.0f, 0.0f});
    // Every game knows the other two trucks where they stand, each with its winch marker.
    ASSERT_TRUE(runUntil([&] {
        for (RoomGame* g : {&a, &b, &c}) {
            if (winch(*g).WinchTargets.size() != 2u)
                return false;
            for (int owner = 1; owner <= 3; ++owner)
                if (VehicleNetView* copy = copyOf(*g, owner);
                    !copy || (owner != g->client().LocalActorNumber() && copy->m_firstTake))
                    return false;
        }
        return true;
    }));

    // Ann picks Ben's truck, the only one in reach, and asks; Ben, flying his drone, never hears of it.
    in(b, [&] { loader(b).droneMode = true; });
    in(a, [&] { winch(a).ToggleWinch(); });
    ASSERT_EQ(winch(a).AvailableWinchTargets.size(), 1u);
    in(a, [&] { winch(a).SendWinchRequest(); });
    EXPECT_TRUE(winch(a).WaitingForResponse);
    runFor(0.3);
    EXPECT_TRUE(winch(b).CarThatSentWinchRequest.empty());
    EXPECT_TRUE(winch(a).WaitingForResponse) << "left waiting";
    // Back in his truck, Ben gets Ann's second ask.
    in(b, [&] { loader(b).droneMode = false; });
    in(a, [&] { winch(a).SendWinchRequest(); });
    ASSERT_TRUE(runUntil([&] { return winch(b).CarThatSentWinchRequest == "1"; }));
    const std::string asked = hud(b).WinchRequestText->text;
    EXPECT_EQ(asked, "Player Ann wants to attach winch to your vehicle");

    // Cid answers for Ben's truck and tries to hang a cable on Ben: neither counts.
    in(c, [&] {
        NetworkView* cids = copyOf(c, 3)->netView();
        cids->RPC("WinchRequestAccepted", 1, {std::string("2")});
        cids->RPC("WinchRequestDeclined", 1);
        cids->RPC("OtherCarAttachedToUs", 2, {std::string("1")});
    });
    runFor(0.5);
    EXPECT_TRUE(winch(a).WaitingForResponse);
    EXPECT_FALSE(winch(a).WinchAttached) << "an answer from a player who was not asked";
    EXPECT_TRUE(winch(a).WinchMode);
    EXPECT_FALSE(winch(b).BeingWinchTarget) << "a cable from a player Ben never said yes to";

    in(b, [&] { winch(b).AcceptWinchRequest(); });
    ASSERT_TRUE(runUntil([&] {
        return winch(a).WinchAttached && winch(b).BeingWinchTarget && winch(c).OtherPlayersCables.size() == 1u;
    }));
    EXPECT_EQ(winch(a).myCableType, CableType::CarToCar);
    EXPECT_TRUE(winch(b).CarThatSentWinchRequest.empty()) << "an answered request is not answered again";
    const std::string id = winch(a).MyCableID;
    ASSERT_EQ(id.size(), 5u);
    // Cid draws it from Ann's winch to the nearer end of Ben's truck: its rear, which faces Ann.
    const WinchCable& seen = winch(c).OtherPlayersCables.front();
    EXPECT_EQ(seen.CableID, id);
    EXPECT_EQ(seen.cableType, CableType::CarToCar);
    EXPECT_EQ(seen.t2.get(), copyOf(c, 2)->gameObject()->getComponent<BodyPartsSwitcher>()->RearWinchPoint.get());
    runFor(0.05);
    ASSERT_TRUE(seen.lineRenderer);
    EXPECT_EQ(seen.lineRenderer->gameObject()->name(), "Cable:" + id);
    EXPECT_TRUE(seen.lineRenderer->gameObject()->activeInHierarchy());
    EXPECT_EQ(seen.lineRenderer->getPosition(1), seen.t2->position());
    EXPECT_EQ(seen.lineRenderer->getPosition(0), seen.t1->position());
    // Ben sees the cable too.
    EXPECT_EQ(winch(b).OtherPlayersCables.size(), 1u);

    // Only Ann takes her cable away.
    in(c, [&] { copyOf(c, 3)->SendCableDestroyingEvent(id); });
    runFor(0.3);
    EXPECT_EQ(winch(b).OtherPlayersCables.size(), 1u);
    in(a, [&] { winch(a).ToggleWinch(); });
    ASSERT_TRUE(runUntil([&] { return winch(c).OtherPlayersCables.empty() && winch(b).OtherPlayersCables.empty(); }));
    ASSERT_TRUE(runUntil([&] { return !winch(b).BeingWinchTarget; }));

    // Fastened again, Ben takes the cable off from his side: Ann's winch lets go and Cid's drawing goes.
    in(a, [&] {
        winch(a).ToggleWinch();
        winch(a).SendWinchRequest();
    });
    ASSERT_TRUE(runUntil([&] { return !winch(b).CarThatSentWinchRequest.empty(); }));
    in(b, [&] { winch(b).AcceptWinchRequest(); });
    ASSERT_TRUE(runUntil([&] { return winch(b).BeingWinchTarget && winch(c).OtherPlayersCables.size() == 1u; }));
    in(b, [&] { winch(b).DetachAttachedCar(); });
    EXPECT_FALSE(winch(b).BeingWinchTarget);
    ASSERT_TRUE(runUntil([&] { return !winch(a).WinchMode && winch(c).OtherPlayersCables.empty(); }));

    // Asked again, Ben says no, and Ann's winch mode ends.
    in(a, [&] {
        winch(a).ToggleWinch();
        winch(a).SendWinchRequest();
    });
    ASSERT_TRUE(runUntil([&] { return !winch(b).CarThatSentWinchRequest.empty(); }));
    in(b, [&] { winch(b).DeclineWinchRequest(); });
    ASSERT_TRUE(runUntil([&] { return !winch(a).WinchMode; }));
    EXPECT_FALSE(winch(a).WinchAttached);

    // A cable to a stake in the ground shows for the others at the stake, and goes when Ann leaves the room.
    const Vector3 stakeAt{-4.3125f, 0.25f, 9.123457f};
    in(a, [&] {
        winch(a).ToggleWinch();
        winch(a).AttachWinch(
            GameObject::instantiate(*Content::load(WinchManager::LandAnchorPath), stakeAt, Quaternion::identity()));
    });
    ASSERT_TRUE(winch(a).WinchAttached);
    ASSERT_TRUE(runUntil([&] { return winch(c).OtherPlayersCables.size() == 1u; }));
    const WinchCable& staked = winch(c).OtherPlayersCables.front();
    EXPECT_EQ(staked.cableType, CableType::CarToStatic);
    EXPECT_LT(Vector3::distance(staked.CarTargetPos, stakeAt), 1e-5f);
    EXPECT_TRUE(staked.Car);
    games.remove(0);
    ASSERT_TRUE(runUntil([&] { return winch(c).OtherPlayersCables.empty(); }));
}

TEST_F(WinchRoomTest, ATrailerReplicaFollowsItsOwnersHitchAndALateJoinerGetsTheLastState)
{
    RoomGame& a = player("Ann");
    RoomGame& b = player("Ben");
    truck(a, {0.0f, 1.0f, 0.0f});
    TrailerController* own = nullptr;
    in(a, [&] {
        VehicleLoader* loader = VehicleLoader::Instance.get();
        loader->trailer = GameObject::instantiate(*Content::load(TrailerAndDrone::TrailerPath), {0.0f, 0.0f, -8.0f},
                                                  Quaternion::identity());
        own = loader->trailer->getComponent<TrailerController>();
        loader->playerTView->SpawnTrailer("FlatbedTrailer");
        own->ConnectToCar();
    });
    const auto replica = [&](RoomGame& g) -> TrailerController* {
        VehicleNetView* copy = copyOf(g, 1);
        return copy && copy->trailer ? copy->trailer->getComponent<TrailerController>() : nullptr;
    };
    ASSERT_TRUE(runUntil([&] { return replica(b) && replica(b)->mpConnected; }));
    TrailerController* seen = replica(b);
    EXPECT_TRUE(seen->multiplayerTrailer);
    EXPECT_EQ(seen->playerView.get(), copyOf(b, 1));
    EXPECT_TRUE(seen->wc.empty() || !seen->wc.front()) << "the replica rolls on nothing of its own";
    // It stands where Ann's trailer stands.
    ASSERT_TRUE(runUntil([&] {
        const Vector3 there = a.in([&] { return own->transform()->position(); });
        return Vector3::distance(seen->transform()->position(), there) < 0.1f;
    }));

    in(a, [&] { own->Detach(); });
    ASSERT_TRUE(runUntil([&] { return !seen->mpConnected; }));

    RoomGame& c = player("Cid");
    ASSERT_TRUE(runUntil([&] { return replica(c) != nullptr; }));
    runFor(0.3);
    EXPECT_FALSE(replica(c)->mpConnected) << "the late joiner gets the last state, not the first";
    in(a, [&] { own->Attach(); });
    ASSERT_TRUE(runUntil([&] { return replica(c)->mpConnected && seen->mpConnected; }));

    // The replica goes with its owner's vehicle.
    games.remove(0);
    ASSERT_TRUE(runUntil([&] { return !copyOf(b, 1) && !replica(b); }));
}

} // namespace
