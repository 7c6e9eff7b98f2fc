#pragma once

#include "core/Key.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The typed key store over the stored settings. Every value written through it is also recorded, with its name and
// kind, in the key index, which is kept as one text under "UsedKeys": one "name}ticks}uploaded}kind|" record per
// key, in order of first write. The index tells the cloud backup which keys exist, of which kind, and which changed
// since the last upload.
//
// Key names must not hold the index's separators ('}', '|') nor the cloud dump's ("<;>", "<{-_-}>"). Some names
// are built from player-made map and route names, so such a name is refused from the index with an error line; the
// value itself is still stored, so the game goes on working, but it is not backed up.
//
// The index is read from the stored settings on the store's first use of any kind (a read, a write or a cloud
// operation), and again whenever the stored settings are opened anew. Reading it never touches the cloud state: a
// download the player is still deciding on stays pending however late the index is read. Only the main thread uses
// the store.
namespace engine {
class StoredSettings;
}

class DataStore
{
public:
    static constexpr const char* kUsedKeys = "UsedKeys";
    static constexpr const char* kLastCloudSave = "LastCloudSave";

    // The key index, in order of first write.
    static inline std::vector<Key> usedKeys;
    static inline int saveInterval = 10;
    static inline std::int64_t lastCloudSave = 0;
    static inline bool cloudSaveInProgress = false;
    static inline bool disableCloudSave = false;
    static inline std::vector<std::string> cloudExceptions;
    // While set, every key written counts as uploaded (the cloud import re-creates the keys it downloaded).
    static inline bool savingCloudKeys = false;
    static inline std::optional<std::string> uncompressedData = std::string();
    // Plain preferences that belong to this device rather than to the player (the login calendar): an import of a
    // cloud backup leaves them as they are, so a reward this device has paid today is not paid again.
    static inline std::vector<std::string> deviceKeys;

    static void SetString(const std::string& key, const std::string& value);
    static void SetInt(const std::string& key, int value);
    static void SetBool(const std::string& key, bool value);
    static void SetLong(const std::string& key, std::int64_t value);
    static void SetFloat(const std::string& key, float value);

    // No value when nothing is stored under the key.
    static std::optional<std::string> GetString(const std::string& key);
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static bool GetBool(const std::string& key, bool defaultValue);
    // 0 when nothing is stored or the stored text is not a decimal number.
    static std::int64_t GetLong(const std::string& key);
    static bool HasKey(const std::string& key);

    // Finds the record of (name, kind) or appends it, marks it changed (or uploaded while savingCloudKeys) and
    // rewrites the index.
    static void UpdateKey(const std::string& key, KeyType type);
    // Writes the index text, every record stamped with the current time.
    static void SaveKeysToDisk();
    // The stored value, then the first index record of that name, of any kind.
    static void DeleteKey(const std::string& key);
    // Empties the index in memory only.
    static void ClearKeys();
    // The index and every stored setting, indexed or not.
    static void Clear();

    // The hunt the player is on: the last one finished, plus one when every part of it has been found.
    static int CurrentFieldFind();
    // The highest hunt 1..9 whose "FoundFieldFind" flag is set, 0 when none is.
    static int LastFoundFieldFind();

    // Puts every static back as a process starts: the index not read yet, no upload running, no download pending.
    // Tests begin with it, so they meet the store the way the game does at launch.
    static void ResetForNewProcess();

    // Cloud backup and restore (core/CloudBackup.cpp).
    // Uploads the dump at most every saveInterval seconds, and only when a key changed since the last upload.
    static void CloudSave(bool ignoreTime);
    static void SetLastCloudSave();
    static bool NeedToCloudSave();
    // The compressed dump of every indexed key.
    static std::string DumpData();
    // Fetches the backup and decides: keep the local data, import the backup, or ask the player through the menu.
    static void DownloadCloudData();
    // Replaces the local data by the downloaded backup (uncompressedData).
    static void ImportCloudData();
    // Runs the restore decision on a small built-in backup instead of a download (a developer test).
    static void LoadStringData();

private:
    static void ensureLoaded();
    static engine::StoredSettings& store();
    static void write(const std::string& key, KeyType type, const std::function<void(engine::StoredSettings&)>& value);
    static void loadIndex();
    static void forgetRunningUpload();
    static std::string indexText();
    static bool holdsSeparator(const std::string& key);
};
