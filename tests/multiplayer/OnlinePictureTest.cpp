#include "content/DrivingHud.h"
#include "core/GameState.h"
#include "multiplayer/ChatBox.h"
#include "multiplayer/MultiplayerManager.h"
#include "multiplayer/VehicleNetView.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/net/RealtimeClient.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/UiSystem.h"
#include "scenes/CarUIControl.h"
#include "scenes/TrailerController.h"
#include "servers/RoomServer.h"
#include "tests/support/PictureHarness.h"
#include "tests/support/SteppedRoomServer.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace engine;

namespace {

// Two players in one room on a loopback room server: Ann is the game drawn (the stage's own), Ben a headless game
// beside it in the same process. Each has a truck made through the room and a loader holding it.
class TwoPlayers
{
public:
    TwoPlayers() : ann_(Runtime::current())
    {
        GameState::GameMode = GameMode::Multiplayer;
        ready_ = server_.start();
        ben_ = std::make_unique<Runtime>();
        ready_ = ready_ && join(ann_, "Ann") && join(*ben_, "Ben");
    }
    ~TwoPlayers()
    {
        ben_.reset();
        GameState::GameMode = GameMode::None;
    }
    bool ready() const { return ready_; }
    Runtime& ann() { return ann_; }
    Runtime& ben() { return *ben_; }

    // Both games run side by side until the condition holds or a generous real-time deadline passes.
    bool runUntil(const std::function<bool()>& condition, double seconds = 15.0)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            for (Runtime* game : {&ann_, ben_.get()}) {
                const Runtime::Scope scope(*game);
                game->step(1.0f / 60.0f);
            }
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        return false;
    }
    template <class F> auto in(Runtime& game, F&& f)
    {
        const Runtime::Scope scope(game);
        return f();
    }

    // The player's truck made for the room where it is put, held by a loader that spawns nothing more.
    VehicleLoader* truck(Runtime& game, const Vector3& at, const Quaternion& turn = Quaternion::identity())
    {
        return in(game, [&] {
            GameObject* v = RealtimeClient::current().Instantiate("Vehicles/Truck", at, turn);
            auto* loader = GameObject::create("VehicleLoader")->addComponent<VehicleLoader>();
            loader->loadVehicle = false;
            loader->playerVehicle = v;
            loader->CachePlayerComponents();
            return loader;
        });
    }
    int actor(Runtime& game)
    {
        return in(game, [] { return RealtimeClient::current().LocalActorNumber(); });
    }
    VehicleNetView* copyOf(Runtime& game, int owner)
    {
        return in(game, [owner]() -> VehicleNetView* {
            for (NetworkView* view : RealtimeClient::current().AllViews())
                if (view->ownerActor == owner)
                    return view->gameObject()->getComponent<VehicleNetView>();
            return nullptr;
        });
    }

private:
    bool join(Runtime& game, const std::string& name)
    {
        in(game, [&] {
            // As the multiplayer manager lets it, without its scene loading: the other player's truck.
            RealtimeClient::current().setInstantiateFilter(
                [](const std::string& path) { return path == "Vehicles/Truck"; });
            RealtimeClient::current().SetNickName(name);
            RealtimeClient::current().ConnectUsingSettings(MultiplayerManager::ServerVersion, server_.address());
            return 0;
        });
        if (!runUntil([&] { return in(game, [] { return RealtimeClient::current().InLobby(); }); }))
            return false;
        in(game, [&] {
            RealtimeClient::current().SetLocalPlayerProperties({{MultiplayerManager::DisplayNameKey, name}});
            RealtimeClient::current().JoinOrCreateRoom("picture-room", RoomOptions{});
            return 0;
        });
        return runUntil([&] { return in(game, [] { return RealtimeClient::current().InRoom(); }); });
    }

    Runtime& ann_;
    servers::RoomServer server_{steppedGamesServerConfig()};
    std::unique_ptr<Runtime> ben_;
    bool ready_ = false;
};

} // namespace

