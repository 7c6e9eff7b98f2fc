/*
 * Loads the stored vehicle ids, treating absent text, unreadable XML and a record without
 * VehicleIDs alike as an empty list.
 */
#include "core/SavedVehiclesList.h"

#include "core/DataStore.h"
#include "core/XmlSerialization.h"

std::vector<std::string> SavedVehiclesList::StoredIDs()
{
    const std::string stored = DataStore::GetString(kStoredKey, "");
    if (stored.empty())
        return {};
    auto list = XmlSerialization::DeserializeData<SavedVehiclesList>(stored);
    if (!list || !list->VehicleIDs)
        return {};
    return std::move(*list->VehicleIDs);
}
