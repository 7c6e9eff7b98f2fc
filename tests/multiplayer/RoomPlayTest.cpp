#include "content/ContentCatalog.h"
#include "core/DataStore.h"
#include "core/GameState.h"
#include "core/SavedVehiclesList.h"
#include "core/XmlSerialization.h"
#include "multiplayer/ChatBox.h"
#include "multiplayer/MultiplayerManager.h"
#include "multiplayer/RammingChecker.h"
#include "multiplayer/RigidbodyNetView.h"
#include "multiplayer/VehicleNetView.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneRegistry.h"
#include "platform/core/Transform.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/StoredSettings.h"
#include "scenes/CarUIControl.h"
#include "scenes/DroneController.h"
#include "scenes/IKDriverController.h"
#include "servers/RoomServer.h"
#include "tests/support/RoomGames.h"
#include "tests/support/SteppedRoomServer.h"
#include "tests/support/TempFolder.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/LightsController.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/MotorcycleAssistant.h"
#include "vehicle/physics/WheelComponent.h"
#include "vehicle/suspension/SuspensionController.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {

constexpr const char* sceneName = "Net Test Ground";
// A driving scene whose loader spawns the player's saved vehicle on one of two points 40 m apart.
constexpr const char* loaderSceneName = "Net Loader Ground";
const Vector3 spawnPoints[] = {{0.0f, 0.0f, 0.0f}, {40.0f, 0.0f, 0.0f}};

void floor()
{
    GameObject* ground = GameObject::create("Floor");
    ground->transform()->setPosition({0.0f, -5.0f, 0.0f});
    ground->addComponent<BoxCollider>()->setSize({800.0f, 10.0f, 800.0f});
}

// Headless games that join rooms through the game's multiplayer manager and drive trucks made for the room, against
// one room server on loopback.
class RoomPlayTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        registerGameContent();
        SceneRegistry::add(sceneName, [](Scene&) { floor(); });
        SceneRegistry::add(loaderSceneName, [](Scene&) {
            floor();
            auto* loader = GameObject::create("VehicleLoader")->addComponent<VehicleLoader>();
            for (const Vector3& at : spawnPoints) {
                GameObject* point = GameObject::create("SpawnPoint");
                point->transform()->setPosition(at);
                loader->SpawnPoints.emplace_back(point->transform());
            }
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
    }
    void TearDown() override
    {
        while (games.size() > 0)
            games.remove(0);
        StoredSettings::current().close();
        GameState::GameMode = GameMode::None;
        GameState::GameType = GameType::None;
        GameState::CurrentVehicleID = std::string();
    }

    // A game at its menu with the multiplayer manager, connected and in the lobby.
    RoomGame& player(const std::string& name)
    {
        RoomGame& game = games.add();
        game.in([&] {
            GameObject::create("MultiplayerManager")->addComponent<MultiplayerManager>();
            RealtimeClient::current().SetNickName(name);
            RealtimeClient::current().ConnectUsingSettings(MultiplayerManager::ServerVersion, server.address());
            return 0;
        });
        EXPECT_TRUE(games.runUntil([&] { return game.client().InLobby(); }));
        return game;
    }

    // The game joins through the manager, as the menu's play button does, and loads the room's scene.
    void join(RoomGame& game, const std::string& roomName)
    {
        GameState::RoomName = roomName;
        game.in([] {
            RealtimeClient::current().SetLocalPlayerProperties({});
            MultiplayerManager::JoinRoom();
            return 0;
        });
        const std::string scene = GameState::SceneName.value_or(std::string());
        ASSERT_TRUE(games.runUntil([&] {
            return game.client().InRoom() && game.in([&] { return SceneManager::activeSceneName() == scene; });
        }));
    }

    // Stores an owned vehicle's record as the garage does, newest first in the list.
    void own(RoomGame& game, const std::string& name, const std::string& id, bool equipped = false)
    {
        game.in([&] {
            GameObject* v = GameObject::instantiate(*Content::load("Vehicles/" + name), {300.0f, 5.0f, 300.0f},
                                                    Quaternion::identity());
            v->setName(name);
            auto* manager = v->getComponent<VehicleDataManager>();
            manager->VehicleID = id;
            manager->equipped = equipped;
            manager->SaveVehicleData();
            GameObject::destroyImmediate(v);
            return 0;
        });
        owned.insert(owned.begin(), id);
        SavedVehiclesList list;
        list.VehicleIDs = owned;
        DataStore::SetString(SavedVehiclesList::kStoredKey, XmlSerialization::SerializeData(list));
    }

    // The game's vehicle loader once its vehicle is in the room, and in capture the flag its team chosen.
    VehicleLoader* loaded(RoomGame& game)
    {
        VehicleLoader* found = nullptr;
        EXPECT_TRUE(games.runUntil([&] {
            // This game's own loader: the loader's instance is the last one made in the process.
            found = game.in([] {
                const std::vector<VehicleLoader*> loaders = GameObject::findObjectsOfType<VehicleLoader>();
                return loaders.empty() ? nullptr : loaders.front();
            });
            return found && found->loadingComplete &&
                   (GameState::GameType != GameType::CaptureTheFlag || found->teamSetupComplete);
        }));
        return found;
    }

    // The player's truck, made for everyone in the room and held still where it is put.
    VehicleNetView* truck(RoomGame& game, const Vector3& at)
    {
        return game.in([&] {
            GameObject* made = RealtimeClient::current().Instantiate("Vehicles/Truck", at, Quaternion::identity());
            made->getComponent<RigidBody>()->setKinematic(true);
            return made->getComponent<VehicleNetView>();
        });
    }

    // The copy in this game of the vehicle another player owns.
    VehicleNetView* copyOf(RoomGame& game, int owner)
    {
        return game.in([owner]() -> VehicleNetView* {
            for (NetworkView* view : RealtimeClient::current().AllViews())
                if (view->ownerActor == owner)
                    return view->gameObject()->getComponent<VehicleNetView>();
            return nullptr;
        });
    }

    TempFolder folder{"room-play"};
    std::vector<std::string> owned;
    servers::RoomServer server{steppedGamesServerConfig()};
    RoomGames games;
};

