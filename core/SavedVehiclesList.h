#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The player's owned vehicles, stored as XML under "VehiclesList": the keys of their VehicleData records, newest
// first.
struct SavedVehiclesList
{
    static constexpr const char* kStoredKey = "VehiclesList";

    std::optional<std::vector<std::string>> VehicleIDs;

    // The stored ids; none when the list is missing, empty or does not read. A player who owns nothing yet has no
    // list at all, which is not a read error.
    static std::vector<std::string> StoredIDs();

    static constexpr std::string_view kRecordName = "SavedVehiclesList";
    template <class Self, class Fields> static void fields(Self& self, Fields& field)
    {
        field("VehicleIDs", self.VehicleIDs);
    }
};
