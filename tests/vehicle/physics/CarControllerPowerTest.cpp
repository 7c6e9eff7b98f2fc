/*
 * Checks how the car controller turns parts, tuning, health, heat, surface and water into engine
 * power, grip and damage. The tests of single formulas take a bare vehicle, set its fields and
 * call one controller method directly, which allows worked-out expected numbers. The others let a
 * spawned truck run through simulated time. The fixture lays a flat floor and a HUD whose
 * notification text shows the damage messages.
 */
#include "CarScene.h"

#include "platform/ui/Text.h"
#include "scenes/CarUIControl.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/SurfaceManager.h"

#include <cmath>
#include <string>

using CustomVP::CarController1;

namespace {

class CarControllerPowerTest : public CarScene
{
protected:
    CarUIControl* hud = nullptr;

    void SetUp() override
    {
        CarScene::SetUp();
        floor();
        hud = engine::GameObject::create("HUD")->addComponent<CarUIControl>();
        hud->NotificationText = engine::GameObject::create("Notification")->addComponent<engine::Text>();
    }

    std::string notification() const { return hud->NotificationText->text; }
};

TEST_F(CarControllerPowerTest, MotorPowerFollowsPartsTuningAndHealth)
{
    CarController1& car = bareVehicle(4);
    frames(1);
    struct Case
    {
        int engineBlock;
        float fuelOff, timingOff, health;
        float percentage, torque, speed;
    };
    // The rows build on 500 for torque and 70 for speed. At +10 % torque is 500 x (1 + 0.10 x 1.1)
    // = 555 and speed 70 x (1 + 0.10 x 1.43) = 80.01. Health then scales both from one half at 0
    // to full at 100, so 50 gives 0.75 x 555 = 416.25, and -5 counts as 0.
    const Case cases[] = {
        // Stock parts and a perfect setup: +10 %, boosted by 1.1 for torque and by 1.3 x 1.1 for speed.
        {0, 0.0f, 0.0f, 100.0f, 10.0f, 555.0f, 80.01f},
        // Both settings 10 or more off: -30 %, no boost.
        {0, 10.0f, 12.0f, 100.0f, -30.0f, 350.0f, 49.0f},
        {0, 0.0f, 0.0f, 0.0f, 10.0f, 277.5f, 40.005f},
        {0, 0.0f, 0.0f, 50.0f, 10.0f, 416.25f, 60.0075f},
        {0, 0.0f, 0.0f, -5.0f, 10.0f, 277.5f, 40.005f},
        // Engine block stage 2 adds 10 %.
        {2, 0.0f, 0.0f, 100.0f, 20.0f, 610.0f, 90.02f},
    };
    for (const Case& c : cases) {
        car.EngineBlockStage = c.engineBlock;
        car.FuelRatio = c.fuelOff;
        car.TimingRatio = c.timingOff;
        car.CarHealth = c.health;
        // The fields are plain data; the derived values read below change only once this has been
        // called.
        car.UpdateMotorPower();
        EXPECT_FLOAT_EQ(car.FinalTorquePercentage, c.percentage) << c.engineBlock << " " << c.health;
        EXPECT_NEAR(car.LeveledMaxTorque, c.torque, 1e-3f) << c.engineBlock << " " << c.health;
        EXPECT_NEAR(car.LeveledMaxSpeed, c.speed, 1e-3f) << c.engineBlock << " " << c.health;
    }
}

TEST_F(CarControllerPowerTest, DynoTorqueCountsEngineAndForcedInductionButNotWeight)
{
    CarController1& car = bareVehicle(4);
    frames(1);
    car.EngineBlockStage = 1;
    car.TurboStage = 1;
    car.WeightStage = 4;
    // Health this low would cut the driving torque, yet the expected 665 has no health factor: the
    // dyno figure ignores wear as well as the weight stage.
    car.CarHealth = 10.0f;
    // 5 + 15 + the perfect setup's 10, boosted by 1.1.
    EXPECT_NEAR(car.GetMaxTorque(), 500.0f / 100.0f * (30.0f * 1.1f + 100.0f), 1e-3f);
}

TEST_F(CarControllerPowerTest, FullyUpgradedTruckStillDrivesForwards)
{
    CarController1& car = spawn("Truck");
    car.EngineBlockStage = car.HeadStage = car.ValvetrainStage = car.WeightStage = car.TurboStage = car.BlowerStage = 4;
    seconds(1.0f);
    // Stages written to the fields reach the engine through this call, so it must come before
    // TopGear is read.
    car.ApplySettings();
    EXPECT_GE(car.engine->TopGear, 1.0f) << "the final drive never reaches 0 or reverses";
    pedal(1.0f);
    seconds(5.0f);
    // Speed is signed, so this also fails if the truck runs backwards.
    EXPECT_GT(car.Speed, 15.0f);
    for (const CustomVP::_Wheel& w : car.wheels)
        EXPECT_GT(w.wc->wheelCollider->rpmLimit, 0.0f);
}

TEST_F(CarControllerPowerTest, GripFollowsTheSurfaceTheTyreAndTheGripStage)
{
    auto* surfaces = engine::GameObject::create("Surfaces")->addComponent<CustomVP::SurfaceManager>();
    surfaces->surfaceMaterials.resize(2);
    surfaces->surfaceMaterials[0].TiresFriction = {1.0f, 0.6f};
    surfaces->surfaceMaterials[1].TiresFriction = {0.8f};
    // The entries below keep pointers into surfaceMaterials, so that vector must have its final
    // size before they are filled.
    surfaces->m_fxData.resize(4);
    // Entries 0 and 1 belong to the front wheels and 2 and 3 to the rear. Front tyre 1 on the
    // first material gives 0.6, rear tyre 0 on the second gives 0.8, so mixing up axles or tyre
    // numbers shows.
    for (size_t i = 0; i < 4; ++i)
        surfaces->m_fxData[i].surfaceMaterial = &surfaces->surfaceMaterials[i < 2 ? 0 : 1];
    CarController1& car = bareVehicle(4);
    car.FrontInstalledTiresID = 1;
    car.RearInstalledTiresID = 0;
    frames(1);
    struct Case
    {
        int stage;
        float front, rear;
    };
    // Stage 2 adds 10 %; a stage the catalogue lacks adds nothing.
    for (const Case& c : {Case{0, 0.6f, 0.8f}, Case{2, 0.66f, 0.88f}, Case{9, 0.6f, 0.8f}}) {
        car.GripStage = c.stage;
        car.UpdateFriction();
        for (int i = 0; i < 4; ++i) {
            const CustomVP::WheelComponent& w = *car.wheels[static_cast<size_t>(i)].wc;
            EXPECT_NEAR(w.surfaceFrictionCoefficient, i < 2 ? c.front : c.rear, 1e-5f) << c.stage << " " << i;
            // The value must also reach the collider, which holds its own copy of the coefficient.
            EXPECT_EQ(w.wheelCollider->currentSurfaceFrictionCoef, w.surfaceFrictionCoefficient);
        }
    }
}

TEST_F(CarControllerPowerTest, FrictionChangedAfterTheFirstFrameReachesTheWheelsWithinASecond)
{
    CarController1& car = spawn("Truck");
    // Lets the start-up frames pass, so the change below cannot be picked up by the initial wheel
    // setup.
    seconds(1.0f);
    car.FrontFriction.f_ExtremumValue = 3.0f;
    car.ApplySettings();
    seconds(1.1f);
    EXPECT_FLOAT_EQ(car.wheels[0].wc->wheelCollider->fwdFrictionCurve.extremumValue(), 3.0f);
    EXPECT_NE(car.wheels[2].wc->wheelCollider->fwdFrictionCurve.extremumValue(), 3.0f) << "front axle only";
}

TEST_F(CarControllerPowerTest, HeatRisesUnderLoadAndFallsAtIdle)
{
    CarController1& car = spawn("Truck");
    car.SetDrive(2);
    car.SetDiffLock(2);
    car.LowGear = true;
    seconds(1.0f);
    pedal(0.6f);
    // The net gain is 2.5 - 2 = 0.5 a second, about 10 over 20 seconds, which the bounds of 6 and
    // 11 enclose.
    seconds(20.0f);
    // All three heat sources give 2.5 a second against a cooling of 2.
    const float hot = car.DrivetrainTemperature;
    EXPECT_GT(hot, 6.0f);
    EXPECT_LT(hot, 11.0f);
    EXPECT_EQ(car.CarHealth, 100.0f) << "far below the damage temperature";

    pedal(-1.0f);
    // Braking ends as soon as the truck nearly stands, because a negative pedal held longer would
    // drive it backwards. The limit of 500 makes a truck that never slows fail instead of looping
    // forever.
    ASSERT_TRUE(runner.runUntil([&] { return std::fabs(car.Speed) < 0.5f; }, 500));
    pedal(0.0f);
    const float stopped = car.DrivetrainTemperature;
    // Three seconds at 2 a second take off 6, one more than the check demands.
    seconds(3.0f);
    EXPECT_LT(car.DrivetrainTemperature, stopped - 5.0f) << "cools by 2 a second standing, locks or not";
}

TEST_F(CarControllerPowerTest, OverheatedDrivetrainTakesHealth)
{
    CarController1& car = bareVehicle(4);
    frames(1);
    // One call first cools by 2 and then compares: 52 becomes 50, which is not above the limit,
    // while 60 becomes 58 and costs 5 health.
    car.DrivetrainTemperature = 52.0f;
    car.CheckOverheating();
    EXPECT_FLOAT_EQ(car.DrivetrainTemperature, 50.0f);
    EXPECT_EQ(car.CarHealth, 100.0f) << "at the damage temperature, not above it";
    car.DrivetrainTemperature = 60.0f;
    car.CheckOverheating();
    EXPECT_EQ(car.CarHealth, 95.0f);
    EXPECT_EQ(notification(), "Overheating!");
    car.CarHealth = 3.0f;
    // The previous call cooled the drivetrain, so it is heated again. The 5 points of damage
    // exceed the 3 left, which exercises the lower limit.
    car.DrivetrainTemperature = 60.0f;
    car.CheckOverheating();
    EXPECT_EQ(car.CarHealth, 0.0f) << "health stops at 0";
}

TEST_F(CarControllerPowerTest, WaterAboveTheIntakeFloodsTheEngineUnlessASnorkelIsFitted)
{
    auto* surfaces = engine::GameObject::create("Surfaces")->addComponent<CustomVP::SurfaceManager>();
    auto* loader = engine::GameObject::create("Loader")->addComponent<VehicleLoader>();
    engine::GameObject* water = engine::GameObject::create("Water");
    surfaces->WaterMeshes = {water};
    // The rectangle surrounds the spawn place, so in the cases below only the water's height and
    // the snorkel decide.
    surfaces->WaterMeshesRects = {engine::Rect::minMaxRect(-20.0f, -20.0f, 20.0f, 20.0f)};
    struct Case
    {
        const char* name;
        float aboveIntake;
        bool snorkel;
        bool damaged;
    };
    for (const Case& c :
         {Case{"deep", 0.3f, false, true}, Case{"shallow", -0.3f, false, false}, Case{"snorkel", 0.3f, true, false}}) {
        hud->NotificationText->text.clear();
        // Sunk far below the floor while the new truck settles, so the level left by the last case
        // cannot harm it early.
        water->transform()->setPosition({0.0f, -10.0f, 0.0f});
        CarController1& car = spawn("Truck");
        // The manager looks for water under the loader's player vehicle, so each new truck has to
        // be registered.
        loader->playerVehicle = car.gameObject();
        seconds(1.0f);
        car.HasSnorkel = c.snorkel;
        // Measured from the truck's own intake marker after settling, so the case does not depend
        // on ride height.
        water->transform()->setPosition({0.0f, car.DamageWaterline->position().y + c.aboveIntake, 0.0f});
        seconds(3.0f);
        EXPECT_EQ(car.CarHealth < 100.0f, c.damaged) << c.name;
        EXPECT_EQ(notification() == "Water damage!", c.damaged) << c.name;
        engine::GameObject::destroyImmediate(car.gameObject());
    }
    // Out of the water the manager answers 999, which names no water body.
    surfaces->WaterMeshesRects = {engine::Rect::minMaxRect(100.0f, 100.0f, 120.0f, 120.0f)};
    CarController1& car = spawn("Truck");
    loader->playerVehicle = car.gameObject();
    seconds(2.0f);
    EXPECT_EQ(surfaces->WhatWaterMeshIsCarOn(), CustomVP::SurfaceManager::NoWater);
    EXPECT_EQ(car.CarHealth, 100.0f);
}

} // namespace
