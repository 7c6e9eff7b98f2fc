#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The cloud backup of the key store: every indexed key with its kind and value, joined into one text (the dump),
// compressed and kept in the backend's per-player data field "PlayerData". The operations are static members of
// DataStore (CloudSave, DumpData, DownloadCloudData, ImportCloudData, ...); this header holds the dump's form and
// the menu's part in a restore.
namespace CloudBackup {

inline constexpr const char* kPlayerDataField = "PlayerData";
inline constexpr std::string_view kFieldSeparator = "<;>";
inline constexpr std::string_view kRecordEnd = "<{-_-}>";
// A downloaded field this short or shorter holds no backup.
inline constexpr std::size_t kMinimumBackupLength = 9;
// A restore never inflates a backup past this.
inline constexpr std::size_t kMaxDumpBytes = 64u << 20;

// zlib at the best level, then Base64.
std::string Compress(std::string_view dump);
// No value for a text that is not a compressed dump.
std::optional<std::string> Decompress(std::string_view compressed);

} // namespace CloudBackup

// What a restore asks of the menu: the menu sets these when its scene starts and clears them when it ends; a
// restore skips those that are not set.
struct CloudRestoreMenu
{
    static inline std::function<void(int localGold, int cloudGold, int localMoney, int cloudMoney, int localVehicles,
                                     int cloudVehicles)>
        ShowImportCloudDataBox;
    static inline std::function<void(bool reloadScene)> CloudRestoreComplete;
};
