// Headless frame cost of the view scene: the whole frame loop (components, particles, line and terrain upkeep,
// gathering every camera's draws, the UI's draw lists) with the null back end.
#include "content/ContentCatalog.h"
#include "content/ViewScene.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Graphics.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

using namespace engine;

namespace {

void BM_ViewSceneHeadlessFrame(benchmark::State& state)
{
    registerGameContent();
    Runtime runtime;
    auto graphics = Graphics::headless();
    graphics->attach();
    SceneManager::load(ViewScene::name);
    HeadlessRunner runner;
    runner.runFrames(5);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        runner.runFrames(1);
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    state.counters["ms_per_frame"] =
        elapsed.count() / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["draw_calls"] = graphics->backend().stats().drawCalls;
}

} // namespace

BENCHMARK(BM_ViewSceneHeadlessFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
