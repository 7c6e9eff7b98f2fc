#include "content/ContentCatalog.h"
#include "content/DrivingHud.h"
#include "core/DataStore.h"
#include "core/GameState.h"
#include "core/SavedVehiclesList.h"
#include "core/XmlSerialization.h"
#include "multiplayer/MultiplayerManager.h"
#include "multiplayer/VehicleNetView.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneRegistry.h"
#include "platform/core/Transform.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/StoredSettings.h"
#include "scenes/CarUIControl.h"
#include "scenes/DroneController.h"
#include "scenes/TrailerController.h"
#include "scenes/WinchManager.h"
#include "servers/RoomServer.h"
#include "tests/support/RoomGames.h"
#include "tests/support/TempFolder.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/MotorcycleAssistant.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace engine;

namespace {

constexpr const char* sceneName = "Ride Test Ground";
const Vector3 spawnPoints[] = {{0.0f, 0.0f, 0.0f}, {60.0f, 0.0f, 0.0f}, {-60.0f, 0.0f, 0.0f}};

// Headless games in one room on a loopback room server, each spawned by its own vehicle loader from the vehicles it
// owns, in a scene with the driving HUD; each game has its own scene singletons, as each phone has.
class TrailerRideRoomTest : public ::testing::Test
{
protected:
    bool runUntil(const std::function<bool()>& condition, double seconds = 15.0)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            for (std::size_t i = 0; i < games.size(); ++i)
                games[i].runtime->step(1.0f / 60.0f);
            if (condition())
                return true;
            // Not much faster than a real game runs: the server counts messages per second of real time.
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        return false;
    }
    void runFor(double seconds)
    {
        runUntil([] { return false; }, seconds);
    }
    template <class F> static auto in(RoomGame& game, F&& f) { return game.in(std::forward<F>(f)); }

