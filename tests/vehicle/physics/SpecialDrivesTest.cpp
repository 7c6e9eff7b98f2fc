#include "CarScene.h"

#include "platform/core/MathUtil.h"
#include "vehicle/physics/MotorcycleAssistant.h"
#include "vehicle/physics/TankController.h"
#include "vehicle/physics/TankControllerOld.h"
#include "vehicle/physics/TankWheelCollider.h"
#include "vehicle/physics/WheelComponent.h"

#include <cmath>
#include <functional>

using namespace engine;
using CustomVP::CarController1;
using CustomVP::MotorcycleAssistant;
using CustomVP::TankController;

namespace {

class SpecialDrivesTest : public CarScene
{
protected:
    void SetUp() override
    {
        CarScene::SetUp();
        floor();
    }

    CarController1& spawnHeading(const std::string& name, float headingDegrees)
    {
        GameObject* original = Content::load("Vehicles/" + name);
        EXPECT_NE(original, nullptr) << name;
        GameObject* car =
            GameObject::instantiate(*original, {0.0f, 1.0f, 0.0f}, Quaternion::euler(0.0f, headingDegrees, 0.0f));
        auto* controller = car->getComponent<CarController1>();
        controller->vehicleIsActive = true;
        return *controller;
    }

    // Runs frames until the condition holds (at most the seconds given), tracking the largest roll on the way.
    bool driveUntil(const CarController1& car, const std::function<bool()>& condition, float maxSeconds)
    {
        for (int frame = 0; frame < static_cast<int>(maxSeconds / Step); ++frame) {
            frames(1);
            const Vector3 up = car.transform()->up();
            const Vector3 right = Vector3::cross(Vector3::up(), car.transform()->forward()).normalized();
            maxRoll = std::max(maxRoll,
                               std::asin(math::clamp(std::fabs(Vector3::dot(up, right)), 0.0f, 1.0f)) * math::rad2Deg);
            if (condition())
                return true;
        }
        return false;
    }

    float maxRoll = 0.0f;
};

TEST_F(SpecialDrivesTest, DirtBikeReachesThirtyCirclesAndStopsUprightHeadingAlongXAndZ)
{
    for (const float heading : {0.0f, 90.0f}) {
        SCOPED_TRACE(heading);
        maxRoll = 0.0f;
        CarController1& car = spawnHeading("DirtBike", heading);
        ASSERT_NE(car.gameObject()->getComponent<MotorcycleAssistant>(), nullptr);
        seconds(2.0f);
        pedal(0.6f);
        ASSERT_TRUE(driveUntil(
            car, [&] { return car.Speed >= 30.0f; }, 10.0f))
            << "30 mph within 10 s";
        pedal(-0.6f);
        ASSERT_TRUE(driveUntil(
            car, [&] { return car.Speed < 1.0f; }, 10.0f))
            << "stops from 30 mph";
        pedal(0.25f);
        steer(0.25f);
        const Vector3 start = car.transform()->forward();
        float turned = 0.0f;
        Vector3 last = start;
        driveUntil(
            car,
            [&] {
                const Vector3 f = car.transform()->forward();
                turned += Vector3::angle(last, f);
                last = f;
                return false;
            },
            15.0f);
        EXPECT_GT(turned, 360.0f) << "a full circle at part lock";
        steer(0.0f);
        pedal(-0.6f);
        ASSERT_TRUE(driveUntil(
            car, [&] { return car.Speed < 1.0f; }, 10.0f))
            << "stops out of the circle";
        EXPECT_LT(maxRoll, 30.0f);
        pedal(0.0f);
        GameObject::destroy(car.gameObject());
        frames(1);
    }
}

TEST_F(SpecialDrivesTest, MotorcycleAssistantGuardsItsInputs)
{
    CarController1& car = spawnHeading("DirtBike", 0.0f);
    auto* bike = car.gameObject()->getComponent<MotorcycleAssistant>();
    bike->UpdateMpValues(std::nanf(""));
    EXPECT_EQ(bike->lastSteerInput, 0.0f) << "not a number is refused";
    bike->UpdateMpValues(40.0f);
    EXPECT_EQ(bike->lastSteerInput, 1.0f);
    bike->UpdateMpValues(-3.0f);
    EXPECT_EQ(bike->lastSteerInput, -1.0f);

    // No lean at all leaves the steering nudge finite.
    bike->MaxLean = 0.0f;
    seconds(1.0f);
    pedal(1.0f);
    steer(1.0f);
    seconds(2.0f);
    const Quaternion q = car.transform()->rotation();
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));

    // A parked bike takes no steering.
    car.vehicleIsActive = false;
    seconds(1.0f);
    EXPECT_NEAR(bike->xInput, 0.0f, 1e-4f);
}

