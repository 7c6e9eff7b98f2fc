#include "core/GameState.h"
#include "garage/MenuManager.h"
#include "multiplayer/MultiplayerManager.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "tests/support/MenuPictureStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr const char* kPad = "Menu Canvas/Private Game/Body/";

// Where to look, by widget and sideways from its centre: the code field beside and on its figures, a digit key
// and the two actions, each beside its label.
struct Look
{
    const char* widget;
    float dx;
};
const std::vector<Look> kLooks = {
    {"Code", -150.0f}, {"Code", 0.0f}, {"4", -45.0f}, {"JOIN", -150.0f}, {"HOST", -150.0f}};

} // namespace

// Run by the test below in its own process under a virtual display: the menu's private-game screen with two digits
// typed; writes the picture and the centres of the widgets to look at.
TEST(MenuLobbyPictureDraw, PrivateGamePad)
{
    if (!pictureCase())
        GTEST_SKIP() << "drawn by MenuLobbyPicture.ThePrivateGamePadShowsTheCodeAndItsActions";
    MenuPictureStage opened("menu-lobby-data");
    PictureStage& stage = opened.stage;
    ASSERT_TRUE(stage.ready());
    ASSERT_TRUE(opened.openMenu());
    HeadlessRunner& runner = opened.runner;
    MenuManager& menu = *MenuManager::Instance;
    menu.PrivateRace();
    menu.AddPasswordNumber(4);
    menu.AddPasswordNumber(2);
    runner.runFrames(40);
    ASSERT_TRUE(stage.shoot(5));
    std::ofstream spots = stage.spots();
    for (const Look& look : kLooks) {
        Vector2 at;
        ASSERT_TRUE(UiDriver::centerOf(std::string(kPad) + look.widget, at)) << look.widget;
        spots << static_cast<int>(at.x + look.dx) << " " << static_cast<int>(at.y) << "\n";
    }
}

// The private-game screen as a player sees it: the typed code in light figures on its dark field, the digit keys
// and the orange join and host buttons.
TEST(MenuLobbyPicture, ThePrivateGamePadShowsTheCodeAndItsActions)
{
    const PictureRun run("menu-lobby");
    ASSERT_TRUE(run.draw("MenuLobbyPictureDraw.PrivateGamePad", "pad"));
    const Texture2D shot = run.picture("pad");
    std::ifstream spots = run.spots("pad");
    std::vector<PictureSpot> at;
    int x = 0, y = 0;
    while (spots >> x >> y)
        at.push_back({x, y});
    ASSERT_EQ(at.size(), kLooks.size());
    const auto brightness = [](const Color& c) { return (c.r + c.g + c.b) / 3.0f; };
    const auto orange = [](const Color& c) { return c.r > 0.6f && c.g > 0.25f && c.g < 0.6f && c.b < 0.3f; };
    // The code field is dark, and light figures stand across its middle.
    EXPECT_LT(brightness(averageAround(shot, at[0].x, at[0].y, 3)), 0.2f) << "the code field is not dark";
    float brightest = 0.0f;
    for (int dx = -60; dx <= 60; ++dx)
        brightest = std::max(brightest, brightness(shot.getPixel(at[1].x + dx, at[1].y)));
    EXPECT_GT(brightest, 0.7f) << "no figures on the code field";
    const Color key = averageAround(shot, at[2].x, at[2].y, 3);
    EXPECT_FALSE(orange(key)) << "digit key: " << key.r << "," << key.g << "," << key.b;
    for (size_t i : {3u, 4u}) {
        const Color c = averageAround(shot, at[i].x, at[i].y, 3);
        EXPECT_TRUE(orange(c)) << kLooks[i].widget << ": " << c.r << "," << c.g << "," << c.b;
    }
}

