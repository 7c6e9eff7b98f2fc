#pragma once

#include "platform/core/DelayedCalls.h"
#include "platform/core/Object.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/TimeState.h"

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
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
// Design: a runtime is one game. It becomes current when made, and again for each of its frames and its teardown, so
// several can live in one process (a test's players, a server beside a client); Scope makes one current for a block.
// Engine parts that keep state for one game (the physics world, sound, terrain, canvas and layout lists) keep it in
// the runtime through state<T>(), so a fresh runtime is a fresh world.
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
    // Whether this runtime is still alive (for systems that may outlive the one they joined).
    static bool alive(const Runtime* runtime);

    // Makes a runtime current until the end of the block, then the one before it again.
    class Scope
    {
    public:
        explicit Scope(Runtime& runtime) : previous_(current_) { current_ = &runtime; }
        ~Scope() { current_ = alive(previous_) ? previous_ : nullptr; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Runtime* previous_;
    };

    // This game's one T, made on first use (given the runtime when T takes one) and destroyed with the runtime,
    // after every object is gone, the last made first.
    template <class T> T& state();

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
    template <class F> void forEachRunning(const std::vector<Component*>& list, F&& call);
    void runFixedSteps();
    void runDeferredDestroys();
    void compact();
    void bury(std::unique_ptr<GameObject> object);
    void bury(std::unique_ptr<Component> component);

    struct StateSlot
    {
        virtual ~StateSlot() = default;
    };
    template <class T> struct StateHolder : StateSlot
    {
        template <class... Args> explicit StateHolder(Args&&... args) : value(std::forward<Args>(args)...) {}
        T value{};
    };
    static size_t nextStateId();
    template <class T> static size_t stateId()
    {
        static const size_t id = nextStateId();
        return id;
    }
    void destroyStates();

    static Runtime* current_;

    TimeState time_;
    RoutineScheduler routines_;
    DelayedCalls delayedCalls_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Content> content_;
    std::vector<Component*> components_;
    // The components with a fixed, frame or late update, in the order they were added; null where one left.
    // Fixed, frame, late and late fixed updates, in the order of Component::FrameCallback's bits.
    std::vector<Component*> callbackLists_[4];
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Hook> hooks_;
    std::vector<PendingDestroy> pendingDestroys_;
    std::vector<std::unique_ptr<GameObject>> buriedObjects_;
    std::vector<std::unique_ptr<Component>> buriedComponents_;
    // Indexed by stateId; order holds the ids as they were made.
    std::vector<std::unique_ptr<StateSlot>> states_;
    std::vector<size_t> stateOrder_;
    bool inFrame_ = false;
    int destroyDepth_ = 0;
    bool endingRuntime_ = false;
    bool quitRequested_ = false;
    bool needsCompact_ = false;
};

template <class T> T& Runtime::state()
{
    const size_t id = stateId<T>();
    if (id >= states_.size())
        states_.resize(id + 1);
    if (!states_[id]) {
        // Made before it is stored: making it may ask for other states, which can grow the table.
        std::unique_ptr<StateSlot> made;
        if constexpr (std::is_constructible_v<T, Runtime&>)
            made = std::make_unique<StateHolder<T>>(*this);
        else
            made = std::make_unique<StateHolder<T>>();
        states_[id] = std::move(made);
        stateOrder_.push_back(id);
    }
    return static_cast<StateHolder<T>*>(states_[id].get())->value;
}

} // namespace engine
