/*
 * Flies a drone along one of two update paths, chosen by multiplayerDrone. The local path depends
 * on its order: inputs are read afresh, follow adds its pull, the height cap trims the result, the
 * tilts ease toward it, and flyForces turns it into the forceToAdd that onFixedUpdate applies. The
 * remote path eases toward the leans left by UpdateMpTilt and applies no force. Both end in
 * spinAndWobble, which poses the visible body from the shared tilts.
 */
#include "scenes/DroneController.h"

#include "multiplayer/VehicleNetView.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualInput.h"
#include "platform/input/VirtualInputNames.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/terrain/Terrain.h"
#include "platform/terrain/TerrainData.h"
#include "scenes/CarUIControl.h"
#include "scenes/DrivingSceneProvider.h"
#include "vehicle/physics/SurfaceManager.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

// How fast the rotors turn, degrees a second.
constexpr float kRotorSpeed = 2000.0f;

// The share of a remaining gap to close this frame. Rate 3 over 0.02 s gives 0.06; a 0.5 s hitch
// would give 1.5, and the clamp to 1 keeps it from overshooting the goal.
float fraction(float rate)
{
    return math::clamp(rate * Time::frameTime(), 0.0f, 1.0f);
}

float towards(float from, float to, float t)
{
    return from + (to - from) * t;
}

} // namespace

// The flag is kept apart from the reference so that a drone without a body is searched only once;
// a body added after the first call is not found.
RigidBody* DroneController::rb()
{
    if (!lookedUpBody_) {
        _rb = gameObject()->getComponent<RigidBody>();
        lookedUpBody_ = true;
    }
    return _rb.get();
}

// The view must be a live one: with null, the next remoteUpdate destroys the drone.
void DroneController::MakeMultiplayer(VehicleNetView* tView)
{
    multiplayerDrone = true;
    myTview = tView;
}

// Each axis is judged alone. A non-number has to stop here, because easing starts from the old
// tilt and NaN would never leave it again.
void DroneController::UpdateMpTilt(float side, float forward)
{
    // A peer's numbers: kept inside the lean a stick can give.
    if (std::isfinite(side))
        lastMpSideTilt = math::clamp(side, -1.0f, 1.0f);
    if (std::isfinite(forward))
        lastMpForwardTilt = math::clamp(forward, -1.0f, 1.0f);
}

// No method of this class undoes this: the colliders stay off and active stays false.
void DroneController::SetInactive()
{
    active = false;
    for (Collider* collider : gameObject()->getComponentsInChildren<Collider>(true))
        collider->setEnabled(false);
    if (AudioSource* sound = engineSound.get())
        sound->volume = 0.0f;
}

void DroneController::StartFollowingObject(GameObject* obj)
{
    followedObject = obj;
    // Kept beside the reference so that onUpdate can tell a target that has been destroyed from no
    // target at all.
    followingObject = true;
}

void DroneController::StopFollowingObject()
{
    followedObject = nullptr;
    followingObject = false;
}

void DroneController::GetLimits()
{
    // Start from no limits, so a repeated call does not keep those of an earlier ground.
    maxHeight = std::numeric_limits<float>::infinity();
    minX = minZ = -std::numeric_limits<float>::infinity();
    maxX = maxZ = std::numeric_limits<float>::infinity();
    CustomVP::SurfaceManager* surfaces = CustomVP::SurfaceManager::Instance.get();
    if (!surfaces)
        return;
    // Zero stands for no cap.
    if (surfaces->maxDroneHeight != 0.0f)
        maxHeight = surfaces->maxDroneHeight;
    if (Terrain* ground = surfaces->BaseTerrain.get(); ground && ground->terrainData()) {
        const Vector3 corner = ground->transform()->position();
        const Vector3 size = ground->terrainData()->size();
        // The terrain's position is its low corner: x at -500 with a size of 1000 gives -500..500.
        minX = corner.x;
        maxX = corner.x + size.x;
        minZ = corner.z;
        maxZ = corner.z + size.z;
    }
}

