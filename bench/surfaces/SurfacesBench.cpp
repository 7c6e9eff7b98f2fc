// Cost of the surface work for the player's vehicle on a 513 x 513 terrain with a wide mud patch: the surface lookup
// per wheel, one processing frame with all four wheels pressing the mud (ms per frame, goal under 0.3 ms per
// vehicle), the cost of restoring the base terrain when the mud is removed, and of making it again, and the tyre
// marks and snow furrows of four wheels per frame.

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/terrain/Terrain.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/EngineController.h"
#include "vehicle/physics/MudTerrain.h"
#include "vehicle/physics/SurfaceManager.h"
#include "vehicle/physics/TireMarksRenderer.h"
#include "vehicle/physics/VolumetricTireTrackRenderer.h"
#include "vehicle/physics/WheelCollider.h"
#include "vehicle/physics/WheelComponent.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

using namespace engine;
using CustomVP::SurfaceMaterial;

namespace {

// 513 height samples a side make 512 cells, so one cell is 500 / 512, about 0.98 m, wide.
constexpr int Resolution = 513;
constexpr float Size = 500.0f;

// A gently rolling terrain with mud over its middle, its surface manager, and a braked four-wheeled vehicle standing
// in the mud as the player's.
struct MudScene
{
    // Members are built in declaration order and destroyed in reverse, so the runtime exists
    // before the runner and the objects made in the constructor body, and outlives the runner.
    Runtime runtime;
    HeadlessRunner runner{0.02f};
    std::shared_ptr<TerrainData> data = std::make_shared<TerrainData>();
    CustomVP::SurfaceManager* surfaces = nullptr;
    CustomVP::CarController1* car = nullptr;

