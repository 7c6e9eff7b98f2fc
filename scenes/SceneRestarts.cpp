/*
 * Carries a mission choice across a scene change in the static fields of GameConstant. Restart
 * turns the flags into a scene name and loads it; RestartLoadRiver then reads the same story flags
 * in its own onStart, shows a picture and schedules the method that clears the flag and has the
 * hub start the mission.
 */
#include "scenes/SceneRestarts.h"

#include "core/GameConstant.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "scenes/GameManager.h"
#include "scenes/SceneNames.h"
#include "scenes/Shown.h"

using namespace engine;

// invoke names its method by string, so these names must match the ones passed to it, spelling
// included.
ENGINE_CALLABLE(RestartLoadRiver, "RestartScene", &RestartLoadRiver::RestartScene);
ENGINE_CALLABLE(RestartLoadRiver, "LoadRierScene", &RestartLoadRiver::LoadRierScene);
ENGINE_CALLABLE(RestartLoadRiver, "diaableLoading", &RestartLoadRiver::diaableLoading);
ENGINE_CALLABLE(RestartLoadRiver, "LoadingPanel", &RestartLoadRiver::LoadingPanel);

std::string Restart::TargetScene()
{
    if (GameConstant::missionBool) {
        Log::info("Check");
        const int level = GameConstant::missionLevelNo;
        std::string scene;
        if (level == 0 || level == 1)
            scene = SceneNames::JungleBaked;
        else if (level >= 2 && level <= 4)
            scene = SceneNames::RiverBaked;
        else if (level == 5 || level == 6)
            scene = SceneNames::Sand;
        Log::info("Check2");
        // A level outside 0 to 6 leaves the name empty and falls through to the flags below
        // instead of ending the search.
        if (!scene.empty())
            return scene;
    }
    if (GameConstant::RivermissionBool) {
        const int day = GameConstant::RivermissionLevelNo;
        // River days run one ahead of mission levels: days 3 to 5 load the scene of levels 2 to 4.
        if (day >= 3 && day <= 5)
            return SceneNames::RiverBaked;
        if (day == 6 || day == 7)
            return SceneNames::Sand;
    }
    if (GameConstant::FreeModeRestart) {
        // Clearing the flag makes this more than a query: a second call can give another answer.
        GameConstant::FreeModeRestart = false;
        return SceneNames::FreemodeJungle;
    }
    if (GameConstant::FreeModeHome) {
        GameConstant::FreeModeHome = false;
        return SceneNames::Menu;
    }
    return {};
}

void Restart::onStart()
{
    const std::string scene = TargetScene();
    if (scene.empty())
        Log::warning("SceneForRestart: no scene asked for");
    else
        SceneManager::load(scene);
}

void RestartLoadRiver::onStart()
{
    if (GameConstant::missionBool) {
        show(loading_Image, true);
        invoke("RestartScene", RestartDelay);
    }
    if (GameConstant::RivermissionBool) {
        show(loading_Image1, true);
        invoke("LoadRierScene", DayStartDelay);
    }
}

void RestartLoadRiver::RestartScene()
{
    const int level = GameConstant::missionLevelNo;
    // Levels 0 and 1 ask the hub for nothing, but the flag below is cleared for them too.
    if (level >= 2 && level <= 6)
        if (GameManager* hub = GameManager::hub())
            hub->MissionSpawnMethod(level);
    GameConstant::missionBool = false;
    gameObject()->setActive(false);
    invoke("diaableLoading", HideRestartPictureDelay);
    Log::info("Check2");
}

void RestartLoadRiver::diaableLoading()
{
    show(loading_Image, false);
}

void RestartLoadRiver::LoadRierScene()
{
    startRoutine(Delay());
    // Delay needs only the day number, not this flag, so it can be cleared while the routine still
    // waits.
    GameConstant::RivermissionBool = false;
    Log::info("Check2");
}

void RestartLoadRiver::LoadingPanel()
{
    startRoutine(Delay());
}

Routine RestartLoadRiver::Delay()
{
    show(loading_Image1, true);
    co_await waitSeconds(DayStartPictureTime);
    show(loading_Image1, false);
    // No wait follows, so the rest of the routine still runs in this same step after the object is
    // switched off.
    gameObject()->setActive(false);
    const int day = GameConstant::RivermissionLevelNo;
    // Days 3 to 7 become missions 2 to 6, the range RestartScene accepts; day 5 asks for mission
    // 4.
    if (day >= 3 && day <= 7)
        if (GameManager* hub = GameManager::hub())
            hub->MissionSpawnMethod(day - 1);
}
