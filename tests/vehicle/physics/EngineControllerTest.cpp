/*
 * Pins down the gear ratio lookups, the engine speed smoothing, both ways of shifting and the
 * turning pulleys. The engine's methods are called directly on state set by hand, and only the
 * dyno case runs frames, because there throttle and RPM have to settle by themselves. Gear is an
 * index from 0, while two flags mark neutral and reverse, so the shifting checks look at all three
 * together. The automatic shift reads RPM, throttle, time since the last change, ground contact
 * and skidding, and these are set afresh before each call.
 */
#include "vehicle/physics/EngineController.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "vehicle/physics/GearsManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(GearsManagerTest, LookupsSeedAndBoundTheGearingSliders)
{
    struct Case
    {
        int gear;
        float stock, min, max;
    };
    // Index 7 lies past the five ratios and gives the same 0.55 as index 4, so a gear number that
    // is too high still gets a usable ratio. The limits are 0.1 and 4.0 at each index tried.
    const Case cases[] = {{-1, 2.0f, 0.1f, 4.0f},
                          {0, 3.0f, 0.1f, 4.0f},
                          {1, 1.4f, 0.1f, 4.0f},
                          {4, 0.55f, 0.1f, 4.0f},
                          {7, 0.55f, 0.1f, 4.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(GearsManager::GetDefaultGear(c.gear), c.stock) << c.gear;
        EXPECT_FLOAT_EQ(GearsManager::GetMinLimit(c.gear), c.min) << c.gear;
        EXPECT_FLOAT_EQ(GearsManager::GetMaxLimit(c.gear), c.max) << c.gear;
    }
    // The list is held by value, so writing 9 into it must not reach the next caller, who still
    // reads 3.
    std::vector<float> gears = GearsManager::DefaultGears();
    gears[0] = 9.0f;
    EXPECT_FLOAT_EQ(GearsManager::DefaultGears()[0], 3.0f) << "every read is a fresh table";
}

TEST(EngineRpmTest, SmoothingStepDoesNotDependOnTheFrameTime)
{
    // The smooth time is a fixed number of frames, so one step from rest covers the same share at any frame rate:
    // rising (25 frames) from 800 towards 6000 lands at 815.3.
    for (float dt : {0.01f, 0.02f, 0.05f}) {
        // smoothRpm reads and updates the velocity it is given. It starts at 0 for each frame
        // time, otherwise the second step would carry on from the first and land higher.
        float velocity = 0.0f;
        EXPECT_NEAR(EngineController::smoothRpm(800.0f, 6000.0f, velocity, false, dt), 815.32f, 0.05f) << dt;
    }
    float velocity = 0.0f;
    const float falling = EngineController::smoothRpm(6000.0f, 800.0f, velocity, false, 0.02f);
    // Neutral gets a velocity of its own, so both falls start from rest at 6000 and differ only in
    // the neutral flag.
    float neutralVelocity = 0.0f;
    const float neutral = EngineController::smoothRpm(6000.0f, 800.0f, neutralVelocity, true, 0.02f);
    EXPECT_LT(falling, neutral) << "falling (5 frames) is quicker than neutral (40 frames)";
    EXPECT_LT(neutral, 6000.0f);
}

TEST(EngineRpmTest, SmoothingNeverOvershootsTheTarget)
{
    // At this velocity a 0.02 s step could run 20000 past a target that is only 100 away. The
    // result has to stop at 3100 and the velocity has to drop to 0, or the next step would shoot
    // past again.
    float velocity = 1.0e6f;
    EXPECT_FLOAT_EQ(EngineController::smoothRpm(3000.0f, 3100.0f, velocity, false, 0.02f), 3100.0f);
    EXPECT_FLOAT_EQ(velocity, 0.0f);
}

class EngineGearboxTest : public ::testing::Test
{
protected:
    // Members are built in the order they are declared, so the runtime is there before the engine
    // object is created. Keep it first.
    engine::Runtime runtime;
    EngineController* motor = engine::GameObject::create("Engine")->addComponent<EngineController>();
};

TEST_F(EngineGearboxTest, ManualSequenceRunsThroughNeutralToReverseAndBack)
{
    struct Case
    {
        int gear;
        bool neutral, reverse, up;
        int gearAfter;
        bool neutralAfter, reverseAfter;
    };
    // First gear, neutral and reverse all have Gear 0 and differ only in the flags. Going down
    // from first therefore leaves the number alone and sets a flag, and going up from neutral
    // clears the flag before the number can rise.
    const Case cases[] = {
        {1, false, false, false, 0, false, false}, // 2 -> 1
        {0, false, false, false, 0, true, false},  // 1 -> N
        {0, true, false, false, 0, false, true},   // N -> R
        {0, false, true, false, 0, false, true},   // R stays R
        {0, true, true, false, 0, true, true},     // both flags: no change
        {0, false, true, true, 0, true, false},    // R -> N
        {0, true, false, true, 0, false, false},   // N -> 1
        {0, false, false, true, 1, false, false},  // 1 -> 2
        {4, false, false, true, 4, false, false},  // top gear of five ratios stays
    };
    for (const Case& c : cases) {
        motor->Gear = c.gear;
        motor->NeutralGear = c.neutral;
        motor->ReverseGear = c.reverse;
        motor->ShiftGear(c.up);
        EXPECT_EQ(motor->Gear, c.gearAfter) << c.gear << c.neutral << c.reverse << c.up;
        EXPECT_EQ(motor->NeutralGear, c.neutralAfter) << c.gear << c.neutral << c.reverse << c.up;
        EXPECT_EQ(motor->ReverseGear, c.reverseAfter) << c.gear << c.neutral << c.reverse << c.up;
    }
}

TEST_F(EngineGearboxTest, AutomaticShiftPoints)
{
    struct Case
    {
        const char* what;
        int gear;
        float rpm, throttle, sinceShift;
        bool grounded, skidding, skiddingMuch;
        int expected;
    };
    // The rows come in pairs around a limit. With 5600 rpm in first gear, 0.6 s since the last
    // change gives second gear and 0.4 s gives none. At 3400 rpm, above the plain downshift point
    // of 3000, throttle 0.6 drops a gear and 0.4 does not.
    const Case cases[] = {
        {"up above 5500", 0, 5600.0f, 1.0f, 0.6f, true, false, false, 1},
        {"no upshift airborne", 0, 5600.0f, 1.0f, 0.6f, false, false, false, 0},
        {"no upshift while skidding", 0, 5600.0f, 1.0f, 0.6f, true, true, false, 0},
        {"upshifts half a second apart", 0, 5600.0f, 1.0f, 0.4f, true, false, false, 0},
        {"top gear holds", 4, 5600.0f, 1.0f, 0.6f, true, false, false, 4},
        {"kick-down under throttle", 2, 3400.0f, 0.6f, 0.6f, true, false, false, 1},
        {"light throttle holds", 2, 3400.0f, 0.4f, 0.6f, true, false, false, 2},
        {"down below 3000", 2, 2900.0f, 0.0f, 0.6f, true, false, false, 1},
        {"down on heavy skid", 2, 4000.0f, 0.0f, 0.6f, true, false, true, 1},
        {"never below first", 0, 2900.0f, 0.0f, 0.6f, true, false, false, 0},
    };
    for (const Case& c : cases) {
        // DoGearShifting changes the gear in place, so each row sets all its inputs again and
        // takes nothing over from the row before.
        motor->Gear = c.gear;
        motor->RPM = c.rpm;
        motor->throttle = c.throttle;
        motor->TimeSinceGearSwitching = c.sinceShift;
        motor->CarGrounded = c.grounded;
        motor->Skidding = c.skidding;
        motor->SkiddingReallyMuch = c.skiddingMuch;
        motor->DoGearShifting();
        EXPECT_EQ(motor->Gear, c.expected) << c.what;
    }
}

TEST_F(EngineGearboxTest, DynoTargetHoldsTheGearAndForcesFullThrottle)
{
    motor->FakeRPMTarget = 3000.0f;
    // 300 frames of 0.02 s are 6 s, enough for the smoothed RPM to come within 1 of the target.
    engine::HeadlessRunner(0.02f).runFrames(300);
    EXPECT_FLOAT_EQ(motor->throttle, 1.0f);
    EXPECT_NEAR(motor->RPM, 3000.0f, 1.0f);
    // 5900 rpm and a full second since the last change are past the speed and time limits for
    // shifting up, yet the gear must stay at 0 while a target is set.
    motor->RPM = 5900.0f;
    motor->TimeSinceGearSwitching = 1.0f;
    motor->DoGearShifting();
    EXPECT_EQ(motor->Gear, 0);
}

TEST_F(EngineGearboxTest, PulleysTurnEachFrameFasterWithThrottle)
{
    engine::GameObject* pulley = engine::GameObject::create("Pulley", motor->transform());
    motor->pulleys.push_back(Pulley{pulley->transform(), {0.0f, 0.0f, 10.0f}});
    engine::GameObject* valve = engine::GameObject::create("Valve", motor->transform());
    motor->ThrottleValve = Pulley{valve->transform(), {40.0f, 0.0f, 0.0f}};
    motor->ThrottleValveDefaultRotation = {10.0f, 0.0f, 0.0f};
    for (const float throttle : {0.0f, 0.5f}) {
        motor->smoothThrottle = throttle;
        // A pulley adds its turn to the rotation it already has, so it goes back to zero before
        // each throttle value: 10 degrees a frame at rest and 15 at half throttle. The valve needs
        // no reset, as its angle is worked out anew from its default: 10 + 40 * 0.5 = 30.
        pulley->transform()->setLocalRotation(engine::Quaternion::identity());
        motor->RotatePulleys();
        EXPECT_NEAR(pulley->transform()->localEulerAngles().z, 10.0f * (1.0f + throttle), 1e-3f) << throttle;
        EXPECT_NEAR(valve->transform()->localEulerAngles().x, 10.0f + 40.0f * throttle, 1e-3f) << throttle;
    }
}

} // namespace
