/*
 * Drives the community map browser, the in-game vote menu and the upload requests against a real
 * map server running in the test process. The fixture starts that server, fills it with maps,
 * votes and pictures, points the game at its address and boots the menu last, so the game finds
 * all of it in place. Tests then tap buttons or call menu methods, run frames until the answer has
 * arrived, and compare the visible rows, the stored settings and the server's own data. Requests
 * are answered over frames, so checks on their results come after a wait.
 */
#include "tests/garage/MenuSession.h"

#include "core/MapText.h"
#include "editor/CommunityMapsMenu.h"
#include "editor/InGameMapMenu.h"
#include "maps/LevelEditorTools.h"
#include "maps/LevelWebHandler.h"
#include "platform/core/GameObject.h"
#include "platform/net/HttpClient.h"
#include "platform/render/Texture2D.h"
#include "platform/services/ServiceAddress.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "servers/LocalServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;
namespace Tools = LevelEditorTools;

namespace {

// Buttons of the screen are addressed by paths below this one, which tapAndWait puts in front.
constexpr const char* kScreen = "Menu Canvas/Community Maps";

// Returns a map in the text form that the server stores. The author is just a text in the map;
// ownership comes from the editor passed to upload.
std::string mapText(const std::string& name, const std::string& author, bool visible)
{
    CommunityMap map;
    map.mapName = name;
    map.mapDescription = "A map of " + author;
    map.author = author;
    map.mapVisible = visible;
    return MapText::write(map);
}

// Ten letters from a number, so that the maps sort by id as they were made.
std::string idOf(int n)
{
    std::string id = "mapidxxxxx";
    // Writes n in base 26 over the five x's, last place first: 7 gives mapidaaaah and 30 gives
    // mapidaaabe. Leading places become 'a', so the order of the ids is the order of the numbers.
    for (int i = 9; i >= 5; --i, n /= 26)
        id[static_cast<std::size_t>(i)] = static_cast<char>('a' + n % 26);
    return id;
}

} // namespace