TEST_F(SpecialDrivesTest, MotorcycleLegacyUprightShareDependsOnHeading)
{
    // A bike rolled by 20 degrees: the world z of its up axis is its roll heading along x but nothing heading along z.
    CarController1& car = spawnHeading("DirtBike", 0.0f);
    auto* bike = car.gameObject()->getComponent<MotorcycleAssistant>();
    bike->rollBasedUpright = false;
    car.transform()->setRotation(Quaternion::euler(0.0f, 0.0f, 20.0f));
    EXPECT_NEAR(bike->uprightShare(), 0.0f, 1e-4f) << "heading along z gets no help";
    car.transform()->setRotation(Quaternion::euler(0.0f, 90.0f, 0.0f) * Quaternion::euler(0.0f, 0.0f, 20.0f));
    EXPECT_NEAR(bike->uprightShare(), std::sin(20.0f * math::deg2Rad), 1e-3f);
    bike->rollBasedUpright = true;
    for (const float heading : {0.0f, 90.0f}) {
        car.transform()->setRotation(Quaternion::euler(0.0f, heading, 0.0f) * Quaternion::euler(0.0f, 0.0f, 20.0f));
        EXPECT_NEAR(bike->uprightShare(), 1.0f, 1e-4f) << heading;
    }
}

// A bike on its back wheel alone (a wheelie, a bump) with the body touching nothing is still stood up about its
// travel: only a bike with both wheels off the ground is left to the rider's air control.
TEST_F(SpecialDrivesTest, MotorcycleOnOneWheelIsStoodUpRightAndInTheAirIsNot)
{
    CarController1& car = spawnHeading("DirtBike", 0.0f);
    auto* bike = car.gameObject()->getComponent<MotorcycleAssistant>();
    seconds(1.0f);
    const Quaternion rolled = Quaternion::euler(0.0f, 30.0f, 0.0f) * Quaternion::euler(0.0f, 0.0f, 20.0f);
    for (const bool rearOnGround : {true, false}) {
        car.transform()->setRotation(rolled);
        bike->touchingGround = false;
        bike->FrontWC->IsGrounded = false;
        bike->RearWC->IsGrounded = rearOnGround;
        bike->Assist(0.0f, 0.0f, Step);
        const Vector3 levelRight = Vector3::cross(Vector3::up(), car.transform()->forward()).normalized();
        const float roll = std::fabs(Vector3::dot(car.transform()->up(), levelRight));
        if (rearOnGround)
            EXPECT_LT(roll, 1e-3f) << "stood upright on its back wheel";
        else
            EXPECT_NEAR(roll, std::sin(20.0f * math::deg2Rad), 1e-3f) << "left alone in the air";
    }
}

TEST_F(SpecialDrivesTest, TrackedVehicleDrivesAndTurnsOnTheSpot)
{
    CarController1& car = spawnHeading("Tracked", 0.0f);
    auto* drive = car.gameObject()->getComponent<TankController>();
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(drive->allWheelColliders().size(), 12u);
    seconds(2.0f);
    // Its border road wheels are what stands on the ground, for the camera and the surfaces alike.
    EXPECT_EQ(car.WheelsCount(), 4);
    EXPECT_LT(car.WheelsOffTheGround, car.WheelsCount());
    EXPECT_TRUE(car.Grounded);
    pedal(1.0f);
    ASSERT_TRUE(driveUntil(
        car, [&] { return car.Speed >= 20.0f; }, 10.0f));
    EXPECT_LT(std::fabs(car.transform()->position().x), 1.5f) << "runs straight";
    pedal(-1.0f);
    ASSERT_TRUE(driveUntil(
        car, [&] { return std::fabs(car.Speed) < 0.5f; }, 10.0f));
    pedal(0.0f);
    seconds(1.0f);
    const Vector3 at = car.transform()->position();
    steer(1.0f);
    const Vector3 before = car.transform()->forward();
    seconds(3.0f);
    EXPECT_GT(Vector3::angle(before, car.transform()->forward()), 30.0f) << "turns on the spot";
    EXPECT_LT(Vector3::distance(at, car.transform()->position()), 1.5f);
}

