/*
 * Draws the editor's creation steps and the community maps browser in real windows, then checks
 * colours in the pictures. The EditorScreensPicture tests are the parent's side: draw() starts
 * this same test binary again, filtered to one EditorScreensPictureDraw test, and passes the case
 * through PICTURE_DIR and PICTURE_CASE. The child sets up a Stage, brings the screen to the wanted
 * state and leaves a .png and a .txt of screen positions in that folder. The parent reads both and
 * compares pixels around those positions with the expected colours. Without PICTURE_DIR the
 * drawing tests skip themselves.
 */
#include "content/ContentCatalog.h"
#include "content/LevelEditorScene.h"
#include "core/GameConstant.h"
#include "core/GameState.h"
#include "core/MapText.h"
#include "editor/CommunityMapsMenu.h"
#include "editor/LevelEditor.h"
#include "editor/LevelEditorUI.h"
#include "garage/DailyReward.h"
#include "garage/LoadMainScene.h"
#include "garage/MenuManager.h"
#include "maps/PlayerRoute.h"
#include "platform/core/Device.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/net/HttpClient.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameLoop.h"
#include "platform/render/Graphics.h"
#include "platform/render/Projector.h"
#include "platform/render/Texture2D.h"
#include "platform/services/ServiceAddress.h"
#include "platform/store/StoredSettings.h"
#include "platform/terrain/Terrain.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"
#include "servers/LocalServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;

namespace {

// A case's window size in pixels; caseName() writes it into the case's name and caseSize() reads
// it back.
struct Size
{
    int width, height;
};
// The sampling offsets in the tests are written for a height of 720 and scaled by height / 720,
// which gives 1 for the first size and 1.5 for the second.
constexpr Size kSizes[] = {{1280, 720}, {2400, 1080}};

// Builds a name such as "terrain-1280x720", which the child receives and which names its .png,
// .txt and .log. caseIs() and caseSize() take it apart again, so a change of form has to be made
// in all three.
std::string caseName(const std::string& what, const Size& size)
{
    return what + "-" + std::to_string(size.width) + "x" + std::to_string(size.height);
}

// The child's side: a window of the case's size, fresh settings and the game's content.
class Stage
{
public:
    // If no window can be made, graphics_ stays null and the constructor still finishes. Callers
    // must check ready() before shoot(), which uses graphics_ without a test.
    Stage(int width, int height) : data_("editor-screens-data")
    {
        // Opened before anything else in the body, so that what the child stores from here on
        // lands in the temporary folder.
        StoredSettings::current().open(data_.path().string());
        registerGameContent();
        Device::setScreenSize(width, height);
        WindowOptions window;
        window.width = width;
        window.height = height;
        graphics_ = Graphics::windowed(window);
        if (graphics_) {
            graphics_->attach();
            // Drawing stays off until shoot() turns it on for its last frames.
            graphics_->setDrawing(false);
        }
        ui_.attach();
    }
    // Closed in the destructor's body because data_ is destroyed only afterwards, so the folder
    // still exists while the store closes.
    ~Stage() { StoredSettings::current().close(); }
    bool ready() const { return graphics_ != nullptr; }
    // Runs the frames, drawing the last three, and writes the last as the picture.
    bool shoot(const std::string& picture, int frames, const std::function<void(int)>& each = {})
    {
        FrameLoopOptions loop;
        loop.maxFrames = frames;
        loop.fixedFrameTime = true;
        // With frames = 40, drawing is on for frames 38, 39 and 40, and the screenshot is
        // requested ahead of frame 40, the last one. The caller's step runs first, so its changes
        // are in place before that frame. Capturing by reference holds because the loop ends
        // inside this call.
        loop.beforeFrame = [&](int frame) {
            if (each)
                each(frame);
            graphics_->setDrawing(frame > frames - 3);
            if (frame == frames)
                graphics_->requestScreenshot(picture);
        };
        runFrameLoop(*graphics_, loop);
        graphics_->setDrawing(false);
        return graphics_->lastScreenshotWritten();
    }

private:
    // Members are destroyed in reverse order: graphics_, ui_, runtime_ and data_ last, so the
    // folder outlives what ran on it. Keep this order when adding one.
    TempFolder data_;
    Runtime runtime_;
    UiSystem ui_;
    std::unique_ptr<Graphics> graphics_;
};

// Draws a case in a child process under a virtual display of the case's size; gives the picture.
::testing::AssertionResult draw(const std::string& drawTest, const std::string& dir, const std::string& name,
                                const Size& size)
{
    // The command is run by a shell, where /proc/self/exe would name the shell, so the path
    // carries this process's id instead. The single quotes keep a folder name with spaces in one
    // piece.
    const std::string command = underVirtualDisplay(size.width, size.height) + "ALSOFT_DRIVERS=null PICTURE_DIR='" +
                                dir + "' PICTURE_CASE='" + name + "' /proc/" + std::to_string(::getpid()) +
                                "/exe --gtest_filter=" + drawTest + " > '" + dir + "/" + name + ".log' 2>&1";
    const int status = std::system(command.c_str());
    // An exit code of 0 is not enough, because a drawing test that skips itself also ends with 0;
    // the picture must exist too. WIFEXITED is asked first since WEXITSTATUS has a meaning only
    // after a normal exit.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !std::filesystem::exists(dir + "/" + name + ".png"))
        return ::testing::AssertionFailure() << "drawing " << name << " failed, see " << dir << "/" << name << ".log";
    return ::testing::AssertionSuccess();
}

// With PICTURE_KEEP set, gives a subfolder of it, created if needed, so the pictures remain after
// the run. Otherwise it gives the temporary folder, of which only the path is returned: the
// caller's TempFolder must live until the pictures are read.
std::string keptOr(const TempFolder& folder, const char* name)
{
    if (const char* keep = std::getenv("PICTURE_KEEP")) {
        const std::string dir = (std::filesystem::path(keep) / name).string();
        std::filesystem::create_directories(dir);
        return dir;
    }
    return folder.path().string();
}

// Averages a square of 2 * half + 1 pixels a side, 49 pixels for the default half of 3, so that a
// single odd pixel doesn't decide a check. Coordinates are not clamped here, so the square should
// lie inside the picture.
Color meanAt(const Texture2D& shot, int x, int y, int half = 3)
{
    Color sum = Color::clear();
    int n = 0;
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx, ++n)
            sum = sum + shot.getPixel(x + dx, y + dy);
    return sum / static_cast<float>(n);
}

