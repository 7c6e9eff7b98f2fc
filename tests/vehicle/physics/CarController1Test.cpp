/*
 * Drives the car controller in a small scene with a floor and a bare vehicle, mostly without game
 * content. Settings that are read at start are written between bareVehicle and the first frames
 * call; settings for a running vehicle come after it. Some tests go the whole way from keys,
 * touches and HUD buttons through frames to the wheels. Others call DoCarHandling or
 * SimulateEngine directly, so that physics does not replace the speed, grounding or wheel spin
 * they have just set. Where a test puts several vehicles in one spot, it destroys each before
 * making the next.
 */
#include "CarScene.h"

#include "core/GameState.h"
#include "multiplayer/VehicleNetView.h"
#include "platform/core/Device.h"
#include "platform/input/KeyCode.h"
#include "scenes/CarUIControl.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/VehicleLoader.h"

#include <functional>
#include <string>
#include <vector>

using CustomVP::CarController1;

namespace {

// Adds a floor to the shared scene; the base set-up has to run first, since the floor is placed in
// the scene it prepares.
class CarController1Test : public CarScene
{
protected:
    void SetUp() override
    {
        CarScene::SetUp();
        floor();
    }

    // Wheels 0 and 1 are the front pair and 2 and 3 the rear, an order the checks below depend on.
    static CustomVP::WheelComponent& wheel(CarController1& car, int i)
    {
        return *car.wheels[static_cast<size_t>(i)].wc;
    }
};

TEST_F(CarController1Test, WheelRolesFollowTheWheelCount)
{
    // Per wheel: s steers, i steers inversely, h takes the handbrake, p is driven (rear-wheel drive).
    struct Case
    {
        int count;
        std::vector<std::string> roles;
    };
    // Two wheels are a case of their own: the rear one does not steer inversely. With three, the
    // rear wheel steers inversely and takes the handbrake but is not driven, even with rear-wheel
    // drive on.
    const Case cases[] = {
        {2, {"s", "hp"}},
        {3, {"s", "s", "ih"}},
        {4, {"s", "s", "ihp", "ihp"}},
        {5, {"s", "s", "ihp", "ihp", "ihp"}},
        {6, {"s", "s", "ihp", "ihp", "ihp", "ihp"}},
    };
    for (const Case& c : cases) {
        CarController1& car = bareVehicle(c.count);
        // Set before the first frame, in which the roles are given out.
        car.RWD = true;
        frames(1);
        for (int i = 0; i < c.count; ++i) {
            const CustomVP::_Wheel& w = car.wheels[static_cast<size_t>(i)];
            // The letters are joined in the fixed order s, i, h, p, so the expected strings must
            // use the same order.
            const std::string roles = std::string(w.steer ? "s" : "") + (w.inverseSteer ? "i" : "") +
                                      (w.handbrake ? "h" : "") + (w.power ? "p" : "");
            EXPECT_EQ(roles, c.roles[static_cast<size_t>(i)]) << c.count << " wheels, wheel " << i;
        }
        engine::GameObject::destroyImmediate(car.gameObject());
    }
}

// Drive codes: 0 is rear, 1 front, 2 both, and an unknown code such as 7 leaves no wheel driven.
// Lock codes build on each other: 1 locks the rear, 2 adds the front, 3 adds the interaxle lock.
TEST_F(CarController1Test, DriveAndLockCodesReachTheWheels)
{
    CarController1& car = bareVehicle(4);
    frames(1);
    struct Drive
    {
        int code;
        bool front, rear;
    };
    for (const Drive& d :
         {Drive{0, false, true}, Drive{1, true, false}, Drive{2, true, true}, Drive{7, false, false}}) {
        car.SetDrive(d.code);
        EXPECT_EQ(car.FWD, d.front) << d.code;
        EXPECT_EQ(car.RWD, d.rear) << d.code;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(car.wheels[static_cast<size_t>(i)].power, i < 2 ? d.front : d.rear) << d.code << " " << i;
    }
    struct Lock
    {
        int code;
        bool rear, front, interaxle;
    };
    // In contrast to the drive codes, a lock code that is too high counts as the highest: 5 locks
    // everything and reads back as 3.
    for (const Lock& l : {Lock{0, false, false, false}, Lock{1, true, false, false}, Lock{2, true, true, false},
                          Lock{3, true, true, true}, Lock{5, true, true, true}}) {
        car.SetDiffLock(l.code);
        EXPECT_EQ(car.RearDiffLock, l.rear) << l.code;
        EXPECT_EQ(car.FrontDiffLock, l.front) << l.code;
        EXPECT_EQ(car.InteraxleDiffLock, l.interaxle) << l.code;
        EXPECT_EQ(car.DiffLockCode(), l.code > 3 ? 3 : l.code);
        // The controller's flags alone do nothing to the wheels. Front wheels have to take the
        // front lock, rear wheels the rear one.
        EXPECT_EQ(wheel(car, 0).wheelCollider->DiffLock, l.front) << l.code;
        EXPECT_EQ(wheel(car, 3).wheelCollider->DiffLock, l.rear) << l.code;
        EXPECT_EQ(wheel(car, 3).wheelCollider->InteraxleDifLock, l.interaxle) << l.code;
    }
}

TEST_F(CarController1Test, TemplateLocksReachTheWheelModelsMadeAfterTheController)
{
    CarController1& car = bareVehicle(4);
    // Written straight to the fields before the first frame, as values from a template would be,
    // without a call to SetDiffLock. The wheel models do not exist yet, so the values have to be
    // passed on once they do; hence two frames.
    car.RearDiffLock = true;
    car.FakeRPM = 3.0f;
    frames(2);
    EXPECT_FALSE(wheel(car, 0).wheelCollider->DiffLock);
    EXPECT_TRUE(wheel(car, 2).wheelCollider->DiffLock);
    EXPECT_FLOAT_EQ(wheel(car, 3).wheelCollider->FakeRPM, 3.0f);
}

TEST_F(CarController1Test, HudButtonsAndDiffButtonsDriveTheSettings)
{
    CarController1& car = bareVehicle(4);
    car.RWD = true;
    frames(1);
    struct Case
    {
        const char* button;
        std::function<bool()> holds;
    };
    // The order matters, since the settings carry over from one press to the next. SetDiffLock1
    // comes after SetDiffLock3 to show that locks are released too, and SetHighGear has to undo
    // SetLowGear.
    const Case cases[] = {
        {"SetDiffLock2", [&] { return car.FrontDiffLock && car.RearDiffLock && !car.InteraxleDiffLock; }},
        {"SetDiffLock3", [&] { return car.InteraxleDiffLock && wheel(car, 0).wheelCollider->InteraxleDifLock; }},
        {"SetDiffLock1", [&] { return !car.FrontDiffLock && car.RearDiffLock && !car.InteraxleDiffLock; }},
        {"SetDrive1", [&] { return car.FWD && !car.RWD && car.wheels[0].power && !car.wheels[2].power; }},
        {"SetDrive2", [&] { return car.FWD && car.RWD && car.wheels[2].power; }},
        {"SetLowGear", [&] { return car.LowGear; }},
        {"SetHighGear", [&] { return !car.LowGear; }},
    };
    for (const Case& c : cases) {
        press(c.button);
        // A press takes effect in the next frame, so each one gets a frame of its own before the
        // check.
        frames(1);
        EXPECT_TRUE(c.holds()) << c.button;
    }
    car.CarHealth = 20.0f;
    press("Repair");
    frames(1);
    EXPECT_FLOAT_EQ(car.CarHealth, 100.0f);
}

TEST_F(CarController1Test, InteraxleLockNeedsBothAxleLocks)
{
    CarController1& car = bareVehicle(4);
    frames(1);
    // The fields are set directly, because none of the SetDiffLock codes gives this mix of rear
    // and interaxle lock without the front. One frame has to clear it.
    car.RearDiffLock = true;
    car.InteraxleDiffLock = true;
    frames(1);
    EXPECT_FALSE(car.InteraxleDiffLock);
}

TEST_F(CarController1Test, CentreOfMassSitsLowBetweenTheWheels)
{
    CarController1& car = bareVehicle(4);
    frames(1);
    // The body box is 0.5 m tall around the origin; the wheels stand at z = 1.2 and 0.
    const engine::Vector3 com = car.m_Rigidbody->centerOfMass();
    // So x is midway between the sides, y is the underside of the box at -0.5 / 2, and z is the
    // mean of the axles, (1.2 + 0) / 2.
    EXPECT_NEAR(com.x, 0.0f, 1e-3f);
    EXPECT_NEAR(com.y, -0.25f, 1e-3f);
    EXPECT_NEAR(com.z, 0.6f, 1e-3f);

    // An active marker overrides the calculated height: y becomes its 0.3 instead of -0.25. Once
    // it is inactive it no longer counts, and the calculation gives -0.25 again.
    engine::GameObject* marker = engine::GameObject::create("COM", car.transform());
    marker->transform()->setLocalPosition({0.0f, 0.3f, -0.5f});
    car.monsterTruckCOM = marker->transform();
    car.SetCalculatedCOM();
    EXPECT_NEAR(car.m_Rigidbody->centerOfMass().y, 0.3f, 1e-3f);
    marker->setActive(false);
    EXPECT_NEAR(car.CalculateCOMPosition().y, -0.25f, 1e-3f);
}

TEST_F(CarController1Test, VehicleWithoutBodyCollidersStillStarts)
{
    // The second argument leaves out the body colliders. With nothing to measure, both the lowest
    // point and the centre of mass must come out as zero.
    CarController1& car = bareVehicle(4, false);
    frames(2);
    EXPECT_FLOAT_EQ(car.lowestPointOfCollider.sqrMagnitude(), 0.0f);
    EXPECT_FLOAT_EQ(car.CalculateCOMPosition().sqrMagnitude(), 0.0f);
}

TEST_F(CarController1Test, SteeringFromKeyboardAndScreenTogetherStaysAtFullLock)
{
    CarController1& car = bareVehicle(4);
    // The key and the screen each ask for full lock to the right; xInput has to stay at 1 and not
    // add up to 2.
    input.pressKey(engine::KeyCode::RightArrow);
    steer(1.0f);
    pedal(1.0f);
    frames(1);
    EXPECT_FLOAT_EQ(car.xInput, 1.0f);
    EXPECT_FLOAT_EQ(car.yInput, 1.0f);

    // Without a finger on the screen the pedal does not count, the steering does.
    // A lifted finger is still listed, as ended, in the frame it lifts.
    input.touchUp(0, {100.0f, 100.0f});
    frames(2);
    EXPECT_FLOAT_EQ(car.yInput, 0.0f);
    EXPECT_FLOAT_EQ(car.xInput, 1.0f);
}

// Each case sets pedal, speed and gears by hand, makes a single DoCarHandling call and reads the
// wheels. Only the rear wheels are driven, so wheels 2 and 3 show motor torque and wheel 0 shows
// what an undriven wheel gets.
TEST_F(CarController1Test, HandlingTurnsPedalsIntoTorqueAndBrakes)
{
    CarController1& car = bareVehicle(4);
    car.RWD = true;
    frames(1);
    EngineController& motor = *car.engine;
    const float full = car.BrakeTorque;
    struct Case
    {
        const char* what;
        std::function<void()> setUp;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"automatic, standing, pedal back: reverse", [&] { car.yInput = -1.0f; },
         [&] {
             // At a standstill the automatic takes the backward pedal as reverse, not as brake, so
             // the torque is negative and no brake is applied.
             EXPECT_FLOAT_EQ(car.Braking, 0.0f);
             EXPECT_FLOAT_EQ(car.Throttle, -1.0f);
             EXPECT_LT(wheel(car, 2).MotorTorque, 0.0f);
             EXPECT_FLOAT_EQ(wheel(car, 0).MotorTorque, 0.0f);
         }},
        {"automatic, rolling, pedal back: brakes at full after one 0.02 s frame",
         [&] {
             // The same pedal as in the case before; the speed of 5 alone turns it into braking.
             car.Speed = 5.0f;
             car.yInput = -1.0f;
         },
         [&] {
             EXPECT_FLOAT_EQ(car.Throttle, 0.0f);
             EXPECT_FLOAT_EQ(car.Braking, 1.0f);
             EXPECT_FLOAT_EQ(wheel(car, 0).BrakeTorque, full);
         }},
        {"automatic, slow: both pedal sources add up", [&] { car.yInput = 2.0f; },
         [&] { EXPECT_FLOAT_EQ(car.Throttle, 2.0f); }},
        {"manual reverse gear, pedal forward: backwards",
         [&] {
             // In the manual gearbox the gear gives the direction, not the pedal, so an input of 1
             // becomes a throttle of -1.
             car.transmissionType = 1;
             motor.ReverseGear = true;
             car.yInput = 1.0f;
         },
         [&] {
             EXPECT_FLOAT_EQ(car.Throttle, -1.0f);
             EXPECT_LT(wheel(car, 3).MotorTorque, 0.0f);
         }},
        {"manual, standing, pedal back: brakes",
         [&] {
             // The counterpart of the first case: without reverse gear engaged, the manual brakes
             // where the automatic would back up.
             car.transmissionType = 1;
             car.yInput = -1.0f;
         },
         [&] {
             EXPECT_FLOAT_EQ(car.Throttle, 0.0f);
             EXPECT_FLOAT_EQ(car.Braking, 1.0f);
         }},
        {"at the top speed: no torque",
         [&] {
             // The limit itself already counts as reached, so torque is zero at exactly this speed
             // and not only above it.
             car.Speed = car.LeveledMaxSpeed;
             car.yInput = 1.0f;
         },
         [&] { EXPECT_FLOAT_EQ(car.CurrentTorque, 0.0f); }},
        {"neutral: no torque, coasting drag",
         [&] {
             motor.NeutralGear = true;
             car.yInput = 1.0f;
         },
         [&] {
             // Although the pedal is fully forward, the driven wheel gets no torque and rolls
             // against a light brake of half the full torque times the rolling resistance.
             EXPECT_FLOAT_EQ(wheel(car, 2).MotorTorque, 0.0f);
             EXPECT_FLOAT_EQ(wheel(car, 2).BrakeTorque, full * 0.5f * car.RollingResistance);
         }},
        {"handbrake at half brake: rear three times full, front half",
         [&] {
             car.Speed = 5.0f;
             car.yInput = -0.5f;
             // Braking starts at the value the pedal asks for, so no ramp is left and the front
             // wheels read exactly half. At the rear the handbrake replaces the pedal's share: 3
             // times full, not 3.5.
             car.Braking = 0.5f;
             engine::VirtualInput::setButtonDown("Ebrake");
         },
         [&] {
             EXPECT_FLOAT_EQ(wheel(car, 2).BrakeTorque, 3.0f * full);
             EXPECT_FLOAT_EQ(wheel(car, 0).BrakeTorque, 0.5f * full);
         }},
    };
    for (const Case& c : cases) {
        // All cases share one car, so everything a case may change is put back first, and its own
        // set-up has to come after this. The engine speed is reset as well, since torque depends
        // on it.
        car.Speed = 0.0f;
        car.Grounded = true;
        car.Braking = 0.0f;
        car.transmissionType = 0;
        motor.ReverseGear = false;
        motor.NeutralGear = false;
        motor.RPM = 3000.0f;
        engine::VirtualInput::setButtonUp("Ebrake");
        c.setUp();
        car.DoCarHandling();
        SCOPED_TRACE(c.what);
        c.check();
    }
}

