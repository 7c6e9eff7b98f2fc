// The suspension controller's saved record: writing it, checking it and applying it.
#include "vehicle/suspension/SuspensionController.h"

#include "core/XmlSerialization.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "vehicle/catalogue/SuspensionControlLimits.h"
#include "vehicle/suspension/Suspension.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

// Floats are held to the row's range, widened to take in the row's own stock: a few template-only stocks lie above
// what a player may dial in and must survive a save. A non-finite number (valid XML, but no spring rate) takes the
// stock.
void clampToRow(float& value, const SuspensionControlLimit& row)
{
    // This test has to come before the clamp: comparisons with NaN are false, so std::clamp would
    // hand a NaN back unchanged.
    if (!std::isfinite(value)) {
        value = row.fDef;
        return;
    }
    // With a range of 1 to 5 and a stock of 6, the accepted range is 1 to 6: 8 becomes 6 and 0.5
    // becomes 1. The stock lies between both bounds by construction, so the lower one cannot
    // exceed the upper, which std::clamp requires.
    value = std::clamp(value, std::min(row.fMin, row.fDef), std::max(row.fMax, row.fDef));
}

// A missing name equals an empty one, which pairs unnamed rigs with the entries
// getSuspensionControllerData writes for them without a name.
bool sameName(const std::optional<std::string>& stored, const std::string& name)
{
    return stored.value_or(std::string()) == name;
}

} // namespace

// Everything is copied by value, so later tuning does not change a record already taken. Inactive
// rigs are included, and their settings survive a save even though another rig is selected.
SuspensionControllerData SuspensionController::getSuspensionControllerData() const
{
    SuspensionControllerData data;
    data.SelectedFrontSuspension = frontSuspension;
    data.SelectedRearSuspension = rearSuspension;
    std::vector<SuspensionData> rigs;
    for (Suspension* rig : getAllSuspensions()) {
        SuspensionData entry;
        if (!rig->SuspensionName.empty())
            entry.SuspensionName = rig->SuspensionName;
        std::vector<SuspensionValue> values;
        for (const SuspensionValue* value : rig->GetControlValues())
            values.push_back(*value);
        entry.AllValues = std::move(values);
        entry.UpgradeStage = rig->UpgradeStage;
        rigs.push_back(std::move(entry));
    }
    data.AllSuspensionsDatas = std::move(rigs);
    data.FrontWheelsControls = FrontWheelsControls;
    data.RearWheelsControls = RearWheelsControls;
    return data;
}

std::string SuspensionController::ExportData() const
{
    return XmlSerialization::SerializeData(getSuspensionControllerData());
}

void SuspensionController::ImportData(const std::string& xmlString)
{
    std::optional<SuspensionControllerData> data =
        XmlSerialization::DeserializeData<SuspensionControllerData>(xmlString);
    // When the text yields no record the vehicle keeps its present state.
    if (data)
        SetSuspensionControllerData(std::move(*data));
}

// Changes the given list in place and returns the same list, so the call can sit inside another
// one. Integer values, and floats without a limits row for this rig, pass unchanged.
std::vector<SuspensionValue>& SuspensionController::ClampSuspensionValues(std::vector<SuspensionValue>& input,
                                                                          const std::string& suspensionName) const
{
    for (SuspensionValue& value : input)
        if (value.valueType == ValueType::Float)
            if (const SuspensionControlLimit* row = SuspensionControlLimits::getLimit(suspensionName, value.ValueName))
                clampToRow(value.FloatValue, *row);
    return input;
}

// The three sizes are clamped in place by the rows of the given rig, so the same options can end
// up different under another rig.
WheelsControls& SuspensionController::ClampWheelSizes(WheelsControls& wheelControls,
                                                      const std::string& suspensionName) const
{
    for (SuspensionValue* value : {&wheelControls.WheelsRadius, &wheelControls.WheelsWidth, &wheelControls.RimSize})
        if (const SuspensionControlLimit* row = SuspensionControlLimits::getLimit(suspensionName, value->ValueName))
            clampToRow(value->FloatValue, *row);
    return wheelControls;
}

