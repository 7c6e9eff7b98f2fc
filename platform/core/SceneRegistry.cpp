/*
 * Keeps scene builders in one process-wide map, created on first use so that a registration made
 * during static initialisation finds it ready, whichever source file it runs from.
 */
#include "platform/core/SceneRegistry.h"

#include <map>

namespace engine {

namespace {
std::map<std::string, SceneRegistry::Builder>& builders()
{
    static std::map<std::string, SceneRegistry::Builder> b;
    return b;
}
} // namespace

void SceneRegistry::add(const std::string& name, Builder builder)
{
    builders()[name] = std::move(builder);
}

bool SceneRegistry::has(const std::string& name)
{
    return builders().count(name) > 0;
}

const SceneRegistry::Builder* SceneRegistry::find(const std::string& name)
{
    const auto it = builders().find(name);
    return it == builders().end() ? nullptr : &it->second;
}

} // namespace engine