// Writes one "x y" line in whole pixels, the form the parent reads back. A null rect gives "-1
// -1", which keeps the lines in step with the objects.
void writeSpot(std::ofstream& out, RectTransform* r)
{
    const Vector2 c = r ? r->screenCenter() : Vector2(-1, -1);
    out << static_cast<int>(c.x) << " " << static_cast<int>(c.y) << "\n";
}

// Null in an ordinary run, where draw() has not set the variable; the drawing tests take that as
// the sign to skip.
const char* pictureDir()
{
    return std::getenv("PICTURE_DIR");
}

// The path has no ending; the tests add .png or .txt. PICTURE_CASE is not tested for null, so
// this, caseIs() and caseSize() may be called only after pictureDir() has shown that the variables
// are set.
std::string casePicture()
{
    return std::string(pictureDir()) + "/" + std::getenv("PICTURE_CASE");
}

// Searching backwards from position 0 can match only at the start, so this is a prefix test. The
// added dash makes the whole word count: "list" fits "list-1280x720" but would not fit
// "listing-1280x720".
bool caseIs(const std::string& what)
{
    return std::string(std::getenv("PICTURE_CASE")).rfind(what + "-", 0) == 0;
}

// Reads the size from the end of the name. In "terrain-1280x720" the dash is at 7 and the x at 12,
// so the width is the 4 characters from 8 and the height is what follows the x. Searching from the
// end keeps a dash or an x in the case's word from being taken for these.
Size caseSize()
{
    const std::string name = std::getenv("PICTURE_CASE");
    const std::size_t dash = name.rfind('-'), x = name.rfind('x');
    return {std::stoi(name.substr(dash + 1, x - dash - 1)), std::stoi(name.substr(x + 1))};
}

} // namespace

// ---- the editor's windows, one creation step a picture

