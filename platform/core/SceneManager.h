#pragma once

#include "platform/core/PendingOperation.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Runtime;
class Scene;

enum class LoadMode
{
    Single,
    Additive
};

// An asynchronous scene load or unload. A load reaches 0.9 in the frame after it was asked for and holds there
// until activation is allowed; activation builds the scene and finishes it. Loads finish one at a time, in order.
class SceneOperation : public PendingOperation
{
public:
    bool isDone() const override { return done_; }
    float progress() const { return progress_; }
    bool allowActivation() const { return allowActivation_; }
    void setAllowActivation(bool allow) { allowActivation_ = allow; }
    const std::string& sceneName() const { return sceneName_; }

private:
    friend class SceneManager;

    std::string sceneName_;
    LoadMode mode_ = LoadMode::Single;
    bool unload_ = false;
    bool done_ = false;
    bool allowActivation_ = true;
    float progress_ = 0.0f;
};

// Loaded scenes of the current runtime, in load order, plus the scene kept across single loads. Builders come
// from SceneRegistry. A single load destroys every object but the kept ones; asked for during a frame, loads and
// unloads take effect at the end of it (so the caller is not destroyed under its own feet).
class SceneManager
{
public:
    using LoadedListener = std::function<void(Scene&, LoadMode)>;
    using UnloadedListener = std::function<void(const std::string&)>;

    explicit SceneManager(Runtime& runtime);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // False, with an error line, when no builder has that name.
    static bool load(const std::string& name, LoadMode mode = LoadMode::Single);
    // None, with an error line, when no builder has that name.
    static std::shared_ptr<SceneOperation> loadAsync(const std::string& name, LoadMode mode = LoadMode::Additive);
    // The last loaded scene cannot be unloaded.
    static bool unload(const std::string& name);
    // None, with an error line, when the scene is neither loaded nor queued for loading.
    static std::shared_ptr<SceneOperation> unloadAsync(const std::string& name);

    static Scene* activeScene();
    static const std::string& activeSceneName();
    static bool setActiveScene(const std::string& name);
    // Fully loaded scenes in load order; the kept-across-loads scene comes last when it holds objects.
    static std::vector<Scene*> loadedScenes();
    static Scene* findScene(const std::string& name);

    static int addLoadedListener(LoadedListener listener);
    static int addUnloadedListener(UnloadedListener listener);
    static void removeListener(int id);

    Scene& keptScene() { return *kept_; }
    Scene& templateScene() { return *templates_; }
    // Where GameObject::create puts new roots: the scene being built, else the active scene.
    Scene& creationScene();
    // Runs fn with new roots going into scene.
    void buildInto(Scene& scene, const std::function<void()>& fn);

    void advanceAsync();
    void applyDeferred();
    // Destroys every scene with callbacks; used when the runtime ends.
    void destroyAll();

private:
    struct Request
    {
        std::string name;
        LoadMode mode;
        bool unload;
    };

    bool loadNow(const std::string& name, LoadMode mode);
    bool unloadNow(const std::string& name);
    void destroyScene(Scene& scene);
    Scene* find(const std::string& name) const;

    Runtime& runtime_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> kept_;
    std::unique_ptr<Scene> templates_;
    Scene* active_ = nullptr;
    std::vector<Scene*> building_;
    std::vector<Request> deferred_;
    std::deque<std::shared_ptr<SceneOperation>> async_;
    std::vector<std::pair<int, LoadedListener>> loadedListeners_;
    std::vector<std::pair<int, UnloadedListener>> unloadedListeners_;
    int nextListener_ = 1;
};

} // namespace engine