    // Builds in dependency order: terrain data first, then the ground and its manager, the mud,
    // and the vehicle. Frames run only at the end, when every reference between them has been set.
    MudScene()
    {
        auto grass = std::make_shared<TerrainLayer>();
        auto mud = std::make_shared<TerrainLayer>();
        data->setHeightmapResolution(Resolution);
        data->setAlphamapResolution(Resolution - 1);
        data->setSize({Size, 60.0f, Size});
        data->setTerrainLayers({grass, mud});
        // Heights are fractions of the 60 m terrain height: 0.3 plus or minus 0.01 gives ground
        // between 17.4 m and 18.6 m.
        Array2D<float> h(Resolution, Resolution);
        for (int z = 0; z < Resolution; ++z)
            for (int x = 0; x < Resolution; ++x)
                h(z, x) =
                    0.3f + 0.01f * std::sin(static_cast<float>(x) * 0.05f) * std::cos(static_cast<float>(z) * 0.04f);
        data->setHeights(0, 0, h);
        const int a = Resolution - 1;
        // Each cell gives its full weight to one layer, index 0 for grass or 1 for mud, in the
        // order passed to setTerrainLayers. The strict bounds make cells 201 to 311 mud, 111 a
        // side. After the ground is shifted below, that is about -54 m to +55 m on both axes, so
        // the vehicle at the origin stands well inside.
        Array3D<float> w(a, a, 2);
        for (int z = 0; z < a; ++z)
            for (int x = 0; x < a; ++x)
                w(z, x, (x > 200 && x < 312 && z > 200 && z < 312) ? 1 : 0) = 1.0f;
        data->setAlphamaps(0, 0, w);
        GameObject* ground = Terrain::createTerrainGameObject(data);
        // Moves the terrain's corner by half its size, so the normalised point (0.5, 0.5) sampled
        // for the vehicle's height lies at the world origin.
        ground->transform()->setPosition({-Size * 0.5f, 0.0f, -Size * 0.5f});

        surfaces = GameObject::create("Surfaces")->addComponent<CustomVP::SurfaceManager>();
        surfaces->BaseTerrain = ground->getComponent<Terrain>();
        // The two materials hold the same layer objects as the terrain data, which ties each
        // material to its painted layer. Grass keeps the default settings.
        SurfaceMaterial g;
        g.TerrainTexture = grass;
        SurfaceMaterial m;
        m.TerrainTexture = mud;
        m.surfaceType = SurfaceMaterial::SurfaceType::Mud;
        m.particlesType = SurfaceMaterial::ParticlesType::MudPieces;
        m.MaxDepth = 0.35f;
        m.MaxExtrudeHeight = 0.12f;
        m.AddedDrag = 0.6f;
        surfaces->surfaceMaterials = {g, m};
        surfaces->maxSmallTerrainResolution = CustomVP::MaxSmallTerrainResolution::x257;
        // A million is far more than the 100 settling frames; the mud benchmark calls
        // ProcessWheels itself instead of leaving it to the frame loop.
        surfaces->UpdateEveryNFrame = 1000000;
        surfaces->CreateMudTerrains(nullptr);

        GameObject* root = GameObject::create("Vehicle");
        // The ground here is about 17.9 m high, so the root starts near 18.7 m. The 0.8 m gap is
        // slightly more than the wheels' radius plus travel, 0.4 + 0.3.
        root->transform()->setPosition({0.0f, data->getInterpolatedHeight(0.5f, 0.5f) + 0.8f, 0.0f});
        auto* box = GameObject::create("Body", root->transform())->addComponent<BoxCollider>();
        box->setSize({1.6f, 0.5f, 3.0f});
        root->addComponent<RigidBody>()->setMass(1000.0f);
        root->addComponent<VehicleDataManager>();
        car = root->addComponent<CustomVP::CarController1>();
        root->addComponent<EngineController>();
        car->BodyColliders.push_back(box);
        for (int i = 0; i < 4; ++i) {
            GameObject* mount = GameObject::create("Wheel" + std::to_string(i), root->transform());
            // Even indices go to the left and the first two to the front: wheel 0 is at (-0.8,
            // 1.2), wheel 3 at (0.8, -1.2) in x and z.
            mount->transform()->setLocalPosition({i % 2 == 0 ? -0.8f : 0.8f, 0.0f, i < 2 ? 1.2f : -1.2f});
            auto* wheel = mount->addComponent<CustomVP::WheelComponent>();
            wheel->wheelRadius = 0.4f;
            wheel->travel = 0.3f;
            wheel->spring = 30000.0f;
            wheel->damper = 3000.0f;
            car->wheels.push_back(CustomVP::_Wheel{wheel});
        }
        auto* loader = GameObject::create("Loader")->addComponent<VehicleLoader>();
        loader->playerVehicle = root;
        loader->playerCarController = car;
        // 100 frames of 0.02 s give the vehicle two simulated seconds to settle, so the benchmarks
        // start with wheel contacts already worked out.
        runner.runFrames(100);
    }

