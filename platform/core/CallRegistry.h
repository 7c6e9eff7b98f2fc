#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

#include <functional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Component;

// What a scene binding passes to a method it calls: a whole number, a number, a flag, a text or an object.
using CallArgument = std::variant<int, float, bool, std::string, Ref<GameObject>>;
using CallArguments = std::vector<CallArgument>;

// Methods that delayed calls, scene-bound buttons, dialogue and animation events reach by name. Each class
// registers its own once, next to the class:
//     ENGINE_CALLABLE(Garage, "OpenShop", &Garage::OpenShop);
// Put the registration in the .cpp that defines the class's members: a static library leaves out object files that
// nothing refers to, registrations and all. A name registered on a base class is found on derived classes too; the
// object's own class comes first. Methods may take int, float, bool, std::string (by value or const reference) and
// GameObject* parameters; a whole number also serves a float parameter.
class CallRegistry
{
public:
    template <class T, class... A> static bool add(const std::string& name, void (T::*method)(A...))
    {
        static_assert((supported<A>() && ...), "methods called by name take int, float, bool, text or GameObject*");
        addEntry(
            typeid(T), name, [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
            [method](Component& c, const CallArguments& args) {
                return callWith(dynamic_cast<T&>(c), method, args, std::index_sequence_for<A...>{});
            });
        return true;
    }

    static bool has(const Component& component, const std::string& name);
    // Calls the method; an unknown name, or arguments that do not fit it, log an error line and return false.
    static bool call(Component& component, const std::string& name, const CallArguments& args = {});

private:
    using Caller = std::function<bool(Component&, const CallArguments&)>;

    template <class A> static constexpr bool supported()
    {
        using D = std::decay_t<A>;
        return std::is_same_v<D, int> || std::is_same_v<D, float> || std::is_same_v<D, bool> ||
               std::is_same_v<D, std::string> || std::is_same_v<D, GameObject*>;
    }
    template <class A> static bool fits(const CallArgument& arg)
    {
        using D = std::decay_t<A>;
        if constexpr (std::is_same_v<D, GameObject*>)
            return std::holds_alternative<Ref<GameObject>>(arg);
        else if constexpr (std::is_same_v<D, float>)
            return std::holds_alternative<float>(arg) || std::holds_alternative<int>(arg);
        else
            return std::holds_alternative<D>(arg);
    }
    template <class A> static auto value(const CallArgument& arg)
    {
        using D = std::decay_t<A>;
        if constexpr (std::is_same_v<D, GameObject*>)
            return std::get<Ref<GameObject>>(arg).get();
        else if constexpr (std::is_same_v<D, float>)
            return std::holds_alternative<int>(arg) ? static_cast<float>(std::get<int>(arg)) : std::get<float>(arg);
        else
            return std::get<D>(arg);
    }
    template <class T, class... A, size_t... I>
    static bool callWith(T& object, void (T::*method)(A...), const CallArguments& args, std::index_sequence<I...>)
    {
        if (args.size() != sizeof...(A) || !(fits<A>(args[I]) && ...))
            return false;
        (object.*method)(value<A>(args[I])...);
        return true;
    }

    static void addEntry(std::type_index type, const std::string& name, std::function<bool(const Component&)> matches,
                         Caller call);
};

inline bool callByName(Component& component, const std::string& name, const CallArguments& args = {})
{
    return CallRegistry::call(component, name, args);
}

} // namespace engine

#define ENGINE_CALLABLE_JOIN2(a, b) a##b
#define ENGINE_CALLABLE_JOIN(a, b) ENGINE_CALLABLE_JOIN2(a, b)
#define ENGINE_CALLABLE(Class, Name, Method)                                                                           \
    [[maybe_unused]] static const bool ENGINE_CALLABLE_JOIN(engineCallable_, __LINE__) =                               \
        ::engine::CallRegistry::add<Class>(Name, Method)
