#include "garage/LoadingScens.h"

#include "core/GameConstant.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "scenes/SceneNames.h"

using namespace engine;

void LoadingScens::onCreate()
{
    Instance = this;
}

void LoadingScens::onDestroy()
{
    if (Instance.get() == this)
        Instance = nullptr;
}

void LoadingScens::RestartnewFreeMode()
{
    GameConstant::FreeModeRestart = true;
    startRoutine(swapScenes(SceneNames::SceneForRestart, SceneManager::activeSceneName()));
}

void LoadingScens::ReturnToManueFromFreeMode()
{
    GameConstant::FreeModeHome = true;
    startRoutine(swapScenes(SceneNames::SceneForRestart, SceneManager::activeSceneName()));
}

Routine LoadingScens::swapScenes(std::string transit, std::string previous)
{
    // This object goes with the drive's scene: it lives on across the swap so the routine can finish it.
    GameObject::dontDestroyOnLoad(gameObject());
    const auto loading = SceneManager::loadAsync(transit, LoadMode::Additive);
    if (!loading) {
        Log::warning("LoadingScens: no scene " + transit);
        co_return;
    }
    loading->setAllowActivation(false);
    while (loading->progress() < 0.9f)
        co_await waitFrame();
    // A held load keeps later operations of the queue waiting, an unload too: the drive goes at the frame's end.
    SceneManager::unload(previous);
    co_await waitFrame();
    Content::releaseUnused();
    loading->setAllowActivation(true);
    while (!loading->isDone())
        co_await waitFrame();
    GameObject::destroy(gameObject());
}
