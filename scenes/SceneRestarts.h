#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <string>

// Story-day starts and restarts, the restart of the free-roam jungle map and the way home from it all pass through
// the transit scene "SceneForRestart": the caller sets a flag (and a level number) in GameConstant and loads the
// transit scene, whose Restart loads the scene the flags ask for on its first frame.
class Restart : public engine::Component
{
public:
    // The scene the flags ask for, checked in order; empty when none matches (the transit scene then stays). The
    // free-mode flags are cleared when they match; the story flags stay for the loaded scene to clear.
    static std::string TargetScene();

    void onStart() override;
};

// Finishes a story day's start or restart once the river or sand scene has loaded, by asking the story event hub
// for the day's mission. It acts once per scene load: it switches its own object off when done.
class RestartLoadRiver : public engine::Component
{
public:
    static constexpr float RestartDelay = 1.3f;
    static constexpr float HideRestartPictureDelay = 0.7f;
    static constexpr float DayStartDelay = 0.1f;
    static constexpr float DayStartPictureTime = 3.0f;

    // Shown during a day restart and during a day start.
    engine::Ref<engine::GameObject> loading_Image;
    engine::Ref<engine::GameObject> loading_Image1;

    void RestartScene();
    void LoadRierScene();
    void diaableLoading();
    void LoadingPanel();
    engine::Routine Delay();

    void onStart() override;
};
