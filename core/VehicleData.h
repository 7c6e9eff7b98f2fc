#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One owned vehicle, stored as XML under its own id ("Vehicle_" and five letters). The three nested texts are whole
// record texts of their own (drivetrain, suspension, body), kept as escaped element text. Trailers store no nested
// records: only VehicleName, PurchasedPartsList and equippedTrailer.
struct VehicleData
{
    std::optional<std::string> VehicleName;
    std::optional<std::string> CarControllerXMLData;
    std::optional<std::string> SuspensionControllerXMLData;
    std::optional<std::string> BodyPartsSwitcherXMLData;
    std::optional<std::vector<std::string>> PurchasedPartsList;
    // The record's own key, filled in memory by whoever read it. Never written (the key the record is stored under
    // already says it) and ignored when an older text holds it.
    std::optional<std::string> SavedID;
    bool equippedTrailer = false;

    static constexpr std::string_view kRecordName = "VehicleData";
    template <class Self, class Fields> static void fields(Self& self, Fields& field)
    {
        field("VehicleName", self.VehicleName);
        field("CarControllerXMLData", self.CarControllerXMLData);
        field("SuspensionControllerXMLData", self.SuspensionControllerXMLData);
        field("BodyPartsSwitcherXMLData", self.BodyPartsSwitcherXMLData);
        field("PurchasedPartsList", self.PurchasedPartsList);
        field("equippedTrailer", self.equippedTrailer);
    }
};