TEST_F(CarController1Test, OneDrivenAxleGetsTwiceTheTorqueOfAllWheels)
{
    CarController1& car = bareVehicle(4);
    frames(1);
    car.engine->RPM = 3000.0f;
    car.yInput = 1.0f;
    car.SetDrive(0);
    car.DoCarHandling();
    // Kept before the next call overwrites it. Engine speed and pedal are the same for both calls,
    // so the drive is the only difference.
    const float rearOnly = car.CurrentTorque;
    car.SetDrive(2);
    car.DoCarHandling();
    // Without this check, zero torque in both drives would satisfy the ratio below.
    EXPECT_GT(rearOnly, 0.0f);
    EXPECT_FLOAT_EQ(rearOnly, 2.0f * car.CurrentTorque);
}

TEST_F(CarController1Test, SteeringNarrowsWithSpeedAndRampsAt100DegreesASecond)
{
    CarController1& car = bareVehicle(4);
    frames(1);
    struct Case
    {
        float speedShare;
        float lockShare;
    };
    // Speed as a share of the top speed; the lock narrows to a tenth at twice the top speed (limit 0.5).
    for (const Case& c : {Case{0.0f, 1.0f}, Case{1.0f, 0.55f}, Case{2.0f, 0.1f}, Case{-1.0f, 1.0f}}) {
        // The ramp starts from straight ahead in each case. One step of 0.02 s at 100 degrees a
        // second is 2 degrees, less than even the narrowest lock: a tenth of 30 degrees is 3.
        car.Steering = 0.0f;
        car.Speed = c.speedShare * car.LeveledMaxSpeed;
        car.xInput = 1.0f;
        car.DoCarHandling();
        EXPECT_FLOAT_EQ(car.Steering, std::min(2.0f, car.maxSteeringAngle * c.lockShare)) << "one frame's ramp";
        // Thirty more steps allow 60 degrees, enough to reach the widest lock and show that
        // steering stops there. Speed backwards does not narrow the lock.
        for (int i = 0; i < 30; ++i)
            car.DoCarHandling();
        EXPECT_NEAR(car.Steering, car.maxSteeringAngle * c.lockShare, 1e-3f) << c.speedShare;
        EXPECT_FLOAT_EQ(wheel(car, 0).Steer, car.Steering);
    }
}

