/*
 * Keeps, for each method name, a list of classes with a type test and a caller that hides the
 * method's signature. CallRegistry::add() fills it through addEntry(), and has() and call() search
 * it through lookup(). The stored caller checks the arguments itself, so its false result means
 * the method did not run.
 */
#include "platform/core/CallRegistry.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <map>
#include <vector>

namespace engine {

namespace {

struct Entry
{
    std::type_index type;
    std::function<bool(const Component&)> matches;
    std::function<bool(Component&, const CallArguments&)> call;
};

std::map<std::string, std::vector<Entry>, std::less<>>& registry()
{
    // Built on first use, since registrations run while static objects are initialised, in no
    // fixed order between source files.
    static std::map<std::string, std::vector<Entry>, std::less<>> r;
    return r;
}

const Entry* lookup(const Component& component, const std::string& name)
{
    const auto& r = registry();
    const auto it = r.find(name);
    if (it == r.end())
        return nullptr;
    // This is the object's dynamic class. When it has no entry of its own, the first registered
    // base that matches wins, not the nearest one.
    const std::type_index type = typeid(component);
    for (const Entry& e : it->second)
        if (e.type == type)
            return &e;
    for (const Entry& e : it->second)
        if (e.matches(component))
            return &e;
    return nullptr;
}

} // namespace

void CallRegistry::addEntry(std::type_index type, const std::string& name,
                            std::function<bool(const Component&)> matches, Caller call)
{
    auto& entries = registry()[name];
    for (Entry& e : entries)
        if (e.type == type) {
            // The type test stays as it is, because it depends on the class alone.
            e.call = std::move(call);
            return;
        }
    entries.push_back({type, std::move(matches), std::move(call)});
}

bool CallRegistry::has(const Component& component, const std::string& name)
{
    return lookup(component, name) != nullptr;
}

bool CallRegistry::call(Component& component, const std::string& name, const CallArguments& args)
{
    // name() reads through the game object, so an unattached component is logged with an empty
    // name.
    const std::string owner = component.gameObject() ? component.name() : std::string();
    const Entry* e = lookup(component, name);
    if (!e) {
        Log::error("No method \"" + name + "\" to call by name on \"" + owner + "\"");
        return false;
    }
    if (!e->call(component, args)) {
        Log::error("Method \"" + name + "\" on \"" + owner + "\" takes other arguments than the " +
                   std::to_string(args.size()) + " given");
        return false;
    }
    return true;
}

} // namespace engine