// The menu of a player who owns a truck, with the game's map server on loopback holding other players' maps: 45
// visible maps of "Rosa" (some voted on), one hidden map of hers, and three featured maps with pictures.
class CommunityMapsTest : public MenuSession
{
protected:
    // The order matters: the base class sets up first, the server must run before its address is
    // handed out, and the maps and session must exist before the menu boots.
    void SetUp() override
    {
        MenuSession::SetUp();
        servers::ServerConfig config;
        config.dataDir = folder_ / "server";
        config.threads = 2;
        server = std::make_unique<servers::LocalServer>(config);
        ASSERT_TRUE(server->start());
        // Sends the game's service requests to the loopback server; its address is asked for after
        // the start.
        ServiceAddress::setBase(server->baseAddress());
        player = server->backend().login("9B2E", "browser-device", true);
        // The game's requests to this address now go out under the player's session, which the
        // server needs to tell the player's own maps from those of others.
        HttpClient::shared().setServiceSession(server->baseAddress(), player.sessionTicket);
        const servers::MapEditor rosa{std::string("rosa-player"), false};
        // Numbers divisible by five give nine "Canyon & Creek" names, from 0 to 40, and the other
        // 36 are "Trail". Authors alternate between two names, but all the maps belong to the same
        // uploader.
        for (int i = 0; i < 45; ++i)
            upload(idOf(i),
                   mapText(i % 5 == 0 ? "Canyon & Creek " + std::to_string(i) : "Trail " + std::to_string(i),
                           i % 2 ? "Rosa" : "Ben", true),
                   rosa);
        upload(idOf(100), mapText("Rosa's secret", "Rosa", false), rosa);
        // Three different voters bring map 7 to a rating of 3, and the single vote below takes map
        // 8 to -1. The rest stay at 0, so both ends of a sort by rating are known.
        for (int voter = 0; voter < 3; ++voter)
            server->maps().vote(*servers::MapId::parse(idOf(7)), "voter" + std::to_string(voter), 1);
        server->maps().vote(*servers::MapId::parse(idOf(8)), "voter0", -1);
        for (int i : {3, 4, 5}) {
            Texture2D picture(64, 36, Color(0.2f * static_cast<float>(i - 2), 0.6f, 0.3f, 1.0f));
            const std::vector<std::uint8_t> png = picture.encodeToPNG();
            // The stream is a temporary that closes at the end of this statement, so each picture
            // is complete on disk before the featured list is built. The content is PNG although
            // the name ends in .jpg.
            std::ofstream(config.dataDir / servers::LocalServer::picturesFolder / (idOf(i) + ".jpg"), std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        }
        // Must run while all three pictures exist: map 5 then stays featured when its picture is
        // removed below.
        server->maps().refreshFeatured();
        // A featured map whose picture went missing afterwards.
        std::filesystem::remove(config.dataDir / servers::LocalServer::picturesFolder / (idOf(5) + ".jpg"));
        menu = boot(5000, 50);
        ASSERT_TRUE(menu);
    }
    void TearDown() override
    {
        // Uses the server's address and the ticket, so it runs while the fixture still holds both,
        // also after a test that stopped the server.
        HttpClient::shared().clearServiceSession(server->baseAddress(), player.sessionTicket);
        ServiceAddress::setBase("");
        MenuSession::TearDown();
    }
    // The id must parse and be new to the server, as overwriting would not report Created. The
    // assertion ends this helper alone and lets the calling test go on.
    void upload(const std::string& id, const std::string& text, const servers::MapEditor& editor)
    {
        ASSERT_EQ(server->maps().upload(*servers::MapId::parse(id), text, editor), servers::MapChange::Created) << id;
    }

    // Looks the menu up anew on each call and needs the screen to exist.
    CommunityMapsMenu& browser() { return *UiDriver::get<CommunityMapsMenu>(kScreen); }
    // Opens the screen from the main menu's button and waits for its first page.
    void openBrowser()
    {
        ASSERT_TRUE(driver.tap("Menu Canvas/Main Menu/COMMUNITY MAPS"));
        ASSERT_TRUE(runner.runUntil([] { return UiDriver::isActive(kScreen); }, 20000));
        settle();
        waitForPage();
    }
    void waitForPage()
    {
        // Waits on the loading flag alone, so it belongs after an action that starts a load. If
        // the flag does not drop within the limit, the test fails here.
        ASSERT_TRUE(runner.runUntil([&] { return !browser().loadingMaps; }, 20000));
    }
    void tapAndWait(const std::string& path)
    {
        ASSERT_TRUE(driver.tap(std::string(kScreen) + "/" + path)) << path;
        waitForPage();
    }
    // Reads the names from the row widgets in list order, so it reflects what the player sees and
    // not what the server holds.
    std::vector<std::string> shownNames()
    {
        std::vector<std::string> names;
        for (const Ref<MapElement>& row : browser().mapElements)
            names.push_back(row->mapNameText->text);
        return names;
    }
    std::vector<int> shownRatings()
    {
        std::vector<int> ratings;
        for (const Ref<MapElement>& row : browser().mapElements)
            ratings.push_back(row->rating);
        return ratings;
    }
    // A null reference counts as not shown, and so does an active object below an inactive parent.
    bool shown(const Ref<GameObject>& object) { return object && object->activeInHierarchy(); }

    std::unique_ptr<servers::LocalServer> server;
    servers::BackendLogin player;
    // Not owned by the fixture; set by boot at the end of SetUp.
    MenuManager* menu = nullptr;
};

TEST_F(CommunityMapsTest, OpensOnTheFeaturedMapsWithTheirPictures)
{
    openBrowser();
    CommunityMapsMenu& b = browser();
    // Category 4 is the featured list, which the screen picks by itself on opening.
    EXPECT_EQ(b.selectedMapCategory, 4);
    ASSERT_EQ(b.mapElements.size(), 3u);
    EXPECT_TRUE(shown(b.featuredMapsParent));
    EXPECT_FALSE(shown(b.regularMapsParent));
    EXPECT_EQ(b.featuredMapsButton->color, b.selectedButtonColor);
    EXPECT_FALSE(shown(b.playButton)) << "no map selected yet";
    // The two pictures that exist arrive; the missing one leaves its row's notice.
    ASSERT_TRUE(runner.runUntil(
        [&] {
            // Pictures arrive one by one after the rows, so the test waits for two sprites before
            // it looks at which rows have them.
            return std::count_if(b.mapElements.begin(), b.mapElements.end(),
                                 [](const Ref<MapElement>& row) { return row->mapPicImage->sprite != nullptr; }) == 2;
        },
        20000));
    for (const Ref<MapElement>& row : b.mapElements) {
        // Map 5 lost its picture after it became featured, so its row stays without a sprite and
        // keeps its loading message.
        const bool pictured = row->mapFileName != idOf(5);
        EXPECT_EQ(row->mapPicImage->sprite != nullptr, pictured) << row->mapFileName;
        EXPECT_EQ(shown(row->previewLoadingMessage), !pictured) << row->mapFileName;
    }
}

TEST_F(CommunityMapsTest, PagesLoadAsTheListIsPulledUpAndHiddenMapsOfOthersAreSkipped)
{
    openBrowser();
    tapAndWait("ALL");
    CommunityMapsMenu& b = browser();
    // A page holds 20 rows, so the 45 visible maps arrive as 20, 40 and 45.
    EXPECT_EQ(b.mapElements.size(), 20u);
    EXPECT_EQ(b.totalMapsCount, 45) << "the hidden map is not asked for";
    EXPECT_TRUE(shown(b.pullToLoadMessage));
    // The player pulls the list up until its end comes into view, which loads the next page below the first.
    for (std::size_t expected : {40u, 45u}) {
        // Up to six pulls are allowed for a page, since one may not bring the end of the list into
        // view. The size check stops the pulling as soon as the page is there, so the next one is
        // not requested early.
        for (int pull = 0; pull < 6 && b.mapElements.size() < expected; ++pull) {
            driver.press({640, 200});
            // Six steps of 60 move the pointer from 200 to 560 gradually, as a finger would,
            // instead of in one jump.
            for (int y = 260; y <= 560; y += 60)
                driver.drag({640, static_cast<float>(y)});
            driver.release({640, 560});
            runner.runFrames(2);
        }
        // Waiting for the loading flag as well makes sure that the next round does not start
        // pulling during a load.
        ASSERT_TRUE(runner.runUntil([&] { return b.mapElements.size() == expected && !b.loadingMaps; }, 20000))
            << b.mapElements.size() << " rows";
    }
    EXPECT_FALSE(shown(b.pullToLoadMessage)) << "every map is shown";
    EXPECT_EQ(shownNames().front(), "Canyon & Creek 0");
    EXPECT_EQ(shownNames().back(), "Trail 44");
}

TEST_F(CommunityMapsTest, ColumnsSortBothWaysAndCategoriesKeepOrDropTheSort)
{
    openBrowser();
    tapAndWait("ALL");
    const struct
    {
        const char* tap;
        SortType sent;
        // The rating expected in the first row: -1 is the map voted down, and 3 is the one with
        // three votes.
        int first;
    } steps[] = {{"Regular Maps/Columns/RATING", SortType::ratingAsc, -1},
                 {"Regular Maps/Columns/RATING", SortType::ratingDesc, 3},
                 {"Regular Maps/Columns/RATING", SortType::ratingAsc, -1}};
    for (const auto& step : steps) {
        tapAndWait(step.tap);
        EXPECT_EQ(browser().currentSortType, step.sent);
        ASSERT_FALSE(shownRatings().empty());
        EXPECT_EQ(shownRatings().front(), step.first);
        const std::vector<int> ratings = shownRatings();
        // The comparison is strict in both directions, so the many maps with an equal rating of 0
        // still count as sorted.
        EXPECT_TRUE(std::is_sorted(ratings.begin(), ratings.end(), [&](int a, int b) {
            return step.sent == SortType::ratingAsc ? a < b : a > b;
        })) << ::testing::PrintToString(ratings);
    }
    // The last step sorted upwards, so the first row is map 8 with its rating of -1.
    const Ref<MapElement> voted = browser().mapElements.front();
    EXPECT_EQ(voted->mapRatingText->color, Color(1, 0, 0, 1)) << "a map voted down reads red";
    EXPECT_TRUE(shown(browser().ratingSortDownTriangle));

    tapAndWait("NEWEST");
    EXPECT_EQ(browser().currentSortType, SortType::newest);
    tapAndWait("FAVOURITES");
    EXPECT_EQ(browser().currentSortType, SortType::newest) << "favourites keep the newest order";
    // Going back to the full list resets the order, whereas the favourites took over the one
    // chosen before.
    tapAndWait("ALL");
    EXPECT_EQ(browser().currentSortType, SortType::None);
}

TEST_F(CommunityMapsTest, SearchFavouritesAndMyMapsFilterTheList)
{
    // The player's own hidden map is listed, in the hidden colour; a favourite of another's.
    const servers::MapEditor me{player.playerId, false};
    // The map is uploaded under the logged-in player's id and also entered in the player's own
    // list: the server holds its text, while the list says which maps are the player's.
    upload("ownhiddenm", mapText("My hidden valley", "Me", false), me);
    Tools::AddMapToMyMaps("ownhiddenm");
    openBrowser();

    tapAndWait("FAVOURITES");
    // With no favourites the filter holds this placeholder instead of an empty list, and the page
    // comes back without rows.
    EXPECT_EQ(browser().currentFavsListString, "blank999");
    EXPECT_TRUE(browser().mapElements.empty());
    EXPECT_TRUE(shown(browser().nothingFoundRegularObject));
    EXPECT_FALSE(shown(browser().pullToLoadMessage));

    tapAndWait("ALL");
    browser().SearchMap("Canyon & Creek");
    waitForPage();
    // Nine of the 45 names match. They come in id order, so 5 stands before 10, which sorting by
    // name would not give.
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Canyon & Creek 0", "Canyon & Creek 5", "Canyon & Creek 10",
                                                      "Canyon & Creek 15", "Canyon & Creek 20", "Canyon & Creek 25",
                                                      "Canyon & Creek 30", "Canyon & Creek 35", "Canyon & Creek 40"}))
        << "the search reaches the server as one value, spaces and & included";
    // The star of a row makes the map a favourite.
    const Ref<MapElement> row = browser().mapElements.at(1);
    // The second row of the search result is map 5, which the checks below look up by its id.
    row->starButton->click();
    EXPECT_TRUE(Tools::IsMapInFavs(idOf(5)));
    EXPECT_TRUE(shown(row->activeStar));

    tapAndWait("FAVOURITES");
    EXPECT_EQ(shownNames(), std::vector<std::string>{"Canyon & Creek 5"}) << "the search stays with the category";
    browser().SearchMap("");
    waitForPage();
    EXPECT_EQ(shownNames(), std::vector<std::string>{"Canyon & Creek 5"});

    tapAndWait("MY MAPS");
    ASSERT_EQ(shownNames(), std::vector<std::string>{"My hidden valley"});
    const Ref<MapElement> mine = browser().mapElements.front();
    // A row has one background for two states: the hidden colour shows until the row is selected,
    // and then the selection colour replaces it.
    EXPECT_EQ(mine->mainTabImage->color, mine->hiddenMapColor);
    mine->selectButton->click();
    EXPECT_TRUE(shown(browser().playButton));
    EXPECT_TRUE(shown(browser().editMapButton)) << "the player's own map can be edited";
    EXPECT_EQ(mine->mainTabImage->color, mine->selectedMapColor);
}

