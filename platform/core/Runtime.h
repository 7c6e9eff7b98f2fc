#pragma once

#include "platform/core/DelayedCalls.h"
#include "platform/core/Object.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/TimeState.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;
class FrameHook;
class GameObject;
class Scene;
class SceneManager;
class Content;

// The running game: scenes and their objects, the clocks, routines and delayed calls, and the frame loop.
//
// Design: one runtime per process, installed as current while it lives (tests make a fresh one per fixture).
// Components run in the order they were added; a component added during a stage first runs in the next one.
// Destroying it at the end tears every scene down with its callbacks, so singletons clear themselves.
class Runtime
{
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& current();
    static bool exists();

    // One frame of the given unscaled length, in this order: hooks' frame start, then the main-thread queue and
    // asynchronous loads -> zero or more fixed steps (each: every onFixedUpdate, then hooks' world step) -> onUpdate
    // -> routines and delayed calls -> onLateUpdate -> hooks' draw -> end-of-frame routines -> deferred destroys and
    // scene loads -> hooks' frame end.
    void step(float frameTime);
    bool inFrame() const { return inFrame_; }
    // Inside a frame, a destroy or the runtime's end, scene loads wait: loading now would destroy objects whose
    // callbacks are still running.
    bool defersSceneChanges() const { return inFrame_ || destroyDepth_ > 0 || endingRuntime_; }

    void addHook(FrameHook* hook, int order = 0);
    void removeHook(FrameHook* hook);
    void notifySceneUnloaded(const std::string& sceneName);

    void applicationPause(bool paused);
    // Tells every component the application is quitting and asks the caller's loop to stop.
    void applicationQuit();
    bool quitRequested() const { return quitRequested_; }

    TimeState& time() { return time_; }
    RoutineScheduler& routines() { return routines_; }
    DelayedCalls& delayedCalls() { return delayedCalls_; }
    SceneManager& scenes() { return *scenes_; }
    Content& content() { return *content_; }

private:
    friend class GameObject;
    friend class Component;

    struct Hook
    {
        FrameHook* hook;
        int order;
    };
    struct PendingDestroy
    {
        Ref<GameObject> object;
        Ref<Component> component;
    };

    void registerComponent(Component& component);
    void unregisterComponent(Component& component);
    void queueStart(Component& component);
    void runStarts();
    template <class F> void forEachHook(F&& call);
    template <class F> void forEachRunning(F&& call);
    void runFixedSteps();
    void runDeferredDestroys();
    void compact();
    void bury(std::unique_ptr<GameObject> object);
    void bury(std::unique_ptr<Component> component);

    static Runtime* current_;

    TimeState time_;
    RoutineScheduler routines_;
    DelayedCalls delayedCalls_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Content> content_;
    std::vector<Component*> components_;
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Hook> hooks_;
    std::vector<PendingDestroy> pendingDestroys_;
    std::vector<std::unique_ptr<GameObject>> buriedObjects_;
    std::vector<std::unique_ptr<Component>> buriedComponents_;
    bool inFrame_ = false;
    int destroyDepth_ = 0;
    bool endingRuntime_ = false;
    bool quitRequested_ = false;
    bool needsCompact_ = false;
};

} // namespace engine