// Run by the test below in its own process: the editor on a new map, taken to one step with something to edit, the
// step's window and the handles over the edited object. Writes the window's middle and each shown handle's.
TEST(EditorScreensPictureDraw, Step)
{
    if (!pictureDir())
        GTEST_SKIP() << "drawn by EditorScreensPicture.EachStepShowsItsWindowAndTheHandlesStandOverTheObject";
    const Size size = caseSize();
    Stage stage(size.width, size.height);
    ASSERT_TRUE(stage.ready());
    // Set before the scene loads, so the editor starts with no map to download and with a fixed
    // seed for the shared random generator, which its draws then repeat from run to run.
    GameState::mapToDownload.reset();
    GameConstant::gameModes = GameModes::FreeMode;
    Random::shared().seed(2024);
    SceneManager::load(LevelEditorScene::Name);
    std::vector<Ref<RectTransform>> handles;
    Ref<GameObject> window;
    ASSERT_TRUE(stage.shoot(casePicture() + ".png", 40, [&](int frame) {
        // The set-up is done once, ahead of frame 12 of 40, leaving the later frames for windows
        // and handles to settle before the last three are drawn. If there is no editor by then,
        // window stays null and the check after the loop fails.
        LevelEditor* e = LevelEditor::Instance.get();
        if (frame != 12 || !e)
            return;
        LevelEditorUI& ui = *e->gameObject()->getComponent<LevelEditorUI>();
        Terrain* t = Terrain::activeTerrain();
        Vector3 middle = t->getPosition() + t->terrainData()->size() * 0.5f;
        middle.y = t->sampleHeight(middle);
        // Close over the middle of the map, right of the windows.
        e->distance = e->distanceTarget = 50.0f;
        // Value and target are set together, so nothing is left to ease.
        e->camY = e->camYTarget = 50.0f;
        // The camera's target lies 14 units to one side of the middle and the edited spot 5 to the
        // other, so they are 19 apart and the object stands clear of the windows.
        e->cameraTarget->setPosition(middle - Vector3(14, 0, 0));
        e->DoCamera();
        const Vector3 spot = middle + Vector3(5, 0, 0);
        if (caseIs("generation")) {
            ui.ToggleMapGenerationApproach(false);
            window = ui.advancedGenerationWindow;
        } else if (caseIs("terrain")) {
            ui.ChangeLevelGenerationStep(2);
            e->PlaceStamp(spot);
            // The size field and the projector get the same value, so the stamp is shown at the
            // size the editor holds.
            e->stampSize = e->stampProjector->orthographicSize = 10.0f;
            window = ui.modifyTerrainWindow;
            handles = {ui.moveStampButton, ui.sizeStampButton, ui.removeStampButton};
        } else if (caseIs("props")) {
            ui.ChangeLevelGenerationStep(3);
            ui.SelectProp(e->spawnPointPropID);
            // The prop is placed by a tap at the spot's screen point, so the camera must already
            // stand where the picture is taken from; DoCamera() is called above for that.
            e->OnTouchTap(Camera::main()->worldToScreenPoint(spot), false, false);
            window = ui.placingPropsWindow;
            handles = {ui.movePropButton, ui.sizePropButton, ui.removePropButton, ui.liftPropButton};
        } else if (caseIs("routes")) {
            ui.ChangeLevelGenerationStep(4);
            ui.CreateNewRoute();
            // Three waypoints 20 units apart along z make the route; one is then selected so the
            // checkpoint handles have something to stand over.
            for (float dz : {-20.0f, 0.0f, 20.0f})
                e->AddRouteWaypoint(spot + Vector3(0, 0, dz));
            e->SelectCheckpoint(1);
            window = ui.placingRoutesWindow;
            handles = {ui.moveCheckpointButton, ui.removeCheckpointButton, ui.applyCheckpointButton};
        } else if (caseIs("mud")) {
            ui.ChangeLevelGenerationStep(5);
            e->AddMudStamp(spot);
            window = ui.addingMudWindow;
            handles = {ui.moveMudStampButton, ui.sizeMudStampButton, ui.removeMudStampButton, ui.applyMudStampButton};
        } else {
            // The "finish" case. Like "generation" it lists no handles, so its .txt holds only the
            // window's line.
            ui.ChangeLevelGenerationStep(6);
            window = ui.finalizingMapWindow;
        }
    }));
    std::ofstream spots(casePicture() + ".txt");
    ASSERT_TRUE(window);
    // The window goes first and the handles follow; the parent tells them apart by this order
    // alone.
    writeSpot(spots, window->getComponent<RectTransform>());
    for (const Ref<RectTransform>& h : handles) {
        ASSERT_TRUE(h && h->gameObject()->activeInHierarchy());
        writeSpot(spots, h.get());
    }
}