TEST_F(CarController1Test, EngineSkidsOnlyWhenWheelsSpinFasterThanTheVehicleMoves)
{
    CarController1& car = bareVehicle(4);
    car.RWD = true;
    frames(1);
    EngineController& motor = *car.engine;
    // Spinning comes first and standing second, so the second round also shows that both flags are
    // cleared again. The vehicle's speed stays at 0 in both, leaving wheel spin as the only cause.
    for (const float spin : {100.0f, 0.0f}) {
        for (int i = 0; i < 4; ++i)
            wheel(car, i).rpm = spin;
        car.Grounded = true;
        motor.Speed = 0.0f;
        motor.SimulateEngine();
        EXPECT_EQ(motor.Skidding, spin > 0.0f) << spin;
        EXPECT_EQ(motor.SkiddingReallyMuch, spin > 0.0f) << spin;
    }
}

TEST_F(CarController1Test, ManualGearboxStopsAtTheLastRatio)
{
    CarController1& car = bareVehicle(4);
    car.transmissionType = 1;
    car.GearRatios = {3.0f, 1.5f, 1.0f};
    frames(1);
    // Five presses against three ratios. Gear counts from 0, so it must stop at 2, while MaxGear
    // gives the number of ratios, 3.
    for (int i = 0; i < 5; ++i) {
        press("ShiftUp");
        frames(1);
    }
    EXPECT_EQ(car.engine->Gear, 2);
    EXPECT_EQ(car.engine->MaxGear(), 3);
}

