/*
 * Places the camera each late update around a forced target or, failing that, the root of the
 * player's car. The mode picks the branch: free, photo, follow and side views set a wanted yaw,
 * pitch and distance, and orbit() turns these into a smoothed place clear of obstacles. The drone
 * views share the swipe and pinch handling but take their place from the drone, while the ragdoll
 * view moves in the fixed update. Winch and ragdoll views save the mode they replace for
 * GetCameraBack(). Two small components at the end only turn toward a target.
 */
#include "scenes/CameraController.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualInput.h"
#include "platform/input/VirtualInputNames.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/terrain/TerrainCollider.h"
#include "scenes/DrivingSceneProvider.h"
#include "scenes/DroneController.h"
#include "scenes/DroneJoystick.h"
#include "scenes/IKDriverController.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/services/GarageServices.h"

#include <cmath>
#include <vector>

using namespace engine;

namespace {

constexpr const char* kScrollWheel = "Mouse ScrollWheel";
// Obstacle checks: round the camera for the pitch, at the wanted place for the lift out of an obstacle.
constexpr float kPitchCheckRadius = 0.7f;
constexpr float kOrbitCheckRadius = 0.5f;
// At one degree a step, this bounds the lift to 20 degrees and 20 overlap queries a frame.
constexpr int kMaxLiftSteps = 20;
constexpr float kPitchTolerance = 3.0f;
constexpr float kPitchRate = 50.0f;

// Share of the remaining way to cover this frame: rate 10 at 0.02 s gives 0.2. A 0.5 s hitch would
// give 5, and the clamp to 1 makes the camera land on its goal instead of overshooting.
float fraction(float rate)
{
    return math::clamp(rate * Time::frameTime(), 0.0f, 1.0f);
}

// Damps each axis on its own. The velocity is carried from call to call, so the caller must keep
// it between frames.
Vector3 smoothDamp(const Vector3& current, const Vector3& goal, Vector3& velocity, float smoothTime)
{
    const float dt = Time::frameTime();
    return {math::smoothDamp(current.x, goal.x, velocity.x, smoothTime, dt),
            math::smoothDamp(current.y, goal.y, velocity.y, smoothTime, dt),
            math::smoothDamp(current.z, goal.z, velocity.z, smoothTime, dt)};
}

bool isTerrain(const RaycastHit& hit)
{
    return hit.collider && dynamic_cast<TerrainCollider*>(hit.collider.get()) != nullptr;
}

float yawOf(const Transform& t)
{
    return t.eulerAngles().y;
}

} // namespace

Camera* CameraController::cam()
{
    return gameObject()->getComponent<Camera>();
}

CustomVP::CarController1* CameraController::playerCar()
{
    return VehicleLoader::Instance ? VehicleLoader::Instance->playerCarController.get() : nullptr;
}

// A forced target is used as it is, while the car is followed by its root. Null when there is
// neither, so callers must test the result.
Transform* CameraController::target() const
{
    if (forcedTarget)
        return forcedTarget.get();
    if (CustomVP::CarController1* car = playerCar())
        return car->transform()->root();
    return nullptr;
}

void CameraController::onCreate()
{
    DrivingSceneProvider::Provide();
    Instance = this;
}

// Another camera may have taken Instance since this one was created; only the current holder
// clears it.
void CameraController::onDestroy()
{
    if (Instance.get() == this)
        Instance = nullptr;
}

void CameraController::onStart()
{
    DistanceCamTarget = DistanceStart;
    AngleX = XStart;
    TargetYAngle = YStart;
}

void CameraController::onDisable()
{
    cameraMode = CameraMode::Follow;
}

// Sets the strength rather than adding to it, so repeated calls don't pile up. The late update
// drains 4 per second, so a shake of 0.5 is over after 0.125 s.
void CameraController::Shake()
{
    ShakeAmount = 0.5f;
}