// Each creation step's window stands at the left over the map, its slate panel readable, and the handles of the
// edited object float over the map in their yellow, apart from one another, at a laptop's and a wide phone's size.
TEST(EditorScreensPicture, EachStepShowsItsWindowAndTheHandlesStandOverTheObject)
{
    const TempFolder folder("editor-screens");
    const std::string dir = keptOr(folder, "editor-screens");
    for (const Size& size : kSizes)
        for (const char* step : {"generation", "terrain", "props", "routes", "mud", "finish"}) {
            const std::string name = caseName(step, size);
            SCOPED_TRACE(name);
            ASSERT_TRUE(draw("EditorScreensPictureDraw.Step", dir, name, size));
            Texture2D shot;
            ASSERT_TRUE(shot.loadFile(dir + "/" + name + ".png"));
            ASSERT_EQ(shot.width(), size.width);
            std::ifstream spots(dir + "/" + name + ".txt");
            int x = 0, y = 0;
            spots >> x >> y;
            const float scale = static_cast<float>(size.height) / 720.0f;
            EXPECT_LT(x, size.width / 2) << "the window stands at the left";
            // The window's line has been read, so the remaining ones are handles. With none, the
            // loops below check nothing.
            std::vector<std::pair<int, int>> at;
            while (spots >> x >> y)
                at.emplace_back(x, y);
            // The sample is taken left of and above the middle, 22 pixels at a height of 720 and
            // 33 at 1080, over 5 by 5 pixels.
            for (std::size_t i = 0; i < at.size(); ++i) {
                // A handle's corner, clear of its caption.
                const Color c = meanAt(shot, at[i].first - static_cast<int>(22 * scale),
                                       at[i].second + static_cast<int>(22 * scale), 2);
                EXPECT_GT(c.r, 0.8f) << "handle " << i << " is not yellow at " << at[i].first << "," << at[i].second;
                EXPECT_GT(c.g, 0.6f) << "handle " << i;
                EXPECT_LT(c.b, 0.35f) << "handle " << i;
                // Each pair is compared once, by the sum of the distances along both axes. At a
                // height of 720, handles 30 apart across and 15 up and down give 45 and pass the
                // limit of 40; at 1080 the limit is 60.
                for (std::size_t j = 0; j < i; ++j)
                    EXPECT_GT(std::abs(at[i].first - at[j].first) + std::abs(at[i].second - at[j].second),
                              static_cast<int>(40 * scale))
                        << "handles " << j << " and " << i << " lie on one another";
            }
        }
}

// ---- the browser