void DroneController::onCreate()
{
    DrivingSceneProvider::Provide();
    if (!engineSound)
        engineSound = gameObject()->getComponentInChildren<AudioSource>(true);
    // Start silent; soundTowards then fades the engine in.
    if (AudioSource* sound = engineSound.get())
        sound->volume = 0.0f;
}

void DroneController::onStart()
{
    GetLimits();
}

void DroneController::onUpdate()
{
    if (multiplayerDrone) {
        remoteUpdate();
        // remoteUpdate may just have destroyed the drone, which leaves nothing to pose.
        if (!gameObject())
            return;
    } else {
        // The target is gone while the flag still stands: tell the HUD, then clear the drone's own
        // state before follow would use the empty reference.
        if (followingObject && !followedObject) {
            if (CarUIControl* hud = CarUIControl::Instance.get())
                hud->StopFollowingVehicle();
            StopFollowingObject();
        }
        readInputs();
        if (followingObject)
            follow();
        // Above the cap the drone may only come down; the follow pull is held to the same rule.
        if (transform()->position().y > maxHeight)
            heightInput = math::clamp(heightInput, -1.0f, 0.0f);
        sideTilt = towards(sideTilt, xInput, fraction(leanSpeed));
        forwardTilt = towards(forwardTilt, yInput, fraction(leanSpeed));
        // Height eases at half the rate, and flyForces lifts by heightTilt rather than by the
        // input, so climbing builds up slowly while sideways thrust answers at once.
        heightTilt = towards(heightTilt, heightInput, fraction(leanSpeed * 0.5f));
        flyForces();
        // Loudness follows thrust: a force of 10 with flyForce 20 gives 0.5. The push at the map's
        // edge can exceed flyForce, hence the clamp, and the small floor avoids dividing by zero.
        if (active)
            soundTowards(math::clamp(forceToAdd.magnitude() / std::max(flyForce, 1e-6f), 0.0f, 1.0f));
        else if (AudioSource* sound = engineSound.get())
            sound->volume = 0.0f;
    }
    spinAndWobble();
}

void DroneController::readInputs()
{
    xInput = yInput = heightInput = 0.0f;
    if (!active)
        return;
    xInput = Input::getAxis(VirtualInputNames::Horizontal) + VirtualInput::getAxis(VirtualInputNames::Horizontal);
    yInput = Input::getAxis(VirtualInputNames::Vertical) + VirtualInput::getAxis(VirtualInputNames::Vertical);
    heightInput = VirtualInput::getAxis(VirtualInputNames::DroneHeight);
    // Keys replace the on-screen height axis, and Space is tested last, so it wins when both are
    // held.
    if (Input::getKey(KeyCode::LeftShift))
        heightInput = -1.0f;
    if (Input::getKey(KeyCode::Space))
        heightInput = 1.0f;
}

void DroneController::follow()
{
    const Transform* target = followedObject->transform();
    const Vector3 here = transform()->position();
    const float dh = target->position().y + followHeight - here.y;
    // Within 3 m of the wanted height nothing corrects it.
    const float climb = math::clamp((std::fabs(dh) - 3.0f) * 0.5f, 0.0f, 1.0f);
    // Added to the player's input, not put in its place. A target height 4 m above gives 0.5; from
    // 5 m on the correction is full.
    heightInput += (dh > 0.0f ? 1.0f : (dh < 0.0f ? -1.0f : 0.0f)) * climb;

    Vector3 flat = target->position() - here;
    flat.y = 0.0f;
    const float distance = flat.magnitude();
    // The inputs are in the drone's own axes, x to the right and z forward, so the world offset is
    // turned into them.
    Vector3 local = transform()->inverseTransformDirection(flat);
    local.y = 0.0f;
    const Vector3 direction = local.magnitude() < 0.00001f ? Vector3::zero() : local.normalized();
    // With followDistance 30 there is no pull up to 30 m, half at 40 m and full from 50 m. It is
    // never negative, so the drone does not back away from a near target.
    const float pull = math::clamp((distance - followDistance) / 20.0f, 0.0f, 1.0f);
    xInput = math::clamp(xInput + pull * direction.x, -1.0f, 1.0f);
    yInput = math::clamp(yInput + pull * direction.z, -1.0f, 1.0f);
}