TEST_F(CommunityMapsTest, FavouritesAndMyMapsOutliveARestart)
{
    // One favourite is added and removed again before the restart, so the test covers that
    // removals are stored as well.
    Tools::AddMapToFavs(idOf(1));
    Tools::AddMapToFavs(idOf(2));
    Tools::RemoveFromFavs(idOf(1));
    Tools::AddMapToMyMaps(idOf(3));
    restartGame();
    EXPECT_EQ(Tools::FavMapsList(), std::vector<std::string>{idOf(2)});
    // The player's own list comes back with an empty entry at its end, while the favourites have
    // none. Code that walks this list has to expect that entry.
    EXPECT_EQ(Tools::MyMapsList(), (std::vector<std::string>{idOf(3), ""}));
    EXPECT_EQ(StoredSettings::current().getString(Tools::FavMapsKey), idOf(2));
    Tools::RemoveFromFavs(idOf(2));
    EXPECT_EQ(StoredSettings::current().getString(Tools::FavMapsKey), "");
    // No favourites gives a null result and not an empty list, so callers must test it before use.
    EXPECT_FALSE(Tools::FavMapsList()) << "removing the only favourite leaves none";
}

TEST_F(CommunityMapsTest, AnUnreachableServerIsToldInOneLineAndTheScreenStaysUsable)
{
    openBrowser();
    const std::string base = server->baseAddress();
    // Stopped after the first page was loaded, so the failure happens on an open screen with rows
    // that have to be cleared.
    server->stop();
    ASSERT_TRUE(driver.tap(std::string(kScreen) + "/ALL"));
    waitForPage();
    CommunityMapsMenu& b = browser();
    EXPECT_TRUE(b.mapElements.empty());
    EXPECT_TRUE(shown(b.serverProblemText->gameObject()));
    EXPECT_EQ(b.serverProblemText->text, CommunityMapsMenu::kServerProblem);
    EXPECT_FALSE(shown(b.mapsLoadingRegularObject));
    EXPECT_FALSE(b.loadingMaps) << "another tap tries again";
    // The second tap also fails to reach the server, but the category still changes to 1, which
    // shows that the screen goes on taking input.
    ASSERT_TRUE(driver.tap(std::string(kScreen) + "/NEWEST"));
    EXPECT_EQ(b.selectedMapCategory, 1);
    waitForPage();
}

