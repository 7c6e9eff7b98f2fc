// Cost of the wheel stage per wheel and physics step on a 513 x 513 terrain: the game's wheel model with the ray
// sweep and with the sphere sweep, side by side with the physics library's own raycast vehicle on the same body and
// terrain, and with the two floors under the ray sweep: one ground ray through the game's query, and one raw ray of
// the library from the same mount, of the same length, leaving out the vehicle. Only the wheel stage (or the rays)
// is timed; the world step that follows each one is left out of the figure.
//
// Two layouts: the benchmark's own body, whose box ends short of the wheel mounts, and the templates' layout, whose
// box reaches past them as every vehicle template's does, so each wheel's sweep starts inside its own vehicle.
// The figures and their ratios are printed at the end, for both layouts of the one run.

#include "bench/support/FourWheelRig.h"
#include "bench/support/RollingHills.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/terrain/Terrain.h"
#include "vehicle/physics/WheelCollider.h"
#include "vehicle/physics/WheelComponent.h"

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

using namespace engine;
using namespace CustomVP;

namespace {

constexpr float Step = 0.02f;
constexpr int Wheels = 4;
constexpr float Reach = FourWheelRig::Travel + FourWheelRig::Radius;
// Braked, so every vehicle stays where it was put on the hills for the whole run.
constexpr float BrakeTorque = 2000.0f;
constexpr int SettleSteps = 100;

enum class Layout
{
    Bench,
    Templates
};

const char* layoutName(Layout layout)
{
    return layout == Layout::Bench ? "bench layout" : "templates' layout";
}

Vector3 bodySize(Layout layout)
{
    return layout == Layout::Bench ? FourWheelRig::BodySize : FourWheelRig::WideBodySize;
}

// Nanoseconds per wheel and step of each benchmark, by layout and then by what was timed.
std::map<Layout, std::map<std::string, double>> results;

// Gentle rolling hills 20 m high.
Terrain* hills()
{
    return RollingHills{.height = 20.0f, .amplitude = 0.2f, .xWave = 0.03f, .zWave = 0.02f}.create();
}

// Where every vehicle starts: just above the ground at this point, so the wheels reach it.
Vector3 startOn(const Terrain& terrain, float x, float z)
{
    return {x, terrain.getPosition().y + terrain.sampleHeight({x, 0.0f, z}) + Reach, z};
}

btDiscreteDynamicsWorld& bulletWorld()
{
    return Runtime::current().state<PhysicsWorld>().bullet();
}

// The nearest ground along a ray that leaves out one collision object, the vehicle's own, before any shape test.
struct GroundRay : btCollisionWorld::ClosestRayResultCallback
{
    GroundRay(const btVector3& from, const btVector3& to, const void* vehicle)
        : ClosestRayResultCallback(from, to), vehicle(vehicle)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object != vehicle && object->getUserPointer() != vehicle &&
               ClosestRayResultCallback::needsCollision(proxy);
    }

    const void* vehicle;
};

// The library's default raycaster only reports rigid bodies, while the game's fixed colliders (the terrain among
// them) are plain collision objects; this one reports any ground but the chassis.
class GroundRaycaster : public btVehicleRaycaster
{
public:
    GroundRaycaster(btCollisionWorld& world, const btCollisionObject& chassis) : world_(world), chassis_(chassis) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override
    {
        GroundRay ray(from, to, &chassis_);
        world_.rayTest(from, to, ray);
        if (!ray.hasHit())
            return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }

private:
    btCollisionWorld& world_;
    const btCollisionObject& chassis_;
};

void record(benchmark::State& state, Layout layout, const char* name, double seconds)
{
    const double ns = seconds * 1e9 / (static_cast<double>(state.iterations()) * Wheels);
    state.counters["ns_per_wheel_step"] = ns;
    results[layout][name] = ns;
}

// The rig on the hills, braked and settled through the frame loop.
FourWheelRig settledRig(Runtime& runtime, Layout layout, WheelSweepType sweep)
{
    const Terrain* terrain = hills();
    const FourWheelRig rig =
        FourWheelRig::build(startOn(*terrain, 10.0f, 10.0f), Quaternion::identity(), sweep, bodySize(layout));
    rig.setTorques(0.0f, BrakeTorque);
    for (int i = 0; i < SettleSteps; ++i)
        runtime.step(Step);
    return rig;
}

void GameWheels(benchmark::State& state, Layout layout, WheelSweepType sweep, const char* name)
{
    Runtime runtime;
    const FourWheelRig rig = settledRig(runtime, layout, sweep);
    double seconds = 0.0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        for (WheelComponent* w : rig.wheels)
            w->onFixedUpdate();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        Physics::simulate(Step);
    }
    record(state, layout, name, seconds);
    int grounded = 0;
    for (const WheelComponent* w : rig.wheels)
        grounded += w->wheelCollider->grounded ? 1 : 0;
    state.counters["wheels_on_ground"] = grounded;
}

// One ray per wheel from its mount down its up axis over travel and radius: through the game's query with the
// wheel's mask, or as the library's raw ray that leaves out the vehicle.
void GroundRays(benchmark::State& state, Layout layout, bool raw)
{
    Runtime runtime;
    const FourWheelRig rig = settledRig(runtime, layout, WheelSweepType::RAY);
    int hits = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        hits = 0;
        std::array<Vector3, Wheels> origins;
        std::array<Vector3, Wheels> downs;
        for (size_t i = 0; i < Wheels; ++i) {
            origins[i] = rig.wheels[i]->transform()->position();
            downs[i] = -rig.wheels[i]->transform()->up();
        }
        const auto begin = std::chrono::steady_clock::now();
        for (size_t i = 0; i < Wheels; ++i) {
            if (raw) {
                const btVector3 from(origins[i].x, origins[i].y, origins[i].z);
                const Vector3 end = origins[i] + downs[i] * Reach;
                const btVector3 to(end.x, end.y, end.z);
                GroundRay ray(from, to, rig.body);
                bulletWorld().rayTest(from, to, ray);
                hits += ray.hasHit() ? 1 : 0;
            } else {
                RaycastHit hit;
                hits += Physics::raycast(origins[i], downs[i], hit, Reach, WheelCollider::defaultRaycastMask) ? 1 : 0;
            }
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        Physics::simulate(Step);
    }
    record(state, layout, raw ? "raw" : "query", seconds);
    state.counters["rays_hitting"] = hits;
}

