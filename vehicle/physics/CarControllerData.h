#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace CustomVP {

// The saved drivetrain of a vehicle: upgrade stages, purchases, gear ratios, engine tuning and health, as the XML
// text nested in the vehicle's record. Fields are in the order of their elements. Locks, driven axles, low range and
// heat are not saved; a loaded vehicle takes them from its template.
struct CarControllerData
{
    int EngineBlockStage = 0;
    int HeadStage = 0;
    int ValvetrainStage = 0;
    int GripStage = 0;
    int WeightStage = 0;
    int DurabilityStage = 0;
    int TurboStage = 0;
    int BlowerStage = 0;
    int DieselStage = 0;
    int TransmissionType = 0;
    bool ManualTransmissionPurchased = false;
    bool DieselPurchased = false;
    int PurchasedTurboStage = 0;
    int PurchasedBlowerStage = 0;
    bool frontDuallyPurchased = false;
    bool rearDuallyPurchased = false;
    bool TankTracksPurchased = false;
    bool TuningEnginePurchased = false;
    bool PerfectSetupPurchased = false;
    int GearingStage = 0;
    int Ebrake = 0;
    // No element when there are none; a list of any length but 5 leaves the vehicle's ratios alone.
    std::optional<std::vector<float>> GearRatios;
    float LowGearRatio = 0.0f;
    float FuelRatio = 0.0f;
    float TimingRatio = 0.0f;
    float PerfectFuelRatio = 0.0f;
    float PerfectTimingRatio = 0.0f;
    // Full health when the element is missing: records older than health must not load wrecked.
    float CarHealth = 100.0f;

    static constexpr std::string_view kRecordName = "CarControllerData";
    template <class Self, class Fields> static void fields(Self& self, Fields& field)
    {
        field("EngineBlockStage", self.EngineBlockStage);
        field("HeadStage", self.HeadStage);
        field("ValvetrainStage", self.ValvetrainStage);
        field("GripStage", self.GripStage);
        field("WeightStage", self.WeightStage);
        field("DurabilityStage", self.DurabilityStage);
        field("TurboStage", self.TurboStage);
        field("BlowerStage", self.BlowerStage);
        field("DieselStage", self.DieselStage);
        field("TransmissionType", self.TransmissionType);
        field("ManualTransmissionPurchased", self.ManualTransmissionPurchased);
        field("DieselPurchased", self.DieselPurchased);
        field("PurchasedTurboStage", self.PurchasedTurboStage);
        field("PurchasedBlowerStage", self.PurchasedBlowerStage);
        field("frontDuallyPurchased", self.frontDuallyPurchased);
        field("rearDuallyPurchased", self.rearDuallyPurchased);
        field("TankTracksPurchased", self.TankTracksPurchased);
        field("TuningEnginePurchased", self.TuningEnginePurchased);
        field("PerfectSetupPurchased", self.PerfectSetupPurchased);
        field("GearingStage", self.GearingStage);
        field("Ebrake", self.Ebrake);
        field("GearRatios", self.GearRatios);
        field("LowGearRatio", self.LowGearRatio);
        field("FuelRatio", self.FuelRatio);
        field("TimingRatio", self.TimingRatio);
        field("PerfectFuelRatio", self.PerfectFuelRatio);
        field("PerfectTimingRatio", self.PerfectTimingRatio);
        field("CarHealth", self.CarHealth);
    }
};

} // namespace CustomVP
