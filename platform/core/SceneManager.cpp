/*
 * Keeps one runtime's scenes and carries out loads and unloads, either at once or when it is safe
 * for running callbacks. The static calls reach the current runtime's manager; load() and unload()
 * act directly unless scene changes must wait, in which case Runtime::step() applies them near the
 * frame's end through applyDeferred(). Asynchronous operations have their own queue, moved on by
 * advanceAsync() early in each frame. Both queues end in loadNow() and unloadNow(), which tell the
 * listeners once the change is made.
 */
#include "platform/core/SceneManager.h"

#include "platform/core/Assert.h"
#include "platform/core/FrameHook.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneRegistry.h"

#include <algorithm>

namespace engine {

namespace {

// The scene every runtime starts with, so objects made before any load have a home.
const std::string firstSceneName = "Untitled";
// This scene is held in kept_, outside scenes_, so a single load does not destroy its objects and
// find() does not return it.
const std::string keptSceneName = "DontDestroyOnLoad";

SceneManager& manager()
{
    return Runtime::current().scenes();
}

bool knownScene(const std::string& name)
{
    if (SceneRegistry::has(name))
        return true;
    Log::error("Scene \"" + name + "\" is not registered");
    return false;
}

} // namespace

SceneManager::SceneManager(Runtime& runtime)
    : runtime_(runtime), kept_(std::make_unique<Scene>(keptSceneName)),
      templates_(std::make_unique<Scene>("Templates", false))
{
    scenes_.push_back(std::make_unique<Scene>(firstSceneName));
    active_ = scenes_.back().get();
}

SceneManager::~SceneManager() = default;

void SceneManager::destroyAll()
{
    // This loop needs scenes_ to stay unchanged. The runtime sets endingRuntime_ before calling,
    // so load() and unload() from callbacks only queue.
    for (auto& scene : scenes_)
        scene->destroyAll();
    kept_->destroyAll();
    templates_->destroyAll();
}

Scene& SceneManager::creationScene()
{
    return building_.empty() ? *active_ : *building_.back();
}

void SceneManager::buildInto(Scene& scene, const std::function<void()>& fn)
{
    // Builds nest: when scene A's build loads B additively, the stack is A, B and new objects go
    // to B; after the pop they go to A again.
    building_.push_back(&scene);
    fn();
    building_.pop_back();
}

Scene* SceneManager::find(const std::string& name) const
{
    for (const auto& scene : scenes_)
        if (scene->name() == name)
            return scene.get();
    return nullptr;
}

// True means the request was accepted, not that the scene is there: a deferred load is built in
// applyDeferred().
bool SceneManager::load(const std::string& name, LoadMode mode)
{
    if (!knownScene(name))
        return false;
    SceneManager& m = manager();
    // A single load now would destroy the scene being built under its builder's feet.
    const bool inBuild = mode == LoadMode::Single && !m.building_.empty();
    ENGINE_ASSERT(!inBuild || m.runtime_.defersSceneChanges(), "a single scene load from inside a scene's build");
    if (m.runtime_.defersSceneChanges() || inBuild)
        m.deferred_.push_back({name, mode, false});
    else
        m.loadNow(name, mode);
    return true;
}

bool SceneManager::loadNow(const std::string& name, LoadMode mode)
{
    const SceneRegistry::Builder* builder = SceneRegistry::find(name);
    if (!builder)
        return false;
    scenes_.push_back(std::make_unique<Scene>(name));
    Scene& scene = *scenes_.back();
    // Until the build is over, loadedScenes() leaves the scene out and setActiveScene() refuses
    // it, though find() already returns it.
    scene.loaded_ = false;
    if (mode == LoadMode::Single) {
        // The new scene is active first, so whatever the old objects make while being destroyed lands in it.
        active_ = &scene;
        // The front is read afresh each round because destroyScene() erases it: with Untitled,
        // Menu and the new scene, two rounds leave the new one first.
        while (scenes_.front().get() != &scene)
            destroyScene(*scenes_.front());
    }
    // Copy the builder: it may register scenes itself.
    const SceneRegistry::Builder build = *builder;
    buildInto(scene, [&] { build(scene); });
    scene.loaded_ = true;
    // A copy, so a listener may add or remove listeners; one removed during this pass is still
    // called in it.
    const auto listeners = loadedListeners_;
    for (const auto& [id, listener] : listeners)
        listener(scene, mode);
    return true;
}

void SceneManager::destroyScene(Scene& scene)
{
    // Copied because the scene has left the list by the time hooks and listeners get its name.
    const std::string name = scene.name();
    scene.destroyAll();
    // Searched only after destroyAll(), whose callbacks may have changed scenes_ and moved its
    // elements.
    const auto it = std::find_if(scenes_.begin(), scenes_.end(),
                                 [&](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
    std::unique_ptr<Scene> gone = std::move(*it);
    scenes_.erase(it);
    // The oldest remaining scene takes over: unloading active A from A, B makes B active. In a
    // single load the new scene is active already.
    if (active_ == gone.get())
        active_ = scenes_.empty() ? nullptr : scenes_.front().get();
    runtime_.notifySceneUnloaded(name);
    const auto listeners = unloadedListeners_;
    for (const auto& [id, listener] : listeners)
        listener(name);
}

bool SceneManager::unload(const std::string& name)
{
    SceneManager& m = manager();
    if (!m.find(name)) {
        Log::error("Scene \"" + name + "\" is not loaded");
        return false;
    }
    if (m.runtime_.defersSceneChanges())
        m.deferred_.push_back({name, LoadMode::Additive, true});
    else
        return m.unloadNow(name);
    return true;
}

bool SceneManager::unloadNow(const std::string& name)
{
    Scene* scene = find(name);
    if (!scene)
        return false;
    // One scene has to remain, because creationScene() dereferences active_ when nothing is being
    // built.
    if (scenes_.size() == 1) {
        Log::error("Scene \"" + name + "\" is the only one loaded and stays");
        return false;
    }
    destroyScene(*scene);
    return true;
}

std::shared_ptr<SceneOperation> SceneManager::loadAsync(const std::string& name, LoadMode mode)
{
    if (!knownScene(name))
        return nullptr;
    auto op = std::make_shared<SceneOperation>();
    op->sceneName_ = name;
    op->mode_ = mode;
    manager().async_.push_back(op);
    return op;
}

std::shared_ptr<SceneOperation> SceneManager::unloadAsync(const std::string& name)
{
    // A scene whose load is still queued may be unloaded: the queue runs in order, so the unload comes after it.
    const auto& queued = manager().async_;
    const bool loading = std::any_of(queued.begin(), queued.end(), [&](const std::shared_ptr<SceneOperation>& op) {
        return !op->unload_ && op->sceneName_ == name;
    });
    if (!manager().find(name) && !loading) {
        Log::error("Scene \"" + name + "\" is not loaded");
        return nullptr;
    }
    auto op = std::make_shared<SceneOperation>();
    op->sceneName_ = name;
    op->unload_ = true;
    manager().async_.push_back(op);
    return op;
}

void SceneManager::advanceAsync()
{
    // One operation at a time, in the order asked for: a held activation holds back the ones after it.
    if (async_.empty())
        return;
    const std::shared_ptr<SceneOperation> op = async_.front();
    // Reaching 0.9 and doing the work take separate calls: an operation brought to 0.9 in frame 10
    // is carried out in frame 11 at the earliest, and the next in the queue begins in frame 12.
    if (op->progress_ < 0.9f) {
        op->progress_ = 0.9f;
        return;
    }
    if (!op->unload_ && !op->allowActivation_)
        return;
    // Taken off the queue before the work, since callbacks run by it may queue further operations;
    // the local pointer keeps this one alive.
    async_.pop_front();
    if (op->unload_)
        unloadNow(op->sceneName_);
    else
        loadNow(op->sceneName_, op->mode_);
    op->progress_ = 1.0f;
    op->done_ = true;
}

void SceneManager::applyDeferred()
{
    // Loads may ask for more loads: those wait for the next frame.
    std::vector<Request> requests;
    requests.swap(deferred_);
    for (const Request& r : requests) {
        if (r.unload)
            unloadNow(r.name);
        else
            loadNow(r.name, r.mode);
    }
}

Scene* SceneManager::activeScene()
{
    return manager().active_;
}

// The reference points into the active scene, so copy the name if it must outlast that scene.
const std::string& SceneManager::activeSceneName()
{
    static const std::string none;
    const Scene* scene = activeScene();
    return scene ? scene->name() : none;
}

bool SceneManager::setActiveScene(const std::string& name)
{
    SceneManager& m = manager();
    Scene* scene = m.find(name);
    if (!scene || !scene->isLoaded()) {
        Log::error("Scene \"" + name + "\" is not loaded and cannot be made active");
        return false;
    }
    m.active_ = scene;
    return true;
}

std::vector<Scene*> SceneManager::loadedScenes()
{
    SceneManager& m = manager();
    std::vector<Scene*> result;
    for (const auto& scene : m.scenes_)
        if (scene->isLoaded())
            result.push_back(scene.get());
    // The kept scene is listed last, and only while it has root objects.
    if (m.kept_->rootCount() > 0)
        result.push_back(m.kept_.get());
    return result;
}

Scene* SceneManager::findScene(const std::string& name)
{
    return manager().find(name);
}

int SceneManager::addLoadedListener(LoadedListener listener)
{
    SceneManager& m = manager();
    // Both listener lists draw ids from one counter, so an id is in at most one of them and
    // removeListener() can search both.
    m.loadedListeners_.emplace_back(m.nextListener_, std::move(listener));
    return m.nextListener_++;
}

int SceneManager::addUnloadedListener(UnloadedListener listener)
{
    SceneManager& m = manager();
    m.unloadedListeners_.emplace_back(m.nextListener_, std::move(listener));
    return m.nextListener_++;
}

void SceneManager::removeListener(int id)
{
    SceneManager& m = manager();
    std::erase_if(m.loadedListeners_, [id](const auto& l) { return l.first == id; });
    std::erase_if(m.unloadedListeners_, [id](const auto& l) { return l.first == id; });
}

} // namespace engine