// Cycles Follow, Free, FirstPerson and back to Follow, and returns the text of the new mode, or an
// empty string when nothing was switched.
std::string CameraController::SwitchCamera()
{
    // A knocked-out driver keeps the ragdoll view.
    const IKDriverController* driver = VehicleLoader::Instance ? VehicleLoader::Instance->playerDriver.get() : nullptr;
    if (driver && driver->KnockedOut)
        return {};
    // Showing the driver first covers every way out of first person; the branch that enters first
    // person hides him again.
    ToggleDriver(true);
    switch (cameraMode) {
    case CameraMode::Free:
        cameraMode = CameraMode::FirstPerson;
        ToggleDriver(false);
        return FirstPersonText;
    case CameraMode::Follow:
        cameraMode = CameraMode::Free;
        return FreeCameraText;
    // Besides first person, the side, winch, drone and other special views also end up in Follow.
    default:
        cameraMode = CameraMode::Follow;
        return FollowCameraText;
    }
}

std::string CameraController::SwitchCameraCarrier()
{
    return SwitchCamera();
}

void CameraController::ToggleDriver(bool Show)
{
    if (IKDriverController* driver = VehicleLoader::Instance ? VehicleLoader::Instance->playerDriver.get() : nullptr)
        driver->ToggleDriver(Show, !Show);
}

void CameraController::SetDroneCamera(DroneController* dr)
{
    drone = dr;
    droneAngleX = 0.0f;
    desiredYAngle = 30.0f;
    cameraMode = CameraMode::DroneFollow;
    ToggleDriver(true);
}

// The two drone views keep separate yaws, AngleX for following and droneAngleX for looking. The
// one being entered is seeded from the drone's heading, because the view code writes it back to
// the drone's wantedY and an old value would go there too. Outside the drone views nothing
// changes.
std::string CameraController::SwitchDroneCamera()
{
    if (cameraMode == CameraMode::DroneLook) {
        if (drone)
            AngleX = yawOf(*drone->transform());
        cameraMode = CameraMode::DroneFollow;
        return DroneFollowText;
    }
    if (cameraMode == CameraMode::DroneFollow) {
        if (drone)
            droneAngleX = yawOf(*drone->transform());
        cameraMode = CameraMode::DroneLook;
        return DroneLookText;
    }
    return {};
}

void CameraController::SetWinchCamera()
{
    cameraModeBeforeWinchMode = cameraMode;
    cameraMode = CameraMode::WinchTargetSelection;
}

void CameraController::SetSideCamera()
{
    cameraMode = CameraMode::Side;
}

void CameraController::SetRagdollCamera()
{
    cameraModeBeforeRagdollMode = cameraMode;
    cameraMode = CameraMode::Ragdoll;
}

void CameraController::GetCameraBack()
{
    if (cameraMode == CameraMode::WinchTargetSelection)
        cameraMode = cameraModeBeforeWinchMode;
    // SetSideCamera() saves no mode of its own, so the side view returns to the mode saved when
    // the winch view was entered.
    if (cameraMode == CameraMode::Side)
        cameraMode = cameraModeBeforeWinchMode;
    if (cameraMode == CameraMode::Ragdoll)
        cameraMode = cameraModeBeforeRagdollMode;
    SelectedWinchTarget = nullptr;
}

// Sets goals only; orbit() eases the camera toward them. In Follow and Side the car's own distance
// replaces this one at the next late update.
void CameraController::SetCameraPos(float X, float Y, float Distance)
{
    AngleX = X;
    TargetYAngle = Y;
    DistanceCamTarget = Distance;
}

void CameraController::ToggleSlowMo()
{
    SlowMo = !SlowMo;
    Time::setTimeScale(SlowMo ? SlowMoTimeScale : 1.0f);
}

