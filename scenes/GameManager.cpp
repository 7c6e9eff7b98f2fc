/*
 * Makes the hub's raisers callable by a text name and looks after the hub's own life in a scene.
 * Registration as Instance happens on creation and is withdrawn on destruction, while the start
 * gate runs as a routine beside it and needs no registration. CutSceneMethod is not among the
 * names registered here.
 */
#include "scenes/GameManager.h"

#include "platform/core/CallRegistry.h"
#include "scenes/DrivingSceneProvider.h"

using namespace engine;

ENGINE_CALLABLE(GameManager, "EnviomentSpawnMethod", &GameManager::EnviomentSpawnMethod);
ENGINE_CALLABLE(GameManager, "EnviomentDestroyMethod", &GameManager::EnviomentDestroyMethod);
ENGINE_CALLABLE(GameManager, "SurfaceManagerAssignTerrainMethod", &GameManager::SurfaceManagerAssignTerrainMethod);
ENGINE_CALLABLE(GameManager, "MissionSpawnMethod", &GameManager::MissionSpawnMethod);
ENGINE_CALLABLE(GameManager, "InitialzationStartDay1Method", &GameManager::InitialzationStartDay1Method);
ENGINE_CALLABLE(GameManager, "WinchTriggerMethod", &GameManager::WinchTriggerMethod);
ENGINE_CALLABLE(GameManager, "FourWhellerTriggerMethod", &GameManager::FourWhellerTriggerMethod);
ENGINE_CALLABLE(GameManager, "RiverTriggerMethod", &GameManager::RiverTriggerMethod);
ENGINE_CALLABLE(GameManager, "EnterInCarMethod", &GameManager::EnterInCarMethod);
ENGINE_CALLABLE(GameManager, "ExitInCarMethod", &GameManager::ExitInCarMethod);
ENGINE_CALLABLE(GameManager, "TutorialFourDriveMethod", &GameManager::TutorialFourDriveMethod);
ENGINE_CALLABLE(GameManager, "RaffaranceDayStartMethod", &GameManager::RaffaranceDayStartMethod);
ENGINE_CALLABLE(GameManager, "LevelCompleteMethod", &GameManager::LevelCompleteMethod);
ENGINE_CALLABLE(GameManager, "LevelFailMethod", &GameManager::LevelFailMethod);

void GameManager::onCreate()
{
    DrivingSceneProvider::Provide();
    // The first hub of a scene wins; a second one still runs its own start gate.
    if (!Instance)
        Instance = this;
    // Without a loader the routine never starts, so the loading picture is not hidden from here
    // either.
    if (vehvloader)
        startRoutine(ON());
}

void GameManager::onDestroy()
{
    // Only the registered hub clears the slot, so destroying a second hub leaves the first one
    // reachable.
    if (Instance.get() == this)
        Instance = nullptr;
}

Routine GameManager::ON()
{
    co_await waitRealSeconds(StartDelay);
    // Both objects are looked up after the wait, since either may have gone during those 5
    // seconds.
    if (GameObject* loader = vehvloader.get())
        loader->setActive(true);
    if (GameObject* picture = LoadingImage.get())
        picture->setActive(false);
}
