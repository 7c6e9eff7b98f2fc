// What guidance costs on a free-roam-sized map: building the navigation mesh of the benchmarks' 1 km rolling hills
// (once, at scene start), and one path query corner to corner across it.

#include "bench/support/RollingHills.h"
#include "platform/core/Runtime.h"
#include "platform/nav/NavMesh.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

const RollingHills hills{60.0f, 0.1f, 0.02f, 0.015f};

void BuildOneKilometreMap(benchmark::State& state)
{
    Runtime runtime;
    hills.create();
    NavMeshBuildSettings settings;
    settings.cellSize = static_cast<float>(state.range(0)) / 10.0f;
    for (auto _ : state)
        benchmark::DoNotOptimize(NavMesh::build(settings));
    state.counters["polygons"] = NavMesh::polygonCount();
}
BENCHMARK(BuildOneKilometreMap)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);

void PathAcrossTheMap(benchmark::State& state)
{
    Runtime runtime;
    hills.create();
    NavMesh::build();
    NavMeshPath path;
    for (auto _ : state)
        benchmark::DoNotOptimize(NavMesh::calculatePath({-480.0f, 40.0f, -480.0f}, {480.0f, 40.0f, 480.0f}, path));
    state.counters["corners"] = static_cast<double>(path.corners.size());
    state.counters["complete"] = path.status == NavMeshPathStatus::PathComplete ? 1 : 0;
}
BENCHMARK(PathAcrossTheMap)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
