// Building a 513 x 513 community map from its text, headless and frame by frame as the play scene's level builder
// does, with 3 mud stamps, 50 stamps, 20 paths and 500 props: the whole build's seconds (goal under 1.5 s) and its
// slowest frame (goal under 50 ms); the same for a map at the bounds a map text is held to; and how fast the
// map-text reader reads (MB/s).

#include "content/ContentCatalog.h"
#include "core/MapText.h"
#include "maps/LevelBuilder.h"
#include "maps/LevelEditorTools.h"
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
    // The fixed seed draws the same numbers on every call, so with the same resources each
    // iteration and each run of the benchmark gets the same map text and the timings can be
    // compared.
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
        // Ids wrap around the loaded list so that each one names an existing texture; the modulo
        // needs that list to be non-empty. The stamp textures, path patterns and props below
        // follow the same rule.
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
        // Cycles through the first six actions: 50 stamps give the first two actions nine stamps
        // each and the other four eight each.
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
        // A random walk: the point is stored before it moves, so the path begins at the drawn
        // start, and the twelfth step is drawn but not stored. Taking that draw out would shift
        // every later random number and so change the map.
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
        // A different seed for each prop, though props repeat their ids once the dictionary has
        // been gone through.
        p.debrisSeed = i;
        p.debrisCount = 4;
        m.propsStrings.push_back(p.Serialize());
    }
    RouteRecord route{
        "Valley loop", "BENCHROUTE", {{100, 250, 100}, {200, 250, 120}, {300, 250, 200}, {250, 250, 350}}};
    m.routeStrings = {route.Serialize()};
    // Returned as text rather than as a map, so that the build benchmark gets its map through the
    // reader, as a stored map would come, and the reading benchmark has something to parse.
    return MapText::write(m);
}

// The surroundings a level builder needs: a live runtime, a terrain, a water plane and the editor
// resources. The build benchmarks make a new one for each iteration, so no build starts on ground
// that an earlier one has already changed.
struct Scene
{
    // Declared first, so it exists before the constructor body creates objects and is destroyed
    // after the other members. The terrain and water pointers are plain references and are not
    // deleted here.
    Runtime runtime;
    Terrain* terrain = nullptr;
    GameObject* water = nullptr;
    std::shared_ptr<LevelEditorResources> resources;

    Scene()
    {
        resources = LevelEditorTools::editorResources();
        auto data = std::make_shared<TerrainData>();
        // 513 height samples a side enclose 512 cells, which matches the 512 alphamap texels a
        // side set next.
        data->setHeightmapResolution(513);
        data->setAlphamapResolution(512);
        data->setTerrainLayers(resources->terrainLayers);
        terrain = Terrain::createTerrainGameObject(data)->getComponent<Terrain>();
        water = GameObject::create("WaterPlane");
        water->addComponent<MeshFilter>()->mesh = PrimitiveMeshes::plane(10, 10);
        water->addComponent<MeshRenderer>(resources->waterMaterial);
    }
};

// Runs the level builder on the map frame by frame, as the play scene does, timing every frame.
struct FramedBuild
{
    double seconds = 0.0;
    double slowestFrame = 0.0;
    // The builder's status as the slowest frame began, not as it ended.
    std::string slowestStatus;
    // Counts runtime steps only; the work done while starting the routine is timed but not counted
    // as a frame.
    int frames = 0;
    int props = 0;
    int extraObjects = 0;
};

