#pragma once

#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine {

// Base of everything a weak reference can point at: game objects, their transforms and components.
//
// Design: each object holds the only strong pointer to a small life token; references keep a weak pointer to it.
// Destroying an object drops the token, so every reference reads as none at once, without scanning and even while
// the object's memory is kept until the end of the frame. A transform shares its game object's token.
class Object
{
public:
    virtual ~Object() = default;

    bool alive() const { return life_ != nullptr; }
    std::weak_ptr<void> lifeToken() const { return life_; }

protected:
    Object() : life_(std::make_shared<char>()) {}
    // A copy is a new object with its own life.
    Object(const Object&) : life_(std::make_shared<char>()) {}
    Object& operator=(const Object&) = delete;

    void shareLife(const Object& other) { life_ = other.life_; }
    void kill() { life_.reset(); }

private:
    std::shared_ptr<char> life_;
};

class RefBase;

// While an object tree is being copied, references copied along with its components are collected so that those
// pointing inside the copied tree can be pointed at the matching copy afterwards.
class CloneContext
{
public:
    CloneContext();
    ~CloneContext();
    CloneContext(const CloneContext&) = delete;
    CloneContext& operator=(const CloneContext&) = delete;

    void map(const Object* original, Object* copy) { copies_[original] = copy; }
    // Points every collected reference at the copy of its target, when its target was copied.
    void remapReferences();

    static void collect(RefBase* ref);

private:
    std::unordered_map<const Object*, Object*> copies_;
    std::vector<RefBase*> refs_;
    CloneContext* previous_;
};

class RefBase
{
public:
    RefBase() = default;
    explicit RefBase(Object* target) : target_(target), life_(target ? target->lifeToken() : std::weak_ptr<void>()) {}
    RefBase(const RefBase& other) : target_(other.target_), life_(other.life_) { CloneContext::collect(this); }
    RefBase& operator=(const RefBase&) = default;

    Object* object() const { return life_.expired() ? nullptr : target_; }

protected:
    friend class CloneContext;
    void retarget(Object* target)
    {
        target_ = target;
        life_ = target ? target->lifeToken() : std::weak_ptr<void>();
    }

private:
    Object* target_ = nullptr;
    std::weak_ptr<void> life_;
};

// Weak reference to a game object, transform or component: reads as none (false, get() == nullptr) once the
// object is destroyed.
template <class T> class Ref : public RefBase
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : RefBase(const_cast<std::remove_const_t<T>*>(target)) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : RefBase(static_cast<T*>(other.get())) {}

    T* get() const { return static_cast<T*>(object()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    // Asked without T's definition, so a lower layer can hold and test a reference to a component of a higher one.
    explicit operator bool() const { return object() != nullptr; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.object() == nullptr; }
};

} // namespace engine