TEST_F(CommunityMapsTest, TheMenuOpensTheBrowserOnlyWhenTheMapServerAnswers)
{
    // The menu's own check at its start finds the server open; then the server goes down and the game forgets.
    ASSERT_TRUE(runner.runUntil([] { return GameState::settingsFileLoaded; }, 20000));
    server->stop();
    // Both flags still hold the answer from the start of the menu. Clearing them makes the tap ask
    // the server again instead of relying on that answer.
    GameState::settingsFileLoaded = false;
    GameState::customMapsAvailable = false;
    ASSERT_TRUE(driver.tap("Menu Canvas/Main Menu/COMMUNITY MAPS"));
    ASSERT_TRUE(runner.runUntil([&] { return menu->MessageBox->activeInHierarchy(); }, 20000));
    EXPECT_EQ(menu->MessageText->text, MenuManager::kCustomMapsClosed);
    EXPECT_FALSE(UiDriver::isActive(kScreen));
    EXPECT_FALSE(shown(menu->loadingSettingsFileMenu));
    // A failed check leaves the flag false, so the settings do not count as loaded.
    EXPECT_FALSE(GameState::settingsFileLoaded);
}

TEST_F(CommunityMapsTest, ThePlayButtonsNeedAVehicleAndPutTheMapIntoTheGameState)
{
    openBrowser();
    tapAndWait("ALL");
    // The list is in id order here, so the third row is map 2.
    browser().mapElements.at(2)->selectButton->click();
    EXPECT_EQ(browser().selectedMapID, idOf(2));
    EXPECT_FALSE(shown(browser().editMapButton)) << "another player's map";
    // The menu was booted with a truck; without one, PlayAlone must stop at the message and start
    // nothing.
    menu->CurrentVehicle = nullptr;
    browser().PlayAlone();
    EXPECT_EQ(menu->MessageText->text, CommunityMapsMenu::kBuyVehicleFirst);
    // The value is optional, so it is tested before it is read. Both no map and a different map
    // pass.
    EXPECT_FALSE(GameState::mapToDownload && *GameState::mapToDownload == idOf(2));
}

