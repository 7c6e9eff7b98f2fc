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
    // Destroying runs callbacks that may create or destroy roots: go until none is left.
    while (!roots_.empty())
        GameObject::destroyImmediate(roots_.front().get());
}

} // namespace engine