TEST_F(CarController1Test, HudShowsTheDrivetrainAndTheGear)
{
    // The HUD and its rows exist before the vehicle does, so the vehicle's first frame can already
    // set the buttons.
    engine::GameObject* hud = engine::GameObject::create("HUD");
    auto* ui = hud->addComponent<CarUIControl>();
    for (auto* row : {&ui->GearButtons, &ui->DiffLockButtons, &ui->DriveButtons})
        for (int i = 0; i < 4; ++i)
            row->push_back(engine::GameObject::create("Button", hud->transform()));
    CarController1& car = bareVehicle(4);
    car.FWD = true;
    car.RWD = true;
    car.RearDiffLock = true;
    car.transmissionType = 1;
    frames(1);
    // Writes a row as text with 1 for each visible button, so a single comparison covers the whole
    // row.
    auto shown = [](const std::vector<engine::Ref<engine::GameObject>>& row) {
        std::string s;
        for (const auto& button : row)
            s += button->activeSelf() ? '1' : '0';
        return s;
    };
    EXPECT_EQ(shown(ui->GearButtons), "0100");
    // In this row and the next, the visible button's position is the code: 1 for a locked rear
    // axle, 2 for drive on both axles.
    EXPECT_EQ(shown(ui->DiffLockButtons), "0100");
    EXPECT_EQ(shown(ui->DriveButtons), "0010");
    const std::string expected[] = {"N", "R"};
    // The vehicle starts in its first gear, so one shift down gives neutral and the next one
    // reverse.
    for (const std::string& gear : expected) {
        press("ShiftDown");
        frames(1);
        EXPECT_EQ(ui->CurrentGearText, gear);
    }

    // A bike has none of these choices, so its first frame has to hide the four buttons in each of
    // the three rows, including those the first car left visible.
    CarController1& twoWheeler = bareVehicle(2);
    twoWheeler.gameObject()->getComponent<VehicleDataManager>()->vehicleType = CustomVP::VehicleType::Bike;
    frames(1);
    EXPECT_EQ(shown(ui->GearButtons) + shown(ui->DiffLockButtons) + shown(ui->DriveButtons), "000000000000");
}