// Colliders under the followed root don't count, or the vehicle would block its own camera.
// Triggers are ignored too. Without a target, any other collider in the sphere blocks.
bool CameraController::blocked(const Vector3& position, float radius) const
{
    Transform* followed = target();
    const Transform* followedRoot = followed ? followed->root() : nullptr;
    for (Collider* c :
         Physics::overlapSphere(position, radius, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore))
        if (c->transform()->root() != followedRoot)
            return true;
    return false;
}

void CameraController::onLateUpdate()
{
    Transform* t = target();
    // This ends the drone views' update as well, even though they take their place from the drone.
    if (!t)
        return;
    // Swiping starts on the Swipe button and lasts until no finger is down, so a drag that slides
    // off the button keeps turning the view.
    if (VirtualInput::getButtonDown(VirtualInputNames::Swipe))
        Swiping = true;
    if (Input::touchCount() == 0)
        Swiping = false;
    ShakeAmount = math::moveTowards(ShakeAmount, 0.0f, 4.0f * Time::frameTime());
    if (SlowMoToggleButton != KeyCode::None && Input::getKeyDown(SlowMoToggleButton))
        ToggleSlowMo();

    // A forced target can exist without a player car, so each branch that reads the car tests it
    // first.
    CustomVP::CarController1* car = playerCar();
    switch (cameraMode) {
    case CameraMode::Free:
    case CameraMode::Photo:
        freeNavigation(false);
        DistanceCamTarget = math::clamp(DistanceCamTarget + Input::getAxis(kScrollWheel) * -3.0f, MinDistance,
                                        cameraMode == CameraMode::Photo ? 2.0f * MaxDistance : MaxDistance);
        orbit(*t);
        break;
    case CameraMode::Follow:
        if (!car)
            return;
        // The gap between the two thresholds keeps the view from flipping at low speed. Rolling
        // back at -5 keeps the front view, -12 with all wheels down turns it to 180, and slowing
        // to -4 leaves it there until the speed reaches 0.
        if (ForceRearView || (car->Speed < -10.0f && car->WheelsOffTheGround == 0))
            AngleX = 180.0f;
        else if (car->Speed >= 0.0f)
            AngleX = 0.0f;
        desiredYAngle = car->FollowYAngle;
        DistanceCamTarget = car->FollowDistance;
        pitchApproach();
        orbit(*t);
        break;
    case CameraMode::Side:
        if (!car)
            return;
        AngleX = SideXAngle;
        desiredYAngle = car->FollowYAngle;
        pitchApproach();
        DistanceCamTarget = car->FollowDistance;
        orbit(*t);
        break;
    case CameraMode::FirstPerson:
        if (!car)
            return;
        // Only the rotation is eased. The position is set outright, so the camera doesn't trail
        // behind the moving car.
        transform()->setRotation(
            Quaternion::lerp(transform()->rotation(), t->rotation(), FirstPersonDamping * Time::frameTime()));
        transform()->setPosition(car->FirstPersonPoint ? car->FirstPersonPoint->position() : t->position());
        break;
    // onFixedUpdate() moves the camera in this mode.
    case CameraMode::Ragdoll:
        return;
    case CameraMode::WinchTargetSelection:
        transform()->setPosition(Vector3::lerp(transform()->position(),
                                               t->position() + Vector3::up() * WinchTargetSelectionHeight,
                                               fraction(CameraMovingSpeed)));
        if (SelectedWinchTarget)
            transform()->setRotation(
                Quaternion::lerp(transform()->rotation(),
                                 Quaternion::lookRotation(SelectedWinchTarget->position() - transform()->position()),
                                 2.0f * Time::frameTime()));
        break;
    case CameraMode::Cinematic:
        cinematic(*t);
        break;
    case CameraMode::DroneFollow:
        droneFollow();
        break;
    case CameraMode::DroneLook:
        droneLook();
        return;
    }
    // Undoes the zoom that droneLook() leaves on the camera; that view returns before this line to
    // keep its own field of view.
    if (Camera* camera = cam())
        camera->fieldOfView = DefaultFieldOfView;
}

