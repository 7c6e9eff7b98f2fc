#include "core/CloudBackup.h"

#include "core/Base64.h"
#include "core/DataStore.h"
#include "core/Deflate.h"
#include "core/GameState.h"
#include "core/SavedVehiclesList.h"
#include "core/StatsData.h"
#include "core/XmlSerialization.h"
#include "platform/core/Log.h"
#include "platform/core/TextFormat.h"
#include "platform/core/Ticks.h"
#include "platform/services/GameBackend.h"
#include "platform/store/StoredSettings.h"

#include <algorithm>
#include <variant>

namespace Log = engine::Log;

namespace {

// A key as the running upload carries it. The upload marks a key uploaded only when the key still holds this value
// once the upload has succeeded; a key written in the meantime stays changed, so its new value goes up next time.
struct UploadedValue
{
    std::string name;
    KeyType type;
    std::string value;
};
std::vector<UploadedValue> uploading;

const char* typeWord(KeyType type)
{
    switch (type) {
    case KeyType::String:
        return "String";
    case KeyType::Int:
        return "Int";
    case KeyType::Bool:
        return "Bool";
    case KeyType::Long:
        return "Long";
    case KeyType::Float:
        return "Float";
    }
    return nullptr;
}

// The dump and the values it holds, read fresh from the store.
std::string buildDump(std::vector<UploadedValue>* values)
{
    std::string dump;
    for (Key& key : DataStore::usedKeys) {
        key.Populate();
        const char* word = typeWord(key.Type);
        const std::string value = key.ValueAsString();
        dump += key.Name;
        dump += CloudBackup::kFieldSeparator;
        dump += word ? word : std::to_string(static_cast<int>(key.Type));
        dump += CloudBackup::kFieldSeparator;
        dump += value;
        dump += CloudBackup::kRecordEnd;
        if (values)
            values->push_back({key.Name, key.Type, value});
    }
    return dump;
}

std::vector<std::string> pieces(std::string_view dump)
{
    return engine::text::split(dump, CloudBackup::kRecordEnd);
}

std::vector<std::string> parts(std::string_view piece)
{
    return engine::text::split(piece, CloudBackup::kFieldSeparator, 3);
}

void restoreComplete(bool reloadScene)
{
    if (CloudRestoreMenu::CloudRestoreComplete)
        CloudRestoreMenu::CloudRestoreComplete(reloadScene);
}

void keepLocalData()
{
    DataStore::disableCloudSave = false;
    restoreComplete(false);
}

int localVehicleCount()
{
    const auto list =
        XmlSerialization::DeserializeData<SavedVehiclesList>(DataStore::GetString(SavedVehiclesList::kStoredKey));
    return list && list->VehicleIDs ? static_cast<int>(list->VehicleIDs->size()) : 0;
}

void logCounts(int cloudVehicles, int localVehicles, const StatsData& cloud, const StatsData& local)
{
    Log::debug("Cloud Vehicles: " + std::to_string(cloudVehicles));
    Log::debug("Local Vehicles: " + std::to_string(localVehicles));
    Log::debug("Cloud Gold: " + std::to_string(cloud.Gold));
    Log::debug("Local Gold: " + std::to_string(local.Gold));
    Log::debug("Cloud Money: " + std::to_string(cloud.Money));
    Log::debug("Local Money: " + std::to_string(local.Money));
}

// The decision from the decompressed dump on: keep, import or ask.
void decide(const std::string& dump)
{
    DataStore::uncompressedData = dump;
    Log::debug("Got user data: " + dump);

    const int localVehicles = localVehicleCount();
    const StatsData local = GameState::LoadStatsData();
    StatsData cloud;
    int cloudVehicles = 0;
    std::optional<std::string> cloudStatsText;
    std::optional<std::string> cloudCheck;
    for (const auto& piece : pieces(dump)) {
        const auto part = parts(piece);
        if (part.size() != 3)
            continue;
        const std::string name = engine::text::toUpperAscii(part[0]);
        if (name.find("VEHICLE_") != std::string::npos) {
            ++cloudVehicles;
            Log::debug("VEHICLE: " + piece);
        } else if (name == "STATS") {
            cloudStatsText = part[2];
            Log::debug("Stats:\r\n" + part[2]);
        } else if (name == "SH")
            cloudCheck = part[2];
    }
    // Stats whose check value does not hold were changed outside the game or damaged; the game would reset them
    // to zero after an import, so they must not win the comparison either.
    if (cloudStatsText) {
        const auto parsed = XmlSerialization::DeserializeData<StatsData>(*cloudStatsText);
        if (parsed && cloudCheck == parsed->CheckValue())
            cloud = *parsed;
        else if (parsed)
            Log::warning("Cloud stats fail their check value; counted as none");
    }

    if (localVehicles >= cloudVehicles && local.Gold >= cloud.Gold && local.Money >= cloud.Money) {
        logCounts(cloudVehicles, localVehicles, cloud, local);
        keepLocalData();
        DataStore::uncompressedData = std::nullopt;
        return;
    }
    if (local.Gold < cloud.Gold && local.Money < cloud.Money && localVehicles < cloudVehicles) {
        DataStore::ImportCloudData();
        return;
    }
    logCounts(cloudVehicles, localVehicles, cloud, local);
    if (CloudRestoreMenu::ShowImportCloudDataBox)
        CloudRestoreMenu::ShowImportCloudDataBox(local.Gold, cloud.Gold, local.Money, cloud.Money, localVehicles,
                                                 cloudVehicles);
}

void decideOnBackup(const std::optional<std::string>& compressed)
{
    if (!compressed || compressed->size() <= CloudBackup::kMinimumBackupLength)
        return keepLocalData();
    const auto dump = CloudBackup::Decompress(*compressed);
    if (!dump) {
        Log::error("Cloud data is damaged; local data kept");
        return keepLocalData();
    }
    decide(*dump);
}

using ImportValue = std::variant<std::string, int, std::int64_t, bool, float>;
struct ImportRecord
{
    std::string name;
    ImportValue value;
};

// Reads every record of the dump before anything is written: a value that does not read means the dump is
// damaged, and then nothing of it is imported. Pieces of another shape or kind are skipped, as they always were.
std::optional<std::vector<ImportRecord>> readDump(const std::string& dump)
{
    std::vector<ImportRecord> records;
    for (const auto& piece : pieces(dump)) {
        const auto part = parts(piece);
        if (part.size() != 3) {
            Log::debug("Not 3: " + std::to_string(part.size()));
            continue;
        }
        const std::string& word = part[1];
        const std::string& text = part[2];
        bool read = true;
        if (word == "String")
            records.push_back({part[0], text});
        else if (word == "Int") {
            int value = 0;
            read = engine::text::parseInt(text, value);
            records.push_back({part[0], value});
        } else if (word == "Long") {
            std::int64_t value = 0;
            read = engine::text::parseLong(text, value);
            records.push_back({part[0], value});
        } else if (word == "Bool") {
            bool value = false;
            read = engine::text::parseBool(text, value);
            records.push_back({part[0], value});
        } else if (word == "Float") {
            float value = 0.0f;
            read = engine::text::parseFloat(text, value);
            records.push_back({part[0], value});
        }
        if (!read) {
            Log::error("Cloud data holds an unreadable " + word + " value for " + part[0]);
            return std::nullopt;
        }
    }
    return records;
}

void importRecord(const ImportRecord& record)
{
    std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>)
                DataStore::SetString(record.name, value);
            else if constexpr (std::is_same_v<T, int>)
                DataStore::SetInt(record.name, value);
            else if constexpr (std::is_same_v<T, std::int64_t>)
                DataStore::SetLong(record.name, value);
            else if constexpr (std::is_same_v<T, bool>)
                DataStore::SetBool(record.name, value);
            else
                DataStore::SetFloat(record.name, value);
        },
        record.value);
}

