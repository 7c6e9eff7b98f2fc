#include "content/ContentCatalog.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/StoredSettings.h"
#include "tests/support/TempFolder.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/suspension/Suspension.h"
#include "vehicle/suspension/SuspensionController.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace engine;

namespace {

// A vehicle settled on flat ground in a fresh runtime, as a driving scene has it.
struct Scene
{
    TempFolder folder{"suspension-rigs-bench"};
    Runtime runtime;
    HeadlessRunner runner{0.02f};
    GameObject* vehicle = nullptr;

    explicit Scene(const std::string& name)
    {
        StoredSettings::current().open(folder.path().string());
        registerGameContent();
        GameObject* ground = GameObject::create("Ground");
        ground->transform()->setPosition({0.0f, -5.0f, 0.0f});
        ground->addComponent<BoxCollider>()->setSize({2000.0f, 10.0f, 2000.0f});
        vehicle =
            GameObject::instantiate(*Content::load("Vehicles/" + name), {0.0f, 1.0f, 0.0f}, Quaternion::identity());
        vehicle->getComponent<CustomVP::CarController1>()->Steering = 12.0f;
        runner.runFrames(50);
    }
    ~Scene() { StoredSettings::current().close(); }
};

// Posing cost of a vehicle's two rigs in one physics step: both rigs read their wheels and pose every bone.
void BM_RigPosePerStep(benchmark::State& state, const std::string& vehicle)
{
    Scene scene(vehicle);
    auto& rigs = *scene.vehicle->getComponent<SuspensionController>();
    Suspension* front = rigs.CurrentFrontSuspension.get();
    Suspension* rear = rigs.CurrentRearSuspension.get();
    for (auto _ : state) {
        front->onFixedUpdate();
        rear->onFixedUpdate();
    }
    state.SetLabel(front->gameObject()->name() + " + " + rear->gameObject()->name());
}

// Posing from rays, as copies of other players' vehicles are posed each frame.
void BM_RigRemotePose(benchmark::State& state, const std::string& vehicle)
{
    Scene scene(vehicle);
    auto& rigs = *scene.vehicle->getComponent<SuspensionController>();
    for (auto _ : state)
        rigs.UpdateSuspensions(10.0f, 5.0f);
}

// One frame of the scene; kept out of line so a profiler can count the timed frames apart from the settling ones
// (valgrind --tool=callgrind --toggle-collect='*stepOnce*').
[[gnu::noinline]] void stepOnce(Scene& scene)
{
    scene.runner.runFrames(1);
}

// One whole physics step of the vehicle (wheels, controller, engine, rigs and the world), to compare each rig
// family's vehicle with the truck on the plain rig.
void BM_VehicleStep(benchmark::State& state, const std::string& vehicle)
{
    Scene scene(vehicle);
    for (auto _ : state)
        stepOnce(scene);
    state.SetLabel("one 0.02 s frame");
}

#define RIG_VEHICLE(name)                                                                                              \
    BENCHMARK_CAPTURE(BM_RigPosePerStep, name, std::string(#name))->Unit(benchmark::kMicrosecond);                     \
    BENCHMARK_CAPTURE(BM_RigRemotePose, name, std::string(#name))->Unit(benchmark::kMicrosecond);                      \
    BENCHMARK_CAPTURE(BM_VehicleStep, name, std::string(#name))->Unit(benchmark::kMicrosecond);

RIG_VEHICLE(Truck)
RIG_VEHICLE(SixWheeler)
RIG_VEHICLE(Pickup)
RIG_VEHICLE(TandemTruck)
RIG_VEHICLE(LinkedTruck)
RIG_VEHICLE(RockCrawler)
RIG_VEHICLE(IndependentTruck)
RIG_VEHICLE(TrophyTruck)
RIG_VEHICLE(HotRod)
RIG_VEHICLE(IBeamTruck)

} // namespace

BENCHMARK_MAIN();
