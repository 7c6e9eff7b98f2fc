/*
 * Turns the player's input into motor torque, brake torque and steering for a vehicle's wheels.
 * The first frame gathers the neighbouring components, places the centre of mass, gives the wheels
 * their roles and pushes the drivetrain settings. Later frames measure ground contact and speed,
 * read the input, then either drive the wheels or park them. The lock and drive flags are shared
 * state: setters and buttons change them and call ApplySettings, which copies them to the wheels.
 * Wheel models may appear late, so steps that need them are skipped and tried again.
 */
#include "vehicle/physics/CarController1.h"

#include "core/DataStore.h"
#include "core/GameState.h"
#include "platform/core/Content.h"
#include "platform/core/Device.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsMaterial.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/PowerParts.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/EngineController.h"
#include "vehicle/physics/SurfaceManager.h"
#include "vehicle/physics/TankController.h"
#include "vehicle/physics/TankWheelCollider.h"
#include "vehicle/services/DrivingSceneServices.h"
#include "vehicle/services/MultiplayerServices.h"

#include <algorithm>
#include <cmath>

using namespace engine;
using namespace engine::math;

namespace CustomVP {

namespace {

constexpr const char* kHorizontal = "Horizontal";
constexpr const char* kVertical = "Vertical";
constexpr const char* kEbrake = "Ebrake";
constexpr const char* kSetDiffLock[] = {"SetDiffLock0", "SetDiffLock1", "SetDiffLock2", "SetDiffLock3"};
constexpr const char* kSetLowGear = "SetLowGear";
constexpr const char* kSetHighGear = "SetHighGear";
constexpr const char* kSetDrive[] = {"SetDrive0", "SetDrive1", "SetDrive2"};
constexpr const char* kRepair = "Repair";
constexpr const char* kAirControl = "AirControl";
constexpr const char* kSlideAccelerator = "SlideAccelerator";
constexpr const char* kBodyMaterial = "Physics/TruckCollider";

// The centre of mass follows the computed one only when it moved this far, so it does not jitter with the wheels.
constexpr float comTolerance = 0.1f;

bool isFront(int index)
{
    return index < 2;
}

} // namespace

// Makes a new curve on each call, so the front and rear members start with separate objects and
// changing one leaves the other alone.
std::shared_ptr<AnimationCurve> CarController1::defaultSpringCurve()
{
    return std::make_shared<AnimationCurve>(AnimationCurve{{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
}

void CarController1::onStart()
{
    GameObject* self = gameObject();
    m_Rigidbody = self->getComponent<RigidBody>();
    bodyPartsSwitcher = self->getComponent<BodyPartsSwitcher>();
    engine = self->getComponent<EngineController>();
    vehicleDataManager = self->getComponent<VehicleDataManager>();
    const MultiplayerServices* rooms = MultiplayerServices::get();
    myTransformView = rooms ? rooms->NetViewOf(*self) : nullptr;
    surfaceManager = SurfaceManager::Instance;
    tankController = self->getComponent<TankController>();
    DrivingSceneServices* scene = DrivingSceneServices::get();
    Driver = scene ? scene->DriverOf(*self) : nullptr;

    // Must come before SetCalculatedCOM, which takes the height and sideways position of the
    // centre of mass from the point found here.
    findLowestPoint();
    // A tracked vehicle's own drive sets its centre of mass.
    if (!tankController)
        SetCalculatedCOM();
    // A stored value of 0 or more gives full power, -1 gives 0.5, and -2 or less gives none.
    airControlPower = clamp((static_cast<float>(DataStore::GetInt(kAirControl, 0)) + 2.0f) * 0.5f, 0.0f, 1.0f);
    SetupFrictionValues();

    // Outside multiplayer the vehicle counts as the player's own. In a room its network view must
    // belong to this player, or another player's vehicle would overwrite the HUD buttons.
    const bool mine = GameState::GameMode != GameMode::Multiplayer || (rooms && rooms->IsMine(myTransformView));
    if (scene && mine) {
        scene->SetupGearButton(LowGear ? 0 : 1);
        scene->SetupDiffLockButton(DiffLockCode());
        scene->SetupDriveButton(DriveCode());
        if ((vehicleDataManager && vehicleDataManager->vehicleType == VehicleType::Bike) || tankController)
            scene->HideAllDrivetrainOptions();
    }

    findSnorkel();
    assignWheelRoles();
    // Needs the roles and flags set above. Wheels without a model yet are passed over here, so the
    // next line notes whether onUpdate has to apply the settings again.
    ApplySettings();
    settingsPending_ = !allWheelModels();

    if (engine) {
        engine->Diesel = DieselStage == 4;
        engine->PurchasedTurbo = TurboStage > 0;
    }

    const std::shared_ptr<PhysicsMaterial> material = Content::loadAsset<PhysicsMaterial>(kBodyMaterial);
    for (const Ref<Collider>& collider : BodyColliders) {
        if (!collider)
            continue;
        if (material)
            collider->setSharedMaterial(material);
        collider->gameObject()->setLayer(VehicleLayer);
    }
    IsSlideThrottle = DataStore::GetBool(kSlideAccelerator, false);
}

void CarController1::findLowestPoint()
{
    // A template without body colliders keeps the body's own origin as its lowest point.
    const Vector3 up = transform()->up();
    // The first point is taken whatever its height. Comparing it with the zero start value would
    // lose the lowest point of a body that stands above world height 0.
    bool found = false;
    Vector3 lowest;
    for (const Ref<Collider>& collider : BodyColliders) {
        if (!collider)
            continue;
        // Asks for the collider's point nearest to a spot 10 units below it along the body's own
        // down direction, which lands on its underside.
        const Vector3 point = collider->closestPoint(collider->transform()->position() - up * 10.0f);
        if (!found || point.y < lowest.y)
            lowest = point;
        found = true;
    }
    // Stored in body space, so it stays right as the vehicle moves and turns.
    lowestPointOfCollider = found ? transform()->inverseTransformPoint(lowest) : Vector3::zero();
}

void CarController1::findSnorkel()
{
    if (!bodyPartsSwitcher)
        return;
    // Only the first snorkel group counts.
    for (const PartGroup& group : bodyPartsSwitcher->partGroups)
        if (group.partType == PartType::Snorkel) {
            // Without a snorkel group this line is not reached and HasSnorkel keeps the value it
            // had.
            HasSnorkel = group.InstalledPart >= 1;
            return;
        }
}

void CarController1::UpdateEngineModel()
{
    if (!bodyPartsSwitcher)
        return;
    if (TurboStage > 0 || DieselStage == 4)
        bodyPartsSwitcher->UpdateEngineModel(2);
    else
        bodyPartsSwitcher->UpdateEngineModel(BlowerStage > 0 ? 1 : 0);
}

void CarController1::assignWheelRoles()
{
    const int count = static_cast<int>(wheels.size());
    // A two-wheel list steers with wheel 0 and takes the handbrake on wheel 1. Roles are only
    // switched on here, so any the template has set stay on.
    if (count == 2) {
        wheels[0].steer = true;
        wheels[1].handbrake = true;
        return;
    }
    if (count < 3)
        return;
    // Roles reach the third axle only on a list that has one; a list of 3 or 5 stops at its last wheel.
    for (int i = 0; i < std::min(count, 6); ++i) {
        _Wheel& w = wheels[static_cast<size_t>(i)];
        if (isFront(i)) {
            w.steer = true;
        } else {
            // The role alone does not turn the wheel: while InverseSteerMultiplier is 0, its
            // steering angle works out as 0.
            w.inverseSteer = true;
            w.handbrake = true;
        }
    }
}

void CarController1::ApplySettings()
{
    SetDiffLock();
    SetupFrictionValues();
    UpdateMotorPower();
    const int count = static_cast<int>(wheels.size());
    for (int i = 0; i < count; ++i) {
        _Wheel& w = wheels[static_cast<size_t>(i)];
        // With four or more wheels, indexes 0 and 1 follow FWD and all later ones follow RWD. With
        // two, wheel 1 is driven whatever the flags say. Other counts keep the power flags they
        // already have.
        if (count >= 4)
            w.power = isFront(i) ? FWD : RWD;
        else if (count == 2)
            w.power = i == 1;
        if (w.wc && w.wc->wheelCollider)
            w.wc->wheelCollider->FakeRPM = FakeRPM;
    }
    if (tankController)
        for (TankWheelCollider* road : tankController->allWheelColliders())
            if (road)
                road->FakeRPM = FakeRPM;
}

int CarController1::WheelsCount() const
{
    if (tankController)
        return static_cast<int>(tankController->borderWheelColliders().size());
    return static_cast<int>(wheels.size());
}

bool CarController1::allWheelModels() const
{
    // An empty wheel list counts as complete, so a vehicle without listed wheels does not wait for
    // models.
    return std::all_of(wheels.begin(), wheels.end(), [](const _Wheel& w) { return w.wc && w.wc->wheelCollider; });
}

void CarController1::SetDiffLock()
{
    // All or nothing: no wheel gets lock settings until each one has its model, so the axles
    // cannot disagree. onUpdate repeats the call through ApplySettings.
    if (!allWheelModels())
        return;
    for (int i = 0; i < static_cast<int>(wheels.size()); ++i) {
        WheelCollider& c = *wheels[static_cast<size_t>(i)].wc->wheelCollider;
        c.DiffLock = isFront(i) ? FrontDiffLock : RearDiffLock;
        c.InteraxleDifLock = InteraxleDiffLock;
        c.DiffLockRatio = isFront(i) ? FrontDiffLockRatio : RearDiffLockRatio;
        c.InteraxleDiffLockRatio = InteraxleDiffLockRatio;
    }
}

void CarController1::SetDiffLock(int TypeID)
{
    // The codes add up: 1 locks the rear, 2 the front as well, 3 also the link between the axles;
    // 0 or less opens everything. DiffLockCode turns the flags back into the same numbers.
    InteraxleDiffLock = false;
    FrontDiffLock = false;
    RearDiffLock = TypeID > 0;
    if (TypeID > 1) {
        FrontDiffLock = true;
        InteraxleDiffLock = TypeID != 2;
    }
    ApplySettings();
}

void CarController1::SetDrive(int TypeID)
{
    // Code 0 drives the rear, 1 the front and 2 both. Any other code leaves both flags off, so a
    // vehicle with four or more wheels has no driven wheel.
    FWD = TypeID == 1 || TypeID == 2;
    RWD = TypeID == 0 || TypeID == 2;
    ApplySettings();
}

int CarController1::DiffLockCode() const
{
    // Tested from the strongest lock down, because a stronger lock includes the weaker ones: with
    // all three flags set, testing the rear first would report 1 instead of 3.
    if (InteraxleDiffLock)
        return 3;
    if (FrontDiffLock)
        return 2;
    return RearDiffLock ? 1 : 0;
}

int CarController1::DriveCode() const
{
    if (!FWD)
        return 0;
    return RWD ? 2 : 1;
}

void CarController1::SetupFrictionValues()
{
    for (int i = 0; i < static_cast<int>(wheels.size()); ++i) {
        WheelComponent* wc = wheels[static_cast<size_t>(i)].wc.get();
        if (!wc)
            continue;
        wc->setFrictionSettings(isFront(i) ? FrontFriction : RearFriction);
        wc->SpringCurve = isFront(i) ? frontSpringCurve : rearSpringCurve;
    }
}

// Links each wheel to its partner on the same axle, and the first two axles to each other. The
// links are raw pointers between the models, so all the models are checked before any link is
// written.
void CarController1::SetupCounterWheels()
{
    const int count = static_cast<int>(wheels.size());
    if (count < 4)
        return;
    auto collider = [this](int i) {
        const WheelComponent* wc = wheels[static_cast<size_t>(i)].wc.get();
        return wc ? wc->wheelCollider.get() : nullptr;
    };
    // Wheels whose model does not exist yet are linked on a later frame.
    for (int i = 0; i < std::min(count, 6); ++i)
        if (!collider(i))
            return;
    auto pair = [&](int a, int b) {
        collider(a)->OppositeWheel = collider(b);
        collider(b)->OppositeWheel = collider(a);
    };
    pair(0, 1);
    pair(2, 3);
    for (int i = 0; i < 4; ++i) {
        // Wheels 0 and 1 get wheels 2 and 3 as the other axle's left and right; wheels 2 and 3 get
        // 0 and 1. A third axle is paired only within itself.
        const int other = i < 2 ? 2 : 0;
        collider(i)->AnotherAxleWheelL = collider(other);
        collider(i)->AnotherAxleWheelR = collider(other + 1);
    }
    if (count >= 6)
        pair(4, 5);
}

Vector3 CarController1::CalculateCOMPosition() const
{
    // An active override transform wins over the computed position.
    if (monsterTruckCOM && monsterTruckCOM->gameObject()->activeInHierarchy())
        return transform()->inverseTransformPoint(monsterTruckCOM->position());
    // Zero here means no usable result; onUpdate skips a value this close to zero.
    if (BodyColliders.empty())
        return Vector3::zero();
    Vector3 sum;
    int count = 0;
    for (const _Wheel& w : wheels)
        if (w.wc) {
            sum = sum + w.wc->transform()->position();
            ++count;
        }
    // Only the forward coordinate of this mean is used. Wheels at 1.5, 1.5, -1.3 and -1.3 along
    // the body put the centre of mass at 0.1, at the height of the body's lowest point.
    const Vector3 mean = count > 0 ? sum / static_cast<float>(count) : transform()->position();
    return {lowestPointOfCollider.x, lowestPointOfCollider.y, transform()->inverseTransformPoint(mean).z};
}

void CarController1::SetCOM(const Vector3& comPos)
{
    // A tracked vehicle is left alone here, as its own drive sets the centre of mass.
    if (m_Rigidbody && !tankController)
        m_Rigidbody->setCenterOfMass(comPos);
}

void CarController1::SetCalculatedCOM()
{
    if (!m_Rigidbody)
        m_Rigidbody = gameObject()->getComponent<RigidBody>();
    SetCOM(CalculateCOMPosition());
}

void CarController1::setFriction(float coefficient)
{
    for (const _Wheel& w : wheels) {
        if (!w.wc)
            continue;
        w.wc->surfaceFrictionCoefficient = coefficient;
        w.wc->forwardFrictionCoefficient = coefficient;
        w.wc->sideFrictionCoefficient = coefficient;
        w.wc->UpdateFriction();
    }
}

void CarController1::SetZeroFriction()
{
    setFriction(0.0f);
}

void CarController1::SetDefaultFriction()
{
    setFriction(1.0f);
}

float CarController1::AverageRPM() const
{
    float sum = 0.0f;
    int count = 0;
    if (tankController) {
        for (const TankWheelCollider* road : tankController->borderWheelColliders())
            if (road) {
                sum += road->perFrameRotation();
                ++count;
            }
        // The count test avoids dividing by zero when no road wheel is there.
        return count > 0 ? sum / static_cast<float>(count) : 0.0f;
    }
    for (const _Wheel& w : wheels)
        if (w.wc && w.wc->wheelCollider) {
            sum += w.wc->wheelCollider->perFrameRotation();
            ++count;
        }
    return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

// A missing wheel counts as off the ground. WheelsCount includes missing wheels too, so the two
// numbers can be compared.
int CarController1::NotGroundedWheels() const
{
    if (tankController) {
        const std::vector<TankWheelCollider*>& border = tankController->borderWheelColliders();
        return static_cast<int>(
            std::count_if(border.begin(), border.end(), [](const TankWheelCollider* w) { return !w || !w->grounded; }));
    }
    return static_cast<int>(
        std::count_if(wheels.begin(), wheels.end(), [](const _Wheel& w) { return !w.wc || !w.wc->IsGrounded; }));
}

void CarController1::SteerTowards(const Vector3& point)
{
    const Vector3 local = transform()->inverseTransformPoint(point);
    // The angle is 0 straight ahead and positive to the right. With a 30 degree lock, a point 15
    // degrees to the right gives 0.5, and one at 45 degrees is clamped from 1.5 to 1. The lock
    // must not be 0.
    const float angle = std::atan2(local.x, local.z) * rad2Deg;
    xInput = clamp(angle / maxSteeringAngle, -1.0f, 1.0f);
}

// Cuts the motor and applies the full brake; the steering angle stays as it was.
void CarController1::park()
{
    for (const _Wheel& w : wheels)
        if (w.wc) {
            w.wc->MotorTorque = 0.0f;
            w.wc->BrakeTorque = BrakeTorque;
        }
}

void CarController1::onDisable()
{
    // A disabled controller gets no more updates, so the wheels would otherwise keep their last
    // motor torque.
    park();
}

void CarController1::updateShadow()
{
    GameObject* shadow = Shadow->gameObject();
    const bool wanted = Device::qualityLevel() <= 2;
    if (shadow->activeSelf() != wanted)
        shadow->setActive(wanted);
    // Keeps the shadow aimed straight down however the body tilts, while it still turns with the
    // heading.
    Shadow->setRotation(Quaternion::lookRotation(Vector3::down(), transform()->forward()));
}

void CarController1::onUpdate()
{
    doTrailering();
    if (settingsPending_ && allWheelModels()) {
        settingsPending_ = false;
        ApplySettings();
    }
    // Keeps the rule that the axles are locked together only while both have their own lock.
    // DiffLockCode relies on it when it reports 3 from this one flag.
    if (InteraxleDiffLock && (!FrontDiffLock || !RearDiffLock))
        InteraxleDiffLock = false;

    if (m_Rigidbody && !tankController) {
        const Vector3 com = CalculateCOMPosition();
        if (com.sqrMagnitude() >= 1e-10f && (com - m_Rigidbody->centerOfMass()).magnitude() > comTolerance)
            SetCOM(com);
    }

    WheelsOffTheGround = NotGroundedWheels();
    // One wheel on the ground is enough: with 3 of 4 in the air, 3 < 4 holds. With no wheels, 0 <
    // 0 fails and the vehicle counts as airborne.
    Grounded = WheelsOffTheGround < WheelsCount();
    if (Shadow)
        updateShadow();

    if (m_Rigidbody) {
        // Only movement along the body's forward axis counts, so a sideways slide reads as 0 and
        // reversing is negative. 10 m/s forwards gives 22.3.
        Speed = transform()->inverseTransformDirection(m_Rigidbody->velocity()).z * SpeedFactor;
        AngularSpeed = m_Rigidbody->angularVelocity().magnitude();
    }

    // Runs before the active check, so the buttons still change the settings of a parked vehicle.
    // Contact and speed are already fresh for the handling that follows.
    DoInput();
    if (vehicleIsActive && !VehicleLoader::InDroneMode()) {
        if (Time::gameTime() >= nextSurfaceManagerDataUpdateTime)
            GetDataFromSurfaceManager();
        DoCarHandling();
    } else {
        // Repeated each frame, so torque left from driving does not stay on the wheels once the
        // vehicle is inactive or the drone is in use.
        park();
    }
}

void CarController1::DoInput()
{
    // Keyboard or gamepad and the screen's steering control together would give twice the lock.
    xInput = clamp(Input::getAxis(kHorizontal) + VirtualInput::getAxis(kHorizontal), -1.0f, 1.0f);
    // The on-screen pedals count only while a finger is on the screen, so a pedal the finger slid off cannot stick.
    // A keyboard or gamepad needs no finger: a desktop player drives with the keys alone.
    yInput = Input::getAxis(kVertical) + (Input::touchCount() > 0 ? VirtualInput::getAxis(kVertical) : 0.0f);

    // The three codes set the same flags as SetDiffLock(int). The full lock is handled after the
    // loop, so it wins when two buttons go down in one frame.
    for (int code = 0; code < 3; ++code)
        if (VirtualInput::getButtonDown(kSetDiffLock[code])) {
            InteraxleDiffLock = false;
            FrontDiffLock = code == 2;
            RearDiffLock = code >= 1;
            ApplySettings();
        }
    if (VirtualInput::getButtonDown(kSetDiffLock[3])) {
        InteraxleDiffLock = true;
        FrontDiffLock = true;
        RearDiffLock = true;
        ApplySettings();
    }
    // No ApplySettings is needed for the range: DoCarHandling reads LowGear afresh each frame.
    if (VirtualInput::getButtonDown(kSetLowGear))
        LowGear = true;
    if (VirtualInput::getButtonDown(kSetHighGear))
        LowGear = false;
    for (int code = 0; code < 3; ++code)
        if (VirtualInput::getButtonDown(kSetDrive[code])) {
            // Code 0 is rear drive, 1 front and 2 both, matching SetDrive and DriveCode.
            FWD = code >= 1;
            RWD = code != 1;
            ApplySettings();
        }
    if (VirtualInput::getButtonDown(kRepair))
        CarHealth = 100.0f;
}

// Works out one throttle, torque, brake and steering value for the whole vehicle, then hands them
// to the wheels by role. Both the pedal and the brake depend on Speed and Grounded, so onUpdate
// must have refreshed those first.
void CarController1::DoCarHandling()
{
    const float dt = Time::frameTime();
    const bool manual = transmissionType == static_cast<int>(TransmissionType::Manual);
    Handbraking = VirtualInput::getButton(kEbrake) ? 1.0f : 0.0f;

    // On an automatic a negative pedal brakes only above speed 1; below that it is left for
    // reversing. On a manual it brakes at any speed.
    const float brakeTarget = (Speed > 1.0f || manual) ? clamp(-yInput, 0.0f, 1.0f) : 0.0f;
    // The pedal brake ramps at 50 per second, so it goes from 0 to 1 in 0.02 s. ExtremeBraking is
    // a floor that takes effect at once, without the ramp.
    Braking = std::max(moveTowards(Braking, brakeTarget, BrakeRampRate * dt), ExtremeBraking);

    // On an automatic gearbox a standing (or flying) vehicle reverses on a negative pedal; moving forwards on the
    // ground the same pedal brakes.
    float pedal = yInput;
    if ((Speed > 1.0f && Grounded) || manual)
        pedal = clamp(yInput, 0.0f, 1.0f);
    EngineController* motor = engine.get();
    // On a manual the pedal is already limited to 0 to 1, so the reverse gear supplies the sign:
    // 0.8 becomes -0.8.
    Throttle = (manual && motor && motor->ReverseGear) ? -pedal : pedal;

    const float rpm = motor ? motor->RPM : 0.0f;
    const float ratio = motor ? motor->CurrentRatio() : 0.0f;
    const float topGear = motor ? motor->TopGear : 0.0f;
    const float range = LowGear ? LowGearRatio : 1.0f;
    // Pulling power falls in a straight line from 0.5 at rest to 0 at top speed, in either
    // direction. At 35 out of 70 it is 0.25.
    const float fade = clamp(1.0f - std::fabs(Speed) / LeveledMaxSpeed, 0.0f, 1.0f) * 0.5f;
    // With one driven axle each wheel gets double torque, so two driven wheels at 2 match four
    // wheels at 1.
    const float drive = (FWD && RWD) ? 1.0f : 2.0f;
    CurrentTorque = drive * fade * range * topGear * ratio * LeveledMaxTorque * DynoCurve.evaluate(rpm / DynoMaxRpm);
    // A NaN, such as 0 / 0 could give while Speed and LeveledMaxSpeed are both 0, must not reach
    // the wheels and the rigid body.
    if (std::isnan(CurrentTorque) || Throttle == 0.0f)
        CurrentTorque = 0.0f;

    const float lock = maxSteeringAngle * xInput;
    // A tenth of the lock is always left, however fast the vehicle goes. With a 30 degree lock and
    // SteerLimitOnSpeed 0.5, top speed gives 3 + 27 * 0.5 = 16.5 degrees. When reversing, the
    // factor is clamped to 1, so the full lock stays available.
    const float narrowest = lock * 0.1f;
    const float target =
        narrowest + (lock - narrowest) * clamp(1.0f - Speed / LeveledMaxSpeed * SteerLimitOnSpeed, 0.0f, 1.0f);
    // Steering is in degrees and moves at 100 per second, so a full 30 degree lock takes 0.3 s.
    Steering = moveTowards(Steering, target, SteerRampRate * dt);

    if (SteeringWheel) {
        const Quaternion turned = Quaternion::euler(0.0f, 0.0f, -SteeringWheelMaxAngle * Steering / maxSteeringAngle);
        SteeringWheel->setLocalRotation(
            Quaternion::lerp(SteeringWheel->localRotation(), turned, SteeringWheelBlendRate * dt));
    }

    // Must stand before the wheel loop, which multiplies this torque by the throttle.
    if (motor && motor->NeutralGear)
        CurrentTorque = 0.0f;
    currentBrakeTorque = BrakeTorque * Braking;

    for (const _Wheel& w : wheels) {
        WheelComponent* wc = w.wc.get();
        // The loop stops at the first wheel without a model, so later wheels keep their previous
        // values for this frame.
        if (!wc || !wc->wheelCollider)
            break;
        // Links that could not be made while models were missing are tried again here until the
        // partner exists.
        if (!wc->wheelCollider->OppositeWheel)
            SetupCounterWheels();
        const float drivenTorque = CurrentTorque * Throttle;
        wc->MotorTorque = w.power ? drivenTorque : 0.0f;
        // With a multiplier of 0.5 and Steering at 20, this wheel turns to -10, against the front
        // wheels. Wheels with neither role keep their angle.
        if (w.inverseSteer)
            wc->Steer = -(InverseSteerMultiplier * Steering);
        else if (w.steer)
            wc->Steer = Steering;
        // The brake is written up to three times and the last write wins: the foot brake, then the
        // handbrake wheels, then the coasting drag. Coasting looks at the vehicle's torque, not
        // the wheel's, so undriven wheels get the drag too. With a BrakeTorque of 1000 and a
        // RollingResistance of 0.2, the drag is 100.
        wc->BrakeTorque = currentBrakeTorque;
        // The larger of the two brakes counts, not their sum. A pulled handbrake gives three times
        // BrakeTorque; with it released, half a pedal gives half.
        if (w.handbrake)
            wc->BrakeTorque = BrakeTorque * std::max(3.0f * Handbraking, Braking);
        // Coasting: a share of the full brake stands for rolling drag, so a released vehicle slows down.
        if (drivenTorque == 0.0f && Braking == 0.0f && Handbraking == 0.0f && ExtremeBraking == 0.0f)
            wc->BrakeTorque = BrakeTorque * 0.5f * RollingResistance;
    }
}

} // namespace CustomVP
