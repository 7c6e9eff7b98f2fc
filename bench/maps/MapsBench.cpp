// Building a 513 x 513 community map from its text, headless, with 3 mud stamps, 50 stamps, 20 paths and 500 props:
// seconds per stage of the build and in all (goal under 1.5 s), and how fast the map-text reader reads (MB/s).

#include "content/ContentCatalog.h"
#include "core/MapText.h"
#include "maps/LevelEditorTools.h"
#include "maps/MapBuild.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/terrain/Terrain.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

using namespace engine;

namespace {

// A busy map an author could make: every stamp and path action, props of every kind along a few roads.
std::string busyMapText(const LevelEditorResources& r)
{
    Random rng(513);
    CommunityMap m;
    m.mapName = "Benchmark valley";
    m.seed = 1234;
    m.terrainSize = 500;
    m.bumpsStrength = 1.0f;
    m.treesDensity = 0.5f;
    m.waterEnabled = true;
    m.waterHeight = 0.49f;
    m.usedExtraObjects[0] = {0, 1.0f, false};
    m.usedExtraObjects[1] = {1, 0.5f, true};
    for (int i = 0; i < 3; ++i) {
        CustomVP::MudStamp mud;
        mud.stampTextureID = i % static_cast<int>(r.mudStampTextures.size());
        mud.stampPosition = {rng.range(100.0f, 400.0f), 0.0f, rng.range(100.0f, 400.0f)};
        mud.stampSize = 15.0f;
        mud.stampRotation = rng.range(0.0f, 360.0f);
        mud.mudDepth = 0.3f;
        mud.mudViscosity = 2.0f;
        m.mudStamps.push_back(mud);
    }
    for (int i = 0; i < 50; ++i) {
        TerrainStamp s;
        s.stampAction = static_cast<ModAction>(i % 6);
        s.stampTextureID = i % static_cast<int>(r.stampTextures.size());
        s.stampPosition = {static_cast<float>(rng.range(40, 460)), static_cast<float>(rng.range(40, 460))};
        s.stampRotation = static_cast<float>(rng.range(0, 360));
        s.stampSize = static_cast<float>(rng.range(15, 60));
        s.stampStrength = 0.8f;
        s.extraInt = s.stampAction == ModAction::Painting
                         ? 1
                         : (s.stampAction == ModAction::AddingExtraObjects ? (i % 2 ? -1 : 2) : 0);
        m.stamps.push_back(s);
    }
    for (int i = 0; i < 20; ++i) {
        TerrainPath p;
        p.pathAction = static_cast<ModAction>(i % 6);
        p.pathWidth = 8.0f;
        p.pathStrength = 0.7f;
        p.pathPattern = i % static_cast<int>(r.pathPatterns.size());
        p.extraInt = p.pathAction == ModAction::Painting ? 4 : (p.pathAction == ModAction::AddingExtraObjects ? -1 : 0);
        Vector3 at(static_cast<float>(rng.range(50, 450)), 0.0f, static_cast<float>(rng.range(50, 450)));
        for (int k = 0; k < 12; ++k) {
            p.pathPositions.push_back(at);
            at = at + Vector3(static_cast<float>(rng.range(-25, 26)), 0.0f, static_cast<float>(rng.range(-25, 26)));
        }
        m.paths.push_back(p);
    }
    for (int i = 0; i < 500; ++i) {
        PropRecord p;
        p.propID = i % static_cast<int>(r.propsDictionary.size());
        p.position = {rng.range(20.0f, 480.0f), 250.0f, rng.range(20.0f, 480.0f)};
        p.eulerAngles = {0.0f, static_cast<float>(rng.range(0, 360)), 0.0f};
        p.debrisSeed = i;
        p.debrisCount = 4;
        m.propsStrings.push_back(p.Serialize());
    }
    RouteRecord route{
        "Valley loop", "BENCHROUTE", {{100, 250, 100}, {200, 250, 120}, {300, 250, 200}, {250, 250, 350}}};
    m.routeStrings = {route.Serialize()};
    return MapText::write(m);
}

struct Scene
{
    Runtime runtime;
    Terrain* terrain = nullptr;
    GameObject* water = nullptr;
    std::shared_ptr<LevelEditorResources> resources;

    Scene()
    {
        resources = LevelEditorTools::editorResources();
        auto data = std::make_shared<TerrainData>();
        data->setHeightmapResolution(513);
        data->setAlphamapResolution(512);
        data->setTerrainLayers(resources->terrainLayers);
        terrain = Terrain::createTerrainGameObject(data)->getComponent<Terrain>();
        water = GameObject::create("WaterPlane");
        water->addComponent<MeshFilter>()->mesh = PrimitiveMeshes::plane(10, 10);
        water->addComponent<MeshRenderer>(resources->waterMaterial);
    }
};

void BM_BuildBusyMap(benchmark::State& state)
{
    registerGameContent();
    Log::setConsoleLevel(LogLevel::Error);
    std::map<std::string, double> stages;
    std::vector<std::string> order;
    int props = 0, objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        const std::string text = busyMapText(*scene->resources);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        auto last = start;
        CommunityMap map;
        if (MapText::read(text, scene->resources->limits(), map)) {
            state.SkipWithError("the benchmark's own map text was refused");
            return;
        }
        auto mark = [&](const std::string& stage) {
            const auto now = std::chrono::steady_clock::now();
            if (!stages.count(stage))
                order.push_back(stage);
            stages[stage] += std::chrono::duration<double>(now - last).count();
            last = now;
        };
        mark("Reading the text");
        MapBuild::Options options;
        options.stageDone = mark;
        const MapBuild::Result result = MapBuild::build(map, *scene->terrain, scene->water, *scene->resources, options);
        props = result.props;
        objects = result.extraObjects;
        stages["All"] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    const auto n = static_cast<double>(state.iterations());
    for (const std::string& stage : order) {
        state.counters[stage + " s"] = stages[stage] / n;
        std::printf("  %-34s %.3f s\n", stage.c_str(), stages[stage] / n);
    }
    state.counters["All s"] = stages["All"] / n;
    state.counters["props"] = props;
    state.counters["extra objects"] = objects;
    std::printf("  %-34s %.3f s (goal under 1.5 s), %d props, %d extra objects\n", "All", stages["All"] / n, props,
                objects);
}
BENCHMARK(BM_BuildBusyMap)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadMapText(benchmark::State& state)
{
    registerGameContent();
    Runtime runtime;
    const auto resources = LevelEditorTools::editorResources();
    const std::string text = busyMapText(*resources);
    const MapIdLimits limits = resources->limits();
    for (auto _ : state) {
        CommunityMap map;
        benchmark::DoNotOptimize(MapText::read(text, limits, map));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["text KB"] = static_cast<double>(text.size()) / 1024.0;
}
BENCHMARK(BM_ReadMapText)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
