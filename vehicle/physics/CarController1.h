#pragma once

#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector3.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/physics/FrictionSettings.h"
#include "vehicle/physics/GearsManager.h"
#include "vehicle/physics/WheelComponent.h"

#include "core/SharedTypes.h"
#include "vehicle/physics/VehicleLayer.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class BodyPartsSwitcher;
class EngineController;
class IKDriverController;
class VehicleDataManager;
class VehicleNetView;

namespace CustomVP {

class SurfaceManager;
class TankController;
struct CarControllerData;

enum class TransmissionType
{
    AT = 0,
    Manual = 1
};

// One entry of the car controller's wheel list and the wheel's role in the drivetrain.
struct _Wheel
{
    engine::Ref<WheelComponent> wc;
    bool steer = false;
    // Steers by -(InverseSteerMultiplier x Steering); wins over steer.
    bool inverseSteer = false;
    bool power = false;
    bool handbrake = false;
};

// The driving controller of one vehicle, on its root object beside the rigid body and the engine. It owns the wheel
// list (0 and 1 the front axle, 2 and 3 the rear, 4 and 5 a third axle; a bike has 0 front and 1 rear), holds the
// drivetrain configuration (locks, driven axles, low range, gear ratios) and turns the player's input into motor
// torque, brake torque and steering for each wheel every frame.
//
// Design: the template sets the public values and the wheel list; the first frame derives everything else (the
// wheel roles, the centre of mass, the curves in the wheels), and ApplySettings() pushes the drivetrain
// configuration again after any change, so the garage, the HUD buttons and the saved record all take one path.
class CarController1 : public engine::Component
{
public:
    // Engine speed at which the torque curve ends.
    static constexpr float DynoMaxRpm = 6000.0f;
    // Metres per second to the speed unit the handling works in.
    static constexpr float SpeedFactor = 2.23f;
    static constexpr float BrakeRampRate = 50.0f;
    static constexpr float SteerRampRate = 100.0f;
    static constexpr float SteeringWheelBlendRate = 5.0f;

    engine::Ref<engine::RigidBody> m_Rigidbody;
    engine::Ref<BodyPartsSwitcher> bodyPartsSwitcher;
    engine::Ref<EngineController> engine;
    engine::Ref<VehicleDataManager> vehicleDataManager;
    engine::Ref<VehicleNetView> myTransformView;
    engine::Ref<SurfaceManager> surfaceManager;
    // Present only on tracked vehicles: their road wheels stand in for the wheel list.
    engine::Ref<TankController> tankController;
    // The posed driver or rider; a thrown-off figure ends the flip tracking.
    engine::Ref<IKDriverController> Driver;

