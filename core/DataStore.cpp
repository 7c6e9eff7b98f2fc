/*
 * Keeps typed values in the stored settings together with an in-memory index of the keys written.
 * The setters pass through write(), which records the key with UpdateKey and then stores the
 * value. Getters go straight to store(), which first reloads the index if the settings were opened
 * anew. An index change rewrites the whole index text, which loadIndex parses back after the next
 * opening.
 */
#include "core/DataStore.h"

#include "core/Utility1.h"
#include "platform/core/Log.h"
#include "platform/core/TextFormat.h"
#include "platform/core/Ticks.h"
#include "platform/store/StoredSettings.h"

#include <algorithm>

namespace {

constexpr char kFieldSeparator = '}';
constexpr char kRecordEnd = '|';
constexpr const char* kSeparators[] = {"}", "|", "<;>", "<{-_-}>"};
constexpr int kFieldFindHunts = 9;

// The opening of the stored settings whose index is in memory; 0 before the first use.
std::uint64_t loadedGeneration = 0;

} // namespace

// Every use of the store goes through here, so the index is in memory before anything reads or writes.
engine::StoredSettings& DataStore::store()
{
    ensureLoaded();
    return engine::StoredSettings::current();
}

// The index record and the value go in as one unit, so a crash never leaves one without the other.
void DataStore::write(const std::string& key, KeyType type, const std::function<void(engine::StoredSettings&)>& value)
{
    engine::StoredSettings& settings = store();
    settings.writeTogether([&] {
        UpdateKey(key, type);
        value(settings);
    });
}

void DataStore::ensureLoaded()
{
    if (loadedGeneration != engine::StoredSettings::current().generation())
        loadIndex();
}

void DataStore::loadIndex()
{
    // Taken directly, because store() would call ensureLoaded again before loadedGeneration is set
    // and recurse without end.
    engine::StoredSettings& stored = engine::StoredSettings::current();
    loadedGeneration = stored.generation();
    usedKeys.clear();
    for (const std::string& entry : engine::text::split(stored.getString(kUsedKeys, ""), kRecordEnd)) {
        if (entry.empty())
            continue;
        const auto parts = engine::text::split(entry, kFieldSeparator, 4);
        std::int64_t lastRefresh = 0;
        int type = 0;
        // An entry "gold}638}1}2" gives name "gold", time 638, uploaded, and kind number 2. A
        // malformed entry is passed over, and the next SaveKeysToDisk drops it from the stored
        // text too, since that text is rebuilt from usedKeys.
        if (parts.size() != 4 || !engine::text::parseLong(parts[1], lastRefresh) ||
            !engine::text::parseInt(parts[3], type))
            continue;
        usedKeys.push_back(Key::MakeKey(parts[0], lastRefresh, parts[2] == "1", static_cast<KeyType>(type)));
    }
    cloudExceptions = {kLastCloudSave};
    lastCloudSave = 0;
    engine::text::parseLong(stored.getString(kLastCloudSave, "0"), lastCloudSave);
}

void DataStore::ResetForNewProcess()
{
    // Only statics change here; the stored settings keep their content, and the index is read from
    // them again on the next use.
    loadedGeneration = 0;
    usedKeys.clear();
    saveInterval = 10;
    lastCloudSave = 0;
    cloudSaveInProgress = false;
    disableCloudSave = false;
    cloudExceptions.clear();
    savingCloudKeys = false;
    uncompressedData = std::string();
    forgetRunningUpload();
}

bool DataStore::holdsSeparator(const std::string& key)
{
    // A separator inside a name would shift the fields or split the record when loadIndex cuts the
    // text apart, so one match anywhere in the name is enough.
    return std::any_of(std::begin(kSeparators), std::end(kSeparators),
                       [&](const char* separator) { return key.find(separator) != std::string::npos; });
}

void DataStore::UpdateKey(const std::string& key, KeyType type)
{
    // Needed before usedKeys is touched: otherwise store() in SaveKeysToDisk would load the index
    // only then, clearing the record just added.
    ensureLoaded();
    if (key.empty()) {
        engine::Log::error("Exception adding key for datastore");
        return;
    }
    if (holdsSeparator(key)) {
        engine::Log::error("Key name holds a separator of the key index, so it is not indexed: " + key);
        return;
    }
    // Name and kind must both match, so a name written first with SetInt and later with SetString
    // has two records, although a record is looked up by name alone in DeleteKey.
    auto record =
        std::find_if(usedKeys.begin(), usedKeys.end(), [&](const Key& k) { return k.Name == key && k.Type == type; });
    if (record == usedKeys.end())
        record = usedKeys.insert(usedKeys.end(), Key::MakeKey(key, type));
    record->Uploaded = savingCloudKeys;
    SaveKeysToDisk();
}