TEST_F(CarController1Test, OnlyTheFirstSnorkelGroupCounts)
{
    const auto slot = [](PartType type, int installed) {
        PartGroup group;
        group.partType = type;
        group.InstalledPart = installed;
        return group;
    };
    struct Case
    {
        std::vector<PartGroup> groups;
        bool snorkel;
    };
    // Groups of another kind are passed over, but the search ends at the first snorkel group. In
    // the last case that one holds part 0, so the fitted one after it does not count.
    const Case cases[] = {
        {{}, false},
        {{slot(PartType::Cage, 1), slot(PartType::Snorkel, 2)}, true},
        {{slot(PartType::Snorkel, 0), slot(PartType::Snorkel, 1)}, false},
    };
    for (const Case& c : cases) {
        CarController1& car = bareVehicle(4);
        // Given before the first frame, in which the vehicle looks for its snorkel.
        car.gameObject()->addComponent<BodyPartsSwitcher>()->partGroups = c.groups;
        frames(1);
        EXPECT_EQ(car.HasSnorkel, c.snorkel) << c.groups.size();
        engine::GameObject::destroyImmediate(car.gameObject());
    }
}

TEST_F(CarController1Test, EngineModelFollowsTheFittedParts)
{
    CarController1& car = bareVehicle(4);
    auto* body = car.gameObject()->addComponent<BodyPartsSwitcher>();
    body->StockEngine = engine::GameObject::create("StockEngine", car.transform());
    body->BlowerEngine = engine::GameObject::create("BlowerEngine", car.transform());
    body->TurboEngine = engine::GameObject::create("TurboEngine", car.transform());
    frames(1);
    struct Case
    {
        int turbo, diesel, blower;
        const char* shown;
    };
    // Turbo wins over blower, and blower over stock. A diesel stage of 4 shows the turbo engine
    // even without a turbo stage, while 3 does not. In each case the other two models must be
    // hidden.
    for (const Case& c : {Case{0, 3, 0, "StockEngine"}, Case{0, 3, 1, "BlowerEngine"}, Case{1, 3, 1, "TurboEngine"},
                          Case{0, 4, 1, "TurboEngine"}}) {
        car.TurboStage = c.turbo;
        car.DieselStage = c.diesel;
        car.BlowerStage = c.blower;
        car.UpdateEngineModel();
        for (const auto* model : {&body->StockEngine, &body->BlowerEngine, &body->TurboEngine})
            EXPECT_EQ((*model)->activeSelf(), (*model)->name() == c.shown) << c.shown << " " << (*model)->name();
    }
}

