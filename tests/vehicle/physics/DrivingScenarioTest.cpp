/*
 * Drives shipped vehicles through the full simulation with scripted pedals, steering and buttons,
 * then checks speed, heading, gears and position. Each test spawns a vehicle, lets it settle for a
 * second or two and sets inputs, which hold until they are set again. driveUntil then steps frames
 * up to a time limit, so a stuck vehicle fails the test instead of hanging it. Vehicles start
 * facing +z, so z measures progress and x measures drift.
 */
#include "CarScene.h"

#include "platform/core/MathUtil.h"
#include "platform/physics/SphereCollider.h"
#include "platform/terrain/Array2D.h"
#include "platform/terrain/Terrain.h"
#include "platform/terrain/TerrainData.h"

#include <cmath>
#include <string>

using CustomVP::CarController1;

namespace {

// Compared directly with CarController1::Speed, so it must stay in the same unit.
constexpr float targetMph = 30.0f;

class DrivingScenarioTest : public CarScene
{
protected:
    void SetUp() override
    {
        CarScene::SetUp();
        floor();
    }

    // Frames until the condition holds, at most the seconds given; false when it never did.
    bool driveUntil(const std::function<bool()>& condition, float maxSeconds)
    {
        // At 0.02 s a step, a limit of 10 s is 500 frames.
        return runner.runUntil(condition, static_cast<int>(maxSeconds / Step));
    }