// The in-game map menu on a map of the server: one vote, sent once and remembered, also after a restart.
TEST_F(CommunityMapsTest, AVoteIsSentOnceAndRemembered)
{
    // The in-game menu takes the map it votes on from this value, so it is set before the menu is
    // used.
    GameState::mapToDownload = idOf(9);
    // Builds the menu by hand with the two vote buttons. Each gets an image, because the menu
    // marks the chosen vote by colouring it.
    const auto menuOnMap = [&] {
        GameObject* holder = GameObject::create("MapMenu");
        auto* m = holder->addComponent<InGameMapMenu>();
        for (Ref<Button>* button : {&m->upvoteButton, &m->downvoteButton}) {
            GameObject* b = GameObject::create("Vote", holder->transform());
            b->addComponent<RectTransform>();
            b->addComponent<Image>();
            *button = b->addComponent<Button>();
        }
        return m;
    };
    const auto rating = [&] {
        servers::MapPageQuery query;
        // The highest number in use is 44, so no other name contains "Trail 9" and the first hit
        // is the right map.
        query.search = "Trail 9";
        return server->maps().page(query).maps.at(0).rating;
    };
    InGameMapMenu* first = menuOnMap();
    first->VoteForMap(true);
    int amount = 0;
    // The vote is remembered after the server has answered, so this wait also ends the request
    // before the second vote is tried.
    ASSERT_TRUE(runner.runUntil([&] { return Tools::DidIVoteForMap(idOf(9), amount); }, 20000));
    first->VoteForMap(false);
    // A second vote should cause no visible change, so there is nothing to wait for. The frames
    // give a wrongly sent request time to reach the server before the rating is read.
    runner.runFrames(30);
    EXPECT_EQ(rating(), 1);
    // A vote is stored as the map id, a slash, the vote and a closing #, here 1 for an upvote.
    EXPECT_EQ(StoredSettings::current().getString(Tools::VotedMapsKey), idOf(9) + "/1#");

    restartGame();
    InGameMapMenu* again = menuOnMap();
    // Opening restores the remembered vote from the settings: both buttons are locked and the
    // upvote is coloured.
    again->OpenMenu();
    EXPECT_FALSE(again->upvoteButton->interactable);
    EXPECT_FALSE(again->downvoteButton->interactable);
    EXPECT_EQ(again->upvoteButton->gameObject()->getComponent<Image>()->color, again->selectedVoteButtonColor);
    again->VoteForMap(false);
    runner.runFrames(30);
    EXPECT_EQ(rating(), 1) << "nothing more is sent";

    // A vote the server never took is not remembered.
    GameState::mapToDownload = idOf(10);
    server->stop();
    again->VoteForMap(true);
    // The buttons were locked by the vote on map 9, so their return is the sign that the failed
    // request has been handled.
    ASSERT_TRUE(runner.runUntil([&] { return again->upvoteButton->interactable; }, 20000));
    EXPECT_FALSE(Tools::DidIVoteForMap(idOf(10), amount));
}