TEST_F(CarController1Test, ParkedOrDisabledVehicleHoldsFullBrake)
{
    CarController1& car = bareVehicle(4);
    car.RWD = true;
    car.vehicleIsActive = true;
    // The pedal stays down for the whole test, so the zero torque below comes from parking and not
    // from a lifted foot.
    pedal(1.0f);
    frames(25);
    auto* loader = engine::GameObject::create("Loader")->addComponent<VehicleLoader>();
    struct Case
    {
        const char* how;
        std::function<void()> park;
    };
    const Case cases[] = {
        {"drone", [&] { loader->droneMode = true; }},
        {"inactive", [&] { car.vehicleIsActive = false; }},
        {"disabled", [&] { car.setEnabled(false); }},
    };
    for (const Case& c : cases) {
        // Each case starts from a vehicle that is released and pulling. Without the check for
        // torque above zero, one that never drove off would pass as parked.
        loader->droneMode = false;
        car.vehicleIsActive = true;
        car.setEnabled(true);
        frames(5);
        ASSERT_GT(wheel(car, 2).MotorTorque, 0.0f) << c.how;
        c.park();
        // A single frame has to be enough, also for the disabled controller, and the brake has to
        // hold on all four wheels rather than only the driven ones.
        frames(1);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(wheel(car, i).MotorTorque, 0.0f) << c.how;
            EXPECT_FLOAT_EQ(wheel(car, i).BrakeTorque, car.BrakeTorque) << c.how;
        }
    }
}