// Run by the test below in its own process: the menu with the game's map server holding featured maps with their
// pictures (one has lost its picture), the browser opened from the main menu; then, for the "list" case, the list of
// all maps sorted by rating.
TEST(EditorScreensPictureDraw, Browser)
{
    if (!pictureDir())
        GTEST_SKIP() << "drawn by EditorScreensPicture.TheBrowserShowsFeaturedMapsWithPicturesAndTheSortedList";
    const Size size = caseSize();
    Stage stage(size.width, size.height);
    ASSERT_TRUE(stage.ready());
    // Declared before the server, so it is destroyed after it and the server's files stay in place
    // while it runs.
    const TempFolder serverData("browser-picture-server");
    servers::ServerConfig config;
    config.dataDir = serverData.path();
    config.threads = 2;
    servers::LocalServer server(config);
    ASSERT_TRUE(server.start());
    // Set before the menu loads, so the browser's requests go to the server in this process.
    ServiceAddress::setBase(server.baseAddress());
    const char* const names[] = {"Red Canyon", "Swamp Crawl", "Frozen Lake", "Rock Garden", "Dune Run", "Quarry"};
    const Color looks[] = {{0.75f, 0.35f, 0.2f, 1}, {0.3f, 0.45f, 0.2f, 1}, {0.75f, 0.85f, 0.95f, 1}};
    for (int i = 0; i < 6; ++i) {
        // The ids run from "mapabcdefa" to "mapabcdeff". The last letter carries the index, by
        // which the parent knows a map whatever row it lands in.
        const std::string id = std::string("mapabcdef") + static_cast<char>('a' + i);
        CommunityMap map;
        map.mapName = names[i];
        map.mapDescription = "Mud, rocks and a river crossing";
        map.author = i % 2 ? "Rosa" : "Ben";
        ASSERT_EQ(server.maps().upload(*servers::MapId::parse(id), MapText::write(map),
                                       servers::MapEditor{std::string("p") + std::to_string(i), false}),
                  servers::MapChange::Created);
        // Map i gets i votes, from differently named voters: up for all but map 4, which gets four
        // down. No two maps are voted alike, which gives the sorting something to work on.
        for (int v = 0; v < i; ++v)
            server.maps().vote(*servers::MapId::parse(id), "voter" + std::to_string(v), i == 4 ? -1 : 1);
        if (i < 3) {
            // A ground from above: the map's colour, with a lighter ridge across it.
            Texture2D picture(320, 180, looks[i]);
            // The ridge is 20 pixels high and climbs one pixel in eight: it covers y 80 to 99 at x
            // = 0 and 119 to 138 at x = 319.
            for (int x = 0; x < 320; ++x)
                for (int y = 80 + x / 8; y < 100 + x / 8 && y < 180; ++y)
                    picture.setPixel(x, y, looks[i] * 1.25f);
            const std::vector<std::uint8_t> jpg = picture.encodeToJPG();
            std::ofstream(serverData.path() / servers::LocalServer::picturesFolder / (id + ".jpg"), std::ios::binary)
                .write(reinterpret_cast<const char*>(jpg.data()), static_cast<std::streamsize>(jpg.size()));
        }
    }
    server.maps().refreshFeatured();
    // Removed only after refreshFeatured(), so the featured maps are settled while all three
    // pictures exist, and the third then has none to show.
    std::filesystem::remove(serverData.path() / servers::LocalServer::picturesFolder / "mapabcdefc.jpg");
    LoadMainScene::GrantFirstRun("Truck");
    StoredSettings::current().setString(DailyReward::dailyLoginSavedDate,
                                        DailyReward::formatDate(std::chrono::system_clock::now()));
    StoredSettings::current().setString(DailyReward::recievedDailyReward, "true");
    StoredSettings::current().setInt(MenuManager::kFirstMessageKey, 1);
    SceneManager::load("Menu");
    // Brings the menu and its requests forward in steps of a sixtieth of a second. The waits below
    // go on only once their condition holds; reaching the limit fails the test.
    HeadlessRunner runner(1.0f / 60.0f);
    ASSERT_TRUE(runner.runUntil([] { return MenuManager::Instance && MenuManager::Instance->CurrentVehicle; }, 20000));
    MenuManager::Instance->TryEnteringCustomMaps();
    CommunityMapsMenu* browser = nullptr;
    ASSERT_TRUE(runner.runUntil(
        [&] {
            // Looked up anew on each try, as the menu may not be there at first; once the wait
            // succeeds the pointer is not null. Three rows with two pictures is the finished
            // state, since one picture was removed.
            browser = UiDriver::get<CommunityMapsMenu>("Menu Canvas/Community Maps");
            return browser && browser->gameObject()->activeInHierarchy() && !browser->loadingMaps &&
                   browser->mapElements.size() == 3 &&
                   std::count_if(browser->mapElements.begin(), browser->mapElements.end(),
                                 [](const Ref<MapElement>& row) { return row->mapPicImage->sprite != nullptr; }) == 2;
        },
        20000))
        << (browser ? std::to_string(browser->mapElements.size()) + " rows, loading " +
                          std::to_string(browser->loadingMaps) + ", shown " +
                          std::to_string(browser->gameObject()->activeInHierarchy())
                    : std::string("no browser"));
    if (caseIs("list")) {
        // Each request is followed by a wait for loadingMaps to clear, so the next one starts from
        // a finished list. The first row is selected at the end, and the parent looks for the
        // selected colour there.
        browser->ShowMapCategory(0);
        ASSERT_TRUE(runner.runUntil([&] { return !browser->loadingMaps; }, 20000));
        browser->SortMaps(2);
        ASSERT_TRUE(runner.runUntil([&] { return !browser->loadingMaps; }, 20000));
        browser->SortMaps(2);
        ASSERT_TRUE(runner.runUntil([&] { return !browser->loadingMaps; }, 20000));
        browser->SelectMap(browser->mapElements.at(0)->mapFileName);
    }
    runner.runFrames(30);
    ASSERT_TRUE(stage.shoot(casePicture() + ".png", 5));
    std::ofstream spots(casePicture() + ".txt");
    // Each row's map (its id's last letter: a, b, c, ...) and the middle of its picture, or of the row.
    for (const Ref<MapElement>& row : browser->mapElements) {
        spots << row->mapFileName.back() - 'a' << " ";
        writeSpot(
            spots,
            (row->mapPicImage ? row->mapPicImage->gameObject() : row->gameObject())->getComponent<RectTransform>());
    }
    // Done while the server still exists, because its address is needed to clear the session.
    HttpClient::shared().clearServiceSession(server.baseAddress(), "");
    ServiceAddress::setBase("");
}

