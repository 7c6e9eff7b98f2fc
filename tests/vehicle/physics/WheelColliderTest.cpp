#include "WheelScene.h"

#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Time.h"

#include <cmath>

using namespace engine;
using namespace CustomVP;

namespace {

// The compression at which a spring of the default smooth-step curve carries the load.
float restingCompression(float load, float spring, float travel)
{
    const float share = load / (spring * travel);
    float lo = 0.0f;
    float hi = 1.0f;
    for (int i = 0; i < 60; ++i) {
        const float u = 0.5f * (lo + hi);
        (3.0f * u * u - 2.0f * u * u * u < share ? lo : hi) = u;
    }
    return 0.5f * (lo + hi) * travel;
}

float forwardSpeed(const WheelScene::Vehicle& v)
{
    return Vector3::dot(v.body->velocity(), v.object->transform()->forward());
}

} // namespace

class WheelColliderTest : public WheelScene
{
protected:
    // A wheel model on a plain object with no body, stepping itself every frame.
    WheelCollider* standaloneWheel(const Vector3& position, WheelSweepType sweep)
    {
        GameObject* object = GameObject::create("Wheel");
        object->transform()->setPosition(position);
        auto* wc = object->addComponent<WheelCollider>();
        wc->setRadius(Radius);
        wc->setMass(20.0f);
        wc->suspensionLength = Travel;
        wc->suspensionSpring = Spring;
        wc->currentSweepType = sweep;
        wc->automaticUpdates = true;
        return wc;
    }
};

TEST_F(WheelColliderTest, VehicleSettlesAtTheCompressionItsSpringsPredict)
{
    floor();
    const float start = Travel + Radius - MountHeight;
    const Vehicle vehicles[] = {vehicle({0.0f, start, 0.0f}, Quaternion::identity(), WheelSweepType::RAY),
                                vehicle({10.0f, start, 0.0f}, Quaternion::identity(), WheelSweepType::SPHERE)};
    steps(250);
    const float expected = restingCompression(BodyMass * -Physics::gravity().y / 4.0f, Spring, Travel);
    for (const Vehicle& v : vehicles) {
        const char* sweep = &v == &vehicles[0] ? "ray" : "sphere";
        for (int i = 0; i < 4; ++i) {
            const WheelCollider& wc = v.model(i);
            EXPECT_TRUE(wc.grounded) << sweep << i;
            EXPECT_NEAR(wc.correctedSuspensionCompression, expected, 0.004f) << sweep << i;
            EXPECT_NEAR(wc.hitPoint.y, 0.0f, 1e-3f) << sweep << i;
            EXPECT_NEAR(wc.hitNormal.y, 1.0f, 1e-4f) << sweep << i;
            EXPECT_TRUE(wc.realHitPoint == wc.hitPoint) << sweep << i;
            EXPECT_NEAR(v.wheels[static_cast<size_t>(i)]->Compression, wc.currentSuspensionCompression, 1e-6f);
        }
        EXPECT_LT(v.body->velocity().magnitude(), 0.01f) << sweep;
        EXPECT_LT(v.body->angularVelocity().magnitude(), 0.01f) << sweep;
    }
}

TEST_F(WheelColliderTest, RollsDownASlopeAndTheSlopeHoldStopsItBraked)
{
    const Quaternion tilt = Quaternion::euler(8.0f, 0.0f, 0.0f);
    box("Slope", tilt * Vector3(0.0f, -0.5f, 0.0f), {400.0f, 1.0f, 400.0f}, tilt);
    const Vehicle v = vehicle(tilt * Vector3(0.0f, Travel + Radius, 0.0f), tilt);
    steps(150);
    EXPECT_GT(forwardSpeed(v), 1.0f) << "rolls freely downhill";

    v.setTorques(0.0f, 3000.0f);
    steps(150);
    EXPECT_LT(v.body->velocity().magnitude(), 0.02f);
    const Vector3 held = v.body->position();
    steps(150);
    EXPECT_LT(Vector3::distance(v.body->position(), held), 0.02f) << "no creep while braked on the slope";
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(v.model(i).currentAngularVelocity, 0.0f) << i;
}

