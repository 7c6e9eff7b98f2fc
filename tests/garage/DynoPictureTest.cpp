#include "tests/support/PictureHarness.h"

#include "core/GameState.h"
#include "garage/DailyReward.h"
#include "garage/DynoScreens.h"
#include "garage/LoadMainScene.h"
#include "garage/MenuManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Chart.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"
#include "vehicle/physics/DynoRoomController.h"

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>

using namespace engine;

namespace {

constexpr const char* kPlate = "Menu Canvas/Dyno Result/Graph Plate/";

// The bounds of a widget in screen pixels (y up), as the picture has them.
struct PixelBox
{
    int left = 0, bottom = 0, right = 0, top = 0;
};

PixelBox boundsOf(const std::string& path)
{
    GameObject* o = UiDriver::find(path);
    auto* r = o ? o->getComponent<RectTransform>() : nullptr;
    if (!r)
        return {};
    const auto c = r->worldCorners();
    return {static_cast<int>(c[0].x), static_cast<int>(c[0].y), static_cast<int>(c[2].x), static_cast<int>(c[2].y)};
}

} // namespace

// Child: the game's own menu after the first start, the starter truck run on the dyno, and the result screen with its
// curves drawn.
TEST(DynoPictureDraw, Result)
{
    const char* name = pictureCase();
    if (!name)
        GTEST_SKIP() << "drawn by DynoPicture.TheResultShowsBothCurvesOnLabelledAxes";
    PictureStage stage("dyno-picture-data");
    ASSERT_TRUE(stage.ready());
    InputSystem input;
    input.attach();
    UiSystem ui;
    ui.attach();
    GameState::JustOpenedGame = true;
    StoredSettings::current().setString(DailyReward::dailyLoginSavedDate,
                                        DailyReward::formatDate(std::chrono::system_clock::now()));
    StoredSettings::current().setString(DailyReward::recievedDailyReward, "true");
    LoadMainScene::GrantFirstRun("Truck");
    StatsData stats = GameState::LoadStatsData();
    stats.DynoRuns = 3;
    GameState::SaveStatsData(stats);
    ASSERT_TRUE(SceneManager::load("Menu"));
    HeadlessRunner runner(1.0f / 60.0f);
    runner.runFrames(40);
    ASSERT_TRUE(DynoScreens::Instance);
    DynoScreens::Instance->Drivetrain_DynoTest();
    runner.runFrames(25);
    DynoScreens::Instance->RunDynoTest();
    MenuManager* menu = MenuManager::Instance.get();
    ASSERT_TRUE(runner.runUntil([&] { return menu->menuState == MenuState::DynoResult; }, 600));
    runner.runFrames(25);
    ASSERT_TRUE(stage.shoot(3));

    // What the parent looks for: the chart's box and its curves' points, and the boxes of the axis labels.
    const DynoRoomController* room = DynoRoomController::Instance.get();
    const Chart* chart = room->graph.get();
    const PixelBox graph = boundsOf("Menu Canvas/Dyno Result/Graph Plate/Graph");
    auto out = stage.spots();
    out << graph.left << ' ' << graph.bottom << ' ' << graph.right << ' ' << graph.top << '\n';
    const float xMax = chart->xAxisMax();
    for (int s = 0; s < 2; ++s) {
        const auto& points = chart->series[static_cast<size_t>(s)].points;
        out << points.size();
        for (const Vector2& p : points)
            out << ' ' << graph.left + static_cast<int>((graph.right - graph.left) * p.x / xMax) << ' '
                << graph.bottom + static_cast<int>((graph.top - graph.bottom) * p.y / chart->yAxisMax);
        out << '\n';
    }
    for (const char* label : {"X Title", "Y Title", "X Max", "Y Max", "X Mid", "Y Mid"}) {
        const PixelBox b = boundsOf(std::string(kPlate) + label);
        out << label << '|' << UiDriver::text(std::string(kPlate) + label) << '|' << b.left << ' ' << b.bottom << ' '
            << b.right << ' ' << b.top << '\n';
    }
}

// The dyno result as the player sees it: both curves drawn in their colours inside the chart, the axes drawn along
// its left and bottom edges, and the axis titles and scale marks written beside them.
TEST(DynoPicture, TheResultShowsBothCurvesOnLabelledAxes)
{
    PictureRun run("dyno-picture");
    ASSERT_TRUE(run.draw("DynoPictureDraw.Result", "result"));
    const Texture2D shot = run.picture("result");
    ASSERT_GT(shot.width(), 0);
    auto in = run.spots("result");
    PixelBox graph;
    in >> graph.left >> graph.bottom >> graph.right >> graph.top;
    ASSERT_GT(graph.right - graph.left, 300);
    ASSERT_GT(graph.top - graph.bottom, 200);

    const Color horsepower(0.93f, 0.45f, 0.12f), torque(0.35f, 0.72f, 1.0f);
    // A point of the curve counts as drawn when a pixel of the series' colour lies within a few pixels of it.
    const auto drawnNear = [&](int x, int y, const Color& ink) {
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx)
                if (colourDifference(shot.getPixel(x + dx, y + dy), ink) < 0.3f)
                    return true;
        return false;
    };
    for (const Color* ink : {&horsepower, &torque}) {
        int count = 0;
        in >> count;
        ASSERT_GE(count, 5);
        int drawn = 0;
        for (int i = 0; i < count; ++i) {
            int x = 0, y = 0;
            in >> x >> y;
            EXPECT_GE(x, graph.left - 2);
            EXPECT_LE(x, graph.right + 2);
            drawn += drawnNear(x, std::min(y, graph.top - 3), *ink);
        }
        EXPECT_GE(drawn, count - 1) << "most of the curve's points are drawn";
    }
    // The axes: thin light lines along the chart's left and bottom edges, over the dark plate.
    const auto lightNear = [&](int x, int y) {
        for (int d = -3; d <= 3; ++d) {
            const Color across = shot.getPixel(x + d, y), up = shot.getPixel(x, y + d);
            if (across.r > 0.6f && across.g > 0.6f && across.b > 0.6f)
                return true;
            if (up.r > 0.6f && up.g > 0.6f && up.b > 0.6f)
                return true;
        }
        return false;
    };
    for (int share = 1; share < 4; ++share) {
        EXPECT_TRUE(lightNear(graph.left, graph.bottom + (graph.top - graph.bottom) * share / 4)) << "y axis";
        EXPECT_TRUE(lightNear(graph.left + (graph.right - graph.left) * share / 4, graph.bottom)) << "x axis";
    }

    // The labels: written, and drawn as light text on the dark plate.
    std::string line;
    std::getline(in, line);
    int labels = 0;
    while (std::getline(in, line)) {
        const auto bar = line.find('|'), bar2 = line.rfind('|');
        const std::string label = line.substr(0, bar), text = line.substr(bar + 1, bar2 - bar - 1);
        SCOPED_TRACE(label);
        EXPECT_FALSE(text.empty() || text == "0");
        PixelBox b;
        std::istringstream(line.substr(bar2 + 1)) >> b.left >> b.bottom >> b.right >> b.top;
        int light = 0;
        for (int y = b.bottom; y < b.top; ++y)
            for (int x = b.left; x < b.right; ++x)
                light += shot.getPixel(x, y).r > 0.8f && shot.getPixel(x, y).b > 0.8f;
        EXPECT_GT(light, 15) << "text drawn in " << text;
        ++labels;
    }
    EXPECT_EQ(labels, 6);
}
