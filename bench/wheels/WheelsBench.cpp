// Cost of the wheel stage per wheel and physics step on a 513 x 513 terrain: the game's wheel model with the ray
// sweep and with the sphere sweep, side by side with the physics library's own raycast vehicle on the same body and
// terrain. Only the wheel stage is timed (sweeps, suspension, tyre forces, pushes into the body); the world step
// that follows each one is left out of the figure. The ratios are printed at the end.

#include "bench/support/RollingHills.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/terrain/Terrain.h"
#include "vehicle/physics/FrictionSettings.h"
#include "vehicle/physics/WheelComponent.h"
#include "vehicle/physics/WheelSpheres.h"

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

using namespace engine;
using namespace CustomVP;

namespace {

constexpr float Step = 0.02f;
constexpr int Wheels = 4;
constexpr float BodyMass = 1000.0f;
constexpr Vector3 HalfExtents{0.8f, 0.2f, 1.8f};
constexpr float Radius = 0.4f;
constexpr float Travel = 0.3f;
constexpr float Spring = 30000.0f;
constexpr float Damper = 3000.0f;
// Braked, so both vehicles stay where they were put on the hills for the whole run.
constexpr float BrakeTorque = 2000.0f;
const std::array<Vector3, Wheels> Mounts{
    {{-0.9f, 0.0f, 1.5f}, {0.9f, 0.0f, 1.5f}, {-0.9f, 0.0f, -1.5f}, {0.9f, 0.0f, -1.5f}}};

// Nanoseconds per wheel and step of each benchmark, for the closing comparison.
std::map<std::string, double> results;

// Gentle rolling hills 20 m high.
Terrain* hills()
{
    return RollingHills{.height = 20.0f, .amplitude = 0.2f, .xWave = 0.03f, .zWave = 0.02f}.create();
}

// Where both vehicles start: just above the ground at this point, so the wheels reach it.
Vector3 startOn(const Terrain& terrain, float x, float z)
{
    return {x, terrain.getPosition().y + terrain.sampleHeight({x, 0.0f, z}) + Travel + Radius, z};
}

// The library's default raycaster only reports rigid bodies, while the game's fixed colliders (the terrain among
// them) are plain collision objects; this one reports any ground but the chassis.
class GroundRaycaster : public btVehicleRaycaster
{
public:
    GroundRaycaster(btCollisionWorld& world, const btCollisionObject& chassis) : world_(world), chassis_(chassis) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override
    {
        btCollisionWorld::ClosestRayResultCallback ray(from, to);
        world_.rayTest(from, to, ray);
        if (!ray.hasHit() || ray.m_collisionObject == &chassis_)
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

void record(benchmark::State& state, const char* name, double seconds)
{
    const double ns = seconds * 1e9 / (static_cast<double>(state.iterations()) * Wheels);
    state.counters["ns_per_wheel_step"] = ns;
    results[name] = ns;
}

void GameWheels(benchmark::State& state, WheelSweepType sweep, const char* name)
{
    Runtime runtime;
    const Terrain* terrain = hills();
    GameObject* vehicle = GameObject::create("Vehicle");
    vehicle->setLayer(WheelSpheres::layer);
    vehicle->transform()->setPosition(startOn(*terrain, 10.0f, 10.0f));
    vehicle->addComponent<BoxCollider>()->setSize(HalfExtents * 2.0f);
    auto* body = vehicle->addComponent<RigidBody>();
    body->setMass(BodyMass);
    body->setCenterOfMass(Vector3::zero());
    GameObject* holder = GameObject::create("Wheels", vehicle->transform());
    const FrictionSettings friction;
    std::array<WheelComponent*, Wheels> wheels{};
    for (int i = 0; i < Wheels; ++i) {
        GameObject* object = GameObject::create("Wheel", holder->transform());
        object->transform()->setLocalPosition(Mounts[static_cast<size_t>(i)]);
        auto* w = object->addComponent<WheelComponent>();
        w->wheelRadius = Radius;
        w->wheelMass = 20.0f;
        w->sweepType = sweep;
        w->travel = Travel;
        w->spring = Spring;
        w->damper = Damper;
        w->setFrictionSettings(friction);
        w->BrakeTorque = BrakeTorque;
        wheels[static_cast<size_t>(i)] = w;
    }
    // Settle through the frame loop, then time only the wheels' physics-step work.
    for (int i = 0; i < 100; ++i)
        runtime.step(Step);
    double seconds = 0.0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        for (WheelComponent* w : wheels)
            w->onFixedUpdate();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        Physics::simulate(Step);
    }
    record(state, name, seconds);
    int grounded = 0;
    for (const WheelComponent* w : wheels)
        grounded += w->wheelCollider->grounded ? 1 : 0;
    state.counters["wheels_on_ground"] = grounded;
}

void BulletRaycastVehicle(benchmark::State& state)
{
    Runtime runtime;
    const Terrain* terrain = hills();
    // Builds the world and the terrain's heightfield.
    Physics::simulate(Step);
    btDiscreteDynamicsWorld& world = Runtime::current().state<PhysicsWorld>().bullet();

    btBoxShape chassisShape(btVector3(HalfExtents.x, HalfExtents.y, HalfExtents.z));
    btVector3 inertia;
    chassisShape.calculateLocalInertia(BodyMass, inertia);
    const Vector3 start = startOn(*terrain, 10.0f, 10.0f);
    btDefaultMotionState motion(btTransform(btQuaternion::getIdentity(), btVector3(start.x, start.y, start.z)));
    btRigidBody chassis(btRigidBody::btRigidBodyConstructionInfo(BodyMass, &motion, &chassisShape, inertia));
    chassis.setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(&chassis);

    GroundRaycaster raycaster(world, chassis);
    btRaycastVehicle::btVehicleTuning tuning;
    // Spring and damper per kilogram of the whole chassis, as the raycast vehicle takes them, for the same rates.
    tuning.m_suspensionStiffness = Spring / BodyMass;
    tuning.m_suspensionDamping = Damper / BodyMass;
    tuning.m_suspensionCompression = tuning.m_suspensionDamping;
    tuning.m_maxSuspensionTravelCm = Travel * 100.0f;
    tuning.m_maxSuspensionForce = 1e6f;
    btRaycastVehicle vehicle(tuning, &chassis, &raycaster);
    vehicle.setCoordinateSystem(0, 1, 2);
    for (int i = 0; i < Wheels; ++i) {
        const Vector3& m = Mounts[static_cast<size_t>(i)];
        vehicle.addWheel(btVector3(m.x, m.y, m.z), btVector3(0, -1, 0), btVector3(-1, 0, 0), Travel, Radius, tuning,
                         i < 2);
    }
    for (int i = 0; i < Wheels; ++i)
        vehicle.setBrake(BrakeTorque / Radius, i);
    for (int i = 0; i < 100; ++i) {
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
    record(state, "bullet", seconds);
    int grounded = 0;
    for (int i = 0; i < Wheels; ++i)
        grounded += vehicle.getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
    state.counters["wheels_on_ground"] = grounded;
    world.removeRigidBody(&chassis);
}

void GameWheelsRay(benchmark::State& state)
{
    GameWheels(state, WheelSweepType::RAY, "ray");
}

void GameWheelsSphere(benchmark::State& state)
{
    GameWheels(state, WheelSweepType::SPHERE, "sphere");
}

} // namespace

BENCHMARK(GameWheelsRay)->Iterations(20000);
BENCHMARK(GameWheelsSphere)->Iterations(20000);
BENCHMARK(BulletRaycastVehicle)->Iterations(20000);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (results.count("bullet") && results["bullet"] > 0.0) {
        const double bullet = results["bullet"];
        std::printf("per wheel and step: raycast vehicle %.0f ns", bullet);
        for (const char* sweep : {"ray", "sphere"})
            if (results.count(sweep))
                std::printf(", game wheel (%s) %.0f ns = %.2f x", sweep, results[sweep], results[sweep] / bullet);
        std::printf("\n");
    }
    return 0;
}
