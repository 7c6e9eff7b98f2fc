#pragma once

#include "core/Key.h"

#include <cstdint>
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
// The index is loaded from the stored settings when the store is first used; only the main thread uses it.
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

    // Reads the index and the last cloud save time from the stored settings again and resets the cloud state, as on
    // the first use in a process. For a store opened in another folder.
    static void ReloadKeys();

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
    static std::string indexText();
    static bool holdsSeparator(const std::string& key);
};
