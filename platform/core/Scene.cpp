#include "platform/core/Scene.h"

#include "platform/core/GameObject.h"

namespace engine {

Scene::Scene(std::string name, bool live) : name_(std::move(name)), live_(live) {}

Scene::~Scene() = default;

std::vector<GameObject*> Scene::rootObjects() const
{
    std::vector<GameObject*> result;
    result.reserve(roots_.size());
    for (const auto& root : roots_)
        result.push_back(root.get());
    return result;
}

void Scene::destroyAll()
{
    // Destroying runs callbacks that may create or destroy roots: go on until a round finds nothing to destroy.
    // A root already being destroyed further up the stack is left to that destroy.
    for (bool progress = true; progress;) {
        progress = false;
        for (GameObject* root : rootObjects())
            if (root->alive() && !root->destroying_) {
                GameObject::destroyImmediate(root);
                progress = true;
            }
    }
}

} // namespace engine