TEST_F(CarController1Test, AverageRpmIsSignedBySpinDirection)
{
    CarController1& car = bareVehicle(4);
    frames(1);
    for (const float spin : {12.0f, -12.0f}) {
        for (int i = 0; i < 4; ++i)
            wheel(car, i).wheelCollider->currentAngularVelocity = spin;
        // The product is positive only if both have the same sign, so one check serves both
        // directions.
        EXPECT_GT(spin * car.AverageRPM(), 0.0f) << spin;
        // The four wheels spin alike, so the average must have the size of any one of them.
        EXPECT_FLOAT_EQ(std::fabs(car.AverageRPM()), std::fabs(wheel(car, 0).wheelCollider->perFrameRotation()));
    }
}

TEST_F(CarController1Test, LowestBodyPointIsTheLowestInTheWorld)
{
    // Each collider offers its point nearest the underside of the vehicle; of those the lowest in the world wins.
    // Upside down that is the roof box's, at its side towards the body.
    for (const float roll : {0.0f, 180.0f}) {
        CarController1& car = bareVehicle(4);
        car.transform()->setRotation(engine::Quaternion::euler(0.0f, 0.0f, roll));
        engine::GameObject* roof = engine::GameObject::create("Roof", car.transform());
        roof->transform()->setLocalPosition({0.0f, 1.0f, 0.0f});
        auto* box = roof->addComponent<engine::BoxCollider>();
        box->setSize({1.0f, 0.4f, 1.0f});
        car.BodyColliders.push_back(box);
        frames(1);
        // The expected height is in the vehicle's own space. The roof box is centred at 1.0 and
        // 0.4 high, so its side towards the body is at 0.8. Rolled over, that lies at -0.8 in the
        // world, below the body's underside, which is then at 0.25.
        EXPECT_NEAR(car.lowestPointOfCollider.y, roll == 0.0f ? -0.25f : 0.8f, 1e-3f) << roll;
        engine::GameObject::destroyImmediate(car.gameObject());
    }
}