// Finite floats outside their range are left alone here; they are clamped when the record is
// applied and do not count as a change. The selected numbers are settled first, because the wheel
// options are checked against the rig they pick.
bool SuspensionController::sanitise(SuspensionControllerData& data) const
{
    bool changed = false;
    const auto fix = [&changed](auto& field, auto stock) {
        field = stock;
        changed = true;
    };
    const auto index = [&](int& selected, const std::vector<Ref<Suspension>>& list) {
        // An empty list is treated as having one rig, so 0 passes there and a vehicle without rear
        // rigs is not reported as corrected. With three rigs 0 to 2 pass and 3 becomes 0.
        if (selected < 0 || selected >= static_cast<int>(std::max<size_t>(list.size(), 1)))
            fix(selected, 0);
    };
    index(data.SelectedFrontSuspension, FrontSuspensions);
    index(data.SelectedRearSuspension, RearSuspensions);

    const auto options = [&](std::optional<WheelsControls>& stored, const std::vector<Ref<Suspension>>& list,
                             int selected, bool front) {
        if (!stored)
            return;
        WheelsControls& o = *stored;
        if (o.Stage != o.clampedStage())
            fix(o.Stage, o.clampedStage());
        // The sizes are factors, so 1 leaves the default size.
        for (SuspensionValue* size : {&o.RimSize, &o.WheelsRadius, &o.WheelsWidth})
            if (!std::isfinite(size->FloatValue))
                fix(size->FloatValue, 1.0f);
        if (!std::isfinite(o.TankTracksWheelCollidersRadius) || o.TankTracksWheelCollidersRadius <= 0.0f)
            fix(o.TankTracksWheelCollidersRadius, WheelsControls().TankTracksWheelCollidersRadius);
        // The number is no longer negative at this point, so only the upper end is tested; that
        // covers an empty list, where 0 < 0 fails and there is no rig.
        const Suspension* rig =
            selected < static_cast<int>(list.size()) ? list[static_cast<size_t>(selected)].get() : nullptr;
        // Model limits and holders belong to the rig, so without one the remaining checks have
        // nothing to compare with.
        if (!rig)
            return;
        const std::string& name = rig->gameObject()->name();
        const auto model = [&](SuspensionValue& value, const char* folder, const char* valueName,
                               const std::string& kind) {
            const SuspensionControlLimit* row = SuspensionControlLimits::getLimit(name, valueName);
            const int id = value.IntValue;
            // The tests run from cheap to costly, and a model is looked for only when the number
            // is within range. Without a limits row the model's existence alone sets the upper
            // end. With tank tracks on, the existence test is left out.
            if (id < 0 || (row && id > row->iMax) || (!o.TankTracks && !modelExists(folder, kind, id)))
                fix(value.IntValue, 0);
        };
        // A rig that loads no wheels keeps its rim and tyre numbers unchecked, unless it uses ATV
        // or bike wheels, which have model kinds of their own. ATV wins when both are set.
        if (!rig->DontLoadWheels || rig->ATVWheels || rig->DirtBikeWheels) {
            const std::string prefix = rig->ATVWheels ? "ATV" : rig->DirtBikeWheels ? "Bike" : "";
            model(o.Rim, RimsPath, "Rim", prefix + "Rim");
            model(o.Tire, TiresPath, "Tire", prefix + "Tire");
        }
        // Only filled holders count: a rear rig with four slots, one of them empty, has three and
        // loses its dually tyres.
        size_t holders = 0;
        for (const Ref<Transform>& holder : rig->WheelHolders)
            holders += holder ? 1 : 0;
        const bool fits = front ? holders == 2 : holders == 2 || holders == 4;
        if (o.duallyTires && !fits)
            fix(o.duallyTires, false);
    };
    options(data.FrontWheelsControls, FrontSuspensions, data.SelectedFrontSuspension, true);
    options(data.RearWheelsControls, RearSuspensions, data.SelectedRearSuspension, false);

    if (!data.AllSuspensionsDatas)
        return changed;
    const std::vector<Suspension*> rigs = getAllSuspensions();
    for (SuspensionData& entry : *data.AllSuspensionsDatas) {
        if (entry.UpgradeStage != std::clamp(entry.UpgradeStage, 0, WheelsControls::MaxStage))
            fix(entry.UpgradeStage, std::clamp(entry.UpgradeStage, 0, WheelsControls::MaxStage));
        if (!entry.AllValues)
            continue;
        const auto rig = std::find_if(rigs.begin(), rigs.end(), [&](const Suspension* r) {
            return sameName(entry.SuspensionName, r->SuspensionName);
        });
        const std::string rigName = rig != rigs.end() ? (*rig)->gameObject()->name() : std::string();
        // A non-finite number without a limits row has no stock to fall back to: the rig keeps its own value.
        const auto removed = std::erase_if(*entry.AllValues, [&](SuspensionValue& value) {
            // The float is tested whatever the value's type, so an integer value with a non-finite
            // float is repaired or dropped as well.
            if (std::isfinite(value.FloatValue))
                return false;
            changed = true;
            const SuspensionControlLimit* row = SuspensionControlLimits::getLimit(rigName, value.ValueName);
            if (row)
                value.FloatValue = row->fDef;
            return row == nullptr;
        });
        (void)removed;
    }
    return changed;
}

