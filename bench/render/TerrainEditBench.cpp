// Cost of keeping a deforming terrain's drawing current: one 9 x 9 height write (a wheel rut) on a 513 x 513
// terrain, then the drawing's update, next to a full rebuild of the same terrain.
#include "platform/render/TerrainDataSource.h"
#include "platform/render/TerrainDrawing.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace engine;

namespace {

constexpr int resolution = 513;

std::shared_ptr<TerrainData> makeTerrain()
{
    auto data = std::make_shared<TerrainData>();
    data->setHeightmapResolution(resolution);
    data->setSize({1000, 60, 1000});
    data->setHeights(0, 0, Array2D<float>(resolution, resolution, 0.5f));
    return data;
}

void BM_TerrainRutUpdate(benchmark::State& state)
{
    const auto data = makeTerrain();
    TerrainDataSource source(data);
    TerrainDrawing drawing;
    drawing.update(source, {});
    Array2D<float> rut(9, 9, 0.45f);
    int step = 0;
    for (auto _ : state) {
        const int x = 20 + (step * 7) % 470, z = 20 + (step * 3) % 470;
        data->setHeights(x, z, rut);
        drawing.update(source, {});
        benchmark::DoNotOptimize(drawing.mesh().version());
        ++step;
    }
}

void BM_TerrainFullRebuild(benchmark::State& state)
{
    const auto data = makeTerrain();
    TerrainDataSource source(data);
    TerrainDrawing drawing;
    for (auto _ : state) {
        data->setHeightmapResolution(resolution);
        drawing.update(source, {});
        benchmark::DoNotOptimize(drawing.mesh().version());
    }
}

} // namespace

BENCHMARK(BM_TerrainRutUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TerrainFullRebuild)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
