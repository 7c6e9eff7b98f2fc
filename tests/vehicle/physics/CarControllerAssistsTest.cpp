/*
 * Runs vehicles in a simulated scene and checks the help the car controller gives: holding still
 * on a slope, flipping back onto the wheels, respawning, naming stunts in the air, anti-roll and
 * air steering. A test lays its ground, spawns a vehicle, lets it settle, changes controller
 * fields or the pedal and steering input, then steps time and reads the body's pose or the HUD.
 * Ground, input and HUD outlive a single case, so the loops release the input and destroy the car
 * before the next spawn. Tests without a floor leave the truck in free fall.
 */
#include "CarScene.h"

#include "core/Utility1.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Text.h"
#include "scenes/CarUIControl.h"
#include "vehicle/catalogue/VehicleLoader.h"

#include <cmath>

using CustomVP::CarController1;
using engine::Vector3;

namespace {

class CarControllerAssistsTest : public CarScene
{
protected:
    CarUIControl* hud = nullptr;

    void SetUp() override
    {
        CarScene::SetUp();
        hud = engine::GameObject::create("HUD")->addComponent<CarUIControl>();
        hud->NotificationText = engine::GameObject::create("Notification")->addComponent<engine::Text>();
    }

    // Straight-line distance from the start, so creep in whichever direction counts and the result
    // is never negative.
    static float along(const CarController1& car, const Vector3& start)
    {
        return Vector3::distance(car.transform()->position(), start);
    }