// Turns the pitch at 50 degrees per second, so 1 degree in a 0.02 s frame, and stops within 3
// degrees of the goal. It waits while the camera is blocked, since lowering the pitch then would
// work against the lift in orbit().
void CameraController::pitchApproach()
{
    if (!blocked(transform()->position(), kPitchCheckRadius) &&
        std::fabs(TargetYAngle - desiredYAngle) > kPitchTolerance)
        TargetYAngle = math::moveTowards(TargetYAngle, desiredYAngle, kPitchRate * Time::frameTime());
}

void CameraController::orbit(Transform& t)
{
    // The clamp comes before the lift below, so a lift may pass YMax for this frame and is cut
    // back at the next call.
    TargetYAngle = math::clamp(TargetYAngle, YMin, YMax);
    AngleY = TargetYAngle;
    DistanceCam = math::lerp(DistanceCam, DistanceCamTarget, fraction(10.0f));

    float vehiclePitch = 0.0f;
    CustomVP::CarController1* car = playerCar();
    // With every wheel in the air the yaw is held and the slope counts as level, so a tumbling
    // vehicle doesn't spin the camera with it.
    if (car && car->WheelsOffTheGround < car->WheelsCount()) {
        CurrentXAngle = math::lerpAngle(CurrentXAngle, yawOf(t), fraction(RotationDamping));
        vehiclePitch = t.eulerAngles().x;
    }
    // Seen from the front, the vehicle's slope tilts the view the other way, hence the changed
    // sign. lerpAngle takes the short way round, so a pitch read as 350 acts as -10.
    if (cameraMode == CameraMode::Follow)
        CurrentYAngle =
            math::lerpAngle(CurrentYAngle, AngleX == 180.0f ? -vehiclePitch : vehiclePitch, fraction(HeightDamping));

    const Vector3 shake = Random::shared().onUnitSphere();
    Quaternion wanted = Quaternion::euler(AngleY + CurrentYAngle, AngleX + CurrentXAngle, 0.0f);
    Vector3 place = t.position() - wanted * Vector3::forward() * DistanceCam;
    // Out of an obstacle by looking down more steeply, a degree at a time; the raised pitch is kept.
    for (int step = 0; step < kMaxLiftSteps && blocked(place, kOrbitCheckRadius); ++step) {
        // AngleY moves the place tried in this frame, while TargetYAngle carries the raise over to
        // the next one.
        TargetYAngle += 1.0f;
        AngleY += 1.0f;
        wanted = Quaternion::euler(AngleY + CurrentYAngle, AngleX + CurrentXAngle, 0.0f);
        place = t.position() - wanted * Vector3::forward() * DistanceCam;
    }

    // The place is computed from the eased rotation, not the wanted one, so apart from shake the
    // target stays centred at the full distance while the view is still turning.
    const Quaternion rotation = Quaternion::slerp(transform()->rotation(), wanted, fraction(10.0f));
    transform()->setRotation(rotation);
    transform()->setPosition(t.position() - rotation * Vector3::forward() * DistanceCam +
                             shake * ShakeAmount * ShakeAmplitude);
}

// Turns both yaws, so the same swipe code serves vehicle and drone views. Setting the desired
// pitch to the new one keeps the automatic approach from pulling the swipe back.
void CameraController::turnBy(const Vector2& movement, float gain)
{
    AngleX += gain * SwipeSpeed * movement.x / 10.0f;
    droneAngleX += gain * SwipeSpeed * movement.x / 10.0f;
    TargetYAngle -= gain * SwipeSpeed * movement.y / 10.0f;
    desiredYAngle = TargetYAngle;
}

// Needs two touches. Each finger's earlier place is its position minus its delta; going from 200
// to 180 apart gives d = 20. With a positive ScrollSpeed, closing fingers thus move the camera
// away and lower droneFOV, which widens the drone's view.
void CameraController::pinch()
{
    const Touch a = Input::getTouch(0), b = Input::getTouch(1);
    const float before = Vector2::distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
    const float d = before - Vector2::distance(a.position, b.position);
    DistanceCamTarget += ScrollSpeed * d * Time::frameTime() * 0.5f;
    droneFOV += ScrollSpeed * d * Time::frameTime() * -0.25f;
}