void BulletRaycastVehicle(benchmark::State& state, Layout layout)
{
    Runtime runtime;
    const Terrain* terrain = hills();
    // Builds the world and the terrain's heightfield.
    Physics::simulate(Step);
    btDiscreteDynamicsWorld& world = bulletWorld();

    const Vector3 half = bodySize(layout) * 0.5f;
    btBoxShape chassisShape(btVector3(half.x, half.y, half.z));
    btVector3 inertia;
    chassisShape.calculateLocalInertia(FourWheelRig::BodyMass, inertia);
    const Vector3 start = startOn(*terrain, 10.0f, 10.0f);
    btDefaultMotionState motion(btTransform(btQuaternion::getIdentity(), btVector3(start.x, start.y, start.z)));
    btRigidBody chassis(
        btRigidBody::btRigidBodyConstructionInfo(FourWheelRig::BodyMass, &motion, &chassisShape, inertia));
    chassis.setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(&chassis);

    GroundRaycaster raycaster(world, chassis);
    btRaycastVehicle::btVehicleTuning tuning;
    // Spring and damper per kilogram of the whole chassis, as the raycast vehicle takes them, for the same rates.
    tuning.m_suspensionStiffness = FourWheelRig::Spring / FourWheelRig::BodyMass;
    tuning.m_suspensionDamping = FourWheelRig::Damper / FourWheelRig::BodyMass;
    tuning.m_suspensionCompression = tuning.m_suspensionDamping;
    tuning.m_maxSuspensionTravelCm = FourWheelRig::Travel * 100.0f;
    tuning.m_maxSuspensionForce = 1e6f;
    btRaycastVehicle vehicle(tuning, &chassis, &raycaster);
    vehicle.setCoordinateSystem(0, 1, 2);
    for (int i = 0; i < Wheels; ++i) {
        const Vector3& m = FourWheelRig::Mounts[static_cast<size_t>(i)];
        vehicle.addWheel(btVector3(m.x, m.y, m.z), btVector3(0, -1, 0), btVector3(-1, 0, 0), FourWheelRig::Travel,
                         FourWheelRig::Radius, tuning, i < 2);
    }
    for (int i = 0; i < Wheels; ++i)
        vehicle.setBrake(BrakeTorque / FourWheelRig::Radius, i);
    for (int i = 0; i < SettleSteps; ++i) {
        vehicle.updateVehicle(Step);
        Physics::simulate(Step);
    }
    double seconds = 0.0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        vehicle.updateVehicle(Step);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        Physics::simulate(Step);
    }
    record(state, layout, "bullet", seconds);
    int grounded = 0;
    for (int i = 0; i < Wheels; ++i)
        grounded += vehicle.getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
    state.counters["wheels_on_ground"] = grounded;
    world.removeRigidBody(&chassis);
}

void register_(Layout layout)
{
    const std::string suffix = layout == Layout::Bench ? "/bench" : "/templates";
    benchmark::RegisterBenchmark(("GameWheelsRay" + suffix).c_str(), GameWheels, layout, WheelSweepType::RAY, "ray")
        ->Iterations(20000);
    benchmark::RegisterBenchmark(("GameWheelsSphere" + suffix).c_str(), GameWheels, layout, WheelSweepType::SPHERE,
                                 "sphere")
        ->Iterations(20000);
    benchmark::RegisterBenchmark(("BulletRaycastVehicle" + suffix).c_str(), BulletRaycastVehicle, layout)
        ->Iterations(20000);
    benchmark::RegisterBenchmark(("GameGroundRay" + suffix).c_str(), GroundRays, layout, false)->Iterations(20000);
    benchmark::RegisterBenchmark(("RawBulletRay" + suffix).c_str(), GroundRays, layout, true)->Iterations(20000);
}

void printComparison(Layout layout)
{
    std::map<std::string, double>& r = results[layout];
    for (const char* needed : {"ray", "sphere", "bullet", "query", "raw"})
        if (!r.count(needed) || !(r[needed] > 0.0))
            return;
    std::printf("%s, per wheel and step: game wheel (ray) %.0f ns, game wheel (sphere) %.0f ns, raycast vehicle "
                "%.0f ns, game ground ray %.0f ns, raw ray %.0f ns\n",
                layoutName(layout), r["ray"], r["sphere"], r["bullet"], r["query"], r["raw"]);
    std::printf("  wheel (ray) / raycast vehicle %.2f x, wheel (sphere) / raycast vehicle %.2f x, wheel (ray) / "
                "game ground ray %.2f x, wheel (ray) / raw ray %.2f x, game ground ray / raw ray %.2f x\n",
                r["ray"] / r["bullet"], r["sphere"] / r["bullet"], r["ray"] / r["query"], r["ray"] / r["raw"],
                r["query"] / r["raw"]);
}

} // namespace

int main(int argc, char** argv)
{
    register_(Layout::Bench);
    register_(Layout::Templates);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printComparison(Layout::Bench);
    printComparison(Layout::Templates);
    return 0;
}
