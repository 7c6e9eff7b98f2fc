#include "vehicle/physics/WheelState.h"

#include "platform/core/MathUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace CustomVP;
using engine::Vector3;

namespace {

constexpr float dt = 0.02f;

// A wheel of 0.5 m and 20 kg standing on level ground with its forward axis along z.
WheelState levelWheel()
{
    WheelState w;
    w.wheelMass = 20.0f;
    w.wheelRadius = 0.5f;
    w.radiusInverse = 2.0f;
    w.updateInertia();
    w.hitNormal = Vector3::up();
    w.wF = Vector3::forward();
    w.wR = Vector3::right();
    return w;
}

} // namespace

TEST(WheelStateTest, SlipFormulas)
{
    const struct
    {
        float vLong, vWheel, slip;
    } longCases[] = {{2.0f, 3.0f, 1.0f / 3.0f}, {3.0f, 2.0f, 1.0f / 3.0f}, {0.0f, -1.0f, 1.0f}, {0.0f, 0.0f, 0.0f},
                     {-1.0f, -3.0f, 1.0f},      {1.0f, -1.0f, 1.0f},       {4.0f, 4.0f, 0.0f}};
    for (const auto& c : longCases)
        EXPECT_NEAR(WheelState::calcLongSlip(c.vLong, c.vWheel), c.slip, 1e-6f) << c.vLong << " " << c.vWheel;

    const struct
    {
        float vLong, vLat, slip;
    } latCases[] = {
        {1.0f, 1.0f, 0.5f}, {0.0f, 1.0f, 1.0f}, {5.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {-1.0f, 1.0f, 0.5f}};
    for (const auto& c : latCases)
        EXPECT_NEAR(WheelState::calcLatSlip(c.vLong, c.vLat), c.slip, 1e-6f) << c.vLong << " " << c.vLat;
}

TEST(WheelStateTest, LateralForceOpposesSlideAndFadesWithSidewaysSpeed)
{
    WheelState w = levelWheel();
    // Sliding right at 0.1 m/s while rolling at 10 m/s: the curve asks for about a load's worth, the cap allows a
    // tenth of it.
    w.localVelocity = Vector3(0.1f, 0.0f, 10.0f);
    w.currentAngularVelocity = 20.0f;
    w.slipsAndTyreForces(1000.0f, dt);
    EXPECT_NEAR(w.localForce.x, -100.0f, 1e-3f);
    EXPECT_NEAR(w.vWheel, 10.0f, 1e-6f);
    EXPECT_NEAR(w.vWheelDelta, 0.0f, 1e-6f);

    w.localVelocity = Vector3(-5.0f, 0.0f, 5.0f);
    w.slipsAndTyreForces(1000.0f, dt);
    EXPECT_GT(w.localForce.x, 0.0f);
    EXPECT_NEAR(w.localForce.x, 1000.0f * w.sideFrictionCurve.evaluate(0.5f), 1e-2f);

    // No load: no tyre forces at all.
    w.localVelocity = Vector3(-5.0f, 0.0f, 5.0f);
    w.currentAngularVelocity = 40.0f;
    w.slipsAndTyreForces(0.0f, dt);
    EXPECT_EQ(w.localForce.x, 0.0f);
    EXPECT_EQ(w.localForce.z, 0.0f);
    EXPECT_EQ(w.currentAngularVelocity, 40.0f);
}

TEST(WheelStateTest, LongitudinalForceTakesOnlyWhatBringsTheRimToGroundSpeed)
{
    WheelState w = levelWheel();
    // Spinning at 12 m/s rim speed over ground moving at 10 m/s: grip allows far more than one step needs.
    w.localVelocity = Vector3(0.0f, 0.0f, 10.0f);
    w.currentAngularVelocity = 24.0f;
    w.slipsAndTyreForces(100000.0f, dt);
    // need = 1/r * |2 / r * I| / dt, with I = 2.5.
    EXPECT_NEAR(w.localForce.z, 2.0f * 2.0f * 2.0f * 2.5f / dt, 1e-1f);
    EXPECT_NEAR(w.currentAngularVelocity, 20.0f, 1e-4f);

    // Little load: the force is the grip limit, and the spin changes by only its reaction.
    w.currentAngularVelocity = 24.0f;
    const float longMax = w.slipsAndTyreForces(10.0f, dt);
    EXPECT_NEAR(longMax, 10.0f * w.fwdFrictionCurve.evaluate(w.sLong), 1e-5f);
    EXPECT_NEAR(w.localForce.z, longMax, 1e-5f);
    EXPECT_NEAR(w.currentAngularVelocity, 24.0f - dt * w.inertiaInverse * 0.5f * longMax, 1e-5f);
}

TEST(WheelStateTest, BrakeLocksOrOnlySlowsWithoutReversing)
{
    WheelState w = levelWheel();
    // A strong brake on a slowly rolling wheel: locked at exactly 0, with the braking part against the motion.
    w.localVelocity = Vector3(0.0f, 0.0f, 1.0f);
    w.currentAngularVelocity = 2.0f;
    w.currentBrakeTorque = 5000.0f;
    const float remainder = w.applyBrake(dt);
    EXPECT_EQ(w.currentAngularVelocity, 0.0f);
    const float longMax = w.slipsAndTyreForces(1000.0f, dt);
    w.brakeLock(remainder, longMax, 1000.0f);
    EXPECT_EQ(w.currentAngularVelocity, 0.0f);
    EXPECT_NEAR(w.localForce.z, -std::fabs(longMax), 1e-3f);

    // A weak brake on a fast wheel only slows it.
    w.localVelocity = Vector3(0.0f, 0.0f, 10.0f);
    w.currentAngularVelocity = 20.0f;
    w.currentBrakeTorque = 100.0f;
    EXPECT_EQ(w.applyBrake(dt), 0.0f);
    EXPECT_NEAR(w.currentAngularVelocity, 20.0f - 100.0f / 2.5f * dt, 1e-5f);
    w.currentAngularVelocity = -0.1f;
    const float left = w.applyBrake(dt);
    EXPECT_EQ(w.currentAngularVelocity, 0.0f);
    EXPECT_NEAR(left, 100.0f / 2.5f * dt - 0.1f, 1e-6f);
    // The remainder of the brake can lock but never turn the wheel the other way.
    w.currentAngularVelocity = 5.0f;
    w.brakeLock(0.5f, 0.0f, 0.0f);
    EXPECT_NEAR(w.currentAngularVelocity, 4.5f, 1e-6f);
}

TEST(WheelStateTest, FrictionCircleAndReversalDamping)
{
    WheelState w = levelWheel();
    // Default curves: a radius of N * (1.25 + 1.05) / 2 = 1.15 N.
    w.localForce = Vector3(3000.0f, 1000.0f, 4000.0f);
    w.frictionCircle(1000.0f);
    EXPECT_NEAR(std::hypot(w.localForce.x, w.localForce.z), 1150.0f, 1e-2f);
    EXPECT_NEAR(w.localForce.x / w.localForce.z, 0.75f, 1e-5f);
    w.localForce = Vector3(300.0f, 0.0f, 400.0f);
    w.frictionCircle(1000.0f);
    EXPECT_EQ(w.localForce.x, 300.0f);

    const struct
    {
        float previous, current, damped;
    } cases[] = {{-1.0f, 100.0f, 10.0f},
                 {1.0f, -100.0f, -10.0f},
                 {1.0f, 100.0f, 100.0f},
                 {0.0f, -100.0f, -100.0f},
                 {-5.0f, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        w.prevFLong = c.previous;
        w.prevFLat = c.previous;
        w.localForce = Vector3(c.current, 0.0f, c.current);
        w.reversalDamping();
        EXPECT_NEAR(w.localForce.z, c.damped, 1e-4f) << c.previous << " " << c.current;
        EXPECT_NEAR(w.localForce.x, c.damped, 1e-4f) << c.previous << " " << c.current;
    }
}

TEST(WheelStateTest, SlopeHoldPushesUphillAndIsZeroOnLevelGround)
{
    const Vector3 down = Vector3::down();
    EXPECT_EQ(WheelState::slopeHold(Vector3::right(), Vector3::up(), down, 1000.0f, 1.0f), Vector3::zero());

    // Ground falling to the right by 30 degrees: the right axis follows the slope downhill.
    const float s = std::sin(30.0f * engine::math::deg2Rad);
    const float c = std::cos(30.0f * engine::math::deg2Rad);
    const Vector3 normal(s, c, 0.0f);
    const Vector3 right(c, -s, 0.0f);
    const Vector3 hold = WheelState::slopeHold(right, normal, down, 1000.0f, 1.0f);
    // Gravity's pull along the slope for a load of 1000 N: 1000 cos * sin, pushed back uphill (against right).
    EXPECT_NEAR(Vector3::dot(hold, right), -1000.0f * c * s, 1e-2f);
    // Grip coefficients above 1 do not strengthen it; negative ones switch it off.
    EXPECT_EQ(WheelState::slopeHold(right, normal, down, 1000.0f, 3.0f), hold);
    EXPECT_EQ(WheelState::slopeHold(right, normal, down, 1000.0f, -1.0f), Vector3::zero());
    // Along an axis across the slope there is nothing to hold.
    EXPECT_EQ(WheelState::slopeHold(Vector3::forward(), normal, down, 1000.0f, 1.0f), Vector3::zero());
}

TEST(WheelStateTest, SpringLoadFollowsCurveTiltAndTravel)
{
    WheelState w = levelWheel();
    w.suspensionLength = 0.5f;
    w.suspensionSpring = 20000.0f;
    w.suspensionDamper = 1000.0f;
    w.correctedSuspensionCompression = 0.25f;
    w.prevSuspensionCompression = 0.25f;
    // Rate x travel x curve: the default curve is the smooth step, 0.5 at half travel.
    EXPECT_NEAR(w.springLoad(0.0f, 140.0f, dt), 20000.0f * 0.5f * 0.5f, 1e-2f);
    EXPECT_NEAR(w.springLoad(70.0f, 140.0f, dt), 20000.0f * 0.5f * 0.5f * 0.5f, 1e-2f);
    EXPECT_EQ(w.springLoad(140.0f, 140.0f, dt), 0.0f);
    EXPECT_EQ(w.springLoad(170.0f, 140.0f, dt), 0.0f);

    // Compressing at 1 m/s adds the damper; extending fast enough leaves no load, never a pull.
    w.prevSuspensionCompression = 0.25f - dt;
    EXPECT_NEAR(w.springLoad(0.0f, 140.0f, dt), 5000.0f + 1000.0f, 1e-1f);
    EXPECT_NEAR(w.vSpring, 1.0f, 1e-4f);
    w.prevSuspensionCompression = 0.25f + 0.2f;
    EXPECT_EQ(w.springLoad(0.0f, 140.0f, dt), 0.0f);

    // A compression below 0 (sunk deeper than the gap) reads the curve's first key; no travel has no spring term.
    w.correctedSuspensionCompression = -0.1f;
    w.prevSuspensionCompression = -0.1f;
    EXPECT_EQ(w.springLoad(0.0f, 140.0f, dt), 0.0f);
    w.suspensionLength = 0.0f;
    w.correctedSuspensionCompression = 0.1f;
    w.prevSuspensionCompression = 0.1f;
    const float noTravel = w.springLoad(0.0f, 140.0f, dt);
    EXPECT_EQ(noTravel, 0.0f);
}

TEST(WheelStateTest, AlignmentRateAndAirborneRelax)
{
    WheelState w;
    w.currentSuspensionCompression = 0.5f;
    // Level ground: the rate heads for 7, by 5 x dt of the way each step.
    w.alignCompression(0.0f, dt);
    EXPECT_NEAR(w.alignSpeed, 0.7f, 1e-6f);
    EXPECT_NEAR(w.correctedSuspensionCompression, 0.7f * dt, 1e-6f);
    for (int i = 0; i < 200; ++i)
        w.alignCompression(0.0f, dt);
    EXPECT_NEAR(w.alignSpeed, 7.0f, 1e-4f);
    EXPECT_EQ(w.correctedSuspensionCompression, 0.5f);
    // 30 degrees: 4; 60 degrees and beyond: 1.
    const struct
    {
        float tilt, target;
    } cases[] = {{30.0f, 4.0f}, {60.0f, 1.0f}, {90.0f, 1.0f}};
    for (const auto& c : cases) {
        for (int i = 0; i < 300; ++i)
            w.alignCompression(c.tilt, dt);
        EXPECT_NEAR(w.alignSpeed, c.target, 1e-4f) << c.tilt;
    }

    // Leaving the ground at 0.3: 0.3 - t after t seconds, 0 from 0.3 s on.
    w.currentSuspensionCompression = 0.3f;
    w.grounded = true;
    w.hitNormal = Vector3::up();
    w.localForce = Vector3(1.0f, 2.0f, 3.0f);
    for (int i = 0; i < 5; ++i)
        w.relaxAirborne(dt);
    EXPECT_FALSE(w.grounded);
    EXPECT_NEAR(w.currentSuspensionCompression, 0.2f, 1e-5f);
    EXPECT_EQ(w.correctedSuspensionCompression, w.currentSuspensionCompression);
    EXPECT_EQ(w.localForce, Vector3::zero());
    EXPECT_EQ(w.hitNormal, Vector3::zero());
    for (int i = 0; i < 11; ++i)
        w.relaxAirborne(dt);
    EXPECT_EQ(w.currentSuspensionCompression, 0.0f);
}
