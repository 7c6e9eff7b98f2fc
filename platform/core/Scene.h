#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// A loaded scene: owns its root objects in order. Objects in a scene that is not live (templates) never run
// callbacks and are never found.
class Scene
{
public:
    explicit Scene(std::string name, bool live = true);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    // False while an asynchronous load is still building it.
    bool isLoaded() const { return loaded_; }
    bool isLive() const { return live_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    GameObject* root(int index) const { return roots_[static_cast<size_t>(index)].get(); }
    std::vector<GameObject*> rootObjects() const;

private:
    friend class GameObject;
    friend class Transform;
    friend class Runtime;
    friend class SceneManager;

    // Destroys every root now, with callbacks.
    void destroyAll();

    std::string name_;
    bool live_;
    bool loaded_ = true;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

} // namespace engine