// Run by the tests below under a virtual display. "TrailerRide": Ben's truck rides on the trailer Ann tows, seen in
// Ann's game from behind and beside the trailer. "Chat": Ann's HUD with the chat drawer out, after Ann's join line,
// a line from each of them and one of Ben's with a bad word.
TEST(OnlinePictureDraw, Case)
{
    const char* name = pictureCase();
    if (!name)
        GTEST_SKIP() << "drawn by OnlinePicture.*";
    PictureStage stage("online-picture-data");
    ASSERT_TRUE(stage.ready());
    stage.ground({0.45f, 0.6f, 0.3f});
    stage.sun(50.0f, 30.0f);
    TwoPlayers room;
    ASSERT_TRUE(room.ready());
    const std::string which = name;
    std::ofstream spots = stage.spots();
    // Ann's game draws its interface (the HUD's chat) once it has one.
    std::unique_ptr<UiSystem> ui;

    if (which == "TrailerRide") {
        VehicleLoader* annLoader = room.truck(room.ann(), {0.0f, 1.0f, 0.0f});
        room.in(room.ann(), [&] {
            GameObject* trailer = GameObject::instantiate(*Content::load("Vehicles/FlatbedTrailer"), Vector3::zero(),
                                                          Quaternion::identity());
            trailer->setName("FlatbedTrailer");
            annLoader->trailer = trailer;
            trailer->getComponent<TrailerController>()->ConnectToCar();
            annLoader->playerTView->SpawnTrailer("FlatbedTrailer");
            return 0;
        });
        VehicleLoader* benLoader = room.truck(room.ben(), {8.0f, 1.0f, -20.0f});
        const int annActor = room.actor(room.ann());
        const int benActor = room.actor(room.ben());
        ASSERT_TRUE(room.runUntil([&] {
            VehicleNetView* annOnBen = room.copyOf(room.ben(), annActor);
            return annOnBen && annOnBen->trailer && room.copyOf(room.ann(), benActor);
        }));
        // Ann said yes to Ben (the ask and answer are the room test's); Ben loads onto Ann's trailer as he sees it.
        room.in(room.ann(), [&] {
            MultiplayerManager::ConsentToRider(benActor);
            return 0;
        });
        room.in(room.ben(), [&] {
            benLoader->playerCarController->LoadOnOtherTrailer(room.copyOf(room.ben(), annActor));
            return 0;
        });
        VehicleNetView* benOnAnn = nullptr;
        ASSERT_TRUE(room.runUntil([&] {
            benOnAnn = room.copyOf(room.ann(), benActor);
            return benOnAnn && benOnAnn->onOtherPlayerTrailer;
        }));
        room.runUntil([] { return false; }, 1.0);
        const Transform* deck = annLoader->trailer->transform();
        const Vector3 middle = deck->position() + Vector3(0.0f, 1.0f, 0.0f);
        const Camera& camera = *room.in(room.ann(), [&] {
            return &stage.camera(middle + deck->right() * 9.0f - deck->forward() * 5.0f + Vector3(0.0f, 2.5f, 0.0f),
                                 middle);
        });
        const Vector3 rider = benOnAnn->transform()->position() + benOnAnn->transform()->up() * 0.9f;
        const Vector3 field = deck->position() + deck->right() * 3.0f - deck->forward() * 3.0f;
        for (const Vector3& p : {rider, Vector3(field.x, 0.0f, field.z)}) {
            const PictureSpot s = spotOf(camera, p);
            spots << s.x << " " << s.y << "\n";
        }
        spots << (benOnAnn->transform()->parent() == deck ? 1 : 0) << " "
              << deck->inverseTransformPoint(benOnAnn->transform()->position()).y << "\n";
    } else {
        VehicleLoader* annLoader = room.truck(room.ann(), {0.0f, 1.0f, 0.0f});
        VehicleLoader* benLoader = room.truck(room.ben(), {40.0f, 1.0f, 40.0f});
        ChatBox* chat = room.in(room.ann(), [] {
            DrivingHud::create();
            return ChatBox::Instance();
        });
        room.in(room.ann(), [&] {
            ui = std::make_unique<UiSystem>();
            ui->attach();
            return 0;
        });
        ASSERT_NE(chat, nullptr);
        const int benActor = room.actor(room.ben());
        ASSERT_TRUE(room.runUntil([&] { return room.copyOf(room.ann(), benActor) && !chat->lines.empty(); }));
        room.in(room.ben(), [&] {
            benLoader->playerTView->SendChatMessage("anyone up for the river crossing?");
            return 0;
        });
        ASSERT_TRUE(room.runUntil([&] { return chat->lines.size() >= 2; }));
        room.in(room.ann(), [&] {
            annLoader->playerTView->SendChatMessage("on my way, wait at the ford");
            chat->ToggleChat();
            return 0;
        });
        ASSERT_TRUE(room.runUntil([&] { return chat->lines.size() >= 3; }));
        room.in(room.ben(), [&] {
            benLoader->playerTView->SendChatMessage("that mud is shit deep");
            return 0;
        });
        ASSERT_TRUE(room.runUntil([&] { return chat->lines.size() >= 4; }));
        room.runUntil([] { return false; }, 0.5);
        room.in(room.ann(), [&] {
            stage.camera({0.0f, 4.0f, -12.0f}, {0.0f, 1.0f, 0.0f});
            return 0;
        });
        for (const std::string& line : chat->lines)
            spots << "# " << line.substr(1) << "\n";
    }
    const bool shot = room.in(room.ann(), [&] {
        const bool written = stage.shoot(60);
        ui.reset();
        return written;
    });
    ASSERT_TRUE(shot);
}

// Ben's truck stands on the deck of the trailer Ann tows, in Ann's game: it shows against the field, above the deck.
TEST(OnlinePicture, ARemoteTruckRidesOnTheLocalTrailer)
{
    const PictureRun run("online-picture");
    ASSERT_TRUE(run.draw("OnlinePictureDraw.Case", "TrailerRide"));
    const Texture2D shot = run.picture("TrailerRide");
    std::ifstream spots = run.spots("TrailerRide");
    PictureSpot rider, field;
    int parented = 0;
    float height = 0.0f;
    spots >> rider.x >> rider.y >> field.x >> field.y >> parented >> height;
    EXPECT_EQ(parented, 1) << "Ben's copy is not on Ann's trailer";
    EXPECT_GT(height, 0.3f) << "Ben's copy stands in the deck";
    EXPECT_GT(colourDifference(averageAround(shot, rider.x, rider.y, 3), averageAround(shot, field.x, field.y, 3)),
              0.2f)
        << "no truck at " << rider.x << "," << rider.y;
}

// Ann's chat drawer is out at the left edge: a dark panel over the field, the brighter world beside it.
TEST(OnlinePicture, TheChatDrawerShowsTheRoomsLines)
{
    const PictureRun run("online-picture");
    ASSERT_TRUE(run.draw("OnlinePictureDraw.Case", "Chat"));
    const Texture2D shot = run.picture("Chat");
    const float scale = shot.height() / 720.0f;
    const Color drawer = averageAround(shot, static_cast<int>(40 * scale), static_cast<int>(330 * scale), 4);
    const Color world = averageAround(shot, static_cast<int>(500 * scale), static_cast<int>(330 * scale), 4);
    EXPECT_LT(drawer.r + drawer.g + drawer.b, world.r + world.g + world.b - 0.4f) << "no dark drawer at the left";
}
