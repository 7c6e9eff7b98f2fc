// Animation and IK per figure per frame: one humanoid walking with a lean layer and four limbs held on goals
// (hands on the wheel, feet on the pedals), and the five figures of a full room together; then the game's own
// figures: the drivers of five trucks, each frame's lean, anchors, full-body pass and drawn bones.
#include "content/ContentCatalog.h"
#include "content/HumanoidFigure.h"
#include "platform/anim/Figure.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "scenes/IKDriverController.h"
#include "vehicle/physics/CarController1.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace engine;

namespace {

struct Figure
{
    std::unique_ptr<Animator> animator = content::makeHumanoidAnimator();
    FullBodyIK ik;
    Pose pose;
    Vector3 position;

    explicit Figure(float x) : position(x, 0, 0)
    {
        const content::Humanoid& h = content::humanoid();
        animator->setTrigger("Walk");
        animator->setLayerWeight(1, 0.5f);
        const Vector3 p = position;
        ik.limbs = {
            {h.upperArmL, h.lowerArmL, h.handL, p + Vector3(-0.2f, 1.2f, 0.4f), p + Vector3(-0.5f, 1.0f, 0)},
            {h.upperArmR, h.lowerArmR, h.handR, p + Vector3(0.2f, 1.2f, 0.4f), p + Vector3(0.5f, 1.0f, 0)},
            {h.upperLegL, h.lowerLegL, h.footL, p + Vector3(-0.1f, 0.2f, 0.5f), p + Vector3(-0.1f, 1.0f, 1.0f)},
            {h.upperLegR, h.lowerLegR, h.footR, p + Vector3(0.1f, 0.2f, 0.5f), p + Vector3(0.1f, 1.0f, 1.0f)},
        };
    }
    void frame(float dt)
    {
        animator->update(dt);
        pose = animator->pose();
        ik.solve(content::humanoid().skeleton, pose, position, Quaternion::identity());
    }
};

void figures(benchmark::State& state)
{
    std::vector<Figure> room;
    for (int i = 0; i < state.range(0); ++i)
        room.emplace_back(static_cast<float>(i) * 3.0f);
    for (auto _ : state) {
        for (Figure& f : room)
            f.frame(1.0f / 60.0f);
        benchmark::DoNotOptimize(room.front().pose.rotations.data());
    }
    state.counters["figures"] = static_cast<double>(state.range(0));
}

// The truck templates' drivers as a room of players has them: each frame the controller moves the lean and look
// anchors from the vehicle's acceleration and steering, and the figure animates, solves its whole body and places
// its seventeen bone objects.
void truckDrivers(benchmark::State& state)
{
    registerGameContent();
    Runtime runtime;
    std::vector<IKDriverController*> drivers;
    std::vector<engine::Figure*> bodies;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* truck =
            GameObject::instantiate(*Content::load("Vehicles/Truck"), Vector3(static_cast<float>(i) * 6.0f, 1.0f, 0.0f),
                                    Quaternion::identity());
        auto* car = truck->getComponent<CustomVP::CarController1>();
        car->setEnabled(false);
        car->acceleration = Vector3(4.0f, 0.0f, 2.0f);
        car->Steering = 10.0f;
        auto* driver = truck->getComponent<IKDriverController>();
        drivers.push_back(driver);
        bodies.push_back(driver->Driver->getComponent<engine::Figure>());
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < drivers.size(); ++i) {
            drivers[i]->DoDriver();
            bodies[i]->evaluate(1.0f / 60.0f);
        }
        benchmark::DoNotOptimize(bodies.front()->pose().rotations.data());
    }
    state.counters["figures"] = static_cast<double>(state.range(0));
}

} // namespace

BENCHMARK(figures)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(truckDrivers)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
