// Query and step costs on a 513 x 513 terrain: 100,000 downward rays and 100,000 downward sphere casts (ns per
// query), and one world step with 50 bodies resting and rolling on the terrain (µs per step). The figures print as
// time_per_ray, time_per_sphere_cast and time_per_step, in seconds with an SI prefix (n, u).

#include "bench/support/RollingHills.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/terrain/Terrain.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace engine;

namespace {

constexpr int Queries = 100000;

// Rolling hills 60 m high.
void hills()
{
    RollingHills{.height = 60.0f, .amplitude = 0.25f, .xWave = 0.05f, .zWave = 0.07f}.create();
}

std::vector<Vector3> origins()
{
    std::vector<Vector3> points;
    points.reserve(Queries);
    Random random(7);
    for (int i = 0; i < Queries; ++i)
        points.push_back({random.range(-500.0f, 500.0f), 100.0f, random.range(-500.0f, 500.0f)});
    return points;
}

// Runs the query from every origin, straight down, and prints the time per query and the share that hit.
template <class Query> void downwardQueries(benchmark::State& state, const char* figure, Query query)
{
    Runtime runtime;
    hills();
    const std::vector<Vector3> points = origins();
    int hits = 0;
    for (auto _ : state)
        for (const Vector3& p : points) {
            RaycastHit hit;
            hits += query(p, hit) ? 1 : 0;
        }
    state.counters["hit_share"] = static_cast<double>(hits) / (static_cast<double>(state.iterations()) * Queries);
    state.counters[figure] =
        benchmark::Counter(Queries, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void DownwardRays(benchmark::State& state)
{
    downwardQueries(state, "time_per_ray", [](const Vector3& p, RaycastHit& hit) {
        return Physics::raycast(p, Vector3::down(), hit, 200.0f);
    });
}

void DownwardSphereCasts(benchmark::State& state)
{
    downwardQueries(state, "time_per_sphere_cast", [](const Vector3& p, RaycastHit& hit) {
        return Physics::sphereCast(p, 0.4f, Vector3::down(), hit, 200.0f);
    });
}

// Fifty bodies dropped on the hills, among a number of fixed props, then stepped.
void stepBodies(benchmark::State& state, int props)
{
    Runtime runtime;
    hills();
    Random random(11);
    for (int i = 0; i < props; ++i) {
        GameObject* prop = GameObject::create("Prop");
        prop->transform()->setPosition({random.range(-500.0f, 500.0f), 40.0f, random.range(-500.0f, 500.0f)});
        prop->addComponent<BoxCollider>()->setSize({1.0f, 1.0f, 1.0f});
    }
    for (int i = 0; i < 50; ++i) {
        GameObject* object = GameObject::create("Body");
        object->transform()->setPosition({random.range(-50.0f, 50.0f), 70.0f, random.range(-50.0f, 50.0f)});
        if (i % 2 == 0)
            object->addComponent<BoxCollider>()->setSize({2.0f, 1.0f, 4.0f});
        else
            object->addComponent<SphereCollider>()->setRadius(0.6f);
        object->addComponent<RigidBody>()->setMass(500.0f);
    }
    // Let them land first, so the figure is of bodies in contact with the ground.
    for (int i = 0; i < 150; ++i)
        Physics::simulate(0.02f);
    for (auto _ : state)
        Physics::simulate(0.02f);
    state.counters["time_per_step"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void StepFiftyBodies(benchmark::State& state)
{
    stepBodies(state, 0);
}

// The same on a map with 2,000 fixed props: what following their transforms costs on top.
void StepFiftyBodiesAmongProps(benchmark::State& state)
{
    stepBodies(state, 2000);
}

} // namespace

BENCHMARK(DownwardRays)->Unit(benchmark::kMillisecond);
BENCHMARK(DownwardSphereCasts)->Unit(benchmark::kMillisecond);
BENCHMARK(StepFiftyBodies)->Unit(benchmark::kMicrosecond);
BENCHMARK(StepFiftyBodiesAmongProps)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
