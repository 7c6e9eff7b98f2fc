#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"
#include "platform/physics/RaycastHit.h"
#include "vehicle/physics/CustomWheelFrictionCurve.h"
#include "vehicle/physics/VehicleLayer.h"
#include "vehicle/physics/WheelState.h"

#include <cstdint>
#include <functional>

namespace engine {
class GameObject;
}

namespace CustomVP {

enum class WheelSweepType : std::int32_t
{
    // A thin ray.
    RAY = 0,
    // A sphere of the wheel's radius, which rides over edges a ray would drop into.
    SPHERE = 1
};

// The game's wheel: once per physics step it sweeps from the mount down the mount's up axis for the ground, carries
// the vehicle's body on its spring and damper, turns slip into tyre forces at the contact point, integrates its own
// spin, couples that spin to the paired wheels of locked differentials and caps it at the engine's limit.
//
// Its fields are public state the rest of the game reads between steps (grounded, hit point and normal, collider,
// slips, spin, compression) and writes (torques, steering angle, sink depth, the differential pairing, rpm limit).
// The wheel component drives updateWheel() from its own physics step, so the order in which wheels of one vehicle
// step is the component order, and a differential partner that has already stepped is read as it is now.
class WheelCollider : public engine::Component, public WheelState
{
public:
    static constexpr std::uint32_t defaultRaycastMask = AllButVehicles;
    // Extra tyre load (N) while the suspension is compressed beyond its travel; it adds grip but is not pushed into
    // the body.
    static constexpr float bumpStopForce = 10000.0f;
    // Beyond this tilt of the contact normal from the wheel's up axis (degrees) the spring carries nothing.
    static constexpr float springFadeDegrees = 140.0f;

    engine::Ref<engine::GameObject> wheel;
    float currentSteeringAngle = 0.0f;
    float currentMotorTorque = 0.0f;
    std::uint32_t currentRaycastMask = defaultRaycastMask;
    WheelSweepType currentSweepType = WheelSweepType::RAY;
    bool automaticUpdates = false;
    engine::Vector3 gNorm{0.0f, -1.0f, 0.0f};
    std::function<void(const engine::Vector3&)> onImpactCallback;
    std::function<void(WheelCollider&)> preUpdateCallback;
    std::function<void(WheelCollider&)> postUpdateCallback;
    float extSpringForce = 0.0f;
    float rollingResistanceCoefficient = 0.005f;
    float rotationalResistanceCoefficient = 0.0f;
    engine::Vector3 wheelForward;
    engine::Ref<WheelCollider> OppositeWheel;
    engine::Ref<WheelCollider> AnotherAxleWheelL;
    engine::Ref<WheelCollider> AnotherAxleWheelR;
    bool DiffLock = false;
    float DiffLockRatio = 0.0f;
    float InteraxleDiffLockRatio = 0.0f;
    bool InteraxleDifLock = false;
    // Degrees per frame shown for the wheel instead of its real spin, when above 0.
    float FakeRPM = 0.0f;
    // How far along the wheel's forward axis from the contact the lateral force acts while steering, m.
    float bias = 0.0f;
    // Sink depth in use, following hitOffset at 1 m/s.
    float _hitOffsetSmooth = 0.0f;
    // Largest spin in rad/s; 0 means no limit.
    float rpmLimit = 0.0f;
    // Bump-stop load of the step, N.
    float fakeForce = 0.0f;

