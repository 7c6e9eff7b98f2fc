// Every shipped template's vehicle step against the Truck's, in one run: each template drives in a runtime of its
// own (flat box ground, 0.4 throttle, full lock, 0.02 s frames of one physics step each), and one simulated second
// of each takes its turn, all templates in a round, for many rounds. A template's figure is the median over the
// rounds of its second's time over the Truck's second in the same round, so a busy neighbour slows both sides of a
// ratio alike.

#include "content/ContentCatalog.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/StoredSettings.h"
#include "tests/support/TempFolder.h"
#include "vehicle/physics/CarController1.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int StepsPerSecond = 50;
constexpr int Rounds = 40;

// One template on its own ground in its own runtime.
struct Stand
{
    explicit Stand(const std::string& vehicle) : name(vehicle)
    {
        input.attach();
        input.touchDown(0, {100.0f, 100.0f});
        GameObject* ground = GameObject::create("Ground");
        ground->transform()->setPosition({0.0f, -5.0f, 0.0f});
        ground->addComponent<BoxCollider>()->setSize({2000.0f, 10.0f, 2000.0f});
        GameObject* car =
            GameObject::instantiate(*Content::load("Vehicles/" + vehicle), {0.0f, 1.2f, 0.0f}, Quaternion::identity());
        car->getComponent<CustomVP::CarController1>()->vehicleIsActive = true;
    }

    // Seconds of wall time for one simulated second.
    double second()
    {
        const Runtime::Scope scope(runtime);
        const auto start = std::chrono::steady_clock::now();
        runner.runFrames(StepsPerSecond);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    std::string name;
    Runtime runtime;
    InputSystem input;
    HeadlessRunner runner{1.0f / StepsPerSecond};
    std::vector<double> ratios;
    double fastest = 0.0;
};

std::vector<std::string> templates()
{
    const Runtime runtime;
    std::vector<std::string> drivable;
    for (const std::string& name : Content::templatesIn("Vehicles")) {
        const GameObject* original = Content::load("Vehicles/" + name);
        if (original && original->getComponent<CustomVP::CarController1>() && original->getComponent<RigidBody>())
            drivable.push_back(name);
    }
    return drivable;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void TemplatesAgainstTruck(benchmark::State& state)
{
    const TempFolder folder("template-step-bench");
    StoredSettings::current().open(folder.path().string());
    registerGameContent();
    VirtualInput::clear();
    VirtualInput::setAxis("Vertical", 0.4f);
    VirtualInput::setAxis("Horizontal", 1.0f);
    std::vector<std::unique_ptr<Stand>> stands;
    for (const std::string& name : templates())
        stands.push_back(std::make_unique<Stand>(name));
    const auto truck = std::find_if(stands.begin(), stands.end(), [](const auto& s) { return s->name == "Truck"; });
    if (truck == stands.end()) {
        state.SkipWithError("no Truck template");
        return;
    }
    // The first second settles every vehicle onto its wheels.
    for (auto& s : stands)
        s->second();
    for (auto _ : state)
        for (int round = 0; round < Rounds; ++round) {
            std::vector<double> seconds;
            for (auto& s : stands)
                seconds.push_back(s->second());
            const double truckSecond = seconds[static_cast<size_t>(truck - stands.begin())];
            for (size_t i = 0; i < stands.size(); ++i) {
                stands[i]->ratios.push_back(seconds[i] / truckSecond);
                if (stands[i]->fastest == 0.0 || seconds[i] < stands[i]->fastest)
                    stands[i]->fastest = seconds[i];
            }
        }
    std::printf("\nVehicle step against the Truck's, median of %d interleaved rounds (fastest second's step):\n",
                Rounds);
    for (const auto& s : stands)
        std::printf("  %-18s %5.2f x  (%.1f us per step)\n", s->name.c_str(), median(s->ratios),
                    s->fastest / StepsPerSecond * 1e6);
    state.counters["templates"] = static_cast<double>(stands.size());
    stands.clear();
    VirtualInput::clear();
    StoredSettings::current().close();
}

} // namespace

BENCHMARK(TemplatesAgainstTruck)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