// The browser opens on the featured maps, each row with its map's picture (the one whose picture went missing shows
// its dark frame); the list of all maps shows its rows, the selected one in the selected colour. Both at a laptop's
// and a wide phone's size.
TEST(EditorScreensPicture, TheBrowserShowsFeaturedMapsWithPicturesAndTheSortedList)
{
    const TempFolder folder("browser-picture");
    const std::string dir = keptOr(folder, "browser-picture");
    const Color looks[] = {{0.75f, 0.35f, 0.2f, 1}, {0.3f, 0.45f, 0.2f, 1}};
    for (const Size& size : kSizes) {
        const std::string featured = caseName("featured", size);
        ASSERT_TRUE(draw("EditorScreensPictureDraw.Browser", dir, featured, size));
        Texture2D shot;
        ASSERT_TRUE(shot.loadFile(dir + "/" + featured + ".png"));
        std::ifstream spots(dir + "/" + featured + ".txt");
        int map = 0, x = 0, y = 0, rowsSeen = 0;
        const float scale = static_cast<float>(size.height) / 720.0f;
        // The map's number picks the expected colour, so the order of the featured rows doesn't
        // matter.
        while (spots >> map >> x >> y) {
            ++rowsSeen;
            // Above the picture's middle, on its plain ground rather than the ridge.
            const Color c = meanAt(shot, x, y + static_cast<int>(30 * scale));
            // The differences of the three channels are added, which leaves some room for JPG loss
            // and scaling. A reading of 0.70, 0.38, 0.22 for map 0 is off by 0.05 + 0.03 + 0.02 =
            // 0.10 and passes.
            if (map < 2)
                EXPECT_LT(std::abs(c.r - looks[map].r) + std::abs(c.g - looks[map].g) + std::abs(c.b - looks[map].b),
                          0.2f)
                    << featured << ": the picture of map " << map << " reads " << c.r << "," << c.g << "," << c.b;
            else
                EXPECT_LT(c.r + c.g + c.b, 0.4f) << featured << ": a map without a picture shows its dark frame";
        }
        EXPECT_EQ(rowsSeen, 3) << featured;

        const std::string list = caseName("list", size);
        ASSERT_TRUE(draw("EditorScreensPictureDraw.Browser", dir, list, size));
        Texture2D rows;
        ASSERT_TRUE(rows.loadFile(dir + "/" + list + ".png"));
        std::ifstream listSpots(dir + "/" + list + ".txt");
        std::vector<std::pair<int, int>> rowAt;
        // Rows keep the order the child wrote them in, so entry 0 is the selected one; the map's
        // number is read only to get past it.
        while (listSpots >> map >> x >> y)
            rowAt.emplace_back(x, y);
        ASSERT_EQ(rowAt.size(), 6u) << list;
        // The row's background, right of its rating and clear of every text.
        const Color selected = meanAt(rows, rowAt[0].first + static_cast<int>(100 * scale), rowAt[0].second);
        // The second row is sampled at the same offset as the first, so the two colours differ by
        // selection and not by place.
        const Color other = meanAt(rows, rowAt[1].first + static_cast<int>(100 * scale), rowAt[1].second);
        EXPECT_GT(selected.r, 0.8f) << list << ": the selected row is orange";
        EXPECT_LT(other.r + other.g + other.b, 0.8f) << list << ": the other rows are slate";
    }
}