    static void SetUpTestSuite()
    {
        registerGameContent();
        SceneRegistry::add(sceneName, [](Scene&) {
            GameObject* ground = GameObject::create("Floor");
            ground->transform()->setPosition({0.0f, -5.0f, 0.0f});
            ground->addComponent<BoxCollider>()->setSize({800.0f, 10.0f, 800.0f});
            auto* loader = GameObject::create("VehicleLoader")->addComponent<VehicleLoader>();
            for (const Vector3& at : spawnPoints) {
                GameObject* point = GameObject::create("SpawnPoint");
                point->transform()->setPosition(at);
                loader->SpawnPoints.emplace_back(point->transform());
            }
            DrivingHud::create();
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
        GameState::RoomName = std::string("6000000000");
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

    // Stores the vehicle's record as the garage does; the list holds only what the next player to join owns.
    void own(RoomGame& game, const std::vector<std::pair<std::string, bool>>& vehicles)
    {
        std::vector<std::string> ids;
        for (const auto& [name, equipped] : vehicles) {
            const std::string id = name + "-" + std::to_string(games.size());
            in(game, [&] {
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
            ids.insert(ids.begin(), id);
            if (!equipped)
                GameState::CurrentVehicleID = id;
        }
        SavedVehiclesList list;
        list.VehicleIDs = ids;
        DataStore::SetString(SavedVehiclesList::kStoredKey, XmlSerialization::SerializeData(list));
        DataStore::SetString(VehicleLoader::VehicleOnTrailerKey, "");
    }

    // A player who owns the vehicles joins the room, is spawned by its loader and gets the driving HUD.
    RoomGame& player(const std::string& name, const std::vector<std::pair<std::string, bool>>& vehicles)
    {
        RoomGame& game = games.add();
        own(game, vehicles);
        in(game, [&] {
            GameObject::create("MultiplayerManager")->addComponent<MultiplayerManager>();
            RealtimeClient::current().SetNickName(name);
            RealtimeClient::current().ConnectUsingSettings(MultiplayerManager::ServerVersion, server.address());
            return 0;
        });
        EXPECT_TRUE(runUntil([&] { return game.client().InLobby(); }));
        in(game, [&] {
            RealtimeClient::current().SetLocalPlayerProperties({{MultiplayerManager::DisplayNameKey, name}});
            MultiplayerManager::JoinRoom();
            return 0;
        });
        EXPECT_TRUE(runUntil([&] {
            return game.client().InRoom() && in(game, [] {
                       return SceneManager::activeSceneName() == sceneName && VehicleLoader::Instance &&
                              VehicleLoader::Instance->loadingComplete;
                   });
        }));
        return game;
    }

    struct Singletons
    {
        VehicleLoader* loader;
        CarUIControl* hud;
    };
    static Singletons of(RoomGame& game)
    {
        return in(game, [] { return Singletons{VehicleLoader::Instance.get(), CarUIControl::Instance.get()}; });
    }
    static CustomVP::CarController1& car(RoomGame& game) { return *of(game).loader->playerCarController; }
    static GameObject& vehicle(RoomGame& game) { return *of(game).loader->playerVehicle; }
    static bool shown(const Ref<GameObject>& item) { return item && item->activeSelf(); }

    // This game's copy of the vehicle the player with that actor number owns.
    VehicleNetView* copyOf(RoomGame& game, int owner)
    {
        return in(game, [owner]() -> VehicleNetView* {
            for (NetworkView* view : RealtimeClient::current().AllViews())
                if (view->ownerActor == owner)
                    return view->gameObject()->getComponent<VehicleNetView>();
            return nullptr;
        });
    }

    // The player presses and lets go of an on-screen button; the game reads it on its next frame.
    void tap(RoomGame& game, const std::string& button)
    {
        in(game, [&] {
            VirtualInput::setButtonDown(button);
            VirtualInput::setButtonUp(button);
            return 0;
        });
    }

    // The rider drives up behind the owner's trailer, sees the load button, asks and waits with its controls held.
    void askForARide(RoomGame& rider, RoomGame& owner)
    {
        const Transform* trailer = of(owner).loader->trailer->transform();
        const Vector3 behind = trailer->position() - trailer->forward() * 6.5f + Vector3(0.0f, 0.6f, 0.0f);
        in(rider, [&] {
            auto* body = vehicle(rider).getComponent<RigidBody>();
            body->setPosition(behind);
            body->setRotation(trailer->rotation());
            vehicle(rider).transform()->setPositionAndRotation(behind, trailer->rotation());
            return 0;
        });
        ASSERT_TRUE(runUntil([&] { return shown(of(rider).hud->loadOnOtherPlayerTrailerButton); }))
            << "no load button behind another player's hitched trailer";
        tap(rider, "LoadOnOtherTrailer");
        ASSERT_TRUE(runUntil([&] { return shown(of(owner).hud->traileringRequestWindow); }));
        EXPECT_TRUE(car(rider).waitingForTrailerResponse);
        EXPECT_FALSE(car(rider).vehicleIsActive) << "the wheels roll on while the rider waits";
        EXPECT_TRUE(shown(of(rider).hud->waitingForLoadOnTrailerResponseWindow));
    }

    // The rider's copy in the game stands parented on that trailer.
    static bool ridesOn(VehicleNetView* copy, const GameObject* deck)
    {
        return copy && copy->onOtherPlayerTrailer && deck && copy->transform()->parent() == deck->transform();
    }

    TempFolder folder{"trailer-ride"};
    servers::RoomServer server;
    RoomGames games;
};

const std::vector<std::pair<std::string, bool>> truckAndTrailer = {{"FlatbedTrailer", true}, {"Truck", false}};
const std::vector<std::pair<std::string, bool>> truckAlone = {{"Truck", false}};

// Ben drives up behind Ann's hitched trailer, asks and is carried once Ann says yes: Ann's game and Cid's show Ben's
// truck on the deck, Ann's trailer heavier; Ben rides along as Ann drives off, then gets off, and every game lets go.
TEST_F(TrailerRideRoomTest, AnAcceptedRiderIsCarriedAlongAndGetsOffForEveryone)
{
    RoomGame& ann = player("Ann", truckAndTrailer);
    RoomGame& ben = player("Ben", truckAlone);
    RoomGame& cid = player("Cid", truckAlone);
    const int benActor = ben.client().LocalActorNumber();
    const int annActor = ann.client().LocalActorNumber();
    ASSERT_TRUE(runUntil([&] {
        VehicleNetView* annOnBen = copyOf(ben, annActor);
        VehicleNetView* annOnCid = copyOf(cid, annActor);
        return annOnBen && annOnBen->trailer && annOnCid && annOnCid->trailer && copyOf(ann, benActor) &&
               copyOf(cid, benActor);
    }));

    askForARide(ben, ann);
    tap(ann, "AcceptTrailering");
    GameObject* annsTrailer = of(ann).loader->trailer.get();
    const float emptyMass = annsTrailer->getComponent<RigidBody>()->mass();
    ASSERT_TRUE(runUntil([&] {
        return car(ben).loadedOnOtherPlayerTrailer && ridesOn(copyOf(ann, benActor), annsTrailer) &&
               ridesOn(copyOf(cid, benActor), copyOf(cid, annActor)->trailer.get());
    }));
    EXPECT_FALSE(shown(of(ann).hud->traileringRequestWindow));
    EXPECT_FALSE(car(ben).waitingForTrailerResponse);
    EXPECT_TRUE(car(ben).vehicleIsActive);
    EXPECT_TRUE(in(ben, [&] { return vehicle(ben).getComponent<ConfigurableJoint>() != nullptr; }));
    EXPECT_TRUE(shown(of(ben).hud->unloadFromOtherPlayerTrailerButton));
    EXPECT_FLOAT_EQ(annsTrailer->getComponent<RigidBody>()->mass(), VehicleNetView::TrailerMassWithRider);
    EXPECT_EQ(annsTrailer->getComponent<TrailerController>()->mpCarOnMe.get(), copyOf(ann, benActor)->gameObject());

    // Ann drives 20 m ahead; Ben's truck goes along on the deck of Ben's copy of the trailer.
    const Vector3 benStart = vehicle(ben).transform()->position();
    const Vector3 annStart = vehicle(ann).transform()->position();
    const Vector3 ahead = vehicle(ann).transform()->forward();
    in(ann, [&] {
        vehicle(ann).getComponent<RigidBody>()->setKinematic(true);
        return 0;
    });
    for (int frame = 1; frame <= 240; ++frame) {
        in(ann, [&] {
            vehicle(ann).getComponent<RigidBody>()->movePosition(annStart + ahead * (20.0f * frame / 240.0f));
            return 0;
        });
        runUntil([] { return true; });
    }
    runFor(1.0);
    const Vector3 moved = vehicle(ben).transform()->position() - benStart;
    EXPECT_GT(Vector3::dot(moved, ahead), 15.0f) << "Ben's truck stayed behind";
    const Transform* deck = copyOf(ben, annActor)->trailer->transform();
    const Vector3 onDeck = deck->inverseTransformPoint(vehicle(ben).transform()->position());
    EXPECT_LT(std::abs(onDeck.x) + std::abs(onDeck.z), 1.5f) << "Ben's truck slid off the deck";
    EXPECT_TRUE(ridesOn(copyOf(cid, benActor), copyOf(cid, annActor)->trailer.get()));

    tap(ben, "UnloadFromOtherTrailer");
    ASSERT_TRUE(runUntil([&] {
        VehicleNetView* onAnn = copyOf(ann, benActor);
        VehicleNetView* onCid = copyOf(cid, benActor);
        return !car(ben).loadedOnOtherPlayerTrailer && !onAnn->onOtherPlayerTrailer && !onCid->onOtherPlayerTrailer;
    }));
    EXPECT_FALSE(in(ben, [&] { return vehicle(ben).getComponent<ConfigurableJoint>() != nullptr; }));
    EXPECT_EQ(copyOf(ann, benActor)->transform()->parent(), nullptr);
    EXPECT_EQ(copyOf(cid, benActor)->transform()->parent(), nullptr);
    EXPECT_FLOAT_EQ(annsTrailer->getComponent<RigidBody>()->mass(), emptyMass);
    EXPECT_FALSE(annsTrailer->getComponent<TrailerController>()->mpCarOnMe);
}

// Ann says no: Ben gets his controls back and stays where he is. A ride Ben then claims without asking is not put on
// Ann's trailer.
TEST_F(TrailerRideRoomTest, ARefusedOrUnaskedRideLoadsNothingOntoTheOwnersTrailer)
{
    RoomGame& ann = player("Ann", truckAndTrailer);
    RoomGame& ben = player("Ben", truckAlone);
    const int benActor = ben.client().LocalActorNumber();
    const int annActor = ann.client().LocalActorNumber();
    ASSERT_TRUE(runUntil([&] {
        VehicleNetView* annOnBen = copyOf(ben, annActor);
        return annOnBen && annOnBen->trailer && copyOf(ann, benActor);
    }));

    askForARide(ben, ann);
    tap(ann, "DeclineTrailering");
    ASSERT_TRUE(runUntil([&] { return !car(ben).waitingForTrailerResponse; }));
    EXPECT_TRUE(car(ben).vehicleIsActive);
    EXPECT_FALSE(car(ben).loadedOnOtherPlayerTrailer);
    EXPECT_FALSE(shown(of(ben).hud->waitingForLoadOnTrailerResponseWindow));
    EXPECT_FALSE(shown(of(ann).hud->traileringRequestWindow));

    const int trailerView = copyOf(ben, annActor)->netView()->viewID;
    in(ben, [&] {
        of(ben).loader->playerTView->TellEveryoneImOnTrailer(trailerView);
        return 0;
    });
    runFor(1.0);
    EXPECT_FALSE(copyOf(ann, benActor)->onOtherPlayerTrailer);
    EXPECT_FALSE(of(ann).loader->trailer->getComponent<TrailerController>()->mpCarOnMe);
}

// Ann leaves the room while Ben rides: Ben is let go on his own game and his truck stays in Cid's, off the deck of
// the trailer that went with Ann.
TEST_F(TrailerRideRoomTest, TheOwnerLeavingMidRideLetsTheRiderGo)
{
    RoomGame& ann = player("Ann", truckAndTrailer);
    RoomGame& ben = player("Ben", truckAlone);
    RoomGame& cid = player("Cid", truckAlone);
    const int benActor = ben.client().LocalActorNumber();
    const int annActor = ann.client().LocalActorNumber();
    ASSERT_TRUE(runUntil([&] {
        VehicleNetView* annOnBen = copyOf(ben, annActor);
        VehicleNetView* annOnCid = copyOf(cid, annActor);
        return annOnBen && annOnBen->trailer && annOnCid && annOnCid->trailer && copyOf(cid, benActor);
    }));
    askForARide(ben, ann);
    tap(ann, "AcceptTrailering");
    ASSERT_TRUE(runUntil([&] {
        return car(ben).loadedOnOtherPlayerTrailer &&
               ridesOn(copyOf(cid, benActor), copyOf(cid, annActor)->trailer.get());
    }));

    games.remove(0);
    ASSERT_TRUE(runUntil([&] { return !car(ben).loadedOnOtherPlayerTrailer && !copyOf(cid, annActor); }));
    EXPECT_FALSE(in(ben, [&] { return vehicle(ben).getComponent<ConfigurableJoint>() != nullptr; }));
    EXPECT_TRUE(car(ben).vehicleIsActive);
    runFor(0.5);
    VehicleNetView* benOnCid = copyOf(cid, benActor);
    ASSERT_NE(benOnCid, nullptr) << "Ben's truck went with Ann's trailer";
    EXPECT_FALSE(benOnCid->onOtherPlayerTrailer);
    EXPECT_EQ(benOnCid->transform()->parent(), nullptr);
}

// Ann has a drone: Ben's game keeps its replica and its name label out of sight while it stands parked, and shows
// both only while Ann flies it.
TEST_F(TrailerRideRoomTest, ARemoteDronesLabelShowsOnlyWhileItFlies)
{
    DataStore::SetBool(CarUIControl::DronePurchasedKey, true);
    RoomGame& ann = player("Ann", truckAlone);
    DataStore::SetBool(CarUIControl::DronePurchasedKey, false);
    RoomGame& ben = player("Ben", truckAlone);
    const int annActor = ann.client().LocalActorNumber();
    ASSERT_TRUE(runUntil([&] {
        VehicleNetView* annOnBen = copyOf(ben, annActor);
        return annOnBen && annOnBen->drone && annOnBen->myDroneInfoBox;
    }));
    VehicleNetView* annOnBen = copyOf(ben, annActor);
    EXPECT_FALSE(annOnBen->myDroneInfoBox->activeSelf()) << "a label floats at the parked drone";
    for (const bool flying : {true, false}) {
        in(ann, [&] {
            if (flying)
                of(ann).loader->EnterDroneMode();
            else
                of(ann).loader->ExitDroneMode();
            return 0;
        });
        ASSERT_TRUE(runUntil([&] { return annOnBen->droneMode == flying; }));
        EXPECT_EQ(annOnBen->myDroneInfoBox->activeSelf(), flying);
        EXPECT_EQ(in(ben, [&] { return annOnBen->drone->gameObject()->activeSelf(); }), flying);
    }
}

} // namespace
