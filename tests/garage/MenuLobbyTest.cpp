#include "tests/core/SavedDataFixture.h"

#include "content/ContentCatalog.h"
#include "content/FreeRoamScene.h"
#include "content/MenuScenes.h"
#include "core/DataStore.h"
#include "core/GameState.h"
#include "core/Utility1.h"
#include "garage/LoadMainScene.h"
#include "garage/MenuManager.h"
#include "multiplayer/MultiplayerManager.h"
#include "multiplayer/VehicleNetView.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Device.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/input/ScreenKeyboard.h"
#include "platform/net/NetworkView.h"
#include "platform/ui/Text.h"
#include "races/Route.h"
#include "races/TrailRaceManager.h"
#include "scenes/SceneNames.h"
#include "servers/RoomServer.h"
#include "tests/support/RoomGames.h"
#include "tests/support/SteppedRoomServer.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"

#include <algorithm>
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
    // Starts the room server and links the menu to it as the game does at start: the games opened after go online.
    static bool goOnline(servers::RoomServer& server)
    {
        if (!server.start())
            return false;
        RealtimeClient::setDefaultServer(server.address());
        MenuScenes::linkMenuToRooms();
        return true;
    }
    // Whether the game reached the room server's lobby; with `listingRooms`, once the lobby lists a room too.
    bool inLobby(RoomGame& game, bool listingRooms = false)
    {
        return games.runUntil(
            [&] { return game.client().InLobby() && (!listingRooms || !game.client().GetRoomList().empty()); });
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
    servers::RoomServer server{steppedGamesServerConfig()};
    ASSERT_TRUE(goOnline(server));

    RoomGame& host = openMenu();
    ASSERT_TRUE(inLobby(host));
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
    ASSERT_TRUE(inLobby(guest, true));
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
    servers::RoomServer server{steppedGamesServerConfig()};
    ASSERT_TRUE(goOnline(server));
    RoomGame& player = openMenu();
    ASSERT_TRUE(inLobby(player));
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

// A bare client hosting a trail-race room as the game makes one (the lobby's keys of a trail race), on the trail
// with that number and with that bet, without loading any scene.
void hostTrailRoom(RoomGame& host, const std::string& room, const std::string& hostName, int trail, int bet)
{
    host.in([&] {
        RoomOptions options;
        options.maxPlayers = 2;
        options.customRoomProperties = {
            {MultiplayerManager::SceneKey, std::string("Map1NG")},
            {MultiplayerManager::GameTypeKey, std::int64_t{3}},
            {MultiplayerManager::TrailIDKey, std::int64_t{trail}},
            {MultiplayerManager::HostPlayerNameKey, hostName},
            {MultiplayerManager::TrailRaceBetKey, std::int64_t{bet}},
        };
        options.customRoomPropertiesForLobby = {MultiplayerManager::SceneKey, MultiplayerManager::GameTypeKey,
                                                MultiplayerManager::TrailIDKey, MultiplayerManager::HostPlayerNameKey,
                                                MultiplayerManager::TrailRaceBetKey};
        return RealtimeClient::current().CreateRoom(room, options);
    });
}

// The trail-race lobby lists the open races by host and trail, a row for each; a row of a race gone or filled since
// says so and the list is built again; a bet the player cannot pay keeps the player out; a row of an open race
// joins its room.
TEST_F(MenuLobbyTest, TheTrailRaceLobbyListsTheOpenRacesAndARowJoinsItsRoom)
{
    servers::RoomServer server{steppedGamesServerConfig()};
    ASSERT_TRUE(goOnline(server));
    RoomGame& player = openMenu();
    ASSERT_TRUE(inLobby(player));

    RoomGame& ann = games.add();
    RoomGame& bob = games.add();
    RoomGame& cid = games.add();
    for (RoomGame* host : {&ann, &bob, &cid})
        host->in(
            [&] { return host->client().ConnectUsingSettings(MultiplayerManager::ServerVersion, server.address()); });
    ASSERT_TRUE(
        games.runUntil([&] { return ann.client().InLobby() && bob.client().InLobby() && cid.client().InLobby(); }));
    hostTrailRoom(ann, "7000000001", "Ann", 0, 500);
    hostTrailRoom(bob, "7000000002", "Bob", 99, 0);
    hostTrailRoom(cid, "7000000003", "Cid", 4, 9000);
    ASSERT_TRUE(games.runUntil([&] { return player.client().GetRoomList().size() == 3u; }));

    MenuManager& m = menu(player);
    player.in([&] {
        m.PickMultiplayerGameType(static_cast<int>(GameType::TrailRace));
        return 0;
    });
    ASSERT_TRUE(games.runUntil([&] { return m.menuState == MenuState::TrailRaceLobby; }));
    const auto rows = [&] {
        std::vector<std::string> shown;
        const Transform* list = m.FirstTrailRaceElement->transform()->parent();
        for (int i = 0; i < list->childCount(); ++i)
            if (GameObject* row = list->child(i)->gameObject(); row->activeSelf())
                shown.push_back(row->getComponentInChildren<Text>()->text);
        std::sort(shown.begin(), shown.end());
        return shown;
    };
    EXPECT_EQ(rows(), (std::vector<std::string>{"  Ann   -   Snakebit", "  Bob   -   Trail", "  Cid   -   Table Top"}));
    EXPECT_EQ(m.InstantiatedRoomBars.size(), 2u) << "the first row and two copies";
    EXPECT_FALSE(m.NoRaceAvailableText->activeSelf());
    const auto rowOf = [&](const std::string& host) -> GameObject* {
        const Transform* list = m.FirstTrailRaceElement->transform()->parent();
        for (int i = 0; i < list->childCount(); ++i)
            if (GameObject* row = list->child(i)->gameObject();
                row->getComponentInChildren<Text>()->text.find(host) != std::string::npos)
                return row;
        return static_cast<GameObject*>(nullptr);
    };
    const auto tap = [&](const std::string& host) {
        player.in([&] {
            m.MessageText->text.clear();
            m.SelectTrailRaceRoom(rowOf(host));
            return 0;
        });
    };

    // Cid's $9,000 race is more than the player's money.
    tap("Cid");
    EXPECT_EQ(message(player), "Not enough money!");
    // Bob's room is gone, and its row with it once the list is built again.
    bob.in([] { return RealtimeClient::current().LeaveRoom(); });
    ASSERT_TRUE(games.runUntil([&] { return player.client().GetRoomList().size() == 2u; }));
    tap("Bob");
    EXPECT_EQ(message(player), "Sorry, this game no longer exists!");
    EXPECT_EQ(rows(), (std::vector<std::string>{"  Ann   -   Snakebit", "  Cid   -   Table Top"}));
    EXPECT_EQ(m.InstantiatedRoomBars.size(), 1u) << "the old copies are gone";
    // Cid's race has found its second player meanwhile.
    bob.in([] { return RealtimeClient::current().JoinRoom("7000000003"); });
    ASSERT_TRUE(games.runUntil([&] {
        for (const RoomInfo& room : player.client().GetRoomList())
            if (room.name == "7000000003")
                return room.playerCount == 2;
        return false;
    }));
    tap("Cid");
    EXPECT_EQ(message(player), "Sorry, this game is full already!");
    EXPECT_EQ(rows(), (std::vector<std::string>{"  Ann   -   Snakebit"}));

    // Ann's race: the player joins her room for the snake trail, the room's bet with it.
    tap("Ann");
    EXPECT_EQ(message(player), "");
    EXPECT_EQ(GameState::RoomName, std::optional<std::string>("7000000001"));
    EXPECT_EQ(GameState::GameType, GameType::TrailRace);
    EXPECT_EQ(GameState::TrailID, 0);
    EXPECT_EQ(GameState::TrailRaceBet, 500);
    ASSERT_TRUE(games.runUntil([&] { return player.client().InRoom(); }));
    EXPECT_EQ(player.client().room()->name, "7000000001");
}

// Hosting a trail race: a bet the player cannot pay is refused, one that can is kept and shown, and a trail starts
// the race on that trail's map.
TEST_F(MenuLobbyTest, AHostedTrailRaceTakesABetThePlayerCanPayAndATrailsMap)
{
    RoomGame& game = openMenu();
    MenuManager& m = menu(game);
    game.in([&] {
        m.HostTrailRace();
        return 0;
    });
    ASSERT_TRUE(games.runUntil([&] { return m.menuState == MenuState::TrailSelectorScreen; }));
    EXPECT_EQ(GameState::GameMode, GameMode::Multiplayer);
    EXPECT_EQ(GameState::TrailRaceBet, 0);
    const int money = GameState::LoadStatsData().Money;
    game.in([&] {
        m.SetRaceBet(money + 1);
        return 0;
    });
    EXPECT_EQ(message(game), "Not enough money!");
    EXPECT_EQ(GameState::TrailRaceBet, 0);
    game.in([&] {
        m.SetRaceBet(money);
        return 0;
    });
    EXPECT_EQ(GameState::TrailRaceBet, money);
    EXPECT_EQ(GameState::LoadStatsData().Money, money) << "the bet is taken by the race, not here";
    game.in([&] {
        m.SelectTrail(7);
        return 0;
    });
    EXPECT_EQ(GameState::TrailID, 7);
    EXPECT_NE(GameState::SceneName, std::optional<std::string>("MapDesertNG")) << "no trail has that number";
    game.in([&] {
        m.SelectTrail(5);
        return 0;
    });
    EXPECT_EQ(GameState::SceneName, std::optional<std::string>("MapDesertNG"));
    EXPECT_EQ(GameState::GameType, GameType::TrailRace);
}

// The shown name is edited on the on-screen keyboard through the word filter; an empty text changes nothing.
TEST_F(MenuLobbyTest, TheShownNameIsEditedThroughTheWordFilter)
{
    RoomGame& game = openMenu();
    MenuManager& m = menu(game);
    const std::string before = DataStore::GetString("GeneratedName", "");
    ASSERT_FALSE(before.empty());
    const auto type = [&](const std::string& text) {
        game.in([&] {
            m.EditTrailName();
            EXPECT_EQ(m.keyboard->text(), DataStore::GetString("GeneratedName", ""));
            m.keyboard->setText(text);
            m.keyboard->finish();
            return 0;
        });
        games.runUntil([&] { return !m.keyboard; }, 2.0);
    };
    type("");
    EXPECT_EQ(DataStore::GetString("GeneratedName", ""), before);
    type("Mudlark");
    EXPECT_EQ(DataStore::GetString("GeneratedName", ""), "Mudlark");
    EXPECT_EQ(m.TrailName->text, "Mudlark");
    type("Shit happens");
    EXPECT_EQ(DataStore::GetString("GeneratedName", ""), "**** happens");
    game.in([&] {
        m.ToggleTrailName();
        return 0;
    });
    EXPECT_TRUE(DataStore::GetBool("UseFBName", false));
    EXPECT_EQ(m.TrailNameHint->text, "Tap to use generated name");
}

// A trail race hosted from the menu on the snake trail is joined by a second player from the lobby's list: both
// drive into the jungle trail map, each truck on its own place of the trail's grid, and both wait for the ready
// presses.
TEST_F(MenuLobbyTest, ATrailRaceHostedFromTheMenuIsJoinedFromTheLobbyOntoTheTrailsGrid)
{
    servers::RoomServer server{steppedGamesServerConfig()};
    ASSERT_TRUE(goOnline(server));

    RoomGame& host = openMenu();
    ASSERT_TRUE(inLobby(host));
    host.in([&] {
        MenuManager& m = *MenuManager::Instance;
        m.HostTrailRace();
        m.SetRaceBet(500);
        m.SelectTrail(0);
        return 0;
    });
    VehicleLoader* hostLoader = driving(host);
    ASSERT_TRUE(hostLoader && hostLoader->playerVehicle);
    EXPECT_EQ(host.in([] { return SceneManager::activeSceneName(); }), "Map1NG");

    GameState::Clear();
    RoomGame& guest = openMenu();
    ASSERT_TRUE(inLobby(guest, true));
    MenuManager& m = menu(guest);
    guest.in([&] {
        m.PickMultiplayerGameType(static_cast<int>(GameType::TrailRace));
        return 0;
    });
    ASSERT_TRUE(games.runUntil([&] { return m.menuState == MenuState::TrailRaceLobby; }));
    ASSERT_TRUE(m.FirstTrailRaceElement->activeSelf());
    EXPECT_NE(m.FirstTrailRaceElement->getComponentInChildren<Text>()->text.find("   -   Snakebit"), std::string::npos);
    guest.in([&] {
        m.SelectTrailRaceRoom(m.FirstTrailRaceElement.get());
        return 0;
    });
    VehicleLoader* guestLoader = driving(guest);
    ASSERT_TRUE(guestLoader && guestLoader->playerVehicle);
    EXPECT_EQ(guest.client().room()->name, host.client().room()->name);

    const auto race = [](RoomGame& game) { return game.in([] { return TrailRaceManager::Instance(); }); };
    ASSERT_TRUE(games.runUntil([&] {
        return race(host)->trailRaceState == TrailRaceState::WaitingForReadiness &&
               race(guest)->trailRaceState == TrailRaceState::WaitingForReadiness;
    }));
    EXPECT_TRUE(race(host)->IAmHost);
    EXPECT_FALSE(race(guest)->IAmHost);
    // Each truck was put on its own grid place of the snake trail.
    for (auto [game, loader] : {std::pair{&host, hostLoader}, std::pair{&guest, guestLoader}}) {
        const Route& route = *race(*game)->currentRoute;
        EXPECT_EQ(route.MultiplayerName, "Snakebit");
        const Transform& place = game == &host ? *route.Player1StartPos : *route.Player2StartPos;
        Vector3 off = loader->playerVehicle->transform()->position() - place.position();
        off.y = 0.0f;
        EXPECT_LT(off.magnitude(), 2.0f) << (game == &host ? "host" : "guest") << " off the grid";
    }
}

} // namespace