// The map server's requests as the editor's upload and removal make them: a map belongs to its uploader.
TEST_F(CommunityMapsTest, AnotherPlayersMapCannotBeRemovedOrOverwritten)
{
    auto* handler = GameObject::create("Web")->addComponent<LevelWebHandler>();
    // Collects the outcomes in the order they arrive, so its size tells how many requests have
    // finished.
    std::vector<std::string> results;
    handler->RemoveLevel(
        idOf(4), [&] { results.push_back("removed"); }, [&] { results.push_back("refused"); });
    handler->UploadLevel(
        mapText("Mine now", "Me", true), idOf(6), [&] { results.push_back("uploaded"); },
        [&] { results.push_back("refused"); });
    // Both requests are under way together. Either may finish first, which the check below does
    // not notice because both must be refused.
    ASSERT_TRUE(runner.runUntil([&] { return results.size() == 2; }, 20000));
    EXPECT_EQ(results, (std::vector<std::string>{"refused", "refused"}));
    EXPECT_TRUE(server->maps().text(*servers::MapId::parse(idOf(4))));
    // The uploader's own map name is still in the stored text, so the refused upload changed
    // nothing.
    EXPECT_NE(server->maps().text(*servers::MapId::parse(idOf(6)))->find("Trail 6"), std::string::npos);

    handler->UploadLevel(mapText("Mine", "Me", true), "minexxxxxx",
                         [&] {
                             results.push_back("uploaded");
                             // The removal starts inside the success callback, since the map must
                             // exist on the server first. No failure callback is passed for the
                             // upload, so a refusal adds no entry and the wait below runs out.
                             handler->RemoveLevel(
                                 "minexxxxxx", [&] { results.push_back("removed"); },
                                 [&] { results.push_back("refused"); });
                         },
                         {});
    // Two refusals are already in the list, so four means that the upload and the removal are both
    // done.
    ASSERT_TRUE(runner.runUntil([&] { return results.size() == 4; }, 20000));
    EXPECT_EQ(results[2], "uploaded");
    EXPECT_EQ(results[3], "removed");
}
