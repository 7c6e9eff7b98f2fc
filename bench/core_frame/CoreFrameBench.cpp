// Per-frame cost of the object model: 10,000 components whose callbacks do nothing, one physics step a frame.
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"

#include <benchmark/benchmark.h>

namespace {

class Idle : public engine::Component
{
public:
    void onUpdate() override {}
    void onLateUpdate() override {}
    void onFixedUpdate() override {}
};

void emptyCallbacks(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    engine::Runtime runtime;
    // Ten components per object, as on a vehicle with its wheels and effects.
    for (int i = 0; i < count / 10; ++i) {
        engine::GameObject* object = engine::GameObject::create("Prop");
        for (int c = 0; c < 10; ++c)
            object->addComponent<Idle>();
    }
    runtime.step(0.02f);
    for (auto _ : state)
        runtime.step(0.02f);
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns_per_component_frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(emptyCallbacks)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