std::string DataStore::indexText()
{
    // Every record is stamped with the time of this save; the clock is read once for all of them.
    const std::string now = std::to_string(engine::ticksNow());
    std::string text;
    for (const Key& key : usedKeys) {
        text += key.Name;
        text += kFieldSeparator;
        text += now;
        text += kFieldSeparator;
        text += key.Uploaded ? '1' : '0';
        text += kFieldSeparator;
        text += std::to_string(static_cast<int>(key.Type));
        text += kRecordEnd;
    }
    return text;
}

void DataStore::SaveKeysToDisk()
{
    // store() is evaluated before the argument, so the index is loaded by the time indexText reads
    // it.
    store().setString(kUsedKeys, indexText());
}

void DataStore::SetString(const std::string& key, const std::string& value)
{
    write(key, KeyType::String, [&](engine::StoredSettings& s) { s.setString(key, value); });
}

void DataStore::SetInt(const std::string& key, int value)
{
    write(key, KeyType::Int, [&](engine::StoredSettings& s) { s.setInt(key, value); });
}

void DataStore::SetBool(const std::string& key, bool value)
{
    write(key, KeyType::Bool, [&](engine::StoredSettings& s) { s.setInt(key, value ? 1 : 0); });
}

void DataStore::SetLong(const std::string& key, std::int64_t value)
{
    // Kept as decimal text, the form GetLong parses back.
    write(key, KeyType::Long, [&](engine::StoredSettings& s) { s.setString(key, std::to_string(value)); });
}

void DataStore::SetFloat(const std::string& key, float value)
{
    write(key, KeyType::Float, [&](engine::StoredSettings& s) { s.setFloat(key, value); });
}

std::optional<std::string> DataStore::GetString(const std::string& key)
{
    // The separate test tells a missing key from one that holds an empty text.
    if (!store().hasKey(key))
        return std::nullopt;
    return store().getString(key);
}

std::string DataStore::GetString(const std::string& key, const std::string& defaultValue)
{
    return store().getString(key, defaultValue);
}

int DataStore::GetInt(const std::string& key, int defaultValue)
{
    return store().getInt(key, defaultValue);
}

float DataStore::GetFloat(const std::string& key, float defaultValue)
{
    return store().getFloat(key, defaultValue);
}

bool DataStore::GetBool(const std::string& key, bool defaultValue)
{
    // Only a stored 1 reads as true; a stored 2 gives false even when the default is true.
    return store().getInt(key, defaultValue ? 1 : 0) == 1;
}

std::int64_t DataStore::GetLong(const std::string& key)
{
    std::int64_t value = 0;
    engine::text::parseLong(store().getString(key, "0"), value);
    return value;
}

bool DataStore::HasKey(const std::string& key)
{
    return store().hasKey(key);
}

void DataStore::DeleteKey(const std::string& key)
{
    // Besides deleting the value, store() makes sure the index is loaded for the search below.
    store().deleteKey(key);
    if (key.empty())
        return;
    const auto record = std::find_if(usedKeys.begin(), usedKeys.end(), [&](const Key& k) { return k.Name == key; });
    if (record == usedKeys.end())
        return;
    usedKeys.erase(record);
    SaveKeysToDisk();
}

void DataStore::ClearKeys()
{
    // Without this load, the next use of the store could read the index from the settings and
    // bring the cleared keys back.
    ensureLoaded();
    usedKeys.clear();
}

void DataStore::Clear()
{
    ClearKeys();
    store().deleteAll();
}

int DataStore::LastFoundFieldFind()
{
    int last = 0;
    // Runs through to the last hunt without stopping at a gap: with only flags 1 and 4 set, the
    // result is 4.
    for (int hunt = 1; hunt <= kFieldFindHunts; ++hunt)
        if (GetBool("FoundFieldFind" + std::to_string(hunt), false))
            last = hunt;
    return last;
}

int DataStore::CurrentFieldFind()
{
    const int last = LastFoundFieldFind();
    // With hunt 3 as the last finished, the result is 4 once FoundAllParts("3") holds and 3 until
    // then. The result ranges from 0 to 10, one past the highest hunt flag.
    return last + (Utility1::FoundAllParts(std::to_string(last)) ? 1 : 0);
}
