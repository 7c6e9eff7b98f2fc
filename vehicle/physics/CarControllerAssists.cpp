// The car controller's physics step (slide hold, air forces and flip reports, anti-roll, acceleration), its
// contacts, and the two recoveries the HUD offers: flipping the vehicle back on its wheels and respawning it.

#include "vehicle/physics/CarController1.h"

#include "core/Utility1.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Time.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/RoutesAndRacesServices.h"
#include "vehicle/physics/TankController.h"
#include "vehicle/physics/TankWheelCollider.h"
#include "vehicle/physics/WheelComponent.h"
#include "vehicle/services/DrivingSceneServices.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace engine;
using namespace engine::math;

namespace CustomVP {

ENGINE_CALLABLE(CarController1, "UnfreezeCar", &CarController1::UnfreezeCar);

namespace {

// Below this speed (m/s) a released, fully grounded vehicle is held against sliding.
constexpr float slideHoldSpeed = 0.5f;
constexpr float slideHoldGain = 100000.0f;
constexpr float slideHoldKeep = 0.25f;
// The kept hold never pulls harder than the vehicle's weight; no slope it can stand on needs more.
constexpr float slideHoldMaxPull = 9.81f;
// Within this many degrees of upside down a flip counts as passing the vertical.
constexpr float verticalStateDegrees = 5.0f;
// Heading turned in the air, in degrees, that counts as a roll-over.
constexpr float rollOverDegrees = 320.0f;
constexpr float unfreezeDelay = 0.5f;

} // namespace

void CarController1::onFixedUpdate()
{
    if (!vehicleIsActive || !m_Rigidbody)
        return;
    if (PreventFromSideSliding)
        PreventFromSideSlide();
    if (!VehicleLoader::InDroneMode())
        DoAirForces();
    if (tankController)
        DoTankAntiroll();
    else
        DoAntiroll();

    const float dt = Time::fixedStep();
    const Vector3 velocity = m_Rigidbody->velocity();
    if (dt > 0.0f)
        acceleration = transform()->inverseTransformDirection((velocity - lastVelocity) / dt);
    lastVelocity = velocity;
}

void CarController1::onCollisionEnter(const Collision&)
{
    TouchingGround = true;
}

void CarController1::onCollisionStay(const Collision&)
{
    TouchingGround = true;
}

void CarController1::onCollisionExit(const Collision&)
{
    TouchingGround = false;
}

void CarController1::onTriggerEnter(Collider& other)
{
    if (RoutesAndRacesServices* races = RoutesAndRacesServices::current())
        races->CheckpointTouched(*other.gameObject());
}

void CarController1::PreventFromSideSlide()
{
    const Vector3 v = m_Rigidbody ? m_Rigidbody->velocity() : Vector3::zero();
    if (DontPreventFromSliding || !m_Rigidbody || v.magnitude() >= slideHoldSpeed || Throttle != 0.0f ||
        WheelsOffTheGround != 0 || TouchingGround) {
        slideHoldForce_ = Vector3::zero();
        return;
    }
    // No stronger than what stops the body in one step: more would throw a light vehicle the other way.
    const float dt = Time::fixedStep();
    const float mass = m_Rigidbody->mass();
    const float gain = dt > 0.0f ? std::min(slideHoldGain, mass / dt) : slideHoldGain;
    const Vector3 push(-gain * v.x, 0.0f, -gain * v.z);
    // The slope pushes again in every step, so a hold of the velocity alone creeps at g sin(slope) x dt. A share of
    // each push is kept and grows until it carries the slope's pull; a quarter settles without overshoot.
    m_Rigidbody->addForce(slideHoldForce_ + push);
    slideHoldForce_ = Vector3::clampMagnitude(slideHoldForce_ + push * slideHoldKeep, mass * slideHoldMaxPull);
}

void CarController1::clearFlipTracking()
{
    PassedVerticalState = false;
    Passed90Degrees = false;
    BackFlip = false;
    AngleCounter = 0.0f;
    prevForward = Vector3::zero();
}

void CarController1::DoAirForces()
{
    const float dt = Time::fixedStep();
    const Transform* body = transform();
    const Vector3 spin = m_Rigidbody->angularVelocity();
    const Vector3 localSpin = body->inverseTransformDirection(spin);
    if (Grounded) {
        StartAngularVelocity = localSpin;
        FlyingTime = 0.0f;
    } else {
        FlyingTime += dt;
    }
    if (TouchingGround)
        StartAngularVelocity = Vector3::zero();

    const Vector3 forward = body->forward();
    const Vector3 up = body->up();
    const Vector3 heading = Vector3::projectOnPlane(forward, Vector3::up());
    LongTilt = forward.y;
    LatTilt = up.y < 0.0f ? -body->right().y : body->right().y;

    const float f = Grounded ? 0.0f : AirForceCurve.evaluate(FlyingTime);
    const float control = f * AirControlForce * airControlPower;
    float x = StartAngularVelocity.x;
    float y = StartAngularVelocity.y;
    float z = StartAngularVelocity.z;
    if (!TouchingGround && AirControlForce != 0.0f && airControlPower > 0.0f)
        y = control * xInput / 10.0f;
    if (TouchingGround && yInput == 0.0f) {
        // Lying on something: the roll is turned back against itself, the pitch left as it is.
        x = localSpin.x;
        z = -localSpin.z;
    }
    // A forward pedal spins the vehicle backwards.
    x += control * yInput / -10.0f;

    const bool aligning = SelfAlignForceX > 0.0f || SelfAlignForceZ > 0.0f || AirControlForce * airControlPower > 0.0f;
    if (aligning && !Grounded) {
        const Vector3 target = body->transformDirection(Vector3(x, y, z));
        m_Rigidbody->setAngularVelocity(Vector3::moveTowards(spin, target, AlignSpeed * dt));
    }

    DrivingSceneServices* scene = DrivingSceneServices::get();
    if (Grounded || (scene && scene->DriverKnockedOut(Driver))) {
        clearFlipTracking();
        return;
    }
    if (up.y < 0.0f)
        Passed90Degrees = true;
    BackFlip = x < 0.0f;
    if (Vector3::angle(Vector3::up(), -up) < verticalStateDegrees)
        PassedVerticalState = true;
    if (Passed90Degrees && PassedVerticalState && up.y > 0.0f) {
        Passed90Degrees = false;
        PassedVerticalState = false;
        if (scene)
            scene->ShowNotification(BackFlip ? "Backflip!" : "Frontflip!", false);
        BackFlip = false;
        AngleCounter = 0.0f;
        prevForward = Vector3::zero();
    }
    if (Passed90Degrees || PassedVerticalState)
        AngleCounter = 0.0f;
    countHeading(heading, y);
}

void CarController1::countHeading(const Vector3& heading, float yaw)
{
    if (prevForward.sqrMagnitude() < 1e-10f)
        prevForward = heading;
    const float turned = Vector3::angle(heading, prevForward);
    AngleCounter += yaw >= 0.0f ? turned : -turned;
    prevForward = heading;
    if (AngleCounter > rollOverDegrees || AngleCounter < -rollOverDegrees) {
        AngleCounter = 0.0f;
        if (DrivingSceneServices* scene = DrivingSceneServices::get())
            scene->ShowNotification("Roll over!", false);
    }
}

namespace {

// One corner of the anti-roll: how far its suspension is pressed, and where and which way it pushes.
struct AntirollCorner
{
    float compression = 0.0f;
    Vector3 up;
    Vector3 position;
};

// Each axle's sides pushed against their difference in compression, and, tilted far, the ends against each other.
void antiroll(RigidBody& body, const Transform& vehicle, const std::array<AntirollCorner, 4>& c, float lateralAntiroll,
              float longitudinalAntiroll)
{
    auto lateral = [&](const AntirollCorner& left, const AntirollCorner& right) {
        const float d = (left.compression - right.compression) * lateralAntiroll;
        body.addForceAtPosition(left.up * d, left.position);
        body.addForceAtPosition(right.up * -d, right.position);
    };
    lateral(c[0], c[1]);
    lateral(c[2], c[3]);

    // Pitch: nothing upright, full from about 41 degrees of tilt on.
    const Vector3 up = vehicle.up();
    const float share = clamp(4.0f * (1.0f - up.y), 0.0f, 1.0f);
    const float a = (c[0].compression + c[1].compression) / 2.0f - (c[2].compression + c[3].compression) / 2.0f;
    const float pitch = share * longitudinalAntiroll * a;
    body.addForceAtPosition(up * pitch, (c[0].position + c[1].position) / 2.0f);
    body.addForceAtPosition(up * -pitch, (c[2].position + c[3].position) / 2.0f);
}

} // namespace

void CarController1::DoAntiroll()
{
    if (wheels.size() < 4 || !allWheelModels())
        return;
    std::array<AntirollCorner, 4> corners;
    for (size_t i = 0; i < corners.size(); ++i) {
        const WheelComponent& wc = *wheels[i].wc;
        corners[i] = {wc.Compression, wc.transform()->up(), wc.transform()->position()};
    }
    antiroll(*m_Rigidbody, *transform(), corners, LateralAntiroll, LongitudinalAntiroll);
}

void CarController1::DoTankAntiroll()
{
    const std::vector<TankWheelCollider*>& border = tankController->borderWheelColliders();
    if (border.size() < 4 ||
        !std::all_of(border.begin(), border.begin() + 4, [](const TankWheelCollider* w) { return w; }))
        return;
    std::array<AntirollCorner, 4> corners;
    for (size_t i = 0; i < corners.size(); ++i) {
        const TankWheelCollider& road = *border[i];
        corners[i] = {road.correctedSuspensionCompression, road.transform()->up(), road.transform()->position()};
    }
    antiroll(*m_Rigidbody, *transform(), corners, LateralAntiroll, LongitudinalAntiroll);
}

void CarController1::freeze()
{
    if (!m_Rigidbody)
        return;
    m_Rigidbody->setVelocity(Vector3::zero());
    m_Rigidbody->setAngularVelocity(Vector3::zero());
    m_Rigidbody->setKinematic(true);
}

namespace {

// The trailer the loader gave this vehicle, when it is the player's and the scene knows it as a trailer.
GameObject* ownTrailer(const CarController1& car, const DrivingSceneServices* scene)
{
    const VehicleLoader* loader = VehicleLoader::Instance.get();
    if (!scene || !loader || loader->playerVehicle.get() != car.gameObject() || !loader->trailer)
        return nullptr;
    return scene->TrailerOf(*loader->trailer) ? loader->trailer.get() : nullptr;
}

// Hitched again behind the vehicle where it now stands, and held still with it until both are let go.
void rehitch(GameObject& trailer, DrivingSceneServices& scene)
{
    scene.DetachTrailer(trailer);
    scene.AttachTrailer(trailer);
    if (RigidBody* body = trailer.getComponent<RigidBody>())
        body->setKinematic(true);
}

} // namespace

void CarController1::FlipCar()
{
    if (loadedOnOtherPlayerTrailer)
        return;
    Transform* body = transform();
    // Heading and pitch stay; the roll goes.
    body->setRotation(Quaternion::lookRotation(body->forward(), Vector3::up()));
    Utility1::AlignVehicleByGround(body, false);
    freeze();
    DrivingSceneServices* scene = DrivingSceneServices::get();
    if (GameObject* trailer = ownTrailer(*this, scene); trailer && scene->TrailerOf(*trailer)->connected)
        rehitch(*trailer, *scene);
    invoke("UnfreezeCar", unfreezeDelay);
    if (scene)
        scene->SwitchFlipButton(false);
}

void CarController1::RespawnCar()
{
    if (DontPreventFromSliding || loadedOnOtherPlayerTrailer)
        return;
    const VehicleLoader* loader = VehicleLoader::Instance.get();
    const Transform* point = loader ? loader->GetAvailableSpawnPoint() : nullptr;
    if (!point)
        return;
    Transform* body = transform();
    body->setPosition(point->position());
    body->setRotation(point->rotation());
    Utility1::AlignVehicleByGround(body, loader->customMap || loader->levelEditor);
    if (RoutesAndRacesServices* races = RoutesAndRacesServices::current(); races && races->IsPlayerBusy())
        races->CancelRouteRace();
    DrivingSceneServices* scene = DrivingSceneServices::get();
    if (scene)
        scene->SwitchFlipButton(false);
    freeze();
    if (GameObject* trailer = ownTrailer(*this, scene)) {
        const BodyPartsSwitcher* body = gameObject()->getComponent<BodyPartsSwitcher>();
        const VehicleDataManager* data = gameObject()->getComponent<VehicleDataManager>();
        const bool atv = data && data->vehicleType == VehicleType::ATV;
        // A trailer that does not fit this vehicle stays where it is.
        if (body && !atv && (!scene->TrailerOf(*trailer)->gooseneck || body->gooseneckMount))
            rehitch(*trailer, *scene);
    }
    invoke("UnfreezeCar", unfreezeDelay);
}

void CarController1::UnfreezeCar()
{
    if (m_Rigidbody)
        m_Rigidbody->setKinematic(false);
    if (GameObject* trailer = ownTrailer(*this, DrivingSceneServices::get()))
        if (RigidBody* body = trailer->getComponent<RigidBody>())
            body->setKinematic(false);
}

} // namespace CustomVP
