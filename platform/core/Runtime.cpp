/*
 * Runs one game frame by frame and keeps the process-wide list of living runtimes behind
 * current(). step() moves the clocks, then takes components, hooks, routines and scene changes
 * through their stages in a fixed order. Components sit in lists walked by index, which during a
 * frame only grow at the end or get null slots; compact() closes the gaps after the last callback.
 * Buried objects and components likewise keep their memory until the frame or the runtime ends.
 */
#include "platform/core/Runtime.h"

#include "platform/core/Component.h"
#include "platform/core/Content.h"
#include "platform/core/FrameHook.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/SceneManager.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace engine {

Runtime* Runtime::current_ = nullptr;

namespace {

// Every runtime alive in the process, oldest first.
std::vector<Runtime*>& liveRuntimes()
{
    static std::vector<Runtime*> live;
    return live;
}

} // namespace

Runtime::Runtime() : routines_(time_), delayedCalls_(time_)
{
    // The main-thread queue is the process's: only the first game starts it empty, so a second one does not drop
    // what was posted for the first.
    if (liveRuntimes().empty())
        MainThreadQueue::clear();
    liveRuntimes().push_back(this);
    current_ = this;
    scenes_ = std::make_unique<SceneManager>(*this);
    content_ = std::make_unique<Content>();
}

Runtime::~Runtime()
{
    {
        // Teardown callbacks reach this game's world through current().
        const Scope scope(*this);
        // From here defersSceneChanges() is true, so a scene load asked for by a teardown callback
        // is only queued and goes away with the scene manager.
        endingRuntime_ = true;
        scenes_->destroyAll();
        buriedObjects_.clear();
        buriedComponents_.clear();
        content_.reset();
        scenes_.reset();
        // States go last because the callbacks and destructors above may still call state<T>().
        destroyStates();
    }
    std::erase(liveRuntimes(), this);
    if (current_ == this)
        current_ = liveRuntimes().empty() ? nullptr : liveRuntimes().back();
    if (liveRuntimes().empty())
        MainThreadQueue::clear();
}

void Runtime::destroyStates()
{
    // A state's teardown may still ask for another one; each goes once, the last made first.
    while (!stateOrder_.empty()) {
        const size_t id = stateOrder_.back();
        // The id leaves the list before its state is destroyed: a state made meanwhile appends its
        // own id, which a later pop would remove instead.
        stateOrder_.pop_back();
        std::unique_ptr<StateSlot> slot = std::move(states_[id]);
        slot.reset();
    }
    states_.clear();
}

// Ids belong to types and are shared by all runtimes, so a runtime whose first state has id 5 gets
// a table of 6 slots with 0 to 4 null.
size_t Runtime::nextStateId()
{
    static std::atomic<size_t> next{0};
    return next++;
}

Runtime& Runtime::current()
{
    if (!current_) {
        Log::error("No runtime: make an engine::Runtime before using objects");
        std::abort();
    }
    return *current_;
}

bool Runtime::exists()
{
    return current_ != nullptr;
}

bool Runtime::alive(const Runtime* runtime)
{
    return runtime && std::find(liveRuntimes().begin(), liveRuntimes().end(), runtime) != liveRuntimes().end();
}

void Runtime::addHook(FrameHook* hook, int order)
{
    removeHook(hook);
    // upper_bound goes past equal orders, so hooks of one order run as added: into orders 0, 0, 10
    // a new 0 goes to index 2.
    const auto at =
        std::upper_bound(hooks_.begin(), hooks_.end(), order, [](int o, const Hook& h) { return o < h.order; });
    hooks_.insert(at, {hook, order});
}

void Runtime::removeHook(FrameHook* hook)
{
    std::erase_if(hooks_, [hook](const Hook& h) { return h.hook == hook; });
}

template <class F> void Runtime::forEachHook(F&& call)
{
    // A hook may add or remove hooks: walk a copy and skip the ones removed meanwhile.
    const std::vector<Hook> hooks = hooks_;
    for (const Hook& h : hooks)
        if (std::any_of(hooks_.begin(), hooks_.end(), [&](const Hook& live) { return live.hook == h.hook; }))
            call(*h.hook);
}

template <class F> void Runtime::forEachRunning(F&& call)
{
    forEachRunning(components_, call);
}

template <class F> void Runtime::forEachRunning(const std::vector<Component*>& list, F&& call)
{
    // Components added during the pass (at the end) start next time; destroyed ones leave a null slot.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (c && c->enableCalled_ && c->started_)
            call(*c);
    }
}

void Runtime::notifySceneUnloaded(const std::string& sceneName)
{
    forEachHook([&](FrameHook& h) { h.onSceneUnloaded(sceneName); });
}

static_assert(Component::kCallbackLists == 4, "the runtime keeps one list per frame callback");

void Runtime::registerComponent(Component& component)
{
    component.slot_ = static_cast<int>(components_.size());
    components_.push_back(&component);
    // Bit i selects list i: a mask of 6 (bits 1 and 2) puts the component in the onUpdate and
    // onLateUpdate lists.
    for (int i = 0; i < Component::kCallbackLists; ++i)
        if (component.frameCallbacks_ & (1 << i)) {
            component.callbackSlots_[i] = static_cast<int>(callbackLists_[i].size());
            callbackLists_[i].push_back(&component);
        }
}

// Entries become null rather than being erased, since a pass may be walking the lists by index. A
// second call finds slot_ negative and does nothing.
void Runtime::unregisterComponent(Component& component)
{
    if (component.slot_ < 0)
        return;
    components_[static_cast<size_t>(component.slot_)] = nullptr;
    component.slot_ = -1;
    for (int i = 0; i < Component::kCallbackLists; ++i)
        if (int& slot = component.callbackSlots_[i]; slot >= 0) {
            callbackLists_[i][static_cast<size_t>(slot)] = nullptr;
            slot = -1;
        }
    needsCompact_ = true;
}

