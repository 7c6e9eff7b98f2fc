/*
 * Runs free mode's timed teleport mission and the clock that can fail it. TeleportStartMission
 * takes time and points from the stored level and raises the flags that let Timer count down. The
 * hub's events lead back here: completion and failure both clear the run through endRun and swap
 * the panels, and completion also raises the stored level.
 */
#include "scenes/FreeModeScript.h"

#include "core/GameConstant.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/GameManager.h"
#include "scenes/HudText.h"
#include "scenes/SceneNames.h"
#include "scenes/Shown.h"
#include "vehicle/catalogue/VehicleLoader.h"

using namespace engine;

// These methods are reached by text name, so a renamed method must keep its string or have its
// callers changed too.
ENGINE_CALLABLE(freeMode_Script, "TeleportStartMission", &freeMode_Script::TeleportStartMission);
ENGINE_CALLABLE(freeMode_Script, "Restart", &freeMode_Script::Restart);

namespace {

struct TeleportLevel
{
    float clock;
    int points;
};

// Clock in seconds and points needed, by stored teleport level.
constexpr TeleportLevel teleportLevels[] = {{40.0f, 10}, {60.0f, 15}, {70.0f, 20}, {80.0f, 25}};

} // namespace

void freeMode_Script::onCreate()
{
    // The first script made stays the instance; a later one does not replace it.
    if (!instance)
        instance = this;
    GameConstant::gameModes = GameModes::FreeMode;
}

void freeMode_Script::onStart()
{
    if (GameManager* hub = GameManager::hub()) {
        Log::info("FreeMode hook");
        hub->RaffaranceDayStart.add(this, &freeMode_Script::RaffaranceDayStartMethod);
        hub->LevelComplete.add(this, &freeMode_Script::LevelCompleteMethod);
        hub->LevelFail.add(this, &freeMode_Script::LevelFailMethod);
        // Remembered so that onDestroy removes a handler only if it was added.
        subscribed_ = true;
    }
}

void freeMode_Script::onDestroy()
{
    // The other two handlers go with the scene's hub; the hub skips handlers of destroyed objects.
    if (GameManager* hub = GameManager::hub(); hub && subscribed_)
        hub->RaffaranceDayStart.remove(this, &freeMode_Script::RaffaranceDayStartMethod);
    if (instance.get() == this)
        instance = nullptr;
}

void freeMode_Script::RaffaranceDayStartMethod()
{
    if (VehicleLoader* loader = VehicleLoader::Instance.get())
        if (GameObject* vehicle = loader->playerVehicle.get())
            navigationHud = vehicle->transform();
}

void freeMode_Script::TeleportStartMission()
{
    const int level = StoredSettings::current().getInt(TeleportMissionKey, 0);
    Log::info("TeleportMission" + std::to_string(level));
    // The table covers levels 0 to 3. Finishing level 3 stores 4, and from then on no run starts.
    if (level < 0 || level >= static_cast<int>(std::size(teleportLevels)))
        return;
    // Level 1, for example, gives 60 seconds and 15 points, shown as "0/ 15".
    const TeleportLevel& run = teleportLevels[level];
    if (Timer* clock = timerTeleportScript.get())
        clock->time = run.clock;
    totalTeleportIndex = run.points;
    currentTeleportIndex = 0;
    if (Text* progress = totalTeleportpointsText.get())
        progress->text = std::to_string(currentTeleportIndex) + "/ " + std::to_string(totalTeleportIndex);
    // This flag makes the clock tick; teleportMissionBool below lets a clock at zero count as a
    // failure.
    freeModeMissionBool = true;
    teleportMissionBool = true;
    show(allUIObjectsTeleportmission, true);
}

void freeMode_Script::endRun()
{
    teleportMissionBool = false;
    teleportIndex = 0;
    totalTeleportIndex = 0;
    currentTeleportIndex = 0;
}

void freeMode_Script::LevelCompleteMethod()
{
    endRun();
    StoredSettings& store = StoredSettings::current();
    // A missing key reads as 0, so the first completion stores 1.
    store.setInt(TeleportMissionKey, store.getInt(TeleportMissionKey, 0) + 1);
    show(levelComplete, true);
    show(allUIObjectsTeleportmission, false);
}

void freeMode_Script::LevelFailMethod()
{
    endRun();
    show(levelfail, true);
    show(allUIObjectsTeleportmission, false);
}

void freeMode_Script::Restart()
{
    SceneManager::load(SceneNames::FreeMode);
}

void Timer::onStart()
{
    timerText = gameObject()->getComponent<Text>();
}

void Timer::onUpdate()
{
    freeMode_Script* hook = freeMode_Script::instance.get();
    if (hook && hook->freeModeMissionBool)
        StartTimer();
}

void Timer::StartTimer()
{
    freeMode_Script* hook = freeMode_Script::instance.get();
    if (!hook)
        return;
    // Tested before time is taken off, so failure comes on the update after the clock reaches
    // zero.
    if (time <= 0.0f && hook->teleportMissionBool) {
        // Cleared before the hub is called, so Timer stops ticking and the failure is reported
        // once.
        hook->freeModeMissionBool = false;
        // The last step may have gone below zero; the label should end on zero.
        time = 0.0f;
        if (GameManager* hub = GameManager::hub())
            hub->LevelFailMethod();
    } else
        time -= Time::frameTime();
    if (Text* text = timerText.get())
        text->text = "Timer: " + HudText::TwoDecimals(time);
}
