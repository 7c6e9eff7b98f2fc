// The car controller's motor power from upgrades, tuning and health, and its once-a-second refresh: flip button,
// drivetrain heat, water damage and tyre grip.

#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/TankController.h"

#include "platform/core/MathUtil.h"
#include "platform/core/Time.h"
#include "vehicle/catalogue/PowerParts.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/EngineController.h"
#include "vehicle/physics/SurfaceManager.h"
#include "vehicle/services/DrivingSceneServices.h"

#include <algorithm>
#include <cmath>

using namespace engine;
using namespace engine::math;

namespace CustomVP {

namespace {

// The final drive falls as upgrades raise the base torque; below 1 it would slow the wheels' spin limit past the
// engine and at 0 reverse the drive.
constexpr float minTopGear = 1.0f;

// +5 % for a perfect setting, down to -15 % for one 10 or more away.
float tuningTerm(float perfect, float current)
{
    // The two settings count as equally wrong on either side of the perfect one. A setting 2.5
    // away breaks even at 5 - 20 * 0.25 = 0, and one 5 away costs 5 %.
    return 5.0f - 20.0f * std::min(std::fabs(perfect - current) / 10.0f, 1.0f);
}

} // namespace

// Sums the percentages of the given parts for this vehicle type; a stage without a catalogue part
// adds nothing. It reads vehicleDataManager unchecked, so callers test the pointer first.
float CarController1::partsPercentage(std::initializer_list<std::pair<PowerPartType, int>> stages) const
{
    const VehicleType type = vehicleDataManager->vehicleType;
    float percentage = 0.0f;
    for (const auto& [partType, stage] : stages)
        if (const PowerPart* part = PowerParts::GetPart(type, partType, stage))
            percentage += part->IncrementPercantage;
    return percentage;
}

// The two terms add up, so tuning is worth between +10 and -30 percentage points.
float CarController1::tuningPercentage() const
{
    return tuningTerm(PerfectFuelRatio, FuelRatio) + tuningTerm(PerfectTimingRatio, TimingRatio);
}

void CarController1::UpdateMotorPower()
{
    // Without catalogue data the torque, speed and final drive keep their last values.
    if (!vehicleDataManager)
        return;
    const float percentage = partsPercentage({{PowerPartType::EngineBlock, EngineBlockStage},
                                              {PowerPartType::Head, HeadStage},
                                              {PowerPartType::Valvetrain, ValvetrainStage},
                                              {PowerPartType::Weight, WeightStage},
                                              {PowerPartType::Turbo, TurboStage},
                                              {PowerPartType::Blower, BlowerStage}}) +
                             tuningPercentage();
    // The raw sum is kept here, before the mods multiplier and health are applied.
    FinalTorquePercentage = percentage;

    // A wrecked vehicle keeps half its power.
    const float health = CarHealth < 0.0f ? 0.5f : 0.5f + 0.5f * std::min(CarHealth / 100.0f, 1.0f);
    // The mods multiplier enlarges only a gain. A negative sum, as from bad tuning on stock parts,
    // is taken as it is, so mods don't deepen the loss.
    const bool upgraded = percentage >= 0.0f;
    const float boost = upgraded ? percentage * ModsAdditionalBoost : percentage;
    const float speedShare = upgraded ? ModsMaxSpeedBoost : 1.0f;
    // With a base of 200, full health, +20 % and a mods boost of 1.5, boost is 30 and the torque
    // 200 * 1 / 100 * 130 = 260. At health 50 the factor is 0.75, giving 195.
    LeveledMaxTorque = BaseTorque * health / 100.0f * (boost + 100.0f);
    LeveledMaxSpeed = BaseMaxSpeed * health / 100.0f * (speedShare * boost + 100.0f);
    if (engine) {
        // The line runs from 9 at a torque of 80 to 5 at 360, and would pass below 1 beyond 640.
        // It uses the raw percentage, so neither damage nor the mods boost changes the gearing.
        const float topGear = 9.0f - 4.0f * (BaseTorque * (100.0f + percentage) / 100.0f - 80.0f) / 280.0f;
        // Tracks keep the longest final drive whatever the engine's upgrades.
        engine->TopGear = tankController ? 9.0f : std::max(topGear, minTopGear);
    }
}

// Unlike LeveledMaxTorque, this leaves out the weight stage and the vehicle's health, so damage
// doesn't lower it.
float CarController1::GetMaxTorque() const
{
    if (!vehicleDataManager)
        return 0.0f;
    const float percentage = partsPercentage({{PowerPartType::EngineBlock, EngineBlockStage},
                                              {PowerPartType::Head, HeadStage},
                                              {PowerPartType::Valvetrain, ValvetrainStage},
                                              {PowerPartType::Turbo, TurboStage},
                                              {PowerPartType::Blower, BlowerStage}}) +
                             tuningPercentage();
    const float boost = percentage >= 0.0f ? ModsAdditionalBoost : 1.0f;
    return BaseTorque / 100.0f * (percentage * boost + 100.0f);
}

void CarController1::GetDataFromSurfaceManager()
{
    DrivingSceneServices* scene = DrivingSceneServices::get();
    // The button is offered only when the vehicle is tipped past 90 degrees and nearly still;
    // otherwise each refresh hides it again.
    if (scene && !VehicleLoader::InDroneMode())
        scene->SwitchFlipButton(transform()->up().y < 0.0f && std::fabs(Speed) < 2.0f);
    nextSurfaceManagerDataUpdateTime = Time::gameTime() + SurfaceManagerDataUpdateInterval;
    // Power is worked out before the damage checks, so health lost further down doesn't lower the
    // torque until UpdateMotorPower runs again.
    UpdateMotorPower();
    CheckOverheating();
    if (surfaceManager)
        CheckWaterDamage();
    UpdateFriction();
}

void CarController1::CheckOverheating()
{
    float heating = 0.0f;
    // A vehicle that is standing or barely rolling gains no heat and only cools, even with its
    // locks or low range engaged.
    if (std::fabs(Speed) > 1.0f) {
        if (FWD && RWD)
            heating += FullWDTemperatureStep;
        if (FrontDiffLock || RearDiffLock)
            heating += DiffLockTemperatureStep;
        if (LowGear)
            heating += LowGearTemperatureStep;
    }
    const float cooling = CoolingStep + CoolingStep * (1.0f - 0.01f * static_cast<float>(DurabilityStage));
    // Heating and cooling are netted before clamping. At 50, with 3 heating and 2 cooling, the
    // result is 51.
    DrivetrainTemperature = clamp(DrivetrainTemperature + heating - cooling, 0.0f, MaxTemperature);
    // The damage repeats on every call while the temperature stays above the limit; exactly at the
    // limit there is none.
    if (DrivetrainTemperature > DamageTemperature)
        DoOverheatDamage(OverheatDamage);
    // The gauge is full at the damage limit, not at MaxTemperature: 60 against a limit of 80 shows
    // 0.75. A zero limit would divide by zero, so it shows an empty gauge.
    const float ratio = DamageTemperature == 0.0f ? 0.0f : clamp(DrivetrainTemperature / DamageTemperature, 0.0f, 1.0f);
    if (DrivingSceneServices* scene = DrivingSceneServices::get())
        scene->UpdateThermometer(ratio);
}

void CarController1::CheckWaterDamage()
{
    if (!surfaceManager || HasSnorkel || !DamageWaterline || !surfaceManager->IsCarInWater())
        return;
    // The manager answers 999 for no water; any index past its list counts as none.
    const int index = surfaceManager->WhatWaterMeshIsCarOn();
    if (index < 0 || static_cast<size_t>(index) >= surfaceManager->WaterMeshes.size())
        return;
    const GameObject* water = surfaceManager->WaterMeshes[static_cast<size_t>(index)].get();
    // The water level is the height of the mesh's own origin, compared with the waterline marker
    // on the vehicle. Damage is dealt again on each call while the marker is under it.
    if (water && water->transform()->position().y > DamageWaterline->position().y)
        DoWaterDamage(WaterDamage);
}

void CarController1::UpdateFriction()
{
    // Without a surface manager the grip factors stay as they are (the test room zeroes them); the curves still
    // follow friction values changed since the last refresh.
    const float grip =
        vehicleDataManager ? (partsPercentage({{PowerPartType::Grip, GripStage}}) + 100.0f) / 100.0f : 1.0f;
    // A missing wheel is skipped but keeps its index, because the index picks the tyres: 0 and 1
    // take the front set, the rest the rear set.
    for (int i = 0; i < static_cast<int>(wheels.size()); ++i) {
        WheelComponent* wc = wheels[static_cast<size_t>(i)].wc.get();
        if (!wc)
            continue;
        if (surfaceManager)
            wc->surfaceFrictionCoefficient =
                grip * surfaceManager->GetTireFriction(i, i < 2 ? FrontInstalledTiresID : RearInstalledTiresID);
        wc->UpdateFriction();
    }
}

void CarController1::takeDamage(float value, const char* message)
{
    // Health stops at 0, so 3 less 5 leaves 0, yet the message and camera shake still come with
    // each further hit.
    CarHealth = clamp(CarHealth - value, 0.0f, 100.0f);
    if (DrivingSceneServices* scene = DrivingSceneServices::get()) {
        scene->ShowNotification(message, false);
        scene->ShakeCamera();
    }
}

void CarController1::DoWaterDamage(float Value)
{
    takeDamage(Value, "Water damage!");
}

void CarController1::DoOverheatDamage(float Value)
{
    takeDamage(Value, "Overheating!");
}

} // namespace CustomVP
