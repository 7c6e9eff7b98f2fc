#pragma once

#include <string>
#include <string_view>
#include <vector>

// Bounds of one tuning value of one suspension rig. A row carries either the float triple or the integer triple;
// the other one is all zero. Whether the value is float or integer is the rig's own business.
struct SuspensionControlLimit
{
    std::string SuspensionName;
    std::string ValueName;
    float fMin = 0.0f;
    float fMax = 0.0f;
    float fDef = 0.0f;
    int iMin = 0;
    int iMax = 0;
    int iDef = 0;
    // Offered on the tuning screen and put back to stock by the stock reset; other values are left alone.
    bool ModifiableByPlayer = false;

    SuspensionControlLimit(std::string suspensionName, std::string valueName, float fMin, float fMax, float fDef,
                           int iMin, int iMax, int iDef, bool modifiableByPlayer);
};

// The static table that bounds every tuning value of every rig, keyed by the rig's object name on the vehicle
// template and the value's display name. Built on first use, never changed afterwards.
class SuspensionControlLimits
{
public:
    static const std::vector<SuspensionControlLimit>& controlLimits();

    // The first row with exactly this rig name and value name (case-sensitive), or nullptr.
    static const SuspensionControlLimit* getLimit(std::string_view suspensionName, std::string_view name);
};
