#pragma once

#include <functional>
#include <string>

namespace engine {

class Scene;

// Scene builders by name, process-wide; content/ registers them. A builder creates the scene's objects with
// GameObject::create, which puts them into the scene being built.
namespace SceneRegistry {

using Builder = std::function<void(Scene&)>;

// A later builder with the same name replaces the earlier one.
void add(const std::string& name, Builder builder);
bool has(const std::string& name);
const Builder* find(const std::string& name);

} // namespace SceneRegistry

} // namespace engine