    std::vector<_Wheel> wheels;
    std::vector<engine::Ref<engine::Collider>> BodyColliders;
    engine::Ref<engine::Transform> monsterTruckCOM;
    engine::Ref<engine::Transform> SteeringWheel;
    float SteeringWheelMaxAngle = 0.0f;
    engine::Ref<engine::Transform> Shadow;
    engine::Ref<engine::Transform> FirstPersonPoint;
    float FollowDistance = 4.0f;
    float FollowYAngle = 20.0f;
    float GarageMaxDistance = 6.0f;
    float GarageMinDistance = 3.0f;
    engine::Ref<engine::Transform> DamageWaterline;
    engine::AnimationCurve DynoCurve{{0.0f, 0.2f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    engine::AnimationCurve AirForceCurve;
    FrictionSettings FrontFriction;
    FrictionSettings RearFriction;
    std::shared_ptr<engine::AnimationCurve> frontSpringCurve = defaultSpringCurve();
    std::shared_ptr<engine::AnimationCurve> rearSpringCurve = defaultSpringCurve();

    float CarHealth = 100.0f;
    float WaterDamage = 5.0f;
    float OverheatDamage = 5.0f;
    float MaxTemperature = 60.0f;
    float DamageTemperature = 50.0f;
    float LowGearTemperatureStep = 1.0f;
    float DiffLockTemperatureStep = 1.0f;
    float FullWDTemperatureStep = 0.5f;
    float CoolingStep = 1.0f;
    float DrivetrainTemperature = 0.0f;
    bool HasSnorkel = false;

    bool FrontDiffLock = false;
    bool RearDiffLock = false;
    bool InteraxleDiffLock = false;
    float FrontDiffLockRatio = 1.0f;
    float RearDiffLockRatio = 1.0f;
    float InteraxleDiffLockRatio = 1.0f;
    bool FWD = false;
    bool RWD = false;
    bool LowGear = false;
    int transmissionType = static_cast<int>(TransmissionType::AT);
    std::vector<float> GearRatios = GearsManager::DefaultGears();
    float LowGearRatio = GearsManager::DefaultLowGear;
    int MaxGear = 5;
    int Ebrake = 0;

    float maxSteeringAngle = 30.0f;
    float SteerLimitOnSpeed = 0.5f;
    float BrakeTorque = 1000.0f;
    float RollingResistance = 0.2f;
    float LateralAntiroll = 5000.0f;
    float LongitudinalAntiroll = 5000.0f;
    bool PreventFromSideSliding = true;
    float SelfAlignForceX = 0.0f;
    float SelfAlignForceZ = 0.0f;
    float AlignSpeed = 5.0f;
    float AirControlForce = 5.0f;
    float SurfaceManagerDataUpdateInterval = 1.0f;
    int FrontInstalledTiresID = 0;
    int RearInstalledTiresID = 0;

    float BaseTorque = 500.0f;
    float BaseMaxSpeed = 70.0f;
    float ModsMaxSpeedBoost = 1.3f;
    float ModsAdditionalBoost = 1.1f;
    float LeveledMaxTorque = 0.0f;
    float LeveledMaxSpeed = 0.0f;
    float FinalTorquePercentage = 0.0f;
    int EngineBlockStage = 0;
    int HeadStage = 0;
    int ValvetrainStage = 0;
    int GripStage = 0;
    int WeightStage = 0;
    int DurabilityStage = 0;
    int GearingStage = 0;
    int TurboStage = 0;
    int BlowerStage = 0;
    // 4 means a diesel engine.
    int DieselStage = 3;
    int PurchasedTurboStage = 0;
    int PurchasedBlowerStage = 0;
    bool ManualTransmissionPurchased = false;
    bool DieselPurchased = false;
    bool TankTracksPurchased = false;
    bool frontDuallyPurchased = false;
    bool rearDuallyPurchased = false;
    bool TuningEnginePurchased = false;
    bool PerfectSetupPurchased = false;
    float FuelRatio = 0.0f;
    float TimingRatio = 0.0f;
    float PerfectFuelRatio = 0.0f;
    float PerfectTimingRatio = 0.0f;

    bool vehicleIsActive = false;
    float xInput = 0.0f;
    float yInput = 0.0f;
    float Throttle = 0.0f;
    float Braking = 0.0f;
    float Handbraking = 0.0f;
    float ExtremeBraking = 0.0f;
    float Steering = 0.0f;
    float InverseSteerMultiplier = 0.0f;
    float CurrentTorque = 0.0f;
    float currentBrakeTorque = 0.0f;
    float Speed = 0.0f;
    float AngularSpeed = 0.0f;
    int WheelsOffTheGround = 0;
    bool Grounded = false;
    bool TouchingGround = false;
    float FakeRPM = 0.0f;
    bool DontPreventFromSliding = false;
    bool IsSlideThrottle = false;
    engine::Vector3 lowestPointOfCollider;
    float nextSurfaceManagerDataUpdateTime = 0.0f;
    float airControlPower = 0.0f;

    // Flight: the spin at the last grounded step (body frame, kept while flying) and the time since.
    engine::Vector3 StartAngularVelocity;
    float FlyingTime = 0.0f;
    // Sine of the pitch; sine of the roll, negated while upside down.
    float LongTilt = 0.0f;
    float LatTilt = 0.0f;
    // Degrees the heading turned while airborne, signed by the yaw the player asked for.
    float AngleCounter = 0.0f;
    // Horizontal forward direction at the previous step; zero for none yet.
    engine::Vector3 prevForward;
    bool PassedVerticalState = false;
    bool Passed90Degrees = false;
    bool BackFlip = false;
    engine::Vector3 lastVelocity;
    // Body frame, m/s².
    engine::Vector3 acceleration;
    // Carried on another player's trailer; flipping and respawning wait until it is unloaded.
    bool loadedOnOtherPlayerTrailer = false;
    // In a room: the player whose hitched, empty trailer was last within reach, or on whose trailer this vehicle
    // rides; the player asked to carry it, and whether that answer is awaited.
    engine::Ref<VehicleNetView> ownerOfTrailer;
    engine::Ref<VehicleNetView> ownerOfTrailerWeWantToLoadOn;
    bool waitingForTrailerResponse = false;
    // How near another player's trailer must stand to be offered, m.
    static constexpr float OtherTrailerReach = 8.0f;

    static std::shared_ptr<engine::AnimationCurve> defaultSpringCurve();

    void ApplySettings();
    void SetDiffLock();
    void SetDiffLock(int TypeID);
    void SetDrive(int TypeID);
    void SetupFrictionValues();
    void SetupCounterWheels();
    void SetCalculatedCOM();
    engine::Vector3 CalculateCOMPosition() const;
    void SetCOM(const engine::Vector3& comPos);
    void UpdateMotorPower();
    // The torque the dyno shows: engine parts and tuning, without weight savings and health.
    float GetMaxTorque() const;
    // The once-a-second refresh: flip button, motor power, heat, water damage and grip.
    void GetDataFromSurfaceManager();
    void CheckOverheating();
    void CheckWaterDamage();
    // Grip of each wheel from the ground under it, the installed tyre and the grip upgrade.
    void UpdateFriction();
    void DoWaterDamage(float Value);
    void DoOverheatDamage(float Value);

    // Physics-step assists.
    void PreventFromSideSlide();
    void DoAirForces();
    void DoAntiroll();
    void DoTankAntiroll();
    // Puts the vehicle back on its wheels where it is; ignored while carried on another player's trailer.
    void FlipCar();
    // Moves the vehicle to a free spawn point on the ground; ignored while winched or carried.
    void RespawnCar();
    void UnfreezeCar();

    // The saved record: drivetrain stages, purchases, gear ratios, tuning and health.
    CarControllerData GetCarControllerData() const;
    std::string ExportData() const;
    // A text that cannot be read leaves the controller as it is.
    void ImportData(const std::string& XMLString);
    void SetCarControllerData(const CarControllerData& cData);
    void SetZeroFriction();
    void SetDefaultFriction();
    void RepairVehicle() { CarHealth = 100.0f; }
    // Shows the turbo model for a turbo or diesel engine, else the blower when fitted, else the stock one.
    void UpdateEngineModel();

    // The wheels, or for a tracked vehicle its border road wheels: what stands on the ground for the camera, the
    // surfaces and the ground test.
    int WheelsCount() const;
    float AverageRPM() const;
    int NotGroundedWheels() const;
    // The lock code the HUD shows: 3 all locked, 2 front and rear, 1 rear, 0 open.
    int DiffLockCode() const;
    // The drive code the HUD shows: 2 all wheels, 1 front only, 0 rear only.
    int DriveCode() const;

    // Riding on another player's trailer: the ask (the controls held until the answer), its end, the load once the
    // owner said yes, the way off, and the owner's answers as they arrive with the answering player's view.
    void SendLoadOnTrailerRequest(const engine::Ref<VehicleNetView>& otherTView);
    void CancelTrailerLoadWaiting();
    void LoadOnOtherTrailer(const engine::Ref<VehicleNetView>& trailerOwner);
    void UnloadFromOtherTrailer();
    void OnLoadOnTrailerResponseAccepted(const engine::Ref<VehicleNetView>& sender);
    void OnLoadOnTrailerResponseDeclined(const engine::Ref<VehicleNetView>& sender);

    void DoInput();
    void DoCarHandling();
    void SteerTowards(const engine::Vector3& point);

    void onStart() override;
    void onUpdate() override;
    void onFixedUpdate() override;
    void onDisable() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onCollisionStay(const engine::Collision& collision) override;
    void onCollisionExit(const engine::Collision& collision) override;
    // A race checkpoint's volume goes to the race that counts it.
    void onTriggerEnter(engine::Collider& other) override;

private:
    // The first step of each frame in a room: the trailer buttons, the search for a trailer to ride, and the
    // clean-up when the other player is gone.
    void doTrailering();
    bool isBike() const;
    void findLowestPoint();
    void findSnorkel();
    void assignWheelRoles();
    void updateShadow();
    void park();
    void setFriction(float coefficient);
    bool allWheelModels() const;
    void freeze();
    void clearFlipTracking();
    void countHeading(const engine::Vector3& heading, float yaw);
    // Power parts' percentage for the vehicle's type at the given stages; missing parts count as 0 %.
    float partsPercentage(std::initializer_list<std::pair<PowerPartType, int>> stages) const;
    float tuningPercentage() const;
    // Health points off, the player told why, the camera shaken.
    void takeDamage(float value, const char* message);

    // The wheel components make their models in their own first frame, which may come after this one's; the
    // drivetrain settings then reach the models on the first frame that has them all.
    bool settingsPending_ = false;
    // A trailer within reach offered the load button this frame.
    bool loadOffered_ = false;
    // The part of the slide hold carried from step to step while the vehicle stands, N.
    engine::Vector3 slideHoldForce_;
};

} // namespace CustomVP