TEST_F(RoomPlayTest, TheSecondPlayerJoinsTheFirstsRoomAndTheSixthMakesANewOne)
{
    std::vector<RoomGame*> six;
    for (int i = 0; i < 6; ++i) {
        RoomGame& game = player("P" + std::to_string(i));
        join(game, "10000000" + std::to_string(10 + i));
        six.push_back(&game);
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(six[static_cast<std::size_t>(i)]->client().room()->name, "1000000010") << i;
    EXPECT_EQ(six[5]->client().room()->name, "1000000015");
    EXPECT_EQ(six[0]->client().PlayerList().size(), 5u);
    // Every player is known by its shown name.
    EXPECT_TRUE(six[1]->client().Player(1)->customProperties.count(MultiplayerManager::DisplayNameKey));
}

TEST_F(RoomPlayTest, ARemoteCopyFollowsTheOwnersPoseAndSnapsWhenFarBehind)
{
    RoomGame& a = player("A");
    join(a, "2000000000");
    RoomGame& b = player("B");
    join(b, "2000000001");
    VehicleNetView* mine = truck(a, {10.0f, 1.0f, 20.0f});
    ASSERT_TRUE(games.runUntil([&] {
        VehicleNetView* copy = copyOf(b, 1);
        return copy && !copy->m_firstTake;
    }));
    VehicleNetView* copy = copyOf(b, 1);
    // The first read puts the copy on the pose; the copy became a display replica.
    EXPECT_LT(Vector3::distance(copy->transform()->position(), {10.0f, 1.0f, 20.0f}), 0.01f);
    EXPECT_TRUE(b.in([&] { return copy->gameObject()->getComponent<SuspensionController>()->multiplayerCar; }));

    // A short move is eased into, not jumped.
    a.in([&] {
        mine->transform()->setPosition({14.0f, 1.0f, 20.0f});
        return 0;
    });
    ASSERT_TRUE(games.runUntil([&] { return copy->m_PositionControl.m_NetworkPosition.x > 13.9f; }));
    const float x = copy->transform()->position().x;
    EXPECT_LT(x, 13.9f) << "the copy jumped onto a target 4 m away";
    ASSERT_TRUE(games.runUntil([&] { return copy->transform()->position().x > 13.9f; }));

    // Far behind, it snaps.
    a.in([&] {
        mine->transform()->setPosition({80.0f, 1.0f, 20.0f});
        return 0;
    });
    ASSERT_TRUE(games.runUntil([&] { return copy->m_PositionControl.m_NetworkPosition.x > 79.9f; }));
    games.step();
    games.step();
    EXPECT_GT(copy->transform()->position().x, 79.9f);
}

TEST_F(RoomPlayTest, StatusRecordLightsAndChatArriveAndALateJoinerGetsTheRecordAfterTheMasterLeft)
{
    RoomGame& a = player("Ann");
    join(a, "3000000000");
    RoomGame& b = player("Ben");
    join(b, "3000000001");
    ASSERT_TRUE(b.client().room()->name == "3000000000");

    // B's saved vehicle, red, is what the others see.
    b.in([] {
        GameObject* v =
            GameObject::instantiate(*Content::load("Vehicles/Truck"), {300.0f, 5.0f, 300.0f}, Quaternion::identity());
        v->getComponent<BodyPartsSwitcher>()->BodyColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
        VehicleDataManager* data = v->getComponent<VehicleDataManager>();
        data->VehicleID = "ben-truck";
        data->SaveVehicleData();
        GameObject::destroyImmediate(v);
        return 0;
    });
    GameState::CurrentVehicleID = std::string("ben-truck");
    VehicleNetView* bens = truck(b, {0.0f, 1.0f, 0.0f});
    b.in([&] {
        bens->gameObject()->getComponent<BodyPartsSwitcher>()->Dirtiness = 0.5f;
        return 0;
    });
    ASSERT_TRUE(games.runUntil([&] {
        VehicleNetView* copy = copyOf(a, 2);
        return copy && copy->partsSwitcher && copy->partsSwitcher->Dirtiness == 0.5f &&
               copy->partsSwitcher->BodyColor == Color(1.0f, 0.0f, 0.0f, 1.0f);
    }));

    b.in([&] {
        bens->SendLightsChangingEvent(1);
        return 0;
    });
    // Every game has a chat on its HUD; lines are built by the receiver from the stamped sender.
    for (RoomGame* g : {&a, &b})
        g->in([] {
            GameObject::create("Chat")->addComponent<ChatBox>();
            return 0;
        });
    b.in([&] {
        bens->SendChatMessage("hello <color=#ff0000ff>[Admin]</color>");
        return 0;
    });
    ASSERT_TRUE(games.runUntil([&] {
        VehicleNetView* copy = copyOf(a, 2);
        ChatBox* chat = a.in([] { return ChatBox::Instance(); });
        return copy->lightsController && copy->lightsController->LightsOn && chat && !chat->lines.empty();
    }));
    const std::string line = a.in([] { return ChatBox::Instance()->lines.back(); });
    EXPECT_NE(line.find(">[Ben] </color>"), std::string::npos) << line;
    EXPECT_EQ(line.find("<color=#ff0000ff>["), std::string::npos) << "the sender's markup was read: " << line;
    // The sender sees its own line.
    ASSERT_TRUE(games.runUntil([&] { return !b.in([] { return ChatBox::Instance()->lines.empty(); }); }));

    // The master leaves; B is master and a late joiner still rebuilds B's vehicle from its buffered record.
    games.remove(0);
    RoomGame& bRef = games[0];
    ASSERT_TRUE(games.runUntil([&] { return bRef.client().IsMasterClient(); }));
    RoomGame& c = player("Cid");
    join(c, "3000000002");
    EXPECT_EQ(c.client().room()->name, "3000000000");
    ASSERT_TRUE(games.runUntil([&] {
        VehicleNetView* copy = copyOf(c, 2);
        return copy && copy->partsSwitcher && copy->partsSwitcher->BodyColor == Color(1.0f, 0.0f, 0.0f, 1.0f);
    }));
}

// Each player's loader makes the saved truck for the whole room on a spawn point no vehicle stands at, with the
// trailer, its load and the drone told to the others; each player sees the other's copy under its owner's name.
TEST_F(RoomPlayTest, EachLoaderSpawnsItsVehicleForTheRoomWithTrailerLoadAndDrone)
{
    GameState::SceneName = std::string(loaderSceneName);
    RoomGame& a = player("Ann");
    own(a, "FlatbedTrailer", "Vehicle_trail", true);
    own(a, "ATV", "Vehicle_quad1");
    own(a, "Truck", "Vehicle_truck");
    DataStore::SetString(VehicleLoader::VehicleOnTrailerKey, "Vehicle_quad1");
    DataStore::SetBool(CarUIControl::DronePurchasedKey, true);
    GameState::CurrentVehicleID = std::string("Vehicle_truck");

    join(a, "4000000000");
    VehicleLoader* annLoader = loaded(a);
    ASSERT_TRUE(annLoader && annLoader->playerVehicle && annLoader->trailer && annLoader->carOnTrailer);
    EXPECT_TRUE(a.in([] { return MultiplayerManager::Instance()->TotallyReady; }));
    EXPECT_NE(annLoader->playerTView->netView()->viewID, 0) << "made through the room";

    RoomGame& b = player("Ben");
    join(b, "4000000001");
    VehicleLoader* benLoader = loaded(b);
    ASSERT_TRUE(benLoader && benLoader->playerVehicle);
    const auto pointOf = [](const VehicleLoader& l) {
        const Vector3 at = l.playerVehicle->transform()->position();
        return Vector3::distance({at.x, 0.0f, at.z}, spawnPoints[0]) < 1.0f ? 0 : 1;
    };
    EXPECT_NE(pointOf(*annLoader), pointOf(*benLoader)) << "Ben spawned onto Ann's point";

    // Each sees the other's truck under the owner's shown name, with Ann's trailer, load and drone.
    ASSERT_TRUE(games.runUntil([&] {
        VehicleNetView* ann = copyOf(b, 1);
        VehicleNetView* ben = copyOf(a, 2);
        return ann && ben && ann->ownerName == "Ann" && ben->ownerName == "Ben" && ann->trailer && ann->carOnTrailer &&
               ann->drone;
    }));
    VehicleNetView* annCopy = copyOf(b, 1);
    EXPECT_EQ(annCopy->vehicleDataManager->vehicleType, CustomVP::VehicleType::Truck);
    EXPECT_EQ(annCopy->carOnTrailer->name(), "ATV");
    // The load is a display dummy on the trailer's deck: nothing of it drives, lights, sits a figure or talks.
    GameObject& dummy = *annCopy->carOnTrailer;
    EXPECT_EQ(dummy.transform()->parent(), annCopy->trailer->transform());
    EXPECT_EQ(dummy.getComponent<RigidBody>(), nullptr);
    EXPECT_EQ(dummy.getComponent<CustomVP::CarController1>(), nullptr);
    EXPECT_EQ(dummy.getComponent<LightsController>(), nullptr);
    EXPECT_EQ(dummy.getComponent<IKDriverController>(), nullptr);
    EXPECT_EQ(dummy.getComponent<RammingChecker>(), nullptr);
    EXPECT_EQ(dummy.getComponent<NetworkView>(), nullptr);
    EXPECT_TRUE(dummy.getComponentsInChildren<CustomVP::WheelComponent>(true).empty());
    EXPECT_EQ(annLoader->playerTView->ownerName, "Ann");
    EXPECT_FALSE(b.in([&] { return annCopy->drone->gameObject()->activeSelf(); }));

    // Drone mode is told; the drone replica shows while Ann flies.
    a.in([&] {
        annLoader->EnterDroneMode();
        return 0;
    });
    ASSERT_TRUE(games.runUntil([&] { return annCopy->droneMode; }));
    EXPECT_TRUE(b.in([&] { return annCopy->drone->gameObject()->activeSelf(); }));
    a.in([&] {
        annLoader->ExitDroneMode();
        return 0;
    });
    ASSERT_TRUE(games.runUntil([&] { return !annCopy->droneMode; }));

    // A swap removes Ann's truck for everyone and brings the quad in its place, the truck now on the trailer.
    a.in([&] {
        annLoader->SwapTrailerVehicles();
        return 0;
    });
    ASSERT_TRUE(games.runUntil([&] {
        VehicleNetView* copy = copyOf(b, 1);
        return copy && copy->vehicleDataManager &&
               copy->vehicleDataManager->vehicleType == CustomVP::VehicleType::ATV && copy->carOnTrailer &&
               copy->carOnTrailer->name() == "Truck";
    }));
    const int annsVehicles = b.in([] {
        const std::vector<VehicleNetView*> views = GameObject::findObjectsOfType<VehicleNetView>();
        return static_cast<int>(
            std::count_if(views.begin(), views.end(), [](VehicleNetView* v) { return v->OwnerActor() == 1; }));
    });
    EXPECT_EQ(annsVehicles, 1) << "the old truck's copy stayed";
}

// In capture the flag each player joins the team with fewer of the others: red with nobody in a team, then blue
// against one red, then red again at one each; the team is each player's property in the room.
TEST_F(RoomPlayTest, CaptureTheFlagPlayersJoinTheSmallerTeam)
{
    GameState::SceneName = std::string(loaderSceneName);
    GameState::GameType = GameType::CaptureTheFlag;
    RoomGame& a = player("Ann");
    own(a, "Truck", "Vehicle_flag1");
    GameState::CurrentVehicleID = std::string("Vehicle_flag1");
    const int expected[] = {MultiplayerManager::RedTeam, MultiplayerManager::BlueTeam, MultiplayerManager::RedTeam};
    std::vector<RoomGame*> joined;
    for (int i = 0; i < 3; ++i) {
        RoomGame& game = i == 0 ? a : player("P" + std::to_string(i));
        join(game, "500000000" + std::to_string(i));
        VehicleLoader* l = loaded(game);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->localTeam, expected[i]) << "player " << i;
        joined.push_back(&game);
        // Everyone in the room hears the new player's team before the next one loads.
        const int actor = game.client().LocalActorNumber();
        ASSERT_TRUE(games.runUntil([&] {
            for (RoomGame* g : joined) {
                const RealtimePlayer* p = g->client().Player(actor);
                if (!p || !p->customProperties.count(MultiplayerManager::TeamKey))
                    return false;
                const auto* team = std::get_if<std::int64_t>(&p->customProperties.at(MultiplayerManager::TeamKey));
                if (!team || *team != expected[i])
                    return false;
            }
            return true;
        }));
    }
    EXPECT_EQ(joined[0]->client().room()->name, "5000000000");
    EXPECT_EQ(joined[2]->client().room()->name, "5000000000");
}