// The built-in backup of the developer test.
constexpr const char* kTestDump = "GameSound<;>Int<;>1<{-_-}>UseFBName<;>Bool<;>True<{-_-}>";

} // namespace

namespace CloudBackup {

std::string Compress(std::string_view dump)
{
    return Base64::encode(Deflate::compress(dump, Deflate::Wrapping::Zlib));
}

std::optional<std::string> Decompress(std::string_view compressed)
{
    const auto bytes = Base64::decode(compressed);
    if (!bytes)
        return std::nullopt;
    return Deflate::inflate(*bytes, Deflate::Wrapping::Zlib, kMaxDumpBytes);
}

} // namespace CloudBackup

void DataStore::SetLastCloudSave()
{
    const auto now = engine::ticksNow();
    SetLong(kLastCloudSave, now);
    lastCloudSave = now;
}

void DataStore::forgetRunningUpload()
{
    uploading.clear();
}

bool DataStore::NeedToCloudSave()
{
    ensureLoaded();
    return std::any_of(usedKeys.begin(), usedKeys.end(), [](const Key& key) {
        return !key.Uploaded &&
               std::find(cloudExceptions.begin(), cloudExceptions.end(), key.Name) == cloudExceptions.end();
    });
}

std::string DataStore::DumpData()
{
    ensureLoaded();
    const std::string dump = buildDump(nullptr);
    Log::debug("Raw Length: " + std::to_string(dump.size()));
    const std::string compressed = CloudBackup::Compress(dump);
    Log::debug("Compressed Length: " + std::to_string(compressed.size()));
    Log::debug("Uncompressed Length: " + std::to_string(CloudBackup::Decompress(compressed).value_or("").size()));
    return compressed;
}

