#include "content/ContentCatalog.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/StoredSettings.h"
#include "tests/support/TempFolder.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/suspension/Suspension.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

using namespace engine;

namespace {

constexpr int StepsPerSecond = 50;

// Microseconds per physics step (of the fastest simulated second) of the last run of each template, with the rigs
// posing and without.
std::map<std::pair<std::string, bool>, double>& results()
{
    static std::map<std::pair<std::string, bool>, double> table;
    return table;
}

// Simulation cost of one second of driving at 50 frames (one physics step each) for each shipped template, circling
// at full lock on flat ground (so any number of iterations stays on it): the wheels, the rigs, the controller, the
// engine and the physics world together. With the rigs off, their components are disabled, which is what a vehicle
// cost before it had rigs; the wheels, holders and wheel models are the same.
void BM_DrivingSecond(benchmark::State& state, const std::string& vehicle, bool rigs)
{
    const TempFolder folder("vehicle-drive-bench");
    StoredSettings::current().open(folder.path().string());
    registerGameContent();
    Runtime runtime;
    InputSystem input;
    input.attach();
    VirtualInput::clear();
    input.touchDown(0, {100.0f, 100.0f});
    HeadlessRunner runner(0.02f);
    GameObject* ground = GameObject::create("Ground");
    ground->transform()->setPosition({0.0f, -5.0f, 0.0f});
    ground->addComponent<BoxCollider>()->setSize({2000.0f, 10.0f, 2000.0f});
    GameObject* car =
        GameObject::instantiate(*Content::load("Vehicles/" + vehicle), {0.0f, 1.2f, 0.0f}, Quaternion::identity());
    car->getComponent<CustomVP::CarController1>()->vehicleIsActive = true;
    if (!rigs)
        for (Suspension* rig : car->getComponentsInChildren<Suspension>(true))
            rig->setEnabled(false);
    VirtualInput::setAxis("Vertical", 0.4f);
    VirtualInput::setAxis("Horizontal", 1.0f);
    runner.runFrames(StepsPerSecond);

    // The fastest simulated second stands for the step's cost: on a shared machine the slower ones measure the
    // neighbours.
    double fastest = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        runner.runFrames(StepsPerSecond);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (fastest == 0.0 || seconds < fastest)
            fastest = seconds;
    }
    const double perStep = fastest / StepsPerSecond * 1e6;
    results()[{vehicle, rigs}] = perStep;
    state.counters["us_per_step"] = perStep;
    // The bike has no rider's balance yet: it falls on its side within a second and is measured lying there.
    const bool upright = car->transform()->up().y > 0.5f;
    state.SetLabel(std::string(rigs ? "rigs on" : "rigs off") + (upright ? "" : ", lying on its side"));
    StoredSettings::current().close();
}

#define VEHICLE(name)                                                                                                  \
    BENCHMARK_CAPTURE(BM_DrivingSecond, name##_rigs_off, std::string(#name), false)->Unit(benchmark::kMillisecond);    \
    BENCHMARK_CAPTURE(BM_DrivingSecond, name##_rigs_on, std::string(#name), true)->Unit(benchmark::kMillisecond)

VEHICLE(Truck);
VEHICLE(SixWheeler);
VEHICLE(ATV);
VEHICLE(DirtBike);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nWhole vehicle step (wheels, rigs, controller, world), microseconds per physics step:\n");
    std::printf("%-12s %12s %12s %8s\n", "vehicle", "rigs off", "rigs on", "ratio");
    for (const char* vehicle : {"Truck", "SixWheeler", "ATV", "DirtBike"}) {
        const auto off = results().find({vehicle, false});
        const auto on = results().find({vehicle, true});
        if (off == results().end() || on == results().end())
            continue;
        std::printf("%-12s %12.1f %12.1f %8.2f%s\n", vehicle, off->second, on->second, on->second / off->second,
                    on->second > off->second * 1.5 ? "  (more than half again)" : "");
    }
    return 0;
}