    // Degrees from +z, positive towards +x: a forward of (1, 0, 0) gives 90. The result wraps at
    // 180, so a turn of more than half a circle changes sign.
    static float heading(const CarController1& car)
    {
        const engine::Vector3 f = car.transform()->forward();
        return std::atan2(f.x, f.z) * 57.29578f;
    }
};

TEST_F(DrivingScenarioTest, TruckReachesThirtyAndStopsAgain)
{
    CarController1& car = spawn("Truck");
    seconds(1.0f);
    pedal(1.0f);
    ASSERT_TRUE(driveUntil([&] { return car.Speed >= targetMph; }, 10.0f)) << "30 mph within 10 s";
    EXPECT_LT(std::fabs(car.transform()->position().x), 1.0f) << "runs straight";
    EXPECT_GT(car.engine->RPM, EngineController::minRpm);

    pedal(-1.0f);
    const engine::Vector3 start = car.transform()->position();
    ASSERT_TRUE(driveUntil([&] { return car.Speed < 0.5f; }, 6.0f));
    const float distance = engine::Vector3::distance(start, car.transform()->position());
    // 30 mph is about 13.4 m/s, so stopping within 5 to 25 m means an average braking of roughly
    // 18 down to 3.6 m/s^2.
    EXPECT_GT(distance, 5.0f);
    EXPECT_LT(distance, 25.0f);
}

TEST_F(DrivingScenarioTest, TruckTurnsBothWays)
{
    for (const float side : {1.0f, -1.0f}) {
        CarController1& car = spawn("Truck");
        seconds(1.0f);
        pedal(0.5f);
        steer(side);
        seconds(3.0f);
        // Multiplying by the side lets one check serve both turns: a heading of -40 on the left
        // turn counts as 40.
        EXPECT_GT(side * heading(car), 30.0f) << "a positive input turns right";
        pedal(0.0f);
        steer(0.0f);
        engine::GameObject::destroyImmediate(car.gameObject());
    }
}

TEST_F(DrivingScenarioTest, AutomaticShiftsUpUnderThrottleAndBackToFirstAtAStop)
{
    CarController1& car = spawn("Truck");
    seconds(1.0f);
    pedal(1.0f);
    // Gear counts from 0, so 1 is second gear.
    ASSERT_TRUE(driveUntil([&] { return car.engine->Gear >= 1; }, 25.0f));
    EXPECT_GT(car.Speed, targetMph);
    pedal(-1.0f);
    ASSERT_TRUE(driveUntil([&] { return car.Speed < 0.5f; }, 10.0f));
    pedal(0.0f);
    seconds(0.5f);
    EXPECT_EQ(car.engine->Gear, 0);
}

TEST_F(DrivingScenarioTest, ManualGearboxReversesThroughNeutral)
{
    CarController1& car = spawn("Truck");
    car.transmissionType = 1;
    seconds(1.0f);
    press("ShiftDown");
    frames(1);
    EXPECT_TRUE(car.engine->NeutralGear);
    pedal(1.0f);
    seconds(1.0f);
    EXPECT_LT(std::fabs(car.Speed), 0.5f) << "no drive in neutral";
    EXPECT_GT(car.engine->RPM, 3000.0f) << "revs freely in neutral";
    press("ShiftDown");
    seconds(3.0f);
    EXPECT_TRUE(car.engine->ReverseGear);
    EXPECT_LT(car.Speed, -3.0f) << "drives backwards on the forward pedal";

    pedal(-1.0f);
    ASSERT_TRUE(driveUntil([&] { return car.Speed > -0.5f; }, 5.0f)) << "the pedal back brakes";
    pedal(0.0f);
    // Up from reverse goes through neutral, so first gear takes two presses, each with a frame of
    // its own for the gearbox to see it.
    press("ShiftUp");
    frames(1);
    press("ShiftUp");
    frames(1);
    EXPECT_FALSE(car.engine->ReverseGear || car.engine->NeutralGear);
    pedal(1.0f);
    seconds(3.0f);
    EXPECT_GT(car.Speed, 3.0f);
    press("ShiftUp");
    frames(1);
    EXPECT_EQ(car.engine->Gear, 1);
}

TEST_F(DrivingScenarioTest, DriveCodesChooseTheDrivenWheels)
{
    CarController1& car = spawn("Truck");
    seconds(1.0f);
    pedal(0.3f);
    struct Case
    {
        const char* button;
        bool front, rear;
    };
    for (const Case& c :
         {Case{"SetDrive1", true, false}, Case{"SetDrive2", true, true}, Case{"SetDrive0", false, true}}) {
        press(c.button);
        frames(2);
        for (int i = 0; i < 4; ++i) {
            // Wheels 0 and 1 are the front axle, 2 and 3 the rear. With the pedal held, a torque
            // of exactly 0 marks a wheel that is not driven.
            const bool driven = i < 2 ? c.front : c.rear;
            EXPECT_EQ(car.wheels[static_cast<size_t>(i)].wc->MotorTorque != 0.0f, driven) << c.button << " " << i;
        }
    }
}

TEST_F(DrivingScenarioTest, WheelSpinStaysWithinTheGearsLimit)
{
    // First gear in the low range: the drive is strong enough to reach the spin limit of the gear.
    CarController1& car = spawn("Truck");
    // The manual gearbox stays in first for the whole run; an upshift would change the limit being
    // measured.
    car.transmissionType = 1;
    car.LowGear = true;
    seconds(1.0f);
    pedal(1.0f);
    float fastest = 0.0f;
    float limit = 0.0f;
    for (int frame = 0; frame < 600; ++frame) {
        frames(1);
        for (int i = 2; i < 4; ++i) {
            const CustomVP::WheelCollider& wheel = *car.wheels[static_cast<size_t>(i)].wc->wheelCollider;
            fastest = std::max(fastest, std::fabs(wheel.currentAngularVelocity));
            // Despite its name it is compared directly with the angular velocity. The last value
            // read serves for the whole run because the gear does not change.
            limit = wheel.rpmLimit;
        }
    }
    EXPECT_EQ(car.engine->Gear, 0);
    EXPECT_GT(limit, 0.0f);
    EXPECT_LE(fastest, limit * 1.001f);
    // Without this lower bound a drive too weak to reach the limit would pass as well.
    EXPECT_GT(fastest, limit * 0.9f) << "the limit, not the engine, set the speed";
}

TEST_F(DrivingScenarioTest, EveryFourAndSixWheelerDrives)
{
    for (const char* name : {"Truck", "SixWheeler", "ATV"}) {
        CarController1& car = spawn(name);
        seconds(1.0f);
        pedal(1.0f);
        EXPECT_TRUE(driveUntil([&] { return car.Speed >= 20.0f; }, 10.0f)) << name;
        // An up.y of 0.9 allows a lean of about 26 degrees.
        EXPECT_GT(car.transform()->up().y, 0.9f) << name << " stays on its wheels";
        pedal(0.0f);
        engine::GameObject::destroyImmediate(car.gameObject());
    }
}

TEST_F(DrivingScenarioTest, TruckCrossesRollingTerrain)
{
    // 200 m of terrain, 4 m high, with swells of about half a metre every 12 m along the drive.
    constexpr int resolution = 129;
    auto data = std::make_shared<engine::TerrainData>();
    data->setHeightmapResolution(resolution);
    data->setSize({200.0f, 4.0f, 200.0f});
    engine::Array2D<float> heights(resolution, resolution);
    // Samples lie 200 / 128 = 1.56 m apart and the sine repeats every 2 pi / 0.8 = 7.85 rows,
    // which makes swells of about 12.3 m. Heights are fractions of 4 m, so the ground lies between
    // 1.76 and 2.24 m.
    for (int z = 0; z < resolution; ++z)
        for (int x = 0; x < resolution; ++x)
            heights[z][x] =
                0.5f + 0.06f * std::sin(static_cast<float>(z) * 0.8f) * std::cos(static_cast<float>(x) * 0.3f);
    data->setHeights(0, 0, heights);
    engine::GameObject* ground = engine::Terrain::createTerrainGameObject(data);
    // The terrain's position is its corner, so half its size is taken off to centre it on the
    // origin.
    ground->transform()->setPosition({-100.0f, 0.0f, -100.0f});

    CarController1& car = spawn("Truck", {0.0f, 3.5f, -80.0f});
    seconds(2.0f);
    pedal(0.6f);
    ASSERT_TRUE(driveUntil([&] { return car.transform()->position().z > 40.0f; }, 40.0f)) << "crosses 120 m";
    EXPECT_GT(car.transform()->up().y, 0.8f);
    EXPECT_GT(car.transform()->position().y, 2.0f) << "on the terrain, not the floor beneath it";
    EXPECT_GT(car.Speed, 10.0f);
    EXPECT_LT(std::fabs(car.transform()->position().x), 10.0f);
}

} // namespace