void DataStore::CloudSave(bool ignoreTime)
{
    // The stored index and "LastCloudSave" count from the first call of a process on: a quit-time save of a session
    // that wrote nothing still uploads what an earlier session left changed.
    ensureLoaded();
    // A clock set back makes the time since the last save negative; that counts as long enough, or backups would
    // stop until the clock caught up again.
    const auto elapsed = engine::ticksNow() - lastCloudSave;
    if (lastCloudSave > 0 && !ignoreTime && elapsed >= 0 &&
        elapsed < static_cast<engine::Ticks>(saveInterval) * engine::kTicksPerSecond)
        return;
    if (lastCloudSave == 0) {
        Log::debug("No cloud save recorded yet");
        return SetLastCloudSave();
    }
    if (disableCloudSave) {
        Log::debug("Not saving, disabled right now");
        return SetLastCloudSave();
    }
    if (!NeedToCloudSave()) {
        Log::debug("No keys need to be saved right now");
        return SetLastCloudSave();
    }
    if (cloudSaveInProgress)
        return;

    const std::string compressed = DumpData();
    uploading.clear();
    buildDump(&uploading);
    cloudSaveInProgress = true;
    engine::GameBackend::current().updatePlayerData(
        {{CloudBackup::kPlayerDataField, compressed}},
        [] {
            Log::info("Saved user data to the cloud");
            SetLastCloudSave();
            cloudSaveInProgress = false;
            for (Key& key : usedKeys) {
                const auto sent = std::find_if(uploading.begin(), uploading.end(), [&](const UploadedValue& v) {
                    return v.name == key.Name && v.type == key.Type;
                });
                if (sent == uploading.end())
                    continue;
                key.Populate();
                if (key.ValueAsString() == sent->value)
                    key.Uploaded = true;
            }
            uploading.clear();
            SaveKeysToDisk();
            Log::debug(std::string("Just saved data.. any to update? ") + (NeedToCloudSave() ? "True" : "False"));
        },
        [](const engine::BackendError& error) {
            Log::error("Saving user data to the cloud failed: " + error.report);
            SetLastCloudSave();
            cloudSaveInProgress = false;
            uploading.clear();
        });
}

void DataStore::DownloadCloudData()
{
    ensureLoaded();
    disableCloudSave = true;
    engine::GameBackend::current().getPlayerData(
        {CloudBackup::kPlayerDataField},
        [](const engine::GameBackend::DataFields& fields) {
            if (fields.empty()) {
                Log::debug("Looks like there was no cloud data");
                return keepLocalData();
            }
            const auto found = fields.find(CloudBackup::kPlayerDataField);
            decideOnBackup(found == fields.end() ? std::nullopt : std::optional(found->second));
        },
        [](const engine::BackendError& error) {
            Log::error("Couldn't get user data: " + error.report);
            disableCloudSave = false;
        });
}

void DataStore::ImportCloudData()
{
    ensureLoaded();
    auto records = readDump(uncompressedData.value_or(""));
    // A dump without one record to import is no backup (nothing was downloaded, or it was lost): importing it would
    // clear the player's data and put nothing in its place.
    if (records && records->empty()) {
        Log::error("Cloud data holds no keys to import");
        records.reset();
    }
    // The whole import is one unit of the stored settings: a crash or a failed write leaves the local data as it
    // was, never half replaced.
    const bool imported = records && store().writeTogether([&] {
        ClearKeys();
        store().deleteAllExcept(deviceKeys);
        savingCloudKeys = true;
        for (const auto& record : *records)
            importRecord(record);
        SetInt("GraphicsLevel", 2);
    });
    savingCloudKeys = false;
    disableCloudSave = false;
    uncompressedData = std::nullopt;
    if (!imported) {
        // The key index in memory may hold the half-done import; the stored one is the local data.
        loadIndex();
        Log::error("Cloud data not imported; local data kept");
        return restoreComplete(false);
    }
    Log::info("Data downloaded and imported.");
    restoreComplete(true);
}

void DataStore::LoadStringData()
{
    ensureLoaded();
    decideOnBackup(CloudBackup::Compress(kTestDump));
}
