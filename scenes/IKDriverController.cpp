/*
 * Drives a seated rider and the knock-out that throws the rider off. Each frame the vehicle's
 * acceleration, steering and lean become positions for the anchors and feet, while the physics
 * step and collisions look for hits. Those hits, and messages from other players, all go through
 * startKnockOut into the knockOut routine, which alone decides whether a fall may start. That
 * routine detaches the figure, waits, and has GetDriverBack restore the seat pose saved in
 * onCreate. KnockdownTimeout and the solver's enabled state are what keep a second fall from
 * starting during the first.
 */
#include "scenes/IKDriverController.h"

#include "core/GameState.h"
#include "multiplayer/VehicleNetView.h"
#include "platform/anim/Figure.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "scenes/CameraController.h"
#include "scenes/DrivingSceneProvider.h"
#include "scenes/DroneController.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/MotorcycleAssistant.h"
#include "vehicle/physics/VehicleLayer.h"

#include <cmath>

using namespace engine;

namespace {

constexpr float kLeanSmoothing = 0.2f;
// Beyond these distances from the camera the driver's pose is worked out every other frame, then every fourth.
constexpr float kEveryFrameDistance = 30.0f;
constexpr float kEveryOtherFrameDistance = 80.0f;
// The first two are limits on the angle between the reversed impulse and the vehicle's forward or
// up. The two bump angles are minimums that a wheel contact's normal must exceed against up and
// forward together.
constexpr float kForwardHitDegrees = 40.0f;
constexpr float kTopHitDegrees = 30.0f;
constexpr float kBumpUpDegrees = 60.0f;
constexpr float kBumpForwardDegrees = 45.0f;
// In km/h, unlike the foot speeds below, which are distance and degrees per second.
constexpr float kStandSpeed = 2.0f;
constexpr float kFootSpeed = 2.0f;
constexpr float kFootTurn = 100.0f;

// A limb solver that is not the full-body pass: the first-person hands.
LimbIK* handsSolver(GameObject& root)
{
    for (LimbIK* ik : root.getComponentsInChildren<LimbIK>(true))
        if (!dynamic_cast<FullBodyBipedIK*>(ik))
            return ik;
    return nullptr;
}

bool finite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

void IKDriverController::onCreate()
{
    DrivingSceneProvider::Provide();
    GameObject& root = *gameObject();
    if (FullBodyBipedIK* ik = root.getComponentInChildren<FullBodyBipedIK>(true)) {
        DriverIKComponent = ik;
        Driver = ik->gameObject();
    }
    if (LimbIK* hands = handsSolver(root))
        Hands = hands->gameObject();
    if (GameObject* driver = Driver.get()) {
        // The seat is remembered as parent plus local pose, because knockOut detaches the figure
        // and GetDriverBack needs all three to put it back.
        DefaultDriverParent = driver->transform()->parent();
        DefaultDriverPos = driver->transform()->localPosition();
        DefaultDriverRot = driver->transform()->localRotation();
        ragdollUtility = driver->getComponent<FigureRagdoll>();
        figure = driver->getComponent<Figure>();
    }
    carController = root.getComponent<CustomVP::CarController1>();
    motorcycleAssistant = root.getComponent<CustomVP::MotorcycleAssistant>();
    vehicleNetView = root.getComponent<VehicleNetView>();
    rb = root.getComponent<RigidBody>();
    // The ragdoll starts in the seat: it must not fight the vehicle it sits in.
    if (FigureRagdoll* ragdoll = ragdollUtility.get()) {
        ragdoll->ignore.clear();
        for (Collider* c : root.getComponentsInChildren<Collider>(true))
            ragdoll->ignore.emplace_back(c);
    }
}

void IKDriverController::onStart()
{
    camController = CameraController::Instance;
}

void IKDriverController::onUpdate()
{
    // DoDriver uses the holder without checking it, so this test is its precondition.
    if (DriverShouldersHolder)
        DoDriver();
    if (Figure* body = figure.get())
        body->setEvaluationInterval(evaluationInterval());
    // Counts up from the last knock-out. It starts at 0, so the first 5 seconds after creation are
    // also free of knock-outs.
    KnockdownTimeout += Time::frameTime();
    // Tried again each frame while either collider is missing, once the assistant has its front
    // wheel.
    if (motorcycleAssistant && (!frontBumpCollider || !rearBumpCollider) && motorcycleAssistant->FrontWC)
        AssignBumpColliders();
}

void IKDriverController::onFixedUpdate()
{
    CheckHeadCollision();
}

int IKDriverController::evaluationInterval() const
{
    // Near the camera the driver's pose shows every frame; far off it is a few pixels tall.
    const Camera* camera = Camera::main();
    if (!camera)
        return 1;
    const float distance = Vector3::distance(camera->transform()->position(), transform()->position());
    // Example: 10 away gives 1, 50 gives 2, and exactly 80 already gives 4.
    return distance < kEveryFrameDistance ? 1 : distance < kEveryOtherFrameDistance ? 2 : 4;
}

bool IKDriverController::remoteCopy() const
{
    // A vehicle without a net view counts as the player's own.
    return vehicleNetView && !vehicleNetView->IsMine();
}

float IKDriverController::steerShare() const
{
    const CustomVP::CarController1* car = carController.get();
    if (!car || car->maxSteeringAngle == 0.0f)
        return 0.0f;
    // Steering 15 of a maximum 30 gives 0.5. The zero maximum is turned away above because it
    // would divide by zero.
    return math::clamp(car->Steering / car->maxSteeringAngle, -1.0f, 1.0f);
}

Vector3 IKDriverController::LeanTarget() const
{
    const Vector3 a = carController ? carController->acceleration : Vector3::zero();
    // Example: an acceleration of 10 along z with LeanPower 1 gives -0.2, a lean backwards;
    // DoDriver then limits it, in a truck to -0.1 by default.
    return a / -50.0f * LeanPower;
}

void IKDriverController::DoDriver()
{
    const float dt = Time::frameTime();
    const Vector3 target = LeanTarget();
    // The smoothing starts from last frame's clamped value, so the wanted position does not build
    // up beyond the limits while a strong acceleration lasts. refVel carries the smoothing speed
    // between frames and must not be reset here.
    WantedShouldersPos = {math::smoothDamp(WantedShouldersPos.x, target.x, refVel.x, kLeanSmoothing, dt),
                          math::smoothDamp(WantedShouldersPos.y, target.y, refVel.y, kLeanSmoothing, dt),
                          math::smoothDamp(WantedShouldersPos.z, target.z, refVel.z, kLeanSmoothing, dt)};
    if (driverMode == DriverMode::Truck) {
        WantedShouldersPos.x = math::clamp(WantedShouldersPos.x, -MaxShoulderLateralOffset, MaxShoulderLateralOffset);
        WantedShouldersPos.z =
            math::clamp(WantedShouldersPos.z, -MaxShoulderLongitudinalOffset, MaxShoulderLongitudinalOffset);
    } else {
        // Only a truck driver slides sideways and lengthwise with the acceleration. On the other
        // two the holder keeps just the vertical part, and the posture methods below add the
        // steering or lean.
        WantedShouldersPos.x = 0.0f;
        WantedShouldersPos.z = 0.0f;
    }
    WantedShouldersPos.y = math::clamp(WantedShouldersPos.y, -MaxShoulderVerticalOffset, MaxShoulderVerticalOffset);
    Transform* holder = DriverShouldersHolder.get();
    // A second limit on top of the smoothing: the holder covers at most LeanSpeed * dt in a frame.
    holder->setLocalPosition(Vector3::moveTowards(holder->localPosition(), WantedShouldersPos, LeanSpeed * dt));

    switch (driverMode) {
    case DriverMode::Truck:
        DoTruck();
        break;
    case DriverMode::ATV:
        DoATV();
        break;
    case DriverMode::Bike:
        DoBike();
        break;
    }
}

void IKDriverController::DoTruck()
{
    // Half steering with the default offset of 0.5 puts the look target 0.25 to the side.
    if (DriverLookTarget)
        DriverLookTarget->setLocalPosition({MaxLookOffset * steerShare(), 0.0f, 0.0f});
}

void IKDriverController::DoATV()
{
    const float s = steerShare();
    if (LeftShoulder && RightShoulder) {
        // Both shoulders shift to the same side, but only one goes forward. With the default
        // limits, s = 0.5 moves both by 0.05 on x and the left by 0.05 on z; s = -0.5 sends the
        // right one forward instead.
        LeftShoulder->setLocalPosition(
            {MaxShoulderLateralOffset * s, 0.0f, MaxShoulderLongitudinalOffset * math::clamp(s, 0.0f, 1.0f)});
        RightShoulder->setLocalPosition(
            {MaxShoulderLateralOffset * s, 0.0f, MaxShoulderLongitudinalOffset * math::clamp(-s, 0.0f, 1.0f)});
    }
    if (DriverBody)
        DriverBody->setLocalPosition({HipsMaxOffset * s, 0.0f, 0.0f});
}

void IKDriverController::DoBike()
{
    const CustomVP::MotorcycleAssistant* bike = motorcycleAssistant.get();
    if (!bike)
        return;
    // Only the part of the velocity along the bike's forward counts, turned from m/s into km/h. It
    // is negative in reverse, hence the fabs in the standing test.
    const float speed = rb ? Vector3::dot(rb->velocity(), transform()->forward()) * 3.6f : 0.0f;
    const float share = bike->MaxLean != 0.0f ? bike->lean / bike->MaxLean : 0.0f;
    // One leg at most leaves its ride target: lean -15 of 30 gives right 0.5 and left 0, and a
    // positive lean moves the left leg instead.
    const float right = math::clamp(-share, 0.0f, 1.0f), left = math::clamp(share, 0.0f, 1.0f);
    // Standing needs low speed, a grounded bike and a stand target. Otherwise the right foot
    // blends between ride and turn, and if those targets are missing too it keeps its last goal.
    if (std::fabs(speed) < kStandSpeed && bike->fullyGrounded && RightLeg_StandTarget) {
        RightLegTargetPos = RightLeg_StandTarget->position();
        RightLegTargetRot = RightLeg_StandTarget->rotation();
    } else if (RightLeg_RideTarget && RightLeg_TurnTarget) {
        RightLegTargetPos = Vector3::lerp(RightLeg_RideTarget->position(), RightLeg_TurnTarget->position(), right);
        RightLegTargetRot = Quaternion::slerp(RightLeg_RideTarget->rotation(), RightLeg_TurnTarget->rotation(), right);
    }
    if (LeftLeg_RideTarget && LeftLeg_TurnTarget) {
        LeftLegTargetPos = Vector3::lerp(LeftLeg_RideTarget->position(), LeftLeg_TurnTarget->position(), left);
        LeftLegTargetRot = Quaternion::slerp(LeftLeg_RideTarget->rotation(), LeftLeg_TurnTarget->rotation(), left);
    }
    const float dt = Time::frameTime();
    const std::pair<Transform*, std::pair<Vector3, Quaternion>> feet[] = {
        {RightLegEffector.get(), {RightLegTargetPos, RightLegTargetRot}},
        {LeftLegEffector.get(), {LeftLegTargetPos, LeftLegTargetRot}}};
    for (const auto& [effector, target] : feet) {
        if (!effector)
            continue;
        // The feet travel at a limited rate, so a switch between stand and ride targets shows as a
        // movement and not a jump.
        effector->setPosition(Vector3::moveTowards(effector->position(), target.first, kFootSpeed * dt));
        effector->setRotation(Quaternion::rotateTowards(effector->rotation(), target.second, kFootTurn * dt));
    }
}

void IKDriverController::AssignBumpColliders()
{
    // Not checked for null here: onUpdate calls this only when motorcycleAssistant is set.
    const CustomVP::MotorcycleAssistant* bike = motorcycleAssistant.get();
    const auto firstActive = [](CustomVP::WheelComponent* wheel) -> Collider* {
        if (!wheel)
            return nullptr;
        for (Collider* c : wheel->gameObject()->getComponentsInChildren<Collider>())
            if (c->isActiveAndEnabled())
                return c;
        return nullptr;
    };
    frontBumpCollider = firstActive(bike->FrontWC.get());
    rearBumpCollider = firstActive(bike->RearWC.get());
}

void IKDriverController::CheckHeadCollision()
{
    // Truck drivers are exempt, and a copy of another player's vehicle leaves the decision to its
    // owner.
    if (driverMode == DriverMode::Truck || !DriverShouldersHolder || remoteCopy())
        return;
    // Triggers are zones, not obstacles; the vehicle's own parts are what the rider sits among.
    const std::vector<Collider*> hits =
        Physics::overlapSphere(DriverShouldersHolder->position(), HeadRadius, ~(1u << CustomVP::VehicleLayer),
                               QueryTriggerInteraction::Ignore);
    for (Collider* c : hits) {
        if (c->isTrigger() || c->transform()->isChildOf(transform()) || c->transform() == transform())
            continue;
        // The force is zero, so the ragdoll gets no extra push and falls with the vehicle's own
        // velocity. One obstacle is enough, hence the return.
        startKnockOut(Vector3::zero(), false);
        return;
    }
}

void IKDriverController::onCollisionEnter(const Collision& collision)
{
    if (!carController || driverMode == DriverMode::Truck || remoteCopy())
        return;
    Collider* other = collision.collider.get();
    if (other) {
        // Contact with anything whose root carries a VehicleNetView, or with a drone, does not
        // knock the rider out through this path.
        if (other->transform()->root()->gameObject()->getComponent<VehicleNetView>())
            return;
        if (other->gameObject()->getComponentInParent<DroneController>(true))
            return;
    }
    const Transform* t = transform();
    if (collision.impulse.magnitude() > KnockOutForce) {
        const Vector3 reverse = -collision.impulse;
        if (Vector3::angle(t->forward(), reverse) < kForwardHitDegrees) {
            const Vector3 v = collision.relativeVelocity;
            // Throws the rider up and against the relative velocity. For v = (0, 0, -10) this is
            // (0, 10, 10) / 5 = (0, 2, 2).
            startKnockOut((Vector3::up() * v.magnitude() - v) / 5.0f, false);
        }
        // Forward and up are 90 degrees apart, so the 40 and 30 degree cones cannot both match one
        // impulse.
        if (Vector3::angle(t->up(), reverse) < kTopHitDegrees)
            startKnockOut(Vector3::zero(), false);
    }
    if (!motorcycleAssistant)
        return;
    for (const ContactPoint& contact : collision.contacts) {
        const Collider* mine = contact.thisCollider.get();
        // The null test on mine comes first, so a contact without a collider cannot match a bump
        // collider that is still unset.
        if (!mine || (mine != frontBumpCollider.get() && mine != rearBumpCollider.get()))
            continue;
        if (Vector3::angle(t->up(), contact.normal) > kBumpUpDegrees &&
            Vector3::angle(t->forward(), contact.normal) > kBumpForwardDegrees)
            startKnockOut(Vector3::zero(), false);
        // Only the first contact that belongs to a bump collider is judged.
        break;
    }
}

void IKDriverController::DoKnockOut(const Vector3& force)
{
    // The force comes from another player: a broken one is dropped, a huge one cut to what a crash could give.
    if (!finite(force)) {
        Log::warning("Knock-out message with a broken force ignored");
        return;
    }
    // The finite test has to come first, since scaling a NaN or infinite vector does not make it
    // finite. A force of length 30 is cut to 20; told = true keeps the message from being sent on.
    startKnockOut(Vector3::clampMagnitude(force, MaxReceivedForce), true);
}

void IKDriverController::startKnockOut(const Vector3& force, bool told)
{
    startRoutine(knockOut(force, told));
}

Routine IKDriverController::TurnToRagdoll(Vector3 force)
{
    // Runs as a locally decided knock-out, so in multiplayer it is announced to the others.
    return knockOut(force, false);
}

// The force is taken by value because the routine still needs it after its first wait, when a
// caller's reference could be gone.
Routine IKDriverController::knockOut(Vector3 force, bool told)
{
    if (!DriverIKComponent || !DriverIKComponent->enabled() || !Driver || !Driver->activeSelf() ||
        KnockdownTimeout < KnockOutCooldown)
        co_return;
    if (GameState::GameMode == GameMode::Multiplayer && !told && vehicleNetView)
        vehicleNetView->RiderKnockOut(force);
    // Reset before the first wait, so further hits from the same crash are refused. The 5 s
    // cooldown is longer than the 3.01 s of waits below.
    KnockdownTimeout = 0.0f;
    KnockedOut = true;
    // The solver must be off while the ragdoll has the figure; being off also makes the check at
    // the top refuse another start.
    DriverIKComponent->setEnabled(false);
    Driver->transform()->setParent(nullptr, true);
    if (FigureRagdoll* ragdoll = ragdollUtility.get()) {
        // Starting with the vehicle's velocity lets the rider carry on in the direction of travel.
        ragdoll->EnableRagdoll(rb ? rb->velocity() : Vector3::zero());
        PelvisRigidbody = ragdoll->pelvis();
    }
    // Only the owner's vehicle stops and sets itself upright; a copy of another player's just shows the fall.
    const bool own = carController && !told;
    if (own)
        carController->vehicleIsActive = false;

    co_await waitSeconds(PushDelay);
    // The force (0, 2, 2) becomes (0, 6000, 6000) on the pelvis.
    if (PelvisRigidbody)
        PelvisRigidbody->addForce(force * PelvisPush);
    CameraController* camera = camController.get();
    // A cinematic camera is left alone, here and on the way back.
    if (own && camera && camera->cameraMode != CameraController::CameraMode::Cinematic) {
        camera->SetRagdollCamera();
        camera->Ragdoll = PelvisRigidbody ? PelvisRigidbody->transform() : nullptr;
    }

    co_await waitSeconds(RagdollSeconds);
    GetDriverBack();
    if (own) {
        carController->FlipCar();
        // Looked up again because the camera controller may have been destroyed during the wait.
        camera = camController.get();
        if (camera && camera->cameraMode != CameraController::CameraMode::Cinematic)
            camera->GetCameraBack();
        // Control returns only after the rider is seated and FlipCar has been called.
        carController->vehicleIsActive = true;
    }
    KnockedOut = false;
}

void IKDriverController::GetDriverBack()
{
    if (DriverIKComponent)
        DriverIKComponent->setEnabled(true);
    GameObject* driver = Driver.get();
    if (!driver)
        return;
    // The parent comes back before the pose is written below, because the saved position and
    // rotation are local to the seat. The ragdoll is also disabled before that.
    if (DefaultDriverParent)
        driver->transform()->setParent(DefaultDriverParent.get(), false);
    if (FigureRagdoll* ragdoll = ragdollUtility.get())
        ragdoll->DisableRagdoll();
    PelvisRigidbody = nullptr;
    driver->transform()->setLocalPosition(DefaultDriverPos);
    driver->transform()->setLocalRotation(DefaultDriverRot);
}

void IKDriverController::ToggleDriver(bool ShowDriver, bool ShowHands)
{
    // Acts on both or on neither, so a vehicle lacking one of them keeps its present view.
    if (!Driver || !Hands)
        return;
    // A hidden driver also cannot be knocked out, since knockOut refuses while the figure is
    // inactive.
    Driver->setActive(ShowDriver);
    Hands->setActive(ShowHands);
}