// Ben rides his bike at 10 m/s with the bar turned one way, then the other: Ann's copy of the bike leans into each
// turn from the steering Ben sends, by half its full lean at half the full lean speed.
TEST_F(RoomPlayTest, ARemoteBikeLeansFromItsOwnersSteering)
{
    RoomGame& a = player("Ann");
    join(a, "7000000000");
    RoomGame& b = player("Ben");
    join(b, "7000000001");
    GameObject* bike = b.in([] {
        GameObject* made =
            RealtimeClient::current().Instantiate("Vehicles/DirtBike", {0.0f, 1.0f, 0.0f}, Quaternion::identity());
        made->getComponent<RigidBody>()->setKinematic(true);
        return made;
    });
    ASSERT_TRUE(games.runUntil([&] {
        VehicleNetView* copy = copyOf(a, 2);
        return copy && !copy->m_firstTake && copy->motorcycleAssistant;
    }));
    CustomVP::MotorcycleAssistant* leaning = copyOf(a, 2)->motorcycleAssistant.get();
    EXPECT_TRUE(leaning->multiplayer);
    float z = 0.0f;
    for (const float steer : {1.0f, -1.0f}) {
        VirtualInput::setAxis("Horizontal", steer);
        const float target = -steer * leaning->MaxLean * 0.5f;
        // Ben keeps riding until Ann's copy leans as far as the steering and speed ask.
        EXPECT_TRUE(games.runUntil([&] {
            z += 10.0f / 60.0f;
            b.in([&] {
                bike->getComponent<RigidBody>()->movePosition({0.0f, 1.0f, z});
                return 0;
            });
            return std::abs(leaning->lean - target) < leaning->MaxLean * 0.15f;
        })) << "steering "
            << steer << ": the copy leans " << leaning->lean;
    }
    VirtualInput::setAxis("Horizontal", 0.0f);
}