void CameraController::freeNavigation(bool droneView)
{
    // A pitch handed over by the garage goes into both values, so it applies at once instead of
    // being approached.
    if (!droneView)
        if (GarageServices* garage = GarageServices::get())
            if (const std::optional<float> pitch = garage->TakeCameraPitch())
                TargetYAngle = desiredYAngle = *pitch;
    if (Swiping) {
        const int touches = Input::touchCount();
        if (!droneView) {
            if (touches == 1)
                turnBy(Input::getTouch(0).deltaPosition, 1.0f);
            else if (touches == 2)
                pinch();
        } else if (DroneJoystick* stick = DroneJoystick::Instance.get()) {
            // One finger may be on the stick: only a finger off it turns the view.
            if (touches == 1 && !stick->dragging)
                turnBy(Input::getTouch(0).deltaPosition, 2.0f);
            else if (touches == 2 && stick->dragging) {
                // With the stick held, the finger further right turns the view: of touches at x
                // 150 and 900, the second is used.
                const Touch a = Input::getTouch(0), b = Input::getTouch(1);
                turnBy((a.position.x > b.position.x ? a : b).deltaPosition, 2.0f);
            } else if (touches == 2)
                pinch();
        }
    }
    droneFOV = math::clamp(droneFOV, 0.0f, 1.0f);
    followPitchTowardDesired();
}

// A desired pitch of 0 counts as none and takes the current one. From 20 toward 35 the pitch
// climbs to about 32, within tolerance, and the next unblocked call settles the desired pitch
// there. While blocked, a nonzero desired pitch is kept for later.
void CameraController::followPitchTowardDesired()
{
    const bool isBlocked = blocked(transform()->position(), kPitchCheckRadius);
    const float apart = std::fabs(TargetYAngle - desiredYAngle);
    if (desiredYAngle == 0.0f || (apart <= kPitchTolerance && !isBlocked))
        desiredYAngle = TargetYAngle;
    if (!isBlocked && std::fabs(TargetYAngle - desiredYAngle) > kPitchTolerance)
        TargetYAngle = math::moveTowards(TargetYAngle, desiredYAngle, kPitchRate * Time::frameTime());
}

void CameraController::droneFollow()
{
    DroneController* d = drone.get();
    if (!d)
        return;
    freeNavigation(true);
    DistanceCamTarget =
        math::clamp(DistanceCamTarget + Input::getAxis(kScrollWheel) * -3.0f, minDroneDistance, maxDroneDistance);
    DistanceCam = math::lerp(DistanceCam, DistanceCamTarget, fraction(10.0f));
    // Here the desired pitch drives the view directly, without orbit()'s obstacle lift; negative
    // values put the camera low, looking up.
    desiredYAngle = math::clamp(desiredYAngle, -30.0f, 80.0f);
    const Quaternion rotation =
        Quaternion::slerp(transform()->rotation(), Quaternion::euler(desiredYAngle, AngleX, 0.0f), fraction(10.0f));
    transform()->setRotation(rotation);
    // Flattened so that the drone's tilt doesn't shift the forward offset up or down.
    Vector3 ahead = d->transform()->forward();
    ahead.y = 0.0f;
    transform()->setPosition(d->transform()->position() + ahead.normalized() * droneForwardOffset +
                             Vector3::up() * droneUpOffset - rotation * Vector3::forward() * DistanceCam);
    d->wantedY = AngleX;
}

