// One frame of the free-roam map while the truck drives, with the chase camera and the driving HUD: the whole frame
// headless (components, physics, camera, HUD, the UI's draw lists, the null back end), dry and in rain, and under a
// display the GL drawing of the same frame (every camera and the HUD, to the finished picture) with the peak memory
// the windowed game reaches. The GL figure needs a display: run it under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1 on a
// machine without a GPU.
#include "content/ContentCatalog.h"
#include "content/FreeRoamScene.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Graphics.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/UiSystem.h"
#include "scenes/WeatherController.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sys/resource.h>

using namespace engine;

namespace {

// The map loaded as the game loads it, the truck two seconds under way on the keyboard's gas.
struct DrivingScene
{
    explicit DrivingScene(std::unique_ptr<Graphics> shown) : graphics(std::move(shown))
    {
        StoredSettings::current().open(folder.path().string());
        registerGameContent();
        graphics->attach();
        input.attach();
        ui.attach();
        SceneManager::load(FreeRoamScene::JungleName);
        runner.runSeconds(1.0f);
        input.pressKey(KeyCode::W);
        runner.runSeconds(2.0f);
    }
    ~DrivingScene() { StoredSettings::current().close(); }

    TempFolder folder{"driving-scene-bench"};
    Runtime runtime;
    std::unique_ptr<Graphics> graphics;
    InputSystem input;
    UiSystem ui;
    HeadlessRunner runner;
};

double msPerIteration(std::chrono::steady_clock::time_point start, const benchmark::State& state)
{
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}

// The weather is decided at random when the map starts; the argument picks it: 0 dry, 1 rain.
void BM_DrivingSceneHeadlessFrame(benchmark::State& state)
{
    WeatherController::firstDecision = state.range(0) == 1;
    DrivingScene scene(Graphics::headless());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        scene.runner.runFrames(1);
    state.counters["ms_per_frame"] = msPerIteration(start, state);
    state.counters["draw_calls"] = scene.graphics->backend().stats().drawCalls;
}

void BM_DrivingSceneGlDraw(benchmark::State& state)
{
    WindowOptions options;
    options.vsync = false;
    auto shown = Graphics::windowed(options);
    if (!shown) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    DrivingScene scene(std::move(shown));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        scene.graphics->onDraw();
        glFinish();
    }
    state.counters["ms_per_draw"] = msPerIteration(start, state);
    state.counters["draw_calls"] = scene.graphics->backend().stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(scene.graphics->backend().stats().triangles);
    // The whole process's peak, the software driver's code and the drawing's copies included.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_resident_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

} // namespace

BENCHMARK(BM_DrivingSceneHeadlessFrame)->ArgName("rain")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrivingSceneGlDraw)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

BENCHMARK_MAIN();