void DroneController::flyForces()
{
    const Transform* t = transform();
    Vector3 force =
        t->forward() * yInput * flyForce + t->right() * xInput * flyForce + t->up() * heightTilt * heightForce;
    // Limits the total, not each axis: full forward and right at 20 each would make about 28.3 and
    // is shortened to 20.
    if (force.magnitude() > flyForce)
        force = force.normalized() * flyForce;
    // Outside the ground's rectangle a push of the full force per axis brings the drone back.
    const Vector3 p = t->position();
    // Added after the limit above, so a full outward stick can cancel this push but not beat it.
    if (p.x > maxX)
        force.x -= flyForce;
    if (p.x < minX)
        force.x += flyForce;
    if (p.z > maxZ)
        force.z -= flyForce;
    if (p.z < minZ)
        force.z += flyForce;
    forceToAdd = force;
}

void DroneController::remoteUpdate()
{
    if (!myTview) {
        GameObject::destroy(gameObject());
        return;
    }
    xInput = yInput = heightInput = 0.0f;
    sideTilt = towards(sideTilt, lastMpSideTilt, fraction(leanSpeed));
    forwardTilt = towards(forwardTilt, lastMpForwardTilt, fraction(leanSpeed));
    // The stream carries no height lean, so a copy gets none.
    heightTilt = 0.0f;
    // A copy has no forceToAdd, so its leans stand in for thrust: 0.3 and 0.4 give 0.7.
    soundTowards(std::min(1.0f, std::fabs(sideTilt) + std::fabs(forwardTilt)));
}

void DroneController::soundTowards(float share)
{
    AudioSource* sound = engineSound.get();
    if (!sound)
        return;
    const float k = fraction(5.0f);
    // Idle is pitch 1 and volume 0.3, full thrust 1.5 and 1; a share of 0.5 heads for 1.25 and
    // 0.65.
    sound->pitch = towards(sound->pitch, 1.0f + 0.5f * share, k);
    sound->volume = towards(sound->volume, 0.3f + 0.7f * share, k);
}

void DroneController::spinAndWobble()
{
    const Quaternion spin = Quaternion::euler(0.0f, kRotorSpeed * Time::frameTime(), 0.0f);
    for (const Ref<Transform>& rotor : rotors)
        if (Transform* r = rotor.get())
            r->setLocalRotation(r->localRotation() * spin);
    Transform* body = anchor.get();
    if (!body)
        return;
    const float time = Time::gameTime() * randomPosRate;
    // Two separate lines through the noise make the sideways and vertical wobble drift
    // independently.
    const float p = math::perlinNoise(time, 0.0f);
    const float q = math::perlinNoise(time, 100.5f);
    const float b = randomPosPower * (p - 0.5f) * 2.0f;
    body->setLocalPosition({b, randomPosPower * (q - 0.5f) * 2.0f + heightTilt * maxHeightDeviation, 0.0f});
    // Without a wobble there is no wobble roll (rather than 0 / 0).
    const float wobbleRoll = randomPosPower != 0.0f ? b / randomPosPower * randomRotAngle : 0.0f;
    body->setLocalRotation(Quaternion::euler(forwardTilt * maxLeanAngle, 0.0f, wobbleRoll - maxLeanAngle * sideTilt));
}

void DroneController::onFixedUpdate()
{
    if (multiplayerDrone)
        return;
    RigidBody* body = rb();
    if (!body)
        return;
    body->addForce(forceToAdd);
    const Quaternion heading = Quaternion::euler(0.0f, wantedY, 0.0f);
    // The heading has yaw only, so this also draws the body back upright after a knock.
    body->setRotation(Quaternion::lerp(body->rotation(), heading, steerSpeed * Time::frameTime()));
}