void CameraController::droneLook()
{
    DroneController* d = drone.get();
    if (!d)
        return;
    freeNavigation(true);
    droneFOV = math::clamp(droneFOV + Input::getAxis(kScrollWheel) * 1.5f, 0.0f, 1.0f);
    desiredYAngle = math::clamp(desiredYAngle, -45.0f, 80.0f);
    if (d->cameraPos)
        transform()->setPosition(d->cameraPos->position());
    transform()->setRotation(Quaternion::slerp(transform()->rotation(),
                                               Quaternion::euler(desiredYAngle, droneAngleX, 0.0f), fraction(10.0f)));
    // droneFOV is a zoom share from 0 to 1, not degrees: 0 gives the widest view, 1 the narrowest.
    // With limits of 60 and 20, a share of 0.25 aims at 60 - 40 * 0.25 = 50.
    if (Camera* camera = cam())
        camera->fieldOfView =
            math::lerp(camera->fieldOfView, maxDroneFOV + (minDroneFOV - maxDroneFOV) * droneFOV, fraction(4.0f));
    d->wantedY = droneAngleX;
}

void CameraController::cinematic(Transform& t)
{
    // The goal is drawn anew each frame within 5 units of the chosen point; the damping turns
    // these jumps into a slow drift.
    const Vector3 wander = CinematicCameraPoint + Random::shared().insideUnitSphere() * 5.0f;
    Vector3 place = smoothDamp(transform()->position(), wander, movingSpeed, 100.0f * Time::frameTime());
    _height = math::moveTowards(_height, HeightAboveGround, Time::frameTime());
    RaycastHit ground;
    // The ray starts 10 units up so that ground is still found when the damped place has sunk
    // below it. Over anything but terrain the place stays as damped.
    if (Physics::raycast(place + Vector3::up() * 10.0f, Vector3::down(), ground) && isTerrain(ground))
        place = ground.point + Vector3::up() * _height;
    transform()->setPosition(place);

    // A hill between the camera and the target: look from somewhere else.
    RaycastHit between;
    if (Physics::raycast(place, t.position() - place, between) && isTerrain(between) &&
        between.transform()->root() != t.root())
        GenerateCinematicCameraPoint();
    transform()->lookAt(t);
    // Measured flat from the chosen point, not from the camera. A new point is used from the next
    // frame on, and the camera glides there.
    const Vector3 apart = t.position() - CinematicCameraPoint;
    if (std::sqrt(apart.x * apart.x + apart.z * apart.z) > 30.0f)
        GenerateCinematicCameraPoint();
}

// Starts about 10 units above the target and drops to the chosen height over whatever lies below:
// a surface at y 3 and a height of 2 give y 5. With nothing below, the high point stays.
void CameraController::GenerateCinematicCameraPoint()
{
    Transform* t = target();
    if (!t)
        return;
    Vector3 point = t->position() + Random::shared().insideUnitSphere() + Vector3::up() * 10.0f;
    HeightAboveGround = static_cast<float>(Random::shared().range(1, 5));
    RaycastHit hit;
    if (Physics::raycast(point, Vector3::down(), hit))
        point.y = hit.point.y + HeightAboveGround;
    CinematicCameraPoint = point;
}

void CameraController::onFixedUpdate()
{
    Transform* t = target();
    if (cameraMode != CameraMode::Ragdoll || !t || !Ragdoll)
        return;
    // Two units behind and two above the ragdoll, where behind is taken from the target's heading,
    // so a tumbling body doesn't swing the camera around.
    const Vector3 goal = Ragdoll->position() - t->forward() * 2.0f + Vector3::up() * 2.0f;
    transform()->setPosition(
        Vector3::lerp(transform()->position(), goal, math::clamp(10.0f * Time::frameTime(), 0.0f, 1.0f)));
    transform()->lookAt(Ragdoll->position(), transform()->up());
}

void CameraLookAt::onUpdate()
{
    if (target)
        transform()->lookAt(*target);
}

// Changes only the rotation, never the position; without a target the last rotation stays.
void CameraMove::onUpdate()
{
    if (target)
        transform()->lookAt(*target->transform());
}
