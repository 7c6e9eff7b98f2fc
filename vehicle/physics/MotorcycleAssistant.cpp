#include "vehicle/physics/MotorcycleAssistant.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/WheelComponent.h"
#include "vehicle/services/DrivingSceneServices.h"

#include <cmath>

using namespace engine;
using namespace engine::math;

namespace CustomVP {

namespace {

constexpr const char* kHorizontal = "Horizontal";
constexpr const char* kVertical = "Vertical";

} // namespace

void MotorcycleAssistant::onStart()
{
    rb = gameObject()->getComponent<RigidBody>();
    car_ = gameObject()->getComponent<CarController1>();
    const DrivingSceneServices* scene = DrivingSceneServices::get();
    rider = scene ? scene->DriverOf(*gameObject()) : nullptr;
}

void MotorcycleAssistant::UpdateMpValues(float steerInput)
{
    if (std::isfinite(steerInput))
        lastSteerInput = clamp(steerInput, -1.0f, 1.0f);
}

float MotorcycleAssistant::leanShare() const
{
    return clamp(speed / LeanSpeedScale, 0.0f, 1.0f);
}

void MotorcycleAssistant::setBodyLean()
{
    if (BikeBody)
        BikeBody->setLocalEulerAngles({0.0f, 0.0f, lean});
}

float MotorcycleAssistant::uprightShare() const
{
    const Vector3 up = transform()->up();
    // The world z of the up axis is the roll only for a bike heading along x; along z it is the pitch, and a bike
    // heading that way falls over with no help. The roll is the up axis' share along the bike's level right.
    if (!rollBasedUpright)
        return std::fabs(up.z);
    const Vector3 levelRight = Vector3::cross(Vector3::up(), transform()->forward());
    const float length = levelRight.magnitude();
    // Taken as it is, that share is tiny while the bike leans a little, and the tyres' side forces hold it at a lean
    // of several degrees that the next bump tips over; the roll counts RollShareGain times, capped at full help.
    return length > 1e-6f ? clamp01(RollShareGain * std::fabs(Vector3::dot(up, levelRight / length))) : 0.0f;
}

void MotorcycleAssistant::onFixedUpdate()
{
    if (multiplayer)
        return;
    float h = Input::getAxis(kHorizontal) + VirtualInput::getAxis(kHorizontal);
    float v = Input::getAxis(kVertical) + VirtualInput::getAxis(kVertical);
    // A parked bike or one watched from the drone takes no steering, as the car controller takes none.
    if ((car_ && !car_->vehicleIsActive) || VehicleLoader::InDroneMode())
        h = v = 0.0f;
    Assist(h, v, Time::fixedStep());
}

void MotorcycleAssistant::Assist(float h, float v, float dt)
{
    Transform& self = *transform();
    const bool front = FrontWC && FrontWC->IsGrounded;
    const bool rear = RearWC && RearWC->IsGrounded;
    fullyGrounded = front && rear;
    halfGrounded = front || rear;

    speed = 0.0f;
    if (rb) {
        speed = self.inverseTransformDirection(rb->velocity()).z * KmhFactor;
        rb->setAngularDrag(halfGrounded ? angularDrag : 0.0f);
    }

    xInput = moveTowards(xInput, h, InputRate * dt);
    yInput = moveTowards(yInput, v, InputRate * dt);
    smoothxInput += (h - smoothxInput) * clamp(InputSmoothing * dt, 0.0f, 1.0f);
    smoothyInput += (v - smoothyInput) * clamp(InputSmoothing * dt, 0.0f, 1.0f);

    const DrivingSceneServices* scene = DrivingSceneServices::get();
    const bool riderSits = scene && scene->DriverSeated(rider);
    const float rest = std::abs(speed) < RestSpeed && fullyGrounded && riderSits ? RestLean : 0.0f;
    const float target = fullyGrounded ? rest - xInput * MaxLean * leanShare() : 0.0f;
    lean += (target - lean) * clamp(LeanRate * dt, 0.0f, 1.0f);
    setBodyLean();

    const Vector3 right = self.right();
    Vector3 nudge;
    if (fullyGrounded) {
        if (speed < ReverseSpeed)
            nudge = right * (-xInput) * ReverseSteerFactor;
        else
            // (rest - target) / MaxLean without the division, which a MaxLean of 0 would make infinite.
            nudge = right * (xInput * leanShare());
    } else {
        nudge = right * smoothxInput * AirRollFactor;
    }

    // A bike on one wheel is on the ground too: its wheels are rays, so the body itself seldom touches anything, and
    // a lifted front wheel with no side reference would let it fall.
    Vector3 sideRef;
    if (fullyGrounded)
        sideRef = right;
    else if (touchingGround || halfGrounded)
        sideRef = Vector3::cross(Vector3::up(), self.forward());

    const Vector3 pitch = halfGrounded ? Vector3::zero() : self.up() * smoothyInput * flyingTime;

    stabilization = !(scene && scene->DriverKnockedOut(rider));
    if (!stabilization || !rb)
        return;

    const Vector3 side = Vector3(sideRef.x, 0.0f, sideRef.z);
    const Vector3 up = self.up();
    Vector3 upright = up;
    if (side.sqrMagnitude() > 0.0f)
        upright = up - side * (Vector3::dot(up, side) / side.sqrMagnitude());
    if (upright.y < 0.0f && !halfGrounded && touchingGround)
        upright = -upright;

    const Vector3 look = self.forward() + nudge * (SteerNudgeFactor * dt) + pitch * (PitchNudgeFactor * dt);
    const Quaternion keep = Quaternion::lookRotation(look, up);
    const Quaternion stand = Quaternion::lookRotation(look, upright);
    const Quaternion turned = Quaternion::lerp(keep, stand, uprightShare());
    self.setRotation(turned);
    rb->setRotation(turned);

    // Only the pitch spin stays: yaw and roll come from the orientation set above.
    const Vector3 spin = self.inverseTransformDirection(rb->angularVelocity());
    rb->setAngularVelocity(self.transformDirection(Vector3(spin.x, 0.0f, 0.0f)));
}

void MotorcycleAssistant::onUpdate()
{
    const float dt = Time::frameTime();
    if (!multiplayer) {
        flyingTime = fullyGrounded ? 0.0f : std::min(flyingTime + dt, 1.0f);
        return;
    }
    const Vector3 position = transform()->position();
    if (dt > 0.0f && lastPosSeeded_)
        speed = Vector3::distance(position, lastPos) / dt;
    lastPos = position;
    lastPosSeeded_ = true;
    const float rest = std::fabs(speed) >= RestSpeed ? 0.0f : RestLean;
    lean += clamp(LeanRate * dt, 0.0f, 1.0f) * (rest - lastSteerInput * MaxLean * leanShare() - lean);
    setBodyLean();
}

void MotorcycleAssistant::onCollisionEnter(const Collision&)
{
    touchingGround = true;
}

void MotorcycleAssistant::onCollisionExit(const Collision&)
{
    touchingGround = false;
}

} // namespace CustomVP
