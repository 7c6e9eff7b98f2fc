#pragma once

#include "vehicle/suspension/SuspensionValue.h"
#include "vehicle/suspension/WheelsControls.h"

#include <optional>
#include <string>
#include <vector>

// One rig's saved state, matched to the rig by its SuspensionName.
struct SuspensionData
{
    std::optional<std::string> SuspensionName;
    std::optional<std::vector<SuspensionValue>> AllValues;
    int UpgradeStage = 0;

    static constexpr std::string_view kRecordName = "SuspensionData";
    template <class Self, class Fields> static void fields(Self& self, Fields& field)
    {
        field("SuspensionName", self.SuspensionName);
        field("AllValues", self.AllValues);
        field("UpgradeStage", self.UpgradeStage);
    }
};

// A vehicle's suspension state as saved with the vehicle and sent to other players: the selected rigs, every rig's
// values and stage (front rigs, then rear rigs), and both axles' wheel options.
struct SuspensionControllerData
{
    int SelectedFrontSuspension = 0;
    int SelectedRearSuspension = 0;
    std::optional<std::vector<SuspensionData>> AllSuspensionsDatas;
    std::optional<WheelsControls> FrontWheelsControls;
    std::optional<WheelsControls> RearWheelsControls;

    static constexpr std::string_view kRecordName = "SuspensionControllerData";
    template <class Self, class Fields> static void fields(Self& self, Fields& field)
    {
        field("SelectedFrontSuspension", self.SelectedFrontSuspension);
        field("SelectedRearSuspension", self.SelectedRearSuspension);
        field("AllSuspensionsDatas", self.AllSuspensionsDatas);
        field("FrontWheelsControls", self.FrontWheelsControls);
        field("RearWheelsControls", self.RearWheelsControls);
    }
};