    int groundedWheels() const
    {
        int n = 0;
        for (const CustomVP::_Wheel& w : car->wheels)
            n += w.wc->IsGrounded ? 1 : 0;
        return n;
    }
};

void BM_SurfaceLookupPerWheel(benchmark::State& state)
{
    // No frame runs inside the loop, so every pass looks up the same four positions and the
    // colliders left by the settling frames.
    MudScene scene;
    for (auto _ : state)
        for (const CustomVP::_Wheel& w : scene.car->wheels)
            benchmark::DoNotOptimize(scene.surfaces->GetSurfaceMaterialAtPoint(w.wc->transform()->position(),
                                                                               w.wc->wheelCollider->hitCollider.get()));
    state.SetItemsProcessed(state.iterations() * 4);
    // The inverted rate is elapsed time divided by lookups, in seconds: a million iterations in
    // 0.2 s make 4,000,000 lookups, or 5e-8, which is 50 ns per wheel.
    state.counters["ns_per_wheel"] = benchmark::Counter(static_cast<double>(state.iterations()) * 4.0,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SurfaceLookupPerWheel);

// One processing frame of the vehicle with four wheels in the mud: surfaces, sink, mud pressing, dirt and drag.
void BM_MudFrameFourWheels(benchmark::State& state)
{
    MudScene scene;
    // Taken before timing and reported with the mud terrain flag, so a reader can tell whether the
    // figure really covers four wheels in mud. A lower count means a lighter case was measured.
    const int grounded = scene.groundedWheels();
    for (auto _ : state)
        scene.surfaces->ProcessWheels();
    state.counters["wheels_grounded"] = grounded;
    state.counters["in_mud_terrain"] = scene.surfaces->CurrentMudTerrain ? 1 : 0;
}
BENCHMARK(BM_MudFrameFourWheels)->Unit(benchmark::kMillisecond);

void BM_RemoveMud(benchmark::State& state)
{
    // The scene comes with its mud made, so the first removal has work to do. Each pass then
    // remakes it with the clock stopped, ready for the next.
    MudScene scene;
    for (auto _ : state) {
        scene.surfaces->RemoveMudTerrains(nullptr);
        state.PauseTiming();
        scene.surfaces->CreateMudTerrains(nullptr);
        state.ResumeTiming();
    }
}
// The fixed count bounds the total run, since the untimed remaking would otherwise repeat for as
// many passes as the timed part needs.
BENCHMARK(BM_RemoveMud)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_CreateMud(benchmark::State& state)
{
    MudScene scene;
    for (auto _ : state) {
        // The mud from the constructor or the previous pass is removed off the clock, so each
        // timed call builds from the bare base terrain.
        state.PauseTiming();
        scene.surfaces->RemoveMudTerrains(nullptr);
        state.ResumeTiming();
        scene.surfaces->CreateMudTerrains(nullptr);
    }
}
BENCHMARK(BM_CreateMud)->Unit(benchmark::kMillisecond)->Iterations(10);

// Four wheels' flat marks in one frame: a point each, 0.3 m on from the last, into a full ring.
void BM_TireMarksFourWheels(benchmark::State& state)
{
    Runtime runtime;
    auto* marks = GameObject::create("Marks")->addComponent<CustomVP::TireMarksRenderer>();
    // Holds each wheel's latest mark index, which AddMark returns and takes back on the next pass
    // to continue that wheel's strip. -1 starts a strip with no predecessor.
    int last[4] = {-1, -1, -1, -1};
    float z = 0.0f;
    for (auto _ : state) {
        z += 0.3f;
        for (int i = 0; i < 4; ++i)
            last[i] = marks->AddMark({static_cast<float>(i) * 1.6f, 0.0f, z}, Vector3::up(), 0.3f, last[i]);
    }
    state.counters["segments"] = marks->segmentCount();
}
BENCHMARK(BM_TireMarksFourWheels)->Unit(benchmark::kMicrosecond);

// Four wheels' snow furrows in one frame, each wheel 0.1 m on: a section every fifth frame, the ring full.
void BM_SnowTracksFourWheels(benchmark::State& state)
{
    MudScene scene;
    std::vector<CustomVP::VolumetricTireTrackRenderer*> tracks;
    for (const CustomVP::_Wheel& w : scene.car->wheels) {
        auto* track = GameObject::create("SnowTrack")->addComponent<CustomVP::VolumetricTireTrackRenderer>();
        tracks.push_back(track);
        // Called by hand because no frame runs after the component is added; onUpdate is driven
        // directly below for the same reason.
        track->onStart();
        track->wheelCollider = w.wc;
        track->RenderTrack = true;
        // The contact state is set by hand to a turning wheel on level ground. It stays that way
        // because the runner does not step again and recompute it.
        w.wc->IsGrounded = true;
        w.wc->rpm = 100.0f;
        w.wc->wheelCollider->hitNormal = Vector3::up();
    }
    float z = 0.0f;
    for (auto _ : state) {
        z += 0.1f;
        for (size_t i = 0; i < tracks.size(); ++i) {
            // The vehicle itself stands still; only the contact point moves forward, with the four
            // tracks 1.6 m apart.
            scene.car->wheels[i].wc->wheelCollider->realHitPoint = {static_cast<float>(i) * 1.6f, 0.0f, z};
            tracks[i]->onUpdate();
        }
    }
    // Once the ring has wrapped, one full lap of maxMarks + 1 slots is added to the current index.
    // With maxMarks at 99 and the index at 9, this reports 109 after wrapping and 9 before, so a
    // figure above maxMarks shows that the ring was filled.
    state.counters["sections"] = tracks[0]->currentMark + (tracks[0]->firstLapPassed ? tracks[0]->maxMarks + 1 : 0);
}
BENCHMARK(BM_SnowTracksFourWheels)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
