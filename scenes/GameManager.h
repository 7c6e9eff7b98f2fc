#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/RuntimeRef.h"
#include "scenes/Cutscene.h"

// The event hub of the story scenes and the free-roam mission scene. The scene's scripts never hold one another
// for story purposes: a script that wants to be told subscribes to one of the fifteen events when it starts and
// unsubscribes when it is destroyed; a script with news raises the event through Instance. Events keep no history.
//
// Given the vehicle loader's object (placed inactive), the hub starts the scene: 5 s of real time after it is
// created, so a paused or slowed scene does not hold it back, it switches the loader on and hides the loading
// picture.
class GameManager : public engine::Component
{
public:
    static inline engine::RuntimeRef<GameManager> Instance;

    static constexpr float StartDelay = 5.0f;

    engine::Ref<engine::GameObject> vehvloader;
    engine::Ref<engine::GameObject> LoadingImage;
    // Set in the scene; nothing here reads it.
    engine::Ref<engine::GameObject> mapsObject;

    // The names, misspellings included, are what the story scripts subscribe to.
    engine::Event<int> EnviomentSpawn;
    engine::Event<> EnviomentDestroy;
    engine::Event<> TarrainSurfaceObject;
    engine::Event<int> MissionSpawn;
    engine::Event<> InitialzationStartDay1;
    engine::Event<> WinchTrigger;
    engine::Event<> FourWheelerTrigger;
    engine::Event<Cutscene> CutScenePlay;
    engine::Event<> RiverTriggerPoint;
    engine::Event<> EnterInCar;
    engine::Event<> ExitInCar;
    engine::Event<> TutoriallFourWheelDrive;
    engine::Event<> RaffaranceDayStart;
    engine::Event<> LevelComplete;
    engine::Event<> LevelFail;

    void EnviomentSpawnMethod(int index) { EnviomentSpawn.raise(index); }
    void EnviomentDestroyMethod() { EnviomentDestroy.raise(); }
    void SurfaceManagerAssignTerrainMethod() { TarrainSurfaceObject.raise(); }
    void MissionSpawnMethod(int index) { MissionSpawn.raise(index); }
    void InitialzationStartDay1Method() { InitialzationStartDay1.raise(); }
    void WinchTriggerMethod() { WinchTrigger.raise(); }
    void FourWhellerTriggerMethod() { FourWheelerTrigger.raise(); }
    void CutSceneMethod(Cutscene cutscene) { CutScenePlay.raise(cutscene); }
    void RiverTriggerMethod() { RiverTriggerPoint.raise(); }
    void EnterInCarMethod() { EnterInCar.raise(); }
    void ExitInCarMethod() { ExitInCar.raise(); }
    void TutorialFourDriveMethod() { TutoriallFourWheelDrive.raise(); }
    void RaffaranceDayStartMethod() { RaffaranceDayStart.raise(); }
    void LevelCompleteMethod() { LevelComplete.raise(); }
    void LevelFailMethod() { LevelFail.raise(); }

    // The registered hub, or none: raisers that do not look for the hub first go through these and carry on.
    static GameManager* hub() { return Instance.get(); }

    // The start gate: 5 s of real time, then the loader on and the loading picture off.
    engine::Routine ON();

    void onCreate() override;
    void onDestroy() override;
};