    const std::shared_ptr<engine::AnimationCurve>& springCurve() const { return springcurve; }
    void setSpringCurve(std::shared_ptr<engine::AnimationCurve> curve) { springcurve = std::move(curve); }
    engine::RigidBody* rb() const { return rigidBody.get(); }
    void setRb(engine::RigidBody* body) { rigidBody = body; }
    float spring() const { return suspensionSpring; }
    void setSpring(float value) { suspensionSpring = value; }
    float damper() const { return suspensionDamper; }
    void setDamper(float value) { suspensionDamper = value; }
    float length() const { return suspensionLength; }
    void setLength(float value) { suspensionLength = value; }
    float mass() const { return wheelMass; }
    void setMass(float value);
    float radius() const { return wheelRadius; }
    void setRadius(float value);
    float Velocity() const { return vWheel; }
    const CustomWheelFrictionCurve& forwardFrictionCurve() const { return fwdFrictionCurve; }
    void setForwardFrictionCurve(const CustomWheelFrictionCurve& curve) { fwdFrictionCurve = curve; }
    const CustomWheelFrictionCurve& sidewaysFrictionCurve() const { return sideFrictionCurve; }
    void setSidewaysFrictionCurve(const CustomWheelFrictionCurve& curve) { sideFrictionCurve = curve; }
    float forwardFrictionCoefficient() const { return currentFwdFrictionCoef; }
    void setForwardFrictionCoefficient(float value) { currentFwdFrictionCoef = value; }
    float sideFrictionCoefficient() const { return currentSideFrictionCoef; }
    void setSideFrictionCoefficient(float value) { currentSideFrictionCoef = value; }
    float surfaceFrictionCoefficient() const { return currentSurfaceFrictionCoef; }
    void setSurfaceFrictionCoefficient(float value) { currentSurfaceFrictionCoef = value; }
    float rollingResistance() const { return rollingResistanceCoefficient; }
    void setRollingResistance(float value) { rollingResistanceCoefficient = value; }
    float rotationalResistance() const { return rotationalResistanceCoefficient; }
    void setRotationalResistance(float value) { rotationalResistanceCoefficient = value; }
    float brakeTorque() const { return currentBrakeTorque; }
    void setBrakeTorque(float value);
    float motorTorque() const { return currentMotorTorque; }
    void setMotorTorque(float value) { currentMotorTorque = value; }
    float steeringAngle() const { return currentSteeringAngle; }
    void setSteeringAngle(float value) { currentSteeringAngle = value; }
    WheelSweepType sweepType() const { return currentSweepType; }
    void setSweepType(WheelSweepType type) { currentSweepType = type; }
    std::uint32_t raycastMask() const { return currentRaycastMask; }
    void setRaycastMask(std::uint32_t mask) { currentRaycastMask = mask; }
    bool autoUpdateEnabled() const { return automaticUpdates; }
    void setAutoUpdateEnabled(bool enabled) { automaticUpdates = enabled; }
    bool isGrounded() const { return grounded; }
    float angularVelocity() const { return currentAngularVelocity; }
    void setAngularVelocity(float value) { currentAngularVelocity = value; }
    float linearVelocity() const { return currentAngularVelocity * wheelRadius; }
    float compressionDistance() const { return currentSuspensionCompression; }
    float externalSpringForce() const { return extSpringForce; }
    void setExternalSpringForce(float value) { extSpringForce = value; }
    float momentOfInertia() const { return currentMomentOfInertia; }
    float springForce() const { return localForce.y + extSpringForce; }
    float dampForce() const { return fDamp; }
    float longitudinalForce() const { return localForce.z; }
    float lateralForce() const { return localForce.x; }
    float longitudinalSlip() const { return sLong; }
    float lateralSlip() const { return sLat; }
    const engine::Vector3& wheelLocalVelocity() const { return localVelocity; }
    const engine::Vector3& contactNormal() const { return hitNormal; }
    engine::Collider* contactColliderHit() const { return hitCollider.get(); }
    // Degrees the wheel turns this frame: FakeRPM when above 0, else the spin over the frame time.
    float perFrameRotation() const;
    // The last longitudinal tyre force as a world vector.
    engine::Vector3 LongForce() const { return wF * localForce.z; }
    engine::Vector3 worldHitPos() const;

    void onUpdate() override;

    // One physics step.
    void updateWheel();
    bool checkSuspensionContact();
    bool suspensionSweepRaycast();
    bool suspensionSweepSpherecast();
    void calcSpring();
    void integrateForces();
    // Spin under drive, resistances and brake, slips, both tyre forces, brake lock and the friction circle.
    void calcFrictionStandard();
    engine::Vector3 calcAG(const engine::Vector3& normal, float springForce) const;
    void integrateUngroundedTorques();
    void ClampMaxRPM();
    void clearGroundedState();

    void setImpactCallback(std::function<void(const engine::Vector3&)> callback)
    {
        onImpactCallback = std::move(callback);
    }
    void setPreUpdateCallback(std::function<void(WheelCollider&)> callback) { preUpdateCallback = std::move(callback); }
    void setPostUpdateCallback(std::function<void(WheelCollider&)> callback)
    {
        postUpdateCallback = std::move(callback);
    }

private:
    // What one step reads of the mount and the body, read once at its start; not valid outside updateWheel().
    struct StepPose
    {
        bool valid = false;
        engine::Vector3 position;
        engine::Vector3 up;
        engine::Vector3 forward;
        engine::Vector3 ownUp;
        engine::Vector3 ownForward;
        engine::Vector3 centerOfMass;
    };

    void coupleDifferentials();

    StepPose pose_;
    // The ray sweep's hit, kept so its reference to the collider is only rewritten when the ground changes.
    engine::RaycastHit sweepHit_;
};

} // namespace CustomVP
