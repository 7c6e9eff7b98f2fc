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

#include <benchmark/benchmark.h>

#include <string>

using namespace engine;

namespace {

// Simulation cost of one second of driving at 50 frames a second for each shipped template, circling at full lock on
// flat ground (so any number of iterations stays on it): the wheels, the controller, the engine and the physics world
// together.
void BM_DrivingSecond(benchmark::State& state, const std::string& vehicle)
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
        GameObject::instantiate(*Content::load("Vehicles/" + vehicle), {0.0f, 1.0f, 0.0f}, Quaternion::identity());
    car->getComponent<CustomVP::CarController1>()->vehicleIsActive = true;
    VirtualInput::setAxis("Vertical", 0.4f);
    VirtualInput::setAxis("Horizontal", 1.0f);
    runner.runFrames(50);
    for (auto _ : state)
        runner.runFrames(50);
    state.SetLabel("one simulated second");
    StoredSettings::current().close();
}

BENCHMARK_CAPTURE(BM_DrivingSecond, Truck, std::string("Truck"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrivingSecond, SixWheeler, std::string("SixWheeler"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrivingSecond, ATV, std::string("ATV"))->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
