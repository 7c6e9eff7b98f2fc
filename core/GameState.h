#pragma once

#include "core/SharedTypes.h"
#include "core/StatsData.h"
#include "platform/services/BackendTitle.h"

#include <cstdint>
#include <optional>
#include <string>

enum class GameMode
{
    None = 0,
    Multiplayer = 1,
    SinglePlayer = 2
};

// Also the room property "GameType" of multiplayer rooms.
enum class GameType
{
    None = 0,
    FreeRoam = 1,
    CaptureTheFlag = 2,
    TrailRace = 3
};

// What the menu decided for the next game, carried across scene loads; never saved. Also the gate for every change
// of the player's stats record.
struct GameState
{
    static constexpr const char* kStatsKey = "Stats";
    static constexpr const char* kCheckKey = "SH";
    static constexpr const char* kGoldCurrency = engine::BackendTitle::kGoldCurrency;
    static constexpr const char* kMoneyCurrency = engine::BackendTitle::kMoneyCurrency;

    static inline std::optional<std::string> CurrentVehicleID = std::string();
    static inline ::GameMode GameMode = ::GameMode::None;
    static inline ::GameType GameType = ::GameType::None;
    static inline std::optional<std::string> RoomName;
    static inline std::optional<std::string> Password = std::string();
    static inline std::optional<std::string> SceneName;
    static inline bool WaitingForRoom = false;
    static inline bool FramerateWarning = false;
    static inline int SelectedGarageVehicleID = 0;
    static inline bool FailedToJoin = false;
    static inline std::optional<std::string> PlayerName;
    static inline bool JustOpenedGame = true;
    static inline int TrailID = 0;
    static inline int TrailRaceBet = 0;
    static inline std::optional<std::string> mapToDownload;
    static inline bool customMapsAvailable = false;
    static inline bool settingsFileLoaded = false;

    // The stored "DevRights" flag.
    static bool devRights();
    static void setDevRights(bool value);
    // Room capacity: 2 for trail races, otherwise 5.
    static std::uint8_t MaxPlayers();
    // The name shown to other players and sent to the backend: the social name when "UseFBName" is set, otherwise
    // the stored "GeneratedName"; none when that is not stored.
    static std::optional<std::string> playerName();

    // Clear, then the choice of the menu and a fresh room name of 10 digits.
    static void Populate(const std::string& vehicleId, const std::string& sceneName, ::GameMode gameMode,
                         ::GameType gameType, const std::string& password);
    // Resets the ten fields of one game; the menu's flags and the player's names stay.
    static void Clear();

    // "Stats" and "SH" are written as one unit of the stored settings: a crash between two separate writes would
    // leave a record that fails its check, and the next load would reset the player's money, gold and XP.
    static void SaveStatsData(const StatsData& newData);
    // Never fails: a missing, unreadable or mismatching record gives a record of zeros, which is not stored.
    static StatsData LoadStatsData();
    static void AddXP(int amount);
    // Stores the change at once; when the backend client is logged in, the amount is also added to the backend's
    // "GC" (gold) or "CC" (money) currency, whose answer is only logged.
    static void AddCurrency(int amount, Currency currency);
    // No backend call; the balance may go below zero (callers check it first).
    static void SubtractCurrency(int amount, Currency currency);
};
