#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/RuntimeRef.h"
#include "platform/core/Transform.h"

#include <vector>

namespace engine {
class Image;
class Text;
} // namespace engine

class Timer;

// The free-mode scene's hook: it runs the teleport missions (reach a number of teleport points before the clock
// runs out) and listens to the story event hub for the day start and the run's end. The stored "TeleportMission"
// level rises by one per completed run and picks the next run's clock and points.
class freeMode_Script : public engine::Component
{
public:
    static constexpr const char* TeleportMissionKey = "TeleportMission";

    static inline engine::RuntimeRef<freeMode_Script> instance;

    // Set in the scene; not used by the code.
    engine::Ref<engine::GameObject> trailerTrasnportationCheckPoints;
    // What the navigation markers measure from: the player's vehicle, once the day starts.
    engine::Ref<engine::Transform> navigationHud;
    engine::Ref<Timer> timerTeleportScript;
    engine::Ref<engine::Image> teleportMissionPickImage;
    engine::Ref<engine::GameObject> allUIObjectsTeleportmission;
    engine::Ref<engine::GameObject> loadingIamge;
    engine::Ref<engine::Text> totalTeleportpointsText;
    engine::Ref<engine::GameObject> levelComplete;
    engine::Ref<engine::GameObject> levelfail;
    engine::Ref<engine::GameObject> missionParent;
    engine::Ref<engine::GameObject> missionChild;
    engine::Ref<engine::GameObject> trailer;
    std::vector<engine::Ref<engine::GameObject>> trailerprobes;
    int teleportIndex = 0;
    bool freeModeMissionBool = false;
    bool teleportMissionBool = false;
    int totalTeleportIndex = 0;
    int currentTeleportIndex = 0;

    void RaffaranceDayStartMethod();
    void LevelCompleteMethod();
    void LevelFailMethod();
    void TeleportStartMission();
    void Restart();

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

private:
    void endRun();
    bool subscribed_ = false;
};

// The teleport mission's clock, on the object of its text: while the free-mode hook's mission runs it counts down
// and, when it reaches zero during a teleport run, stops at 0 and raises LevelFail once.
class Timer : public engine::Component
{
public:
    float time = 0.0f;
    engine::Ref<engine::Text> timerText;

    void StartTimer();

    void onStart() override;
    void onUpdate() override;
};