    // Settles the truck on its wheels, then turns it onto its roof where it stands.
    CarController1& truckOnItsRoof()
    {
        CarController1& car = spawn("Truck");
        seconds(2.0f);
        engine::Transform* body = car.transform();
        // Lifted by 1.5 first, so that the roof does not end up inside the floor when the body is
        // turned over. The following 3 seconds let it drop and come to rest, which needs a floor
        // laid by the caller.
        body->setPosition(body->position() + Vector3(0.0f, 1.5f, 0.0f));
        // The heading of 30 degrees is deliberately not 0: a flip that reset the heading would
        // miss the tolerance of 2 degrees in the flip test.
        body->setRotation(engine::Quaternion::euler(0.0f, 30.0f, 180.0f));
        seconds(3.0f);
        return car;
    }
};

TEST_F(CarControllerAssistsTest, ParkedTruckHoldsOnAFifteenDegreeSlope)
{
    floor(15.0f);
    // Rotating the up vector by the slope's angle puts the truck one unit off the surface along
    // its normal. With the same rotation on the body, the wheels meet the slope together.
    CarController1& car = spawn("Truck", engine::Quaternion::euler(-15.0f, 0.0f, 0.0f) * Vector3(0.0f, 1.0f, 0.0f));
    car.transform()->setRotation(engine::Quaternion::euler(-15.0f, 0.0f, 0.0f));
    seconds(3.0f);
    // Creep means nothing unless the wheels carry the truck, so the test stops here if one is in
    // the air.
    ASSERT_EQ(car.WheelsOffTheGround, 0);
    const Vector3 start = car.transform()->position();
    seconds(10.0f);
    EXPECT_LT(along(car, start), 0.01f) << "creeps " << along(car, start) << " m in 10 s";
}

TEST_F(CarControllerAssistsTest, SlideHoldStopsALightVehicleWithoutThrowingIt)
{
    floor();
    CarController1& car = spawn("ATV");
    seconds(2.0f);
    engine::RigidBody& body = *car.m_Rigidbody;
    const Vector3 slide(0.4f, 0.0f, 0.0f);
    body.setVelocity(slide);
    // A single step is enough to show the hold's first push, before repeated corrections could
    // hide an overshoot.
    frames(1);
    const Vector3 after = body.velocity();
    // The full gain of a heavy vehicle would throw it back at about 2 m/s.
    EXPECT_LT(std::fabs(after.x), 0.2f) << "stopped, not thrown back: " << after.x;
}

TEST_F(CarControllerAssistsTest, SlideHoldLetsGoUnderThrottleOrWinch)
{
    floor(10.0f);
    struct Case
    {
        const char* name;
        float pedal;
        bool winched;
    };
    // The pedal case drives the truck with the hold configured as usual. The winch case leaves the
    // pedal at 0, so the truck can only roll down the 10 degree slope once the flag has released
    // the hold.
    for (const Case c : {Case{"pedal", 1.0f, false}, Case{"winch", 0.0f, true}}) {
        CarController1& car = spawn("Truck");
        car.transform()->setRotation(engine::Quaternion::euler(-10.0f, 0.0f, 0.0f));
        seconds(2.0f);
        // Set after the 2 seconds of settling, so the truck is still held until the measurement
        // begins.
        car.DontPreventFromSliding = c.winched;
        car.LowGear = true;
        pedal(c.pedal);
        const Vector3 start = car.transform()->position();
        seconds(3.0f);
        pedal(0.0f);
        EXPECT_GT(along(car, start), 0.01f) << c.name << " lets the truck move";
        engine::GameObject::destroyImmediate(car.gameObject());
    }
}

TEST_F(CarControllerAssistsTest, FlipCarPutsATruckOnItsRoofBackOnItsWheels)
{
    floor();
    CarController1& car = truckOnItsRoof();
    ASSERT_LT(car.transform()->up().y, -0.9f) << "lies on its roof";
    const float heading = car.transform()->rotation().eulerAngles().y;

    car.FlipCar();
    EXPECT_TRUE(car.m_Rigidbody->isKinematic()) << "held while it is set down";
    // The two readings bracket the half second of holding: still kinematic 0.4 s after the flip,
    // free by 2.4 s.
    seconds(0.4f);
    EXPECT_TRUE(car.m_Rigidbody->isKinematic());
    seconds(2.0f);
    EXPECT_FALSE(car.m_Rigidbody->isKinematic()) << "free again after half a second";
    EXPECT_GT(car.transform()->up().y, 0.99f);
    EXPECT_EQ(car.WheelsOffTheGround, 0);
    EXPECT_NEAR(car.transform()->rotation().eulerAngles().y, heading, 2.0f) << "keeps its heading";

    car.loadedOnOtherPlayerTrailer = true;
    // No time is stepped between this turn and the check, so only FlipCar itself could set the
    // truck upright.
    car.transform()->setRotation(engine::Quaternion::euler(0.0f, 0.0f, 180.0f));
    car.FlipCar();
    EXPECT_LT(car.transform()->up().y, -0.9f) << "nothing while carried on a trailer";
}

TEST_F(CarControllerAssistsTest, FlipButtonShowsWhileUpsideDownAndStopped)
{
    floor();
    hud->FlipButton = engine::GameObject::create("FlipButton");
    // Hidden at the start, so finding it active later proves that the controller switched it on.
    hud->FlipButton->setActive(false);
    CarController1& car = truckOnItsRoof();
    seconds(1.1f);
    EXPECT_TRUE(hud->FlipButton->activeSelf());
    car.FlipCar();
    // Read without stepping a frame: FlipCar hides the button itself. The later reading shows that
    // it does not come back once the truck is upright.
    EXPECT_FALSE(hud->FlipButton->activeSelf());
    seconds(1.5f);
    EXPECT_FALSE(hud->FlipButton->activeSelf());
}

TEST_F(CarControllerAssistsTest, RespawnStandsTheTruckOnTheGroundBesideNeverOnATrigger)
{
    floor();
    auto* loader = engine::GameObject::create("Loader")->addComponent<VehicleLoader>();
    engine::GameObject* point = engine::GameObject::create("Spawn");
    // The point floats at 0.5 while the wheels are expected at height 0, so a respawn that just
    // copied the point's position would fail.
    point->transform()->setPosition({12.0f, 0.5f, 0.0f});
    point->transform()->setRotation(engine::Quaternion::euler(0.0f, 90.0f, 0.0f));
    loader->SpawnPoints.push_back(point->transform());
    // A checkpoint volume over the spawn point.
    engine::GameObject* checkpoint = engine::GameObject::create("Checkpoint");
    checkpoint->transform()->setPosition({12.0f, 1.0f, 0.0f});
    auto* volume = checkpoint->addComponent<engine::BoxCollider>();
    volume->setSize({6.0f, 2.0f, 6.0f});
    // The box reaches from height 0 to 2 and covers x from 9 to 15. If the search for ground
    // accepted triggers, the truck would be stood on top of it at height 2.
    volume->setTrigger(true);

    CarController1& car = truckOnItsRoof();
    car.DontPreventFromSliding = true;
    car.RespawnCar();
    EXPECT_LT(car.transform()->position().x, 5.0f) << "nothing while winched";
    car.DontPreventFromSliding = false;

    car.RespawnCar();
    // Taken before time is stepped, so the checks that follow see the placement itself and not
    // what the suspension made of it. A yaw of 90 degrees turns forward from +z to +x, hence
    // forward.x near 1.
    const Vector3 placed = car.transform()->position();
    EXPECT_NEAR(placed.x, 12.0f, 0.01f);
    for (const CustomVP::_Wheel& w : car.wheels)
        EXPECT_NEAR(w.wc->transform()->position().y - w.wc->travel - w.wc->wheelRadius, 0.0f, 0.01f)
            << "wheels just touching the ground";
    EXPECT_GT(car.transform()->up().y, 0.999f);
    EXPECT_NEAR(car.transform()->forward().x, 1.0f, 1e-3f) << "faces the way the point does";
    seconds(2.0f);
    EXPECT_FALSE(car.m_Rigidbody->isKinematic());
    EXPECT_EQ(car.WheelsOffTheGround, 0);
    EXPECT_NEAR(car.transform()->position().x, 12.0f, 0.05f) << "settles where it was put";
}

TEST_F(CarControllerAssistsTest, FlipsAndRollOversInTheAirAreReported)
{
    // No floor: the truck falls the whole time. The alignment is switched off so the spin stays as thrown.
    struct Case
    {
        const char* name;
        Vector3 spin;
        float pedal;
        const char* message;
    };
    for (const Case& c :
         {Case{"back", {-5.0f, 0.0f, 0.0f}, 1.0f, "Backflip!"}, Case{"front", {5.0f, 0.0f, 0.0f}, 0.0f, "Frontflip!"},
          Case{"yaw", {0.0f, 6.0f, 0.0f}, 0.0f, "Roll over!"}}) {
        // The HUD is shared by the cases, so a message left by the previous one would break the
        // "not yet" check.
        hud->NotificationText->text.clear();
        CarController1& car = spawn("Truck", {0.0f, 500.0f, 0.0f});
        car.AlignSpeed = 0.0f;
        // Both keys have the value 1, which makes the curve flat from 0 to 10 and keeps speed from
        // changing the air forces.
        car.AirForceCurve = engine::AnimationCurve{{0.0f, 1.0f, 0.0f, 0.0f}, {10.0f, 1.0f, 0.0f, 0.0f}};
        frames(2);
        car.m_Rigidbody->setAngularVelocity(c.spin);
        pedal(c.pedal);
        // At 5 radians a second the truck has turned about 2.5 radians (143 degrees) here, short
        // of a full turn. After the further 1.5 seconds it is at about 10 radians (573 degrees),
        // so the message must have appeared.
        seconds(0.5f);
        EXPECT_EQ(hud->NotificationText->text, "") << c.name << " not yet";
        seconds(1.5f);
        EXPECT_EQ(hud->NotificationText->text, c.message) << c.name;
        pedal(0.0f);
        engine::GameObject::destroyImmediate(car.gameObject());
    }
}

} // namespace

