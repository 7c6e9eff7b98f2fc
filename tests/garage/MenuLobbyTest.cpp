#include "tests/core/SavedDataFixture.h"

#include "content/ContentCatalog.h"
#include "content/FreeRoamScene.h"
#include "content/MenuScenes.h"
#include "core/GameState.h"
#include "garage/LoadMainScene.h"
#include "garage/MenuManager.h"
#include "multiplayer/VehicleNetView.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Device.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/net/NetworkView.h"
#include "platform/ui/Text.h"
#include "scenes/SceneNames.h"
#include "servers/RoomServer.h"
#include "tests/support/RoomGames.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// The menu as the game opens it after the boot, with the starter truck in the garage.
class MenuLobbyTest : public SavedDataFixture
{
protected:
    void SetUp() override
    {
        SavedDataFixture::SetUp();
        DataFolder::setPath(folder_.string());
        static const bool registered = (registerGameContent(), true);
        (void)registered;
        Device::setScreenSize(1280, 720);
        GameState::Clear();
    }
    void TearDown() override
    {
        while (games.size() > 0)
            games.remove(0);
        MenuManager::multiplayer = {};
        GameState::Clear();
        SavedDataFixture::TearDown();
    }

    // A game at its menu; online when a room server is running.
    RoomGame& openMenu()
    {
        RoomGame& game = games.add();
        // One save on the machine: the first game's boot grants the starter truck.
        if (games.size() == 1)
            game.in([] {
                LoadMainScene::GrantFirstRun("Truck");
                return 0;
            });
        game.in([] { return SceneManager::load("Menu"); });
        EXPECT_TRUE(games.runUntil(
            [&] { return game.in([] { return MenuManager::Instance && MenuManager::Instance->CurrentVehicle; }); }));
        return game;
    }
    static MenuManager& menu(RoomGame& game)
    {
        return *game.in([] { return MenuManager::Instance.get(); });
    }
    static std::string message(RoomGame& game)
    {
        return game.in([] { return MenuManager::Instance->MessageText->text; });
    }
    static std::string shownCode(RoomGame& game)
    {
        return game.in([] { return MenuManager::Instance->CurrentPassword->text; });
    }
    // The game's loader once it has spawned the player's vehicle in the scene.
    VehicleLoader* driving(RoomGame& game)
    {
        VehicleLoader* loader = nullptr;
        EXPECT_TRUE(games.runUntil(
            [&] {
                // This game's own loader: the loader's instance is the last one made in the process.
                loader = game.in([] {
                    const std::vector<VehicleLoader*> loaders = GameObject::findObjectsOfType<VehicleLoader>();
                    return loaders.empty() ? nullptr : loaders.front();
                });
                return loader && loader->loadingComplete;
            },
            120.0));
        return loader;
    }

    RoomGames games;
};

// The password pad holds at most four digits and shows the placeholder when emptied; a short code is refused, the
// untouched placeholder is looked up like any code, and a start without a connection says which step is missing.
TEST_F(MenuLobbyTest, ThePasswordPadAndTheStartOffline)
{
    RoomGame& game = openMenu();
    MenuManager& m = menu(game);
    EXPECT_EQ(shownCode(game), "----");
    game.in([&] {
        m.JoinPrivateNow();
        return 0;
    });
    EXPECT_EQ(message(game), "Couldn't find that map. If it was just created you might need to try again in a moment.");
    game.in([&] {
        for (int digit : {1, 2, 3, 4, 5})
            m.AddPasswordNumber(digit);
        return 0;
    });
    EXPECT_EQ(shownCode(game), "1234") << "the fifth digit is ignored";
    game.in([&] {
        m.RemovePasswordNumber();
        m.RemovePasswordNumber();
        m.JoinPrivateNow();
        return 0;
    });
    EXPECT_EQ(message(game), "Password must be 4 digits.");
    game.in([&] {
        m.RemovePasswordNumber();
        m.RemovePasswordNumber();
        return 0;
    });
    EXPECT_EQ(shownCode(game), "----");

    // Not connected and so not in the lobby either: the later reason's code.
    GameState::GameMode = GameMode::Multiplayer;
    game.in([&] {
        m.StartGame(SceneNames::FreemodeJungle);
        return 0;
    });
    EXPECT_EQ(message(game),
              "Multiplayer isn't ready yet. Please try again in a moment. Make sure you have Internet access! (2)");
    EXPECT_EQ(game.in([] { return SceneManager::activeSceneName(); }), "Menu");

    // A map that needs more experience is bought for 50 gold instead of joined; bought, it is joined.
    game.in([&] {
        m.MessageText->text.clear();
        m.StartGame(FreeRoamScene::OpenName);
        return 0;
    });
    EXPECT_EQ(GameState::LoadStatsData().Gold, 0);
    EXPECT_TRUE(DataStore::GetBool(std::string(FreeRoamScene::OpenName) + "Unlocked", false));
    EXPECT_EQ(message(game), "") << "no join was tried";
    game.in([&] {
        m.StartGame(FreeRoamScene::OpenName);
        return 0;
    });
    EXPECT_EQ(message(game),
              "Multiplayer isn't ready yet. Please try again in a moment. Make sure you have Internet access! (2)");
}

