#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"

#include <string>
#include <vector>

class EngineSoundProcessor;

namespace engine {
class Transform;
}

namespace CustomVP {
class CarController1;
}

// A part of the engine bay that spins with the engine (or opens with the throttle), by Rotation degrees per frame.
struct Pulley
{
    engine::Ref<engine::Transform> t;
    engine::Vector3 Rotation;
};

// The engine and gearbox beside a vehicle's car controller. Every frame it turns wheel speed, gear and pedal into
// an engine speed between idle and cut-off, shifts automatically or on the shift buttons, caps each wheel's spin for
// the gear and turns the engine-bay pulleys. The car controller reads RPM and the gear state back for its torque.
//
// Gears count from 0 (first gear); neutral and reverse are flags beside the gear, so the manual sequence runs
// 2, 1, N, R with Gear staying 0 through neutral and reverse. The automatic never leaves the forward gears: it
// reverses with a negative pedal instead.
class EngineController : public engine::Component
{
public:
    static constexpr float minRpm = 800.0f;
    static constexpr float maxRpm = 6000.0f;
    static constexpr float gearDownRpm = 3000.0f;
    static constexpr float underThrottleGearDownRpm = 3500.0f;
    static constexpr float gearUpRpm = 5500.0f;
    static constexpr float throttleRpmBoost = 500.0f;
    // Rev gain of a parked vehicle or of an engine in neutral, which revs freely on the pedal.
    static constexpr float freeRevBoost = 5200.0f;
    // Gear shown for neutral and reverse.
    static constexpr int NeutralDisplay = -1;
    static constexpr int ReverseDisplay = -2;

    std::vector<Pulley> pulleys;
    Pulley ThrottleValve;
    bool Turbo = false;
    bool PurchasedTurbo = false;
    bool Diesel = false;
    engine::Ref<CustomVP::CarController1> carController;
    engine::Ref<EngineSoundProcessor> engineSoundProcessor;
    float revvingSpeed = 0.0f;
    float Speed = 0.0f;
    engine::Vector3 lastPos;
    float TimeSinceGearSwitching = 0.0f;
    bool CarGrounded = false;
    bool Skidding = false;
    bool SkiddingReallyMuch = false;
    float throttle = 0.0f;
    float smoothThrottle = 0.0f;
    engine::Vector3 ThrottleValveDefaultRotation;
    bool NeutralGear = false;
    bool ReverseGear = false;
    float RPM = 0.0f;
    int Gear = 0;
    float TopGear = 9.0f;
    float FakeRPMTarget = 0.0f;

    // The car controller's ratios; the stock ones without a car controller. A reference: the ratio is read every
    // physics step and copying the list there would allocate each time.
    const std::vector<float>& Gears() const;
    // Forward gears in use: the car controller's MaxGear, but never more than there are ratios.
    int MaxGear() const;
    // Engine sound sets by engine and vehicle kind, "Sounds/" + kind.
    static constexpr const char* DieselSoundSet = "Sounds/DieselTruck";
    static constexpr const char* CrawlerSoundSet = "Sounds/Crawler";
    static constexpr const char* SideBySideSoundSet = "Sounds/SideBySide";
    static constexpr const char* GasTruckSoundSet = "Sounds/GasTruck";
    static constexpr const char* BigBlockSoundSet = "Sounds/GasTruckBigBlock";
    static constexpr const char* SmallEngineSoundSet = "Sounds/ATV";
    // A new gear's first moments carry no load in the sound, so the note dips at every shift.
    static constexpr float ShiftSoundDip = 0.3f;
    // A gear change this soon after the last one makes no shift sound.
    static constexpr float ShiftSoundSpacing = 1.0f;
    static constexpr float SoundLoadRate = 50.0f;

    // Ratio of the current gear; 0 when there is none.
    float CurrentRatio() const;

    void ShiftGear(bool Up);
    // True unless some wheel turns forwards, so a standing vehicle counts as moving back.
    bool MovingBack() const;
    void SetDiesel(bool isDiesel) { Diesel = isDiesel; }

    void CalculateSpeed();
    void SimulateEngine();
    void DoGearShifting();
    void RotatePulleys();
    // Fits the vehicle's engine sound set (its own one when the template carries one) once the car controller knows
    // the vehicle's kind.
    void LoadEngineSounds();
    void DoEngineSounds();
    // The sound set this engine takes by diesel, vehicle kind and engine block; empty without a car controller.
    std::string SoundSetPath() const;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onEnable() override;
    void onDisable() override;

    // One step of the engine-speed smoothing towards target; fast when rising, slow when falling, fastest in
    // neutral.
    static float smoothRpm(float rpm, float target, float& velocity, bool neutral, float dt);
    // The gear the HUD shows: -2 reverse, -1 neutral, else the gear counted from 1.
    int DisplayGear() const;

private:
    // A sound set that could not be loaded, so it is not asked for again every frame.
    std::string missingSoundSet_;
};