TEST_F(CarController1Test, OtherPlayersVehiclesLeaveTheHudAlone)
{
    engine::GameObject* hud = engine::GameObject::create("HUD");
    auto* ui = hud->addComponent<CarUIControl>();
    ui->DriveButtons.push_back(engine::GameObject::create("Button", hud->transform()));
    // The game mode is shared by the whole program, so it is put back before the check, where it
    // cannot leak into later tests.
    GameState::GameMode = GameMode::Multiplayer;
    CarController1& car = bareVehicle(4);
    // Front-wheel drive would light the button at position 1 and switch off the one at 0, which is
    // the only one here. Its staying visible shows the HUD was not touched.
    car.FWD = true;
    car.gameObject()->addComponent<VehicleNetView>()->isMine = false;
    frames(1);
    GameState::GameMode = GameMode::None;
    EXPECT_TRUE(ui->DriveButtons[0]->activeSelf()) << "an other player's vehicle would hide the rear-drive button";
}

TEST_F(CarController1Test, SteerTowardsAimsAtAPointWithinTheLock)
{
    CarController1& car = bareVehicle(4);
    frames(1);
    struct Case
    {
        engine::Vector3 point;
        float input;
    };
    // Straight ahead, 15 degrees right (half the 30 degree lock), and beyond the lock on the left.
    for (const Case& c :
         {Case{{0.0f, 0.8f, 10.0f}, 0.0f}, Case{{2.679492f, 0.8f, 10.0f}, 0.5f}, Case{{-10.0f, 0.8f, 1.0f}, -1.0f}}) {
        // The second point is 10 x tan 15° = 2.679 to the right, and 15 of 30 degrees is an input
        // of 0.5. The third lies about 84 degrees to the left and is cut to -1.
        car.SteerTowards(c.point);
        EXPECT_NEAR(car.xInput, c.input, 1e-4f) << c.point.x;
    }
}

TEST_F(CarController1Test, ParkedEngineRevsFreelyOnThePedal)
{
    CarController1& car = bareVehicle(4);
    pedal(1.0f);
    // Both waits are long enough for the engine speed to settle: first up on the pedal, then all
    // the way back to idle.
    frames(200);
    EXPECT_GT(car.engine->RPM, 5900.0f) << "idle plus the free-rev gain on the raw pedal";
    pedal(0.0f);
    frames(200);
    EXPECT_NEAR(car.engine->RPM, EngineController::minRpm, 1.0f);
}

TEST_F(CarController1Test, BlobShadowOnlyAtLowQualityAndAlwaysFacingDown)
{
    CarController1& car = bareVehicle(4);
    engine::GameObject* shadow = engine::GameObject::create("Shadow", car.transform());
    car.Shadow = shadow->transform();
    // The vehicle is turned so that its forward differs from the world's; otherwise a shadow that
    // ignored the heading would pass the last check.
    car.transform()->setRotation(engine::Quaternion::euler(0.0f, 90.0f, 0.0f));
    // The quality level is shared by the whole program, so the old one is remembered and put back
    // at the end.
    const int quality = engine::Device::qualityLevel();
    for (const int level : {3, 2}) {
        engine::Device::setQualityLevel(level);
        frames(1);
        // Level 3 hides the shadow and 2 shows it, which puts the limit between the two. Its
        // direction is checked at both levels, so it has to be kept up while hidden.
        EXPECT_EQ(shadow->activeSelf(), level <= 2) << level;
        EXPECT_NEAR(engine::Vector3::angle(shadow->transform()->forward(), engine::Vector3::down()), 0.0f, 1.0f);
        EXPECT_NEAR(engine::Vector3::angle(shadow->transform()->up(), car.transform()->forward()), 0.0f, 1.0f);
    }
    engine::Device::setQualityLevel(quality);
}

} // namespace