// One player hosts a private free roam from the menu and drives in it; another types the host's code on the pad,
// joins that room and drives in the same scene, each seeing the other's vehicle.
TEST_F(MenuLobbyTest, APrivateGameHostedFromTheMenuIsJoinedByItsCode)
{
    servers::RoomServer server;
    ASSERT_TRUE(server.start());
    RealtimeClient::setDefaultServer(server.address());
    // As the game does at start.
    MenuScenes::linkMenuToRooms();

    RoomGame& host = openMenu();
    ASSERT_TRUE(games.runUntil([&] { return host.client().InLobby(); }));
    // The menu as it opens: no story or free-roam choice made yet.
    host.in([&] {
        MenuManager::Instance->HostNow();
        return 0;
    });
    const std::string code = GameState::Password.value_or(std::string());
    ASSERT_EQ(code.size(), 4u);
    VehicleLoader* hostLoader = driving(host);
    ASSERT_TRUE(hostLoader && hostLoader->playerVehicle);
    EXPECT_TRUE(host.client().InRoom());
    EXPECT_EQ(host.in([] { return SceneManager::activeSceneName(); }), SceneNames::FreemodeJungle);

    // The second player is a game of its own: nothing of the host's record is left in it.
    GameState::Clear();
    RoomGame& guest = openMenu();
    ASSERT_TRUE(games.runUntil([&] { return guest.client().InLobby() && !guest.client().GetRoomList().empty(); }));
    guest.in([&] {
        MenuManager& m = *MenuManager::Instance;
        for (char digit : code)
            m.AddPasswordNumber(digit - '0');
        m.JoinPrivateNow();
        return 0;
    });
    VehicleLoader* guestLoader = driving(guest);
    ASSERT_TRUE(guestLoader && guestLoader->playerVehicle);
    EXPECT_EQ(guest.client().room()->name, host.client().room()->name);
    EXPECT_EQ(guest.in([] { return SceneManager::activeSceneName(); }), SceneNames::FreemodeJungle);
    const auto seesVehicleOf = [](RoomGame& game, int actor) {
        return game.in([actor] {
            for (NetworkView* view : RealtimeClient::current().AllViews())
                if (view->ownerActor == actor && view->gameObject()->getComponent<VehicleNetView>())
                    return true;
            return false;
        });
    };
    ASSERT_TRUE(games.runUntil([&] {
        return seesVehicleOf(host, guest.client().LocalActorNumber()) &&
               seesVehicleOf(guest, host.client().LocalActorNumber());
    }));
    // Both trucks stand on their wheels at the spawn, the second beside the first.
    for (int frame = 0; frame < 300; ++frame)
        games.step();
    for (VehicleLoader* loader : {hostLoader, guestLoader})
        EXPECT_GT(loader->playerVehicle->transform()->up().y, 0.9f) << "a truck lies on its side at the spawn";
}

// When the room server goes away under a drive (the game that held it quit), the player lands back in the garage
// and is told why, on the screen and in the log.
TEST_F(MenuLobbyTest, ADroppedOnlineGameSaysWhyBackInTheGarage)
{
    servers::RoomServer server;
    ASSERT_TRUE(server.start());
    RealtimeClient::setDefaultServer(server.address());
    MenuScenes::linkMenuToRooms();
    RoomGame& player = openMenu();
    ASSERT_TRUE(games.runUntil([&] { return player.client().InLobby(); }));
    player.in([&] {
        MenuManager::Instance->HostNow();
        return 0;
    });
    ASSERT_TRUE(driving(player));
    LogCapture log;
    server.stop();
    ASSERT_TRUE(games.runUntil([&] {
        return player.in([] { return SceneManager::activeSceneName() == SceneNames::Menu && MenuManager::Instance; });
    }));
    EXPECT_TRUE(games.runUntil([&] { return !message(player).empty(); }));
    EXPECT_EQ(message(player), "The online game has ended: Connection lost.");
    EXPECT_TRUE(log.contains("Multiplayer: Connection lost; the online game has ended")) << "no word in the log";
}

} // namespace