// Run by the test below under a virtual display: the trail-race lobby listing two open races; writes the picture and
// where each row's text and the host button are.
TEST(MenuLobbyPictureDraw, TrailRaceLobby)
{
    if (!pictureCase())
        GTEST_SKIP() << "drawn by MenuLobbyPicture.TheTrailRaceLobbyListsEachOpenRaceOnItsOwnRow";
    MenuPictureStage opened("menu-lobby-data");
    PictureStage& stage = opened.stage;
    ASSERT_TRUE(stage.ready());
    // Two races open in the lobby, as the room server lists them.
    MenuManager::multiplayer.trailRaceRooms = [] {
        const auto race = [](const std::string& name, const std::string& host, int trail) {
            RoomInfo room;
            room.name = name;
            room.playerCount = 1;
            room.maxPlayers = 2;
            room.customProperties = {{MultiplayerManager::HostPlayerNameKey, host},
                                     {MultiplayerManager::TrailIDKey, std::int64_t{trail}},
                                     {MultiplayerManager::SceneKey, std::string("Map1NG")}};
            return room;
        };
        return std::vector<RoomInfo>{race("7000000001", "MudDog42", 0), race("7000000002", "RockHawk7", 5)};
    };
    ASSERT_TRUE(opened.openMenu());
    HeadlessRunner& runner = opened.runner;
    // The menu's own opening fade ends first.
    runner.runFrames(40);
    MenuManager& menu = *MenuManager::Instance;
    menu.PickMultiplayerGameType(static_cast<int>(GameType::TrailRace));
    runner.runFrames(40);
    ASSERT_TRUE(stage.shoot(5));
    std::ofstream spots = stage.spots();
    const auto centre = [](RectTransform* r) {
        const std::array<Vector3, 4> c = r->worldCorners();
        return Vector2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
    };
    std::vector<GameObject*> rows{menu.FirstTrailRaceElement.get()};
    for (const Ref<GameObject>& copy : menu.InstantiatedRoomBars)
        rows.push_back(copy.get());
    for (GameObject* row : rows) {
        const Vector2 at = centre(row->getComponent<RectTransform>());
        spots << static_cast<int>(at.x) << " " << static_cast<int>(at.y) << " "
              << row->getComponentInChildren<Text>(true)->text << "\n";
    }
    Vector2 host;
    ASSERT_TRUE(UiDriver::centerOf("Menu Canvas/Trail Race Lobby/Body/HOST", host));
    spots << static_cast<int>(host.x - 100.0f) << " " << static_cast<int>(host.y) << " HOST\n";
}

// The lobby as a player sees it: a light-on-slate row for each open race, one above the other and apart, the
// "No open races" line gone, and the orange host button.
TEST(MenuLobbyPicture, TheTrailRaceLobbyListsEachOpenRaceOnItsOwnRow)
{
    const PictureRun run("menu-lobby");
    ASSERT_TRUE(run.draw("MenuLobbyPictureDraw.TrailRaceLobby", "lobby"));
    const Texture2D shot = run.picture("lobby");
    std::ifstream spots = run.spots("lobby");
    std::vector<PictureSpot> at;
    std::vector<std::string> texts;
    int x = 0, y = 0;
    std::string text;
    while (spots >> x >> y && std::getline(spots, text)) {
        at.push_back({x, y});
        texts.push_back(text);
    }
    ASSERT_EQ(at.size(), 3u);
    std::vector<std::string> rows{texts[0], texts[1]};
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"   MudDog42   -   Snakebit", "   RockHawk7   -   Baja"}));
    EXPECT_GT(std::abs(at[0].y - at[1].y), 40) << "the two rows lie on one another";
    const auto brightness = [](const Color& c) { return (c.r + c.g + c.b) / 3.0f; };
    for (int i : {0, 1}) {
        // The row's panel beside its text, and light letters along the row's middle.
        EXPECT_LT(brightness(averageAround(shot, at[i].x + 330, at[i].y, 3)), 0.35f) << "row " << i;
        float brightest = 0.0f;
        for (int dx = -380; dx <= 0; ++dx)
            brightest = std::max(brightest, brightness(shot.getPixel(at[i].x + dx, at[i].y)));
        EXPECT_GT(brightest, 0.7f) << "no text on row " << i;
    }
    const Color host = averageAround(shot, at[2].x, at[2].y, 3);
    EXPECT_TRUE(host.r > 0.6f && host.g > 0.25f && host.g < 0.6f && host.b < 0.3f)
        << "host: " << host.r << "," << host.g << "," << host.b;
}
