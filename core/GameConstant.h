#pragma once

#include <functional>
#include <map>

enum class GameModes
{
    Storymode = 0,
    Garage = 1,
    FreeMode = 2
};

// Flags of the story and free-mode layer, shared across scene loads; never saved.
struct GameConstant
{
    static inline int CurrentVehicle1 = 0;
    static inline int CurrentVehicleLoadIndex = 0;
    static inline GameModes gameModes = GameModes::Storymode;
    static inline bool isDialogeOn = false;
    static inline bool bodyPaint = false;
    static inline int missionLevelNo = 0;
    static inline int RivermissionLevelNo = 0;
    static inline bool missionBool = false;
    static inline bool RivermissionBool = false;
    static inline bool FreeModeRestart = false;
    static inline bool FreeModeHome = false;

    // The LevelComplete event: add returns a handle for removing the handler again.
    static int AddLevelCompleteHandler(std::function<void()> handler);
    static void RemoveLevelCompleteHandler(int handle);
    // Raises LevelComplete; nothing happens while no handler is added.
    static void InvkoeLevelComplete();

private:
    static inline std::map<int, std::function<void()>> levelCompleteHandlers;
    static inline int nextHandle = 0;
};