// The order matters: the record is checked, numbers and wheel options are stored, each rig gets
// its values, and only then are the rigs selected, so that selection applies the restored
// settings. Parts the record lacks leave the vehicle's own in place.
void SuspensionController::SetSuspensionControllerData(SuspensionControllerData sData)
{
    const bool corrected = sanitise(sData);
    frontSuspension = sData.SelectedFrontSuspension;
    rearSuspension = sData.SelectedRearSuspension;
    if (sData.FrontWheelsControls) {
        // The default collider radius stays the vehicle's own: it is set aside while the options
        // are overwritten and then put back. A radius from the record would otherwise scale every
        // ray-posed wheel.
        const float radius = FrontWheelsControls.DefaultWheelColliderRadius;
        FrontWheelsControls = *sData.FrontWheelsControls;
        FrontWheelsControls.DefaultWheelColliderRadius = radius;
    }
    if (sData.RearWheelsControls) {
        const float radius = RearWheelsControls.DefaultWheelColliderRadius;
        RearWheelsControls = *sData.RearWheelsControls;
        RearWheelsControls.DefaultWheelColliderRadius = radius;
    }
    // Each rig looks through all entries, so the order in the record does not matter. If several
    // entries bear its name they are applied in turn and the last one prevails; entries that match
    // no rig are ignored.
    if (sData.AllSuspensionsDatas)
        for (Suspension* rig : getAllSuspensions())
            for (SuspensionData& entry : *sData.AllSuspensionsDatas) {
                if (!sameName(entry.SuspensionName, rig->SuspensionName))
                    continue;
                // Matching goes by SuspensionName, but the limits go by the object's name. An
                // entry without values still sets the stage below.
                if (entry.AllValues)
                    rig->SetControlValues(ClampSuspensionValues(*entry.AllValues, rig->gameObject()->name()));
                rig->UpgradeStage = entry.UpgradeStage;
            }
    SetFrontSuspension(frontSuspension);
    SetRearSuspension(rearSuspension);
    // The setters above return early when their list is empty or the chosen slot holds no rig, so
    // the wheels are loaded here in any case.
    LoadWheels();
    // The sizes are clamped only now because their limits depend on the rig that ended up
    // selected. The setters have already sized the wheels with the unclamped numbers, hence the
    // second sizing after this.
    if (CurrentFrontSuspension)
        ClampWheelSizes(FrontWheelsControls, CurrentFrontSuspension->gameObject()->name());
    if (CurrentRearSuspension)
        ClampWheelSizes(RearWheelsControls, CurrentRearSuspension->gameObject()->name());
    DoWheelsSize();
    if (corrected)
        Log::warning(BadRecordLog);
}
