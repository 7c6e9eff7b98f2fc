#pragma once

#include <functional>
#include <string>
#include <typeindex>

namespace engine {

class Component;

// Methods that delayed calls, scene-bound buttons, dialogue and animation events reach by name. Each class
// registers its own once, next to the class:
//     ENGINE_CALLABLE(Garage, "OpenShop", &Garage::OpenShop);
// Put the registration in the .cpp that defines the class's members: a static library leaves out object files that
// nothing refers to, registrations and all. A name registered on a base class is found on derived classes too; the
// object's own class comes first.
class CallRegistry
{
public:
    template <class T> static bool add(const std::string& name, void (T::*method)())
    {
        addEntry(
            typeid(T), name, [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
            [method](Component& c) { (dynamic_cast<T&>(c).*method)(); });
        return true;
    }

    static bool has(const Component& component, const std::string& name);
    // Calls the method; an unknown name logs an error line and returns false.
    static bool call(Component& component, const std::string& name);

private:
    static void addEntry(std::type_index type, const std::string& name, std::function<bool(const Component&)> matches,
                         std::function<void(Component&)> call);
};

inline bool callByName(Component& component, const std::string& name)
{
    return CallRegistry::call(component, name);
}

} // namespace engine

#define ENGINE_CALLABLE_JOIN2(a, b) a##b
#define ENGINE_CALLABLE_JOIN(a, b) ENGINE_CALLABLE_JOIN2(a, b)
#define ENGINE_CALLABLE(Class, Name, Method)                                                                           \
    [[maybe_unused]] static const bool ENGINE_CALLABLE_JOIN(engineCallable_, __LINE__) =                               \
        ::engine::CallRegistry::add<Class>(Name, Method)