// Hands the map to a new builder, starts its routine and steps the runtime until the routine ends.
// The times are wall-clock times, and the builder is fully set up before the clock starts.
FramedBuild buildFrameByFrame(Scene& scene, const CommunityMap& map)
{
    GameObject* holder = GameObject::create("Map");
    auto* builder = holder->addComponent<LevelBuilder>();
    builder->editorResources = scene.resources;
    builder->waterPlane = scene.water->transform();
    builder->playingScene = true;
    builder->TakeMap(map);
    FramedBuild result;
    const auto start = std::chrono::steady_clock::now();
    std::string status;
    auto frameStart = start;
    builder->levelBuildingRoutine = builder->startRoutine(builder->BuildMap());
    // Closes one frame and opens the next. The comparison comes before the status is refreshed, so
    // a frame is charged to the status that stood when it began. One clock reading serves as both
    // end and start, so no time falls between frames.
    auto account = [&] {
        const auto now = std::chrono::steady_clock::now();
        const double frame = std::chrono::duration<double>(now - frameStart).count();
        if (frame > result.slowestFrame) {
            result.slowestFrame = frame;
            result.slowestStatus = status;
        }
        status = builder->status;
        frameStart = now;
    };
    // Accounts for whatever startRoutine did itself, before the first step; the status recorded
    // for it is still empty.
    account();
    // The cap ends the loop for a routine that never finishes: 100,000 steps of 1/60 s are about
    // 1,667 simulated seconds.
    while (builder->levelBuildingRoutine.running() && result.frames < 100000) {
        scene.runtime.step(1.0f / 60.0f);
        ++result.frames;
        account();
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Counted after the total time is taken, so these lookups don't add to it.
    result.props = LevelEditorTools::PropsParent()->childCount();
    result.extraObjects = LevelEditorTools::ExtraObjectsParent()->childCount();
    return result;
}

// Averages the build times but keeps the worst frame of all the runs: builds of 1.2, 1.4 and 1.3 s
// with slowest frames of 40, 48 and 44 ms give 1.3 s and 48 ms. Frame and object counts come from
// the last run. The list must not be empty, since it is divided by its size and its last entry is
// read.
void report(benchmark::State& state, const std::vector<FramedBuild>& runs)
{
    double seconds = 0.0, slowest = 0.0;
    std::string where;
    for (const FramedBuild& r : runs) {
        seconds += r.seconds;
        if (r.slowestFrame > slowest) {
            slowest = r.slowestFrame;
            where = r.slowestStatus;
        }
    }
    seconds /= static_cast<double>(runs.size());
    state.counters["build s"] = seconds;
    state.counters["slowest frame ms"] = slowest * 1000.0;
    state.counters["frames"] = runs.back().frames;
    std::printf("  whole build %.3f s over %d frames (goal under 1.5 s); slowest frame %.1f ms in \"%s\" (goal under "
                "50 ms); %d props, %d extra objects\n",
                seconds, runs.back().frames, slowest * 1000.0, where.c_str(), runs.back().props,
                runs.back().extraObjects);
}

void BM_BuildBusyMap(benchmark::State& state)
{
    registerGameContent();
    // Keeps lesser log lines off the console, where printing them would count towards the build
    // time.
    Log::setConsoleLevel(LogLevel::Error);
    std::vector<FramedBuild> runs;
    for (auto _ : state) {
        state.PauseTiming();
        // Held by pointer so that it can be torn down at a chosen moment, while the timer is
        // paused.
        auto scene = std::make_unique<Scene>();
        CommunityMap map;
        // A result that tests true means the text was refused, so the build goes on only when it
        // is false.
        if (MapText::read(busyMapText(*scene->resources), scene->resources->limits(), map)) {
            state.SkipWithError("the benchmark's own map text was refused");
            return;
        }
        state.ResumeTiming();
        runs.push_back(buildFrameByFrame(*scene, map));
        state.PauseTiming();
        // Destroyed before the next iteration makes its own scene, so two runtimes are never alive
        // together.
        scene.reset();
        state.ResumeTiming();
    }
    report(state, runs);
}
// A fixed count also spares the trial runs the library would otherwise make to choose one.
BENCHMARK(BM_BuildBusyMap)->Unit(benchmark::kMillisecond)->Iterations(3);

// A map at the bounds a map text is held to: as many edits, object edits and as much edited ground as allowed.
CommunityMap mapAtTheBounds(const LevelEditorResources& r)
{
    CommunityMap m;
    m.mapName = "Bounds";
    m.seed = 99;
    m.terrainSize = 500;
    m.bumpsStrength = 1.0f;
    m.treesDensity = 1.0f;
    m.usedExtraObjects[0] = {0, 1.0f, false};
    Random rng(7);
    const int objectEdits = MapText::MaxObjectEdits;
    const int pathCount = 100;
    // Stamps and paths share one limit on edits, so the stamps get what the 100 paths leave.
    const int stampCount = MapText::MaxEdits - pathCount;
    for (int i = 0; i < stampCount; ++i) {
        TerrainStamp s;
        // The first half of the allowed object edits are stamps; the paths below take the other
        // half, as far as the 96 paths after the long ones reach.
        s.stampAction = i < objectEdits / 2 ? ModAction::AddingExtraObjects : static_cast<ModAction>(i % 4);
        s.stampTextureID = i % static_cast<int>(r.stampTextures.size());
        s.stampPosition = {rng.range(0.0f, 500.0f), rng.range(0.0f, 500.0f)};
        s.stampRotation = rng.range(0.0f, 360.0f);
        s.stampSize = 40.0f;
        s.stampStrength = 1.0f;
        s.extraInt =
            s.stampAction == ModAction::Painting ? 1 : (s.stampAction == ModAction::AddingExtraObjects ? 0 : 0);
        m.stamps.push_back(s);
    }
    // Four long paths that smooth and paint take most of the points; the rest share what is left.
    const int longPaths = 4, longPoints = 4000;
    // Integer division rounds down, so the total stays within the limit. A limit of 20,000, for
    // example, would leave 4,000 points for 96 paths: 41 each, 3,936 in all.
    const int shortPoints = (MapText::MaxPathPoints - longPaths * longPoints) / (pathCount - longPaths);
    for (int i = 0; i < pathCount; ++i) {
        TerrainPath p;
        // Of the four long paths, 0 and 2 smooth while 1 and 3 paint.
        p.pathAction = i < longPaths                     ? (i % 2 ? ModAction::Painting : ModAction::Smoothing)
                       : i < longPaths + objectEdits / 2 ? ModAction::RemovingExtraObjects
                                                         : static_cast<ModAction>(i % 4);
        p.pathWidth = 12.0f;
        p.pathStrength = 1.0f;
        p.pathPattern = i % static_cast<int>(r.pathPatterns.size());
        p.extraInt = p.pathAction == ModAction::Painting ? 4 : 0;
        Vector3 at(rng.range(0.0f, 500.0f), 0.0f, rng.range(0.0f, 500.0f));
        for (int k = 0; k < (i < longPaths ? longPoints : shortPoints); ++k) {
            p.pathPositions.push_back(at);
            at = at + Vector3(rng.range(-3.0f, 3.0f), 0.0f, rng.range(-3.0f, 3.0f));
        }
        m.paths.push_back(p);
    }
    // Then the rest of the ground in a few whole-terrain stamps.
    while (MapText::editedArea(m) + 1.0f <= MapText::MaxEditedArea &&
           m.stamps.size() + m.paths.size() < static_cast<std::size_t>(MapText::MaxEdits))
        m.stamps.push_back({ModAction::LandscapeRaising, 0, {250.0f, 250.0f}, 0.0f, 500.0f, 0.5f, 0});
    return m;
}

void BM_BuildMapAtTheBounds(benchmark::State& state)
{
    registerGameContent();
    Log::setConsoleLevel(LogLevel::Error);
    std::vector<FramedBuild> runs;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        const CommunityMap map = mapAtTheBounds(*scene->resources);
        CommunityMap read;
        // Writing and reading back puts the map through the reader's own limits, and the build
        // then uses what was read, not the map made here.
        if (MapText::read(MapText::write(map), scene->resources->limits(), read)) {
            state.SkipWithError("the map at the bounds was refused");
            return;
        }
        state.ResumeTiming();
        runs.push_back(buildFrameByFrame(*scene, read));
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    report(state, runs);
}
BENCHMARK(BM_BuildMapAtTheBounds)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReadMapText(benchmark::State& state)
{
    registerGameContent();
    Runtime runtime;
    const auto resources = LevelEditorTools::editorResources();
    // Prepared once outside the loop, so that only the reading is timed.
    const std::string text = busyMapText(*resources);
    const MapIdLimits limits = resources->limits();
    for (auto _ : state) {
        // A new map each time, so no contents or capacity carry over from the previous read;
        // making and destroying it is part of the measured time.
        CommunityMap map;
        benchmark::DoNotOptimize(MapText::read(text, limits, map));
    }
    // Total bytes over all iterations, from which the library works out the bytes per second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["text KB"] = static_cast<double>(text.size()) / 1024.0;
}
BENCHMARK(BM_ReadMapText)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