namespace {

TEST_F(CarControllerAssistsTest, AntiRollKeepsTheBodyFlatterInATurn)
{
    floor();
    float roll[2] = {0.0f, 0.0f};
    // The first pass sets the bar's strength to 0 and the second keeps the truck's own value;
    // everything else is the same, so the difference in roll comes from the bar.
    for (int withBar = 0; withBar < 2; ++withBar) {
        CarController1& car = spawn("Truck");
        if (withBar == 0)
            car.LateralAntiroll = 0.0f;
        seconds(1.0f);
        pedal(0.6f);
        steer(1.0f);
        seconds(4.0f);
        for (int i = 0; i < 50; ++i) {
            frames(1);
            // The height of the right vector is the sine of the body's roll, 0 when level. The
            // largest value over 50 frames is kept, so one lucky moment in the sway cannot decide
            // the result.
            roll[withBar] = std::max(roll[withBar], std::fabs(car.transform()->right().y));
        }
        pedal(0.0f);
        steer(0.0f);
        engine::GameObject::destroyImmediate(car.gameObject());
    }
    EXPECT_LT(roll[1], 0.9f * roll[0]) << "with the bar " << roll[1] << ", without " << roll[0];
}

} // namespace

namespace {

TEST_F(CarControllerAssistsTest, SteeringInTheAirTurnsTheVehicleOnlyWithAirControlOn)
{
    // No floor: the truck falls the whole time.
    for (const int setting : {0, -2}) {
        // Stored before the spawn, so the new car lives under this setting from its first frame.
        // Here 0 stands for full air control and -2 for none.
        engine::StoredSettings::current().setInt("AirControl", setting);
        CarController1& car = spawn("Truck", {0.0f, 500.0f, 0.0f});
        car.AirForceCurve = engine::AnimationCurve{{0.0f, 1.0f, 0.0f, 0.0f}, {10.0f, 1.0f, 0.0f, 0.0f}};
        steer(1.0f);
        seconds(2.0f);
        // The truck starts out facing +z, so forward.x is the sine of its heading: 0.3 means a
        // turn of more than about 17 degrees to the right.
        const Vector3 forward = car.transform()->forward();
        if (setting == 0)
            EXPECT_GT(forward.x, 0.3f) << "turned right with full air control";
        else
            EXPECT_NEAR(forward.x, 0.0f, 1e-3f) << "no air control, no turn";
        steer(0.0f);
        engine::GameObject::destroyImmediate(car.gameObject());
    }
}

} // namespace