TEST_F(DrivingScenarioTest, TruckCrawlsOverARidgeOnItsWheels)
{
    // A 0.3 m kerb across the way, lower than the wheels' radius: only something under the belly can stop it.
    engine::GameObject* ridge = engine::GameObject::create("Ridge");
    // Half the height, so the ridge stands on the floor. It covers z from 7.6 to 8.4.
    ridge->transform()->setPosition({0.0f, 0.15f, 8.0f});
    ridge->addComponent<engine::BoxCollider>()->setSize({20.0f, 0.3f, 0.8f});

    CarController1& car = spawn("Truck");
    car.LowGear = true;
    seconds(1.0f);
    for (const CustomVP::_Wheel& w : car.wheels) {
        ASSERT_TRUE(w.wc->SpherecastProtector);
        const engine::Vector3 protector = w.wc->SpherecastProtector->transform()->position();
        EXPECT_LT(engine::Vector3::distance(protector, w.wc->transform()->position()), 0.5f)
            << "each wheel's protector sits at its own wheel";
    }
    // A driver holding about 3 mph: the truck has no run-up to carry it over.
    float fastest = 0.0f;
    ASSERT_TRUE(driveUntil(
        [&] {
            // The condition is also the driver: each time it is checked it gives half pedal below
            // 3 and lets go above, so the pedal follows the speed.
            pedal(car.Speed < 3.0f ? 0.5f : 0.0f);
            fastest = std::max(fastest, car.Speed);
            return car.transform()->position().z > 16.0f;
        },
        60.0f))
        << "crosses the ridge; stuck at z " << car.transform()->position().z;
    // A faster truck could have been carried over by its momentum, which would prove nothing about
    // the belly's clearance.
    EXPECT_LT(fastest, 6.0f) << "at a crawl";
    EXPECT_GT(car.transform()->up().y, 0.9f);
}
