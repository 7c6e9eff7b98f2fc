// The car controller's saved record: what the garage sells and tunes, and the vehicle's health.

#include "vehicle/physics/CarController1.h"

#include "core/XmlSerialization.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Random.h"
#include "vehicle/physics/CarControllerData.h"

#include <cmath>
#include <optional>

using namespace engine;
using namespace engine::math;

namespace CustomVP {

namespace {

// The hidden best fuel and timing settings lie on 0.5 steps within this range.
constexpr float perfectTuningRange = 10.0f;

// Used before clamping, since NaN fails every comparison and could slip through a range check.
float finiteOr(float value, float fallback)
{
    return std::isfinite(value) ? value : fallback;
}

float roundToHalf(float value)
{
    // Doubling first makes whole numbers of the half steps: 3.3 becomes 6.6, then 7, then 3.5.
    return round(2.0f * value) / 2.0f;
}

// 0 means "not drawn yet", so a draw that rounds to 0 is drawn again.
float drawPerfectTuning()
{
    // Seeded once, on the first draw, and shared by all later ones, so the fuel and timing values
    // come from one running sequence.
    static Random random = Random::fromEntropy();
    float value = 0.0f;
    // Draws closer to 0 than 0.25 round to 0 and go round again. The starting 0 gets the loop
    // going.
    while (value == 0.0f)
        value = roundToHalf(random.range(-perfectTuningRange, perfectTuningRange));
    return value;
}

float hiddenTuning(float stored)
{
    // Rounding comes before the test for 0, so a stored 0.1 or NaN counts as not drawn and gets a
    // new value, while 4.3 is kept as 4.5.
    const float rounded = roundToHalf(finiteOr(stored, 0.0f));
    return rounded == 0.0f ? drawPerfectTuning() : rounded;
}

} // namespace

// A field added to the record has to be copied both here and in SetCarControllerData, or it is
// lost on one of the two ways.
CarControllerData CarController1::GetCarControllerData() const
{
    CarControllerData d;
    d.EngineBlockStage = EngineBlockStage;
    d.HeadStage = HeadStage;
    d.ValvetrainStage = ValvetrainStage;
    d.GripStage = GripStage;
    d.WeightStage = WeightStage;
    d.DurabilityStage = DurabilityStage;
    d.TurboStage = TurboStage;
    d.BlowerStage = BlowerStage;
    d.DieselStage = DieselStage;
    d.TransmissionType = transmissionType;
    d.ManualTransmissionPurchased = ManualTransmissionPurchased;
    d.DieselPurchased = DieselPurchased;
    d.PurchasedTurboStage = PurchasedTurboStage;
    d.PurchasedBlowerStage = PurchasedBlowerStage;
    d.frontDuallyPurchased = frontDuallyPurchased;
    d.rearDuallyPurchased = rearDuallyPurchased;
    d.TankTracksPurchased = TankTracksPurchased;
    d.TuningEnginePurchased = TuningEnginePurchased;
    d.PerfectSetupPurchased = PerfectSetupPurchased;
    d.GearingStage = GearingStage;
    d.Ebrake = Ebrake;
    // A vehicle without ratios of its own saves no list. Loading such a record also skips its
    // LowGearRatio, although that number is still written.
    if (!GearRatios.empty())
        d.GearRatios = GearRatios;
    d.LowGearRatio = LowGearRatio;
    d.FuelRatio = FuelRatio;
    d.TimingRatio = TimingRatio;
    d.PerfectFuelRatio = PerfectFuelRatio;
    d.PerfectTimingRatio = PerfectTimingRatio;
    d.CarHealth = CarHealth;
    return d;
}

std::string CarController1::ExportData() const
{
    return XmlSerialization::SerializeData(GetCarControllerData());
}

void CarController1::ImportData(const std::string& XMLString)
{
    // When no record can be read from the text, the vehicle keeps its present state; nothing is
    // applied in part.
    if (const std::optional<CarControllerData> data = XmlSerialization::DeserializeData<CarControllerData>(XMLString))
        SetCarControllerData(*data);
}

void CarController1::SetCarControllerData(const CarControllerData& cData)
{
    // Records come from the cloud and from other players: numbers that would break the drive are brought back
    // into the garage's bounds.
    CarHealth = clamp(finiteOr(cData.CarHealth, 100.0f), 0.0f, 100.0f);
    EngineBlockStage = cData.EngineBlockStage;
    HeadStage = cData.HeadStage;
    ValvetrainStage = cData.ValvetrainStage;
    GripStage = cData.GripStage;
    WeightStage = cData.WeightStage;
    DurabilityStage = cData.DurabilityStage;
    TurboStage = cData.TurboStage;
    BlowerStage = cData.BlowerStage;
    GearingStage = cData.GearingStage;
    DieselStage = cData.DieselStage;
    transmissionType = cData.TransmissionType;
    ManualTransmissionPurchased = cData.ManualTransmissionPurchased;
    PurchasedTurboStage = cData.PurchasedTurboStage;
    PurchasedBlowerStage = cData.PurchasedBlowerStage;
    DieselPurchased = cData.DieselPurchased;
    TankTracksPurchased = cData.TankTracksPurchased;
    TuningEnginePurchased = cData.TuningEnginePurchased;
    PerfectSetupPurchased = cData.PerfectSetupPurchased;
    // A NaN setting would pass through the tuning percentage into the motor's torque and speed, so
    // it falls back to 0.
    FuelRatio = finiteOr(cData.FuelRatio, 0.0f);
    TimingRatio = finiteOr(cData.TimingRatio, 0.0f);
    frontDuallyPurchased = cData.frontDuallyPurchased;
    rearDuallyPurchased = cData.rearDuallyPurchased;

    // The ratios are taken as a full set or not at all, so every gear index below has an entry.
    if (cData.GearRatios && cData.GearRatios->size() == GearsManager::GearCount) {
        GearRatios = *cData.GearRatios;
        for (int i = 0; i < GearsManager::GearCount; ++i) {
            float& ratio = GearRatios[static_cast<size_t>(i)];
            // A ratio that is not finite becomes that gear's default first, and the result is then
            // held within the gear's own limits.
            ratio = clamp(finiteOr(ratio, GearsManager::GetDefaultGear(i)), GearsManager::GetMinLimit(i),
                          GearsManager::GetMaxLimit(i));
        }
        // Low gear is replaced only along with a full set of ratios; otherwise both stay as the
        // vehicle had them.
        LowGearRatio = clamp(finiteOr(cData.LowGearRatio, GearsManager::DefaultLowGear), GearsManager::LowGearMinLimit,
                             GearsManager::LowGearMaxLimit);
    }

    // A record from before the draw gets its hidden values here. The next export carries them, and
    // since they already lie on half steps, loading that record gives the same ones back.
    PerfectFuelRatio = hiddenTuning(cData.PerfectFuelRatio);
    PerfectTimingRatio = hiddenTuning(cData.PerfectTimingRatio);
    Ebrake = cData.Ebrake;
    // These two calls come last, when every field taken from the record is in place.
    ApplySettings();
    UpdateEngineModel();
}

} // namespace CustomVP
