#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class GameObject;
class Transform;
class Routine;
class RoutineHandle;
struct Collision;
class Collider;
class Collider2D;

// Base of every behaviour attached to a game object. Derived classes override only the callbacks they use.
//
// Callbacks: onCreate once, when the object is first active (also for a disabled component); onEnable/onDisable
// each time the component becomes active-and-enabled or stops being so; onStart once, before the component's first
// onUpdate or onFixedUpdate; onLateFixedUpdate in each fixed step after every component's onFixedUpdate, before the
// physics world steps (what draws from this step's results, such as a rig posed at its wheels); onDestroy once, if
// onCreate ran. Disabling stops the component's routines; its delayed
// calls still fire until it is destroyed.
//
// Copying for instantiation uses the derived class's copy constructor (recorded by addComponent), so a component
// with copyable fields needs no code for it. References (Ref) inside the copied tree are pointed at the copies.
class Component : public Object
{
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enableCalled_; }

    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onFixedUpdate() {}
    virtual void onLateFixedUpdate() {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    // Flat (2D) trigger areas of a 2D scene, told to both objects of an overlap once per fixed step.
    virtual void onTriggerEnter2D(Collider2D&) {}
    virtual void onTriggerStay2D(Collider2D&) {}
    virtual void onTriggerExit2D(Collider2D&) {}
    virtual void onApplicationPause(bool) {}
    virtual void onApplicationQuit() {}
    virtual void onDestroy() {}

    // Routines run until their first wait at once; they stop when this component is disabled or destroyed.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(const RoutineHandle& handle);
    void stopAllRoutines();

    // Calls a method registered by name (see CallRegistry) after game seconds; calls stack.
    void invoke(const std::string& method, float delay);
    void invokeRepeating(const std::string& method, float delay, float period);
    void cancelInvoke(const std::string& method);
    void cancelInvoke();
    bool isInvoking(const std::string& method) const;
    bool isInvoking() const;

    // A copy made with the class's copy constructor, or none when the class cannot be copied.
    std::unique_ptr<Component> clone() const;

    // The per-frame callbacks a class overrides, as bits: the runtime calls each only on the components that have
    // it, so the many that draw or hold data cost nothing a frame.
    enum FrameCallback : std::uint8_t
    {
        FixedUpdateCallback = 1,
        UpdateCallback = 2,
        LateUpdateCallback = 4,
        LateFixedUpdateCallback = 8,
        EveryFrameCallback = 15
    };
    static constexpr int kCallbackLists = 4;
    template <class T> static constexpr std::uint8_t frameCallbacksOf()
    {
        using Plain = void (Component::*)();
        return (std::is_same_v<decltype(&T::onFixedUpdate), Plain> ? 0 : FixedUpdateCallback) |
               (std::is_same_v<decltype(&T::onUpdate), Plain> ? 0 : UpdateCallback) |
               (std::is_same_v<decltype(&T::onLateUpdate), Plain> ? 0 : LateUpdateCallback) |
               (std::is_same_v<decltype(&T::onLateFixedUpdate), Plain> ? 0 : LateFixedUpdateCallback);
    }

    // A tag of each component class, kept by every component of exactly that class: finding one of a final class is
    // then a comparison instead of a cast.
    template <class T> static const void* kindOf()
    {
        static const char tag = 0;
        return &tag;
    }

protected:
    Component() = default;
    Component(const Component& other)
        : Object(other), enabled_(other.enabled_), frameCallbacks_(other.frameCallbacks_), kind_(other.kind_),
          cloner_(other.cloner_)
    {
    }

private:
    friend class GameObject;
    friend class Runtime;
    friend class RoutineScheduler;

    using Cloner = std::unique_ptr<Component> (*)(const Component&);

    // Runs the created, enabled and disabled callbacks that the object's and component's state now call for.
    void applyState();

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enableCalled_ = false;
    bool destroying_ = false;
    int slot_ = -1;
    // Places in the runtime's lists of fixed, frame, late and late fixed updates.
    int callbackSlots_[kCallbackLists] = {-1, -1, -1, -1};
    std::uint8_t frameCallbacks_ = EveryFrameCallback;
    const void* kind_ = nullptr;
    int routineCount_ = 0;
    Cloner cloner_ = nullptr;
};

} // namespace engine