// The drive's arithmetic on a bare tracked vehicle: torques, brake and the push of the grounded road wheels.
TEST_F(SpecialDrivesTest, TankControllerSplitsTorqueBetweenTracks)
{
    GameObject* root = GameObject::create("Tank");
    root->addComponent<RigidBody>();
    auto* car = root->addComponent<CarController1>();
    car->LeveledMaxTorque = 100.0f;
    car->LeveledMaxSpeed = 50.0f;
    car->BrakeTorque = 1000.0f;
    auto* drive = root->addComponent<TankController>();
    drive->maxSteerTorque = 40.0f;
    drive->torqueCurve = AnimationCurve{{0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    for (int i = 0; i < 12; ++i) {
        auto* w = GameObject::create("Road", root->transform())->addComponent<TankWheelCollider>();
        (i < 6 ? drive->leftWheels : drive->rightWheels).emplace_back(w);
    }
    // Pivot turn to the right at a standstill.
    drive->Drive(1.0f, 0.0f, 0.0f, 0.02f);
    EXPECT_FLOAT_EQ(drive->leftWheels[0]->currentMotorTorque, 40.0f);
    EXPECT_FLOAT_EQ(drive->rightWheels[0]->currentMotorTorque, -60.0f);
    // Full throttle from a standstill takes half a second to full.
    for (int i = 0; i < 25; ++i)
        drive->Drive(0.0f, 1.0f, 0.0f, 0.02f);
    EXPECT_NEAR(drive->gasInput, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(drive->leftWheels[0]->currentMotorTorque, drive->rightWheels[0]->currentMotorTorque);
    // Rolling forward with full reverse input: no throttle back, the brake comes on.
    drive->gasInput = 0.0f;
    drive->brakeInput = 0.0f;
    drive->Drive(0.0f, -1.0f, 5.0f, 1.0f);
    EXPECT_FLOAT_EQ(drive->gasInput, 0.0f);
    EXPECT_GT(drive->brakeInput, 0.99f);
    // Rolling back with full forward input: the throttle target is half, the brake on.
    drive->gasInput = 0.0f;
    drive->brakeInput = 0.0f;
    drive->Drive(0.0f, 1.0f, -2.5f, 1.0f);
    EXPECT_FLOAT_EQ(drive->gasInput, 0.5f);
    EXPECT_GT(drive->brakeInput, 0.99f);
    // Two of six road wheels grounded carry three times the push each.
    drive->leftWheels[0]->grounded = true;
    drive->leftWheels[1]->grounded = true;
    drive->Drive(0.0f, 0.0f, 0.0f, 0.02f);
    EXPECT_FLOAT_EQ(drive->leftWheels[4]->forwardTorqueMult, 3.0f);
    EXPECT_FLOAT_EQ(drive->rightWheels[0]->forwardTorqueMult, 1.0f) << "a track all in the air keeps its factor";
}

} // namespace

namespace {

// The simpler tracked drive's arithmetic on bare wheel components, three a side.
TEST_F(SpecialDrivesTest, OldTankDriveTurnsOnTheSpotAndEasesThePedalIn)
{
    GameObject* root = GameObject::create("OldTank");
    auto* drive = root->addComponent<CustomVP::TankControllerOld>();
    drive->torque = 100.0f;
    drive->RollingStopTorque = 30.0f;
    for (int i = 0; i < 6; ++i) {
        auto* wc = GameObject::create("Wheel", root->transform())->addComponent<CustomVP::WheelComponent>();
        (i < 3 ? drive->LeftWheelColliders : drive->RightWheelColliders).emplace_back(wc);
    }
    const auto torques = [&] {
        return std::pair{drive->LeftWheelColliders[0]->MotorTorque, drive->RightWheelColliders[0]->MotorTorque};
    };
    // The pedal comes in at one unit a second, both sides alike, no brake.
    drive->Drive(0.0f, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(torques().first, 50.0f);
    EXPECT_FLOAT_EQ(torques().second, 50.0f);
    EXPECT_FLOAT_EQ(drive->LeftWheelColliders[2]->BrakeTorque, 0.0f);
    // Steering takes the pedal's place at once: the sides turn against each other, braked.
    drive->Drive(1.0f, 1.0f, 0.02f);
    EXPECT_FLOAT_EQ(drive->smoothYinput, 0.0f);
    EXPECT_FLOAT_EQ(torques().first, 100.0f);
    EXPECT_FLOAT_EQ(torques().second, -100.0f);
    EXPECT_FLOAT_EQ(drive->RightWheelColliders[1]->BrakeTorque, 30.0f);
    // Let go, the sides stop.
    drive->Drive(0.0f, 0.0f, 0.02f);
    EXPECT_FLOAT_EQ(torques().first, 0.0f);
    EXPECT_FLOAT_EQ(drive->LeftWheelColliders[0]->BrakeTorque, 30.0f);
}

} // namespace