void Runtime::queueStart(Component& component)
{
    pendingStarts_.push_back(&component);
}

void Runtime::runStarts()
{
    // Starts queued by these onStart calls run in the next pass.
    std::vector<Ref<Component>> starts;
    starts.swap(pendingStarts_);
    for (const Ref<Component>& ref : starts) {
        Component* c = ref.get();
        // A component not enabled yet leaves the queue unstarted and has to be queued again;
        // started_ keeps one queued twice from starting twice.
        if (c && c->enableCalled_ && !c->started_) {
            c->started_ = true;
            c->onStart();
        }
    }
}

void Runtime::runFixedSteps()
{
    // A zero step would never let the loop below end.
    if (time_.timeScale <= 0.0f || time_.fixedStep <= 0.0f)
        return;
    // The tolerance keeps a frame time equal to the fixed step at exactly one step despite rounding.
    const double step = time_.fixedStep;
    // Time short of a whole step is carried over: from fixedTime 0 with a step of 0.02, a gameTime
    // of 0.05 gives steps at 0.02 and 0.04, and the other 0.01 counts towards a later frame.
    while (time_.fixedTime + step <= time_.gameTime + 1e-7) {
        time_.fixedTime += step;
        time_.inFixedStep = true;
        runStarts();
        forEachRunning(callbackLists_[0], [](Component& c) { c.onFixedUpdate(); });
        forEachRunning(callbackLists_[3], [](Component& c) { c.onLateFixedUpdate(); });
        forEachHook([this](FrameHook& h) { h.onWorldStep(time_.fixedStep); });
        time_.inFixedStep = false;
    }
}

void Runtime::step(float frameTime)
{
    // A frame stepped from inside a frame would free objects whose callbacks are still running.
    if (inFrame_) {
        Log::error("A frame was stepped from inside a frame; ignored");
        return;
    }
    const Scope scope(*this);
    inFrame_ = true;
    // A negative length counts as zero. At timeScale 0.5 a frame of 0.02 adds 0.02 to unscaledTime
    // but 0.01 to gameTime.
    time_.unscaledFrameTime = std::max(frameTime, 0.0f);
    time_.frameTime = time_.unscaledFrameTime * time_.timeScale;
    time_.unscaledTime += time_.unscaledFrameTime;
    time_.gameTime += time_.frameTime;
    ++time_.frameCount;

    forEachHook([this](FrameHook& h) { h.onFrameStart(time_.frameCount); });
    MainThreadQueue::drain();
    // No component pass is running here, so queued loads are carried out directly although
    // inFrame_ is set. Starts they queue run just below.
    scenes_->advanceAsync();
    content_->advanceAsync();

    runStarts();
    runFixedSteps();
    // Picks up starts queued by the first pass and by the fixed steps, so those components get
    // onStart before onUpdate.
    runStarts();
    forEachRunning(callbackLists_[1], [](Component& c) { c.onUpdate(); });
    routines_.resumeDue();
    delayedCalls_.fireDue();
    forEachRunning(callbackLists_[2], [](Component& c) { c.onLateUpdate(); });
    forEachHook([](FrameHook& h) { h.onDraw(); });
    routines_.resumeEndOfFrame();
    runDeferredDestroys();
    scenes_->applyDeferred();
    runDeferredDestroys();
    forEachHook([](FrameHook& h) { h.onFrameEnd(); });

    // Freed only now, because a callback may have destroyed the object or component it was running
    // on.
    buriedObjects_.clear();
    buriedComponents_.clear();
    compact();
    inFrame_ = false;
}

void Runtime::runDeferredDestroys()
{
    // onDestroy may ask for more destroys: they go in this same pass.
    for (size_t i = 0; i < pendingDestroys_.size(); ++i) {
        // Copied because a destroy may append to pendingDestroys_ and move its elements.
        const PendingDestroy d = pendingDestroys_[i];
        if (GameObject* o = d.object.get())
            GameObject::destroyImmediate(o);
        else if (Component* c = d.component.get())
            GameObject::destroyImmediate(c);
    }
    pendingDestroys_.clear();
}

void Runtime::compact()
{
    if (!needsCompact_)
        return;
    // [A, null, B] becomes [A, B] and B's slot_ goes from 2 to 1; the order of callbacks is
    // unchanged.
    std::erase(components_, nullptr);
    for (size_t i = 0; i < components_.size(); ++i)
        components_[i]->slot_ = static_cast<int>(i);
    for (int list = 0; list < Component::kCallbackLists; ++list) {
        std::erase(callbackLists_[list], nullptr);
        for (size_t i = 0; i < callbackLists_[list].size(); ++i)
            callbackLists_[list][i]->callbackSlots_[list] = static_cast<int>(i);
    }
    needsCompact_ = false;
}

void Runtime::bury(std::unique_ptr<GameObject> object)
{
    buriedObjects_.push_back(std::move(object));
}

void Runtime::bury(std::unique_ptr<Component> component)
{
    buriedComponents_.push_back(std::move(component));
}

void Runtime::applicationPause(bool paused)
{
    forEachRunning([paused](Component& c) { c.onApplicationPause(paused); });
}

void Runtime::applicationQuit()
{
    // Set before the callbacks so they can already see it. Nothing stops here: the loop that calls
    // step() has to read quitRequested().
    quitRequested_ = true;
    forEachRunning([](Component& c) { c.onApplicationQuit(); });
}

} // namespace engine
