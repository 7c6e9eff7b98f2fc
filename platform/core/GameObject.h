#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Scene;

// A named object in a scene with a transform and components. Objects are owned by their scene (roots) or by their
// parent's transform; callers hold plain pointers for the moment and Ref<GameObject> to keep one.
class GameObject : public Object
{
public:
    ~GameObject() override;
    GameObject(const GameObject&) = delete;

    // A new active root object in the scene being built or loaded, else the active scene; or a child of parent.
    static GameObject* create(std::string name = "GameObject", Transform* parent = nullptr);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    // Layers are 0-31; others are refused with an error line.
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs created/enabled callbacks (or disabled ones) on this object and its children at once.
    void setActive(bool active);

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }
    Scene* scene() const { return scene_; }

    template <class T, class... Args> T* addComponent(Args&&... args)
    {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* result = component.get();
        static_cast<Component*>(result)->frameCallbacks_ = Component::frameCallbacksOf<T>();
        static_cast<Component*>(result)->kind_ = Component::kindOf<T>();
        if constexpr (std::is_copy_constructible_v<T>)
            static_cast<Component*>(result)->cloner_ = [](const Component& c) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(c));
            };
        attachComponent(std::move(component));
        return result;
    }

    int componentCount() const { return static_cast<int>(components_.size()); }
    Component* component(int index) const { return components_[static_cast<size_t>(index)].get(); }

    template <class T> T* getComponent() const
    {
        for (const auto& c : components_)
            if (T* t = as<T>(c.get()))
                return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const
    {
        std::vector<T*> result;
        for (const auto& c : components_)
            if (T* t = as<T>(c.get()))
                result.push_back(t);
        return result;
    }
    // The component as a T, or none: a final class by its tag, others by a cast.
    template <class T> static T* as(Component* c)
    {
        if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>)
            return c->kind_ == Component::kindOf<std::remove_cv_t<T>>() ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    }
    // This object first, then its children depth-first; only active objects unless includeInactive.
    template <class T> T* getComponentInChildren(bool includeInactive = false)
    {
        T* found = nullptr;
        visitTree(includeInactive, [&](GameObject& o) { return !(found = o.getComponent<T>()); });
        return found;
    }
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false)
    {
        std::vector<T*> result;
        visitTree(includeInactive, [&](GameObject& o) {
            for (T* t : o.getComponents<T>())
                result.push_back(t);
            return true;
        });
        return result;
    }
    // This object first, then the nearest ancestors; only active objects unless includeInactive.
    template <class T> T* getComponentInParent(bool includeInactive = false)
    {
        for (Transform* t = &transform_; t; t = t->parent())
            if (includeInactive || t->gameObject()->activeInHierarchy())
                if (T* found = t->gameObject()->getComponent<T>())
                    return found;
        return nullptr;
    }
    template <class T> void removeComponent()
    {
        if (T* c = getComponent<T>())
            destroyImmediate(c);
    }

    // First active object of that name in the loaded scenes.
    static GameObject* find(const std::string& name);
    static GameObject* findWithTag(const std::string& tag);
    static std::vector<GameObject*> findGameObjectsWithTag(const std::string& tag);
    template <class T> static T* findObjectOfType(bool includeInactive = false)
    {
        T* found = nullptr;
        visitLoaded(includeInactive, [&](GameObject& o) { return !(found = o.getComponent<T>()); });
        return found;
    }
    template <class T> static std::vector<T*> findObjectsOfType(bool includeInactive = false)
    {
        std::vector<T*> result;
        visitLoaded(includeInactive, [&](GameObject& o) {
            for (T* t : o.getComponents<T>())
                result.push_back(t);
            return true;
        });
        return result;
    }

    // Takes effect at the end of the frame (or of the next frame when called between frames).
    static void destroy(GameObject* object);
    static void destroy(Component* component);
    // Takes effect now: disabled and destroyed callbacks run, references read as none.
    static void destroyImmediate(GameObject* object);
    static void destroyImmediate(Component* component);
    // Moves the object's root into the scene kept across single loads.
    static void dontDestroyOnLoad(GameObject* object);

    // A copy of the object tree with its components; the copy's name gets "(Clone)" added. References inside the
    // tree point at the copies. With a parent the copy goes under it, else into the active scene.
    static GameObject* instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                                   Transform* parent = nullptr);
    // Keeps the original's local pose under the parent (or its world pose at the root).
    static GameObject* instantiate(const GameObject& original, Transform* parent = nullptr);
    template <class T>
    static T* instantiate(const T& original, const Vector3& position, const Quaternion& rotation,
                          Transform* parent = nullptr)
    {
        const std::vector<T*> originals = original.gameObject()->template getComponents<T>();
        const auto at =
            static_cast<size_t>(std::find(originals.begin(), originals.end(), &original) - originals.begin());
        const std::vector<T*> copies =
            instantiate(*original.gameObject(), position, rotation, parent)->template getComponents<T>();
        // Matched by rank among components of the type: a component that cannot be copied is not in the copy.
        return at < copies.size() && copies.size() == originals.size() ? copies[at] : nullptr;
    }

    // Visits this object and its children depth-first until visit returns false; false when stopped.
    bool visitTree(bool includeInactive, const std::function<bool(GameObject&)>& visit);
    // Visits every object of the loaded scenes in load order, roots in order, depth-first.
    static void visitLoaded(bool includeInactive, const std::function<bool(GameObject&)>& visit);

private:
    friend class Transform;
    friend class Component;
    friend class Runtime;
    friend class Scene;
    friend class SceneManager;
    friend class Content;

    explicit GameObject(std::string name);

    void attachComponent(std::unique_ptr<Component> component);
    int indexOf(const Component* component) const;
    // Brings activeInHierarchy and every component's callbacks in line with the flags, down the tree.
    void refreshActive();
    void setScene(Scene* scene);
    void markDestroyed();
    std::unique_ptr<GameObject> cloneTree(CloneContext& context) const;
    std::unique_ptr<GameObject> copy() const;

    // Takes the object out of its parent or scene, without callbacks.
    std::unique_ptr<GameObject> detach();
    // Puts a detached object under the parent, or at the end of the scene's roots, and refreshes its state.
    static GameObject* attach(std::unique_ptr<GameObject> object, Transform* parent, Scene* scene);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    Scene* scene_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace engine