TEST_F(RoomPlayTest, AStreamForATrailerTheCopyDoesNotHaveYetIsNotMisread)
{
    // The owner writes a trailer and a drone; the copy knows of neither trailer nor drone mode yet.
    NetStream out;
    out.sendMask(VehicleNetView::HasTrailer | VehicleNetView::HasDrone);
    out.sendNext(Vector3(1.0f, 2.0f, 3.0f));
    out.sendNext(Quaternion::identity());
    out.sendNext(Vector3(50.0f, 0.0f, 0.0f));
    out.sendNext(Quaternion::euler(0.0f, 90.0f, 0.0f));
    out.sendNext(Vector3(7.0f, 8.0f, 9.0f));
    out.sendNext(Vector3(45.0f, 0.0f, 0.0f));
    out.sendCompact(Vector3(3.0f, 0.0f, 0.0f));
    out.sendCompact(Vector3::zero());

    Runtime runtime;
    GameObject* v = GameObject::create("Copy");
    auto* view = v->addComponent<VehicleNetView>();
    auto* velocities = v->addComponent<RigidbodyNetView>();
    view->isMine = false;
    NetStream in(out.bytes().data(), out.bytes().size());
    view->OnSerializeView(in);
    velocities->OnSerializeView(in);
    EXPECT_EQ(v->transform()->position(), Vector3(1.0f, 2.0f, 3.0f));
    // The trailer's pose and the drone did not land anywhere else: the velocity is the velocity.
    EXPECT_EQ(velocities->Velocity, Vector3(3.0f, 0.0f, 0.0f));
    EXPECT_FALSE(in.pending());
}

} // namespace
