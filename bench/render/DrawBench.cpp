// Draw cost of a 513 x 513 terrain with 1,000 lit meshes on it through the GL back end. Needs a display: run it
// under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1 for the figure on a machine without a GPU.
#include "platform/render/GlRenderBackend.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/TerrainDataSource.h"
#include "platform/render/TerrainDrawing.h"
#include "platform/render/Window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

using namespace engine;

namespace {

// Takes heightmap sample indices, not metres, and returns a fraction of the terrain's height. The
// waves add up to at most 0.25 either way, so results stay within 0.15 to 0.65, which is 9 to 39 m
// once scaled by 60.
float hill(int x, int z)
{
    return 0.4f + 0.2f * std::sin(x * 0.03f) * std::cos(z * 0.025f) + 0.05f * std::sin(x * 0.2f + z * 0.15f);
}

// 513 samples a side over 1 km, two layers on a 512 x 512 weight map.
std::shared_ptr<TerrainData> makeHills()
{
    constexpr int n = 513;
    auto data = std::make_shared<TerrainData>();
    data->setHeightmapResolution(n);
    data->setSize({1000, 60, 1000});
    Array2D<float> heights(n, n);
    // Rows are z and columns x, the reverse of the argument order of hill().
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            heights(z, x) = hill(x, z);
    data->setHeights(0, 0, heights);
    data->setTerrainLayers({std::make_shared<TerrainLayer>(), std::make_shared<TerrainLayer>()});
    data->setAlphamapResolution(n - 1);
    Array3D<float> weights(n - 1, n - 1, 2);
    for (int z = 0; z < n - 1; ++z)
        for (int x = 0; x < n - 1; ++x) {
            // The sine is shifted into 0 to 1, and the first layer takes the remainder, so the two
            // weights add up to 1 at every texel.
            const float mud = 0.5f + 0.5f * std::sin(x * 0.05f + z * 0.04f);
            weights(z, x, 0) = 1.0f - mud;
            weights(z, x, 1) = mud;
        }
    data->setAlphamaps(0, 0, weights);
    return data;
}

void BM_TerrainAndThousandMeshes(benchmark::State& state)
{
    WindowOptions options;
    // With vsync on, swapBuffers() could wait for the display's refresh, and the figure would show
    // that wait instead of the draw cost.
    options.vsync = false;
    auto window = Window::open(options);
    if (!window) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    // Declared after the window, so it is destroyed first, while the window still exists.
    GlRenderBackend backend;
    const auto hills = makeHills();
    TerrainDataSource source(hills);
    TerrainDrawing terrain;
    // One look per terrain layer, in the order of the weights: green ground first, then brown mud.
    const std::vector<TerrainLayerLook> looks{{Color(0.3f, 0.55f, 0.2f), nullptr, 10.0f},
                                              {Color(0.45f, 0.35f, 0.25f), nullptr, 8.0f}};
    terrain.update(source, looks);

    const auto cube = PrimitiveMeshes::cube({2, 2, 2});
    const auto sphere = PrimitiveMeshes::sphere(1.0f, 16);
    std::vector<std::unique_ptr<Material>> paints;
    for (int i = 0; i < 8; ++i) {
        paints.push_back(std::make_unique<Material>("Paint"));
        paints.back()->setColor(Color(0.2f + 0.1f * i, 0.8f - 0.08f * i, 0.4f));
    }

    RenderFrame frame;
    frame.view.position = {500, 90, 380};
    frame.view.rotation = Quaternion::euler(20, 0, 0);
    frame.view.farClip = 2000.0f;
    frame.view.targetWidth = window->width();
    frame.view.targetHeight = window->height();
    frame.quality.level = 3;
    LightData sun;
    sun.direction = Vector3{0.4f, -1.0f, 0.3f}.normalized();
    sun.shadows = true;
    frame.lights.push_back(sun);
    frame.meshes.push_back(terrain.draw(Matrix4x4::identity()));
    // A grid of 40 columns by 25 rows, 5 m apart: x runs from 400 to 595 and z from 420 to 540.
    for (int i = 0; i < 1000; ++i) {
        const float x = 400.0f + (i % 40) * 5.0f, z = 420.0f + (i / 40) * 5.0f;
        // Metres to sample indices, rounded down: x = 400 gives 204.8, so sample 204. Adding 1 m
        // to the height lifts the sphere's centre by its radius.
        const int hx = static_cast<int>(x / 1000.0f * 512.0f), hz = static_cast<int>(z / 1000.0f * 512.0f);
        const float y = hill(hx, hz) * 60.0f + 1.0f;
        MeshDraw d;
        // The frame holds plain pointers, so the meshes and paints must outlive the loop below.
        // Even i are spheres and odd i cubes; with eight paints, each shape only ever gets four of
        // them.
        d.mesh = (i % 2 ? cube : sphere).get();
        d.material = paints[static_cast<std::size_t>(i) % paints.size()].get();
        d.model = Matrix4x4::trs({x, y, z}, Quaternion::euler(0, i * 7.0f, 0), Vector3::one());
        frame.meshes.push_back(d);
    }

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        backend.beginFrame(window->width(), window->height());
        backend.draw(frame);
        // Waits until GL has finished the frame; otherwise the loop could time little more than
        // the queueing of commands.
        glFinish();
        backend.endFrame();
        window->swapBuffers();
    }
    state.counters["draw_calls"] = backend.stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(backend.stats().triangles);
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    state.counters["ms_per_frame"] =
        elapsed.count() / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}

} // namespace

// Judged by wall-clock time, because rendering done outside this thread would not show in its CPU
// time.
BENCHMARK(BM_TerrainAndThousandMeshes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

BENCHMARK_MAIN();
