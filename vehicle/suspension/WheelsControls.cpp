/*
 * Resets, copies, bulk-loads and randomises the wheel options of an axle. Bulk loading matches
 * values by name through the pointer list from GetAllValues, while reset and copy address the
 * fields directly. Randomising looks up limits by the rig's object name and widens the float
 * ranges with the clamped stage. These methods only change stored values.
 */
#include "vehicle/suspension/WheelsControls.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "vehicle/catalogue/SuspensionControlLimits.h"
#include "vehicle/suspension/Suspension.h"

#include <algorithm>

using namespace engine;

std::vector<SuspensionValue*> WheelsControls::GetAllValues()
{
    // The pointers refer to this object's own members, so they must not outlive it, and a copied
    // struct needs its own list.
    return {&Rim, &Tire, &RimSize, &WheelsRadius, &WheelsWidth};
}

void WheelsControls::SetAllValues(const std::vector<SuspensionValue>& values)
{
    // Incoming names that match nothing are skipped, and a value with no namesake keeps its
    // current state.
    for (SuspensionValue* own : GetAllValues())
        for (const SuspensionValue& incoming : values)
            if (incoming.ValueName == own->ValueName)
                own->ReceiveValues(incoming);
}

WheelsControls WheelsControls::DeepCopy() const
{
    WheelsControls copy;
    copy.DefaultWheelColliderRadius = DefaultWheelColliderRadius;
    copy.Rim = Rim.DeepCopy();
    copy.Tire = Tire.DeepCopy();
    copy.RimSize = RimSize.DeepCopy();
    copy.WheelsRadius = WheelsRadius.DeepCopy();
    copy.WheelsWidth = WheelsWidth.DeepCopy();
    return copy;
}

void WheelsControls::SetStock()
{
    Rim.IntValue = 0;
    Tire.IntValue = 0;
    RimSize.FloatValue = 1.0f;
    WheelsRadius.FloatValue = 1.0f;
    WheelsWidth.FloatValue = 1.0f;
}

int WheelsControls::clampedStage() const
{
    return std::clamp(Stage, 0, MaxStage);
}

void WheelsControls::SetRandom(const Suspension& suspension)
{
    if (suspension.DontLoadWheels)
        return;
    const std::string& rig = suspension.gameObject()->name();
    Random& random = Random::shared();
    const float stage = static_cast<float>(clampedStage());
    const auto pick = [&](SuspensionValue& value, const char* name) {
        if (const SuspensionControlLimit* row = SuspensionControlLimits::getLimit(rig, name))
            value.IntValue = row->iMax > 0 ? random.range(0, row->iMax) : 0;
    };
    // Rim size opens by fifths, radius and width by 1 / (5 - stage), so both reach the full range at stage 4.
    const auto band = [&](SuspensionValue& value, const char* name, float share) {
        // Each side of 1 is scaled separately: limits 0.8 to 1.5 with share 0.2 give 0.96 to 1.1.
        if (const SuspensionControlLimit* row = SuspensionControlLimits::getLimit(rig, name))
            value.FloatValue = random.range(1.0f - (1.0f - row->fMin) * share, 1.0f + (row->fMax - 1.0f) * share);
    };
    const SuspensionControlLimit* rimRow = SuspensionControlLimits::getLimit(rig, "Rim");
    pick(Rim, "Rim");
    pick(Tire, "Tire");
    // Without a positive rim maximum, RimSize keeps its previous value, whereas pick resets Rim to
    // 0 if the row exists.
    if (rimRow && rimRow->iMax > 0)
        band(RimSize, "Rim size", (stage + 1.0f) / 5.0f);
    // Stages 0 to 4 give shares 0.2, 0.25, 0.33, 0.5 and 1, so most of the widening comes last.
    band(WheelsRadius, "Wheels radius", 1.0f / (5.0f - stage));
    band(WheelsWidth, "Wheels width", 1.0f / (5.0f - stage));
}