TEST_F(WheelColliderTest, DriveAccelaratesFullBrakeLocksAndReleaseRollsAgain)
{
    const Vehicle v = vehicleOnFloor();
    steps(50);
    v.setTorques(400.0f, 0.0f);
    steps(150);
    const float driven = forwardSpeed(v);
    EXPECT_GT(driven, 3.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(v.model(i).currentAngularVelocity, 0.0f);

    v.setTorques(0.0f, 20000.0f);
    steps(5);
    EXPECT_GT(forwardSpeed(v), 0.5f) << "still sliding";
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v.model(i).currentAngularVelocity, 0.0f) << "locked " << i;
        EXPECT_LT(v.model(i).localForce.z, 0.0f) << "braking force against the motion " << i;
    }

    v.setTorques(0.0f, 0.0f);
    steps(20);
    const float speed = forwardSpeed(v);
    ASSERT_GT(speed, 0.3f);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(v.model(i).currentAngularVelocity * Radius, speed, 0.1f * speed) << "rolling again " << i;
}

TEST_F(WheelColliderTest, RpmLimitCapsTheSpin)
{
    const Vehicle v = vehicleOnFloor();
    steps(1);
    for (int i = 0; i < 4; ++i)
        v.model(i).rpmLimit = 5.0f;
    v.setTorques(600.0f, 0.0f);
    for (int frame = 0; frame < 200; ++frame) {
        steps(1);
        for (int i = 0; i < 4; ++i)
            ASSERT_LE(std::fabs(v.model(i).currentAngularVelocity), 5.0f) << frame;
    }
    // The cap comes after the tyre stage, so the drive of one step still reaches the ground above it.
    const float reach = (5.0f + 600.0f * v.model(0).inertiaInverse * Step) * Radius;
    EXPECT_GT(forwardSpeed(v), 0.9f * reach);
    EXPECT_LT(forwardSpeed(v), reach);

    // 0 never caps; a negative spin is capped to the negative limit.
    WheelCollider& wc = v.model(0);
    wc.rpmLimit = 0.0f;
    wc.currentAngularVelocity = -500.0f;
    wc.ClampMaxRPM();
    EXPECT_EQ(wc.currentAngularVelocity, -500.0f);
    wc.rpmLimit = 30.0f;
    wc.currentAngularVelocity = -50.0f;
    wc.ClampMaxRPM();
    EXPECT_EQ(wc.currentAngularVelocity, -30.0f);
}

TEST_F(WheelColliderTest, LockedDifferentialsCoupleTheWheelsInStepOrder)
{
    // High above any ground and held there, so every wheel spins freely.
    const Vehicle v = vehicle({0.0f, 50.0f, 0.0f});
    v.body->setUseGravity(false);
    steps(1);
    WheelCollider& fl = v.model(0);
    WheelCollider& fr = v.model(1);
    fl.OppositeWheel = &fr;
    fr.OppositeWheel = &fl;
    fl.DiffLockRatio = 1.0f;
    fr.DiffLockRatio = 1.0f;

    // Open differential: a driven wheel leaves its partner alone.
    v.wheels[0]->MotorTorque = 50.0f;
    steps(10);
    EXPECT_GT(fl.currentAngularVelocity, 0.0f);
    EXPECT_EQ(fr.currentAngularVelocity, 0.0f);

    // Locked at ratio 1: the first wheel to step takes the pair's mean, the second the mean with the first's new spin.
    v.wheels[0]->MotorTorque = 0.0f;
    fl.currentMotorTorque = 0.0f;
    fl.DiffLock = true;
    fr.DiffLock = true;
    fl.currentAngularVelocity = 10.0f;
    fr.currentAngularVelocity = 20.0f;
    steps(1);
    EXPECT_FLOAT_EQ(fl.currentAngularVelocity, 15.0f);
    EXPECT_FLOAT_EQ(fr.currentAngularVelocity, 17.5f);

    // Inter-axle lock: the front pair at 20 and the rear pair standing pull towards each other by r^2 x ratio / 2,
    // each wheel reading the others as they are when it steps.
    fl.DiffLock = false;
    fr.DiffLock = false;
    for (int i = 0; i < 4; ++i) {
        WheelCollider& wc = v.model(i);
        wc.OppositeWheel = &v.model(i ^ 1);
        wc.AnotherAxleWheelL = &v.model(i < 2 ? 2 : 0);
        wc.AnotherAxleWheelR = &v.model(i < 2 ? 3 : 1);
        wc.InteraxleDifLock = true;
        wc.InteraxleDiffLockRatio = 1.0f;
        wc.currentAngularVelocity = i < 2 ? 20.0f : 0.0f;
    }
    steps(1);
    const float pull = Radius * Radius * 0.5f;
    const float front0 = 20.0f - pull * 20.0f;
    const float front1 = 20.0f - pull * ((20.0f + front0) * 0.5f);
    const float rear2 = pull * ((front0 + front1) * 0.5f);
    const float rear3 = -pull * (rear2 * 0.5f - (front0 + front1) * 0.5f);
    const float expected[] = {front0, front1, rear2, rear3};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(v.model(i).currentAngularVelocity, expected[i], 1e-4f) << i;
}

TEST_F(WheelColliderTest, SphereSweepRidesAStepEdgeThatTheRayDropsPast)
{
    floor();
    // A 0.2 m kerb ending at x = 0; both wheels hang 0.1 m past its edge.
    box("Kerb", {-5.0f, 0.1f, 0.0f}, {10.0f, 0.2f, 10.0f});
    const Vector3 mount(0.1f, Travel + Radius, 0.0f);
    WheelCollider* ray = standaloneWheel(mount, WheelSweepType::RAY);
    WheelCollider* sphere = standaloneWheel(mount + Vector3(0.0f, 0.0f, 3.0f), WheelSweepType::SPHERE);
    steps(60);
    ASSERT_TRUE(ray->grounded);
    ASSERT_TRUE(sphere->grounded);
    EXPECT_NEAR(ray->currentSuspensionCompression, 0.0f, 1e-4f) << "the ray finds the low floor";
    EXPECT_NEAR(ray->hitPoint.y, 0.0f, 1e-4f);
    // The sphere touches the kerb's corner: its centre stops about where it is 0.4 m from (0, 0.2). The physics
    // engine rounds box corners by a few centimetres, so the sphere sits a little lower than a sharp corner allows.
    const float centreAboveKerb = std::sqrt(Radius * Radius - 0.1f * 0.1f);
    EXPECT_NEAR(sphere->currentSuspensionCompression, 0.2f + centreAboveKerb - Radius, 0.01f);
    EXPECT_NEAR(sphere->correctedSuspensionCompression, sphere->currentSuspensionCompression, 1e-4f);
    EXPECT_NEAR(sphere->realHitPoint.x, 0.0f, 0.02f);
    EXPECT_NEAR(sphere->realHitPoint.y, 0.2f, 0.02f);
}

TEST_F(WheelColliderTest, SinkDepthLowersOnlyTheSphereSweep)
{
    floor();
    const Vector3 mount(0.0f, Travel + Radius - 0.2f, 0.0f);
    WheelCollider* ray = standaloneWheel(mount, WheelSweepType::RAY);
    WheelCollider* sphere = standaloneWheel(mount + Vector3(3.0f, 0.0f, 0.0f), WheelSweepType::SPHERE);
    for (WheelCollider* wc : {ray, sphere})
        wc->hitOffset = 0.1f;
    // The sink depth follows at 1 m/s: after 0.06 s of frames it is 0.06, then 0.1 exactly.
    steps(3);
    EXPECT_NEAR(ray->_hitOffsetSmooth, 0.06f, 1e-5f);
    steps(60);
    EXPECT_EQ(sphere->_hitOffsetSmooth, 0.1f);
    EXPECT_NEAR(ray->currentSuspensionCompression, 0.2f, 1e-4f);
    EXPECT_NEAR(sphere->currentSuspensionCompression, 0.1f, 1e-4f);
    EXPECT_NEAR(sphere->realHitPoint.y - sphere->hitPoint.y, 0.1f, 1e-4f);
    EXPECT_NEAR(ray->realHitPoint.y, ray->hitPoint.y, 1e-6f);
}

TEST_F(WheelColliderTest, BumpStopAddsGripLoadButNotSpringPush)
{
    floor();
    // Mounted so low that the swept compression exceeds the travel by 0.1 m.
    WheelCollider* wc = standaloneWheel({0.0f, Radius - 0.1f, 0.0f}, WheelSweepType::RAY);
    steps(2);
    ASSERT_TRUE(wc->grounded);
    EXPECT_NEAR(wc->correctedSuspensionCompression, Travel + 0.1f, 1e-4f);
    EXPECT_EQ(wc->fakeForce, WheelCollider::bumpStopForce);
    // Beyond the travel the curve holds its last key: spring x travel x 1.
    EXPECT_NEAR(wc->localForce.y, WheelCollider::bumpStopForce + Spring * Travel, 1.0f);
    EXPECT_NEAR(wc->compressionPercent(), (Travel + 0.1f) / Travel, 1e-4f);

    wc->suspensionLength = 0.7f;
    wc->correctedSuspensionCompression = 0.35f;
    EXPECT_FLOAT_EQ(wc->compressionPercent(), 0.5f);
    wc->suspensionLength = 0.0f;
    EXPECT_EQ(wc->compressionPercent(), 0.0f);
}

TEST_F(WheelColliderTest, AirborneWheelRelaxesAndReadsAsNotGrounded)
{
    floor();
    WheelCollider* wc = standaloneWheel({0.0f, Travel + Radius - 0.3f, 0.0f}, WheelSweepType::RAY);
    int impacts = 0;
    wc->setImpactCallback([&](const Vector3&) { ++impacts; });
    steps(2);
    ASSERT_TRUE(wc->grounded);
    EXPECT_EQ(impacts, 1);
    EXPECT_NEAR(wc->currentSuspensionCompression, 0.3f, 1e-4f);

    wc->transform()->setPosition({0.0f, 10.0f, 0.0f});
    steps(5);
    EXPECT_FALSE(wc->grounded);
    EXPECT_NEAR(wc->currentSuspensionCompression, 0.2f, 1e-4f);
    EXPECT_EQ(wc->hitCollider.get(), nullptr);
    EXPECT_TRUE(wc->hitNormal == Vector3::zero());
    steps(11);
    EXPECT_EQ(wc->currentSuspensionCompression, 0.0f);
    EXPECT_EQ(impacts, 1);

    wc->clearGroundedState();
    EXPECT_TRUE(wc->hitNormal == Vector3::up());
}

TEST_F(WheelColliderTest, ReadOnlyViewsOfTheState)
{
    WheelCollider* wc = standaloneWheel({0.0f, 10.0f, 0.0f}, WheelSweepType::RAY);
    wc->FakeRPM = 12.0f;
    wc->currentAngularVelocity = 100.0f;
    EXPECT_EQ(wc->perFrameRotation(), 12.0f);
    wc->FakeRPM = 0.0f;
    steps(1);
    EXPECT_NEAR(wc->perFrameRotation(), wc->currentAngularVelocity * 9.549296f * 6.0f * Step, 1e-3f);
    wc->setRpm(60.0f);
    EXPECT_NEAR(wc->currentAngularVelocity, 6.2831855f, 1e-5f);
    EXPECT_NEAR(wc->rpm(), 60.0f, 1e-4f);
    wc->setBrakeTorque(-300.0f);
    EXPECT_EQ(wc->currentBrakeTorque, 300.0f);
    wc->wF = Vector3(0.0f, 0.0f, 0.5f);
    wc->localForce = Vector3(0.0f, 0.0f, 100.0f);
    EXPECT_TRUE(wc->LongForce() == Vector3(0.0f, 0.0f, 50.0f));
    // A fixed 0.5 m, not the radius, in the mud deformation point.
    wc->currentSuspensionCompression = 0.1f;
    EXPECT_NEAR(wc->worldHitPos().y, 10.0f - (Travel - 0.1f + Radius - 0.5f), 1e-5f);
}

TEST_F(WheelColliderTest, NonFiniteForceIsSkippedWithAnErrorLine)
{
    Vehicle v = vehicleOnFloor();
    steps(50);
    LogCapture log;
    v.model(0).extSpringForce = std::numeric_limits<float>::infinity();
    v.model(0).currentMotorTorque = 100.0f;
    v.wheels[0]->MotorTorque = 100.0f;
    steps(3);
    EXPECT_TRUE(log.contains("Wheel force is not finite and was skipped"));
    EXPECT_TRUE(v.body->velocity().isFinite());
    EXPECT_TRUE(v.body->position().isFinite());
}

TEST_F(WheelColliderTest, ABodyUnderTheWheelIsPushedBackAndItsMotionTakenOffTheContact)
{
    // A heavy free platform without gravity, so only the wheels push it.
    GameObject* platform = box("Platform", {0.0f, -0.1f, 0.0f}, {20.0f, 0.2f, 20.0f});
    auto* deck = platform->addComponent<RigidBody>();
    deck->setMass(100000.0f);
    deck->setUseGravity(false);
    deck->setFreezeRotation(true);
    const Vehicle v = vehicle({0.0f, Travel + Radius - 0.1f, 0.0f});
    steps(1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(v.model(i).groundBody.get(), deck) << i;
    EXPECT_LT(deck->velocity().y, 0.0f) << "the spring loads push the platform down";

    // Both moving forward together: the tyres see no longitudinal motion.
    deck->setVelocity({0.0f, 0.0f, 2.0f});
    v.body->setVelocity({0.0f, 0.0f, 2.0f});
    steps(1);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(v.model(i).localVelocity.z, 0.0f, 0.05f) << i;
}
