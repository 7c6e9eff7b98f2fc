/*
 * Builds, searches, copies and tears down the tree of game objects, and keeps each object's active
 * state in step with its components. An object joins a tree through attach and leaves through
 * detach; both pass a unique_ptr, so one list at a time owns it: a parent's children or a scene's
 * roots. activeInHierarchy_ changes only in refreshActive, reached from setActive, attach and
 * destroyImmediate. destroy merely queues on the runtime, while destroyImmediate runs the
 * callbacks, marks the tree dead and hands its memory to the runtime's bury.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

#include <algorithm>

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(this)
{
    transform_.shareLife(*this);
}

GameObject::~GameObject() = default;

GameObject* GameObject::create(std::string name, Transform* parent)
{
    // The constructor is private, which std::make_unique cannot reach, hence the plain new.
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    return attach(std::move(object), parent, &Runtime::current().scenes().creationScene());
}

void GameObject::setLayer(int layer)
{
    if (layer < 0 || layer > 31) {
        Log::error("Layer " + std::to_string(layer) + " for \"" + name_ + "\" is outside 0-31");
        return;
    }
    layer_ = layer;
}

void GameObject::setActive(bool active)
{
    if (activeSelf_ == active || !alive())
        return;
    // Under an inactive parent only this flag changes: refreshActive still computes false and runs
    // no callbacks until the parent becomes active.
    activeSelf_ = active;
    refreshActive();
}

void GameObject::refreshActive()
{
    const Transform* parent = transform_.parent();
    // A child follows its parent's flag and a root follows its scene, so a detached root with no
    // scene counts as inactive.
    const bool now = activeSelf_ && !destroying_ &&
                     (parent ? parent->gameObject()->activeInHierarchy_ : scene_ != nullptr && scene_->isLive());
    // Children depend on this object only through activeInHierarchy_, so when it is unchanged
    // nothing below needs a visit.
    if (now == activeInHierarchy_)
        return;
    // Set before the callbacks, so that code they run already reads the new state.
    activeInHierarchy_ = now;
    // Callbacks may add or destroy components and children: walk by index and re-check the bounds.
    for (size_t i = 0; i < components_.size(); ++i)
        components_[i]->applyState();
    for (size_t i = 0; i < transform_.children_.size(); ++i)
        transform_.children_[i]->refreshActive();
}

void GameObject::attachComponent(std::unique_ptr<Component> component)
{
    ENGINE_ASSERT(alive(), "a component added to a destroyed object");
    Component* c = component.get();
    c->gameObject_ = this;
    // Stored even when the object is dead, because addComponent still returns the plain pointer to
    // its caller and something must own it.
    components_.push_back(std::move(component));
    if (!alive()) {
        // Never registered, it goes with its object and reads as none from the start: the runtime's lists would
        // otherwise keep it past its object's end.
        Log::error("Component not added: \"" + name_ + "\" is destroyed");
        c->destroying_ = true;
        c->kill();
        return;
    }
    // Listed on the object and registered before applyState, so callbacks started there can
    // already find the component.
    Runtime::current().registerComponent(*c);
    c->applyState();
}

int GameObject::indexOf(const Component* component) const
{
    for (size_t i = 0; i < components_.size(); ++i)
        if (components_[i].get() == component)
            return static_cast<int>(i);
    return -1;
}

// Every object carries its own scene pointer, so a move has to rewrite the whole subtree.
void GameObject::setScene(Scene* scene)
{
    scene_ = scene;
    for (auto& child : transform_.children_)
        child->setScene(scene);
}

bool GameObject::visitTree(bool includeInactive, const std::function<bool(GameObject&)>& visit)
{
    // Skipping an inactive branch returns true, meaning carry on; false is kept for a visitor that
    // asked to stop.
    if (!includeInactive && !activeInHierarchy_)
        return true;
    if (!visit(*this))
        return false;
    for (size_t i = 0; i < transform_.children_.size(); ++i)
        if (!transform_.children_[i]->visitTree(includeInactive, visit))
            return false;
    return true;
}

void GameObject::visitLoaded(bool includeInactive, const std::function<bool(GameObject&)>& visit)
{
    for (Scene* scene : SceneManager::loadedScenes())
        for (int i = 0; i < scene->rootCount(); ++i)
            if (!scene->root(i)->visitTree(includeInactive, visit))
                return;
}

GameObject* GameObject::find(const std::string& name)
{
    GameObject* found = nullptr;
    visitLoaded(false, [&](GameObject& o) {
        if (o.name_ == name)
            found = &o;
        // Returning false at the first match ends the walk through all scenes.
        return !found;
    });
    return found;
}

GameObject* GameObject::findWithTag(const std::string& tag)
{
    GameObject* found = nullptr;
    visitLoaded(false, [&](GameObject& o) {
        if (o.tag_ == tag)
            found = &o;
        return !found;
    });
    return found;
}

std::vector<GameObject*> GameObject::findGameObjectsWithTag(const std::string& tag)
{
    std::vector<GameObject*> result;
    visitLoaded(false, [&](GameObject& o) {
        if (o.tag_ == tag)
            result.push_back(&o);
        return true;
    });
    return result;
}

void GameObject::destroy(GameObject* object)
{
    // Only one half of the pair is set, telling objects from components. The object stays alive
    // until the queue is worked off, so calling this twice before then queues it twice.
    if (object && object->alive())
        Runtime::current().pendingDestroys_.push_back({object, nullptr});
}

void GameObject::destroy(Component* component)
{
    if (component && component->alive())
        Runtime::current().pendingDestroys_.push_back({nullptr, component});
}

namespace {

// Counts the destroys under way, so scene changes asked for by onDestroy wait.
class DestroyScope
{
public:
    explicit DestroyScope(int& depth) : depth_(depth) { ++depth_; }
    ~DestroyScope() { --depth_; }
    DestroyScope(const DestroyScope&) = delete;
    DestroyScope& operator=(const DestroyScope&) = delete;

private:
    int& depth_;
};

} // namespace

void GameObject::destroyImmediate(GameObject* object)
{
    if (!object || !object->alive() || object->destroying_)
        return;
    const DestroyScope scope(Runtime::current().destroyDepth_);
    std::vector<GameObject*> tree;
    // Collected parents first, and before any callback can change the tree; onDestroy later runs
    // in this order.
    object->visitTree(true, [&](GameObject& o) {
        tree.push_back(&o);
        return true;
    });
    // With destroying_ set, refreshActive computes false whatever activeSelf_ says, so the whole
    // tree is switched off before the first onDestroy runs.
    object->destroying_ = true;
    object->refreshActive();
    for (GameObject* o : tree) {
        o->destroying_ = true;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            // A component whose created_ is still false gets no onDestroy, and destroying_ is set
            // before the call so it cannot run twice.
            if (c->created_ && !c->destroying_) {
                c->destroying_ = true;
                c->onDestroy();
            }
        }
    }
    // onDestroy may have added children or components; everything below the object goes now.
    object->markDestroyed();
    Runtime::current().bury(object->detach());
}

// Ends the life of the object and everything below it without calling onDestroy. Each component's
// routines are stopped and it leaves the runtime's lists before it is killed. Children attached
// during the onDestroy pass are reached here too, though they were not in the collected tree.
void GameObject::markDestroyed()
{
    destroying_ = true;
    Runtime& runtime = Runtime::current();
    for (auto& c : components_) {
        c->destroying_ = true;
        c->enableCalled_ = false;
        if (c->routineCount_ > 0)
            runtime.routines().stopAll(*c);
        runtime.unregisterComponent(*c);
        c->kill();
    }
    for (auto& child : transform_.children_)
        child->markDestroyed();
    transform_.kill();
    kill();
}

void GameObject::destroyImmediate(Component* component)
{
    if (!component || !component->alive() || component->destroying_)
        return;
    const DestroyScope scope(Runtime::current().destroyDepth_);
    GameObject* owner = component->gameObject_;
    component->destroying_ = true;
    component->applyState();
    if (component->created_)
        component->onDestroy();
    Runtime& runtime = Runtime::current();
    if (component->routineCount_ > 0)
        runtime.routines().stopAll(*component);
    runtime.unregisterComponent(*component);
    component->kill();
    // Looked up only now, since the callbacks above may have added or removed components and
    // shifted the positions.
    const int index = owner->indexOf(component);
    if (index >= 0) {
        auto it = owner->components_.begin() + index;
        // Ownership moves to the runtime first, so erase removes an empty slot and does not free a
        // component that may still be on the call stack.
        runtime.bury(std::move(*it));
        owner->components_.erase(it);
    }
}

void GameObject::dontDestroyOnLoad(GameObject* object)
{
    if (!object || !object->alive())
        return;
    // The whole tree moves, since only a root can be listed in a scene.
    GameObject* root = object->transform_.root()->gameObject();
    Scene& kept = Runtime::current().scenes().keptScene();
    // Without this, a repeated call would move the object to the end of the kept scene's roots.
    if (root->scene_ == &kept)
        return;
    // detach leaves activeInHierarchy_ alone, so if the kept scene gives the same value, attach
    // runs no callbacks.
    attach(root->detach(), nullptr, &kept);
}

std::unique_ptr<GameObject> GameObject::detach()
{
    // Must be fetched while parent_ is still set. The object has to be in this list, as the search
    // result is used unchecked.
    auto& list = transform_.siblings();
    const auto it = std::find_if(list.begin(), list.end(),
                                 [this](const std::unique_ptr<GameObject>& o) { return o.get() == this; });
    std::unique_ptr<GameObject> self = std::move(*it);
    list.erase(it);
    transform_.parent_ = nullptr;
    transform_.reparented();
    scene_ = nullptr;
    return self;
}

// The scene is ignored when a parent is given, so callers may then pass null. The scene pointer is
// set before refreshActive, which reads it for roots.
GameObject* GameObject::attach(std::unique_ptr<GameObject> object, Transform* parent, Scene* scene)
{
    GameObject* o = object.get();
    if (parent) {
        o->transform_.parent_ = parent;
        o->transform_.reparented();
        parent->children_.push_back(std::move(object));
        o->setScene(parent->gameObject()->scene_);
    } else {
        scene->roots_.push_back(std::move(object));
        o->setScene(scene);
    }
    o->refreshActive();
    return o;
}

std::unique_ptr<GameObject> GameObject::copy() const
{
    CloneContext context;
    std::unique_ptr<GameObject> result = cloneTree(context);
    // Done after the whole tree is cloned, because a reference may point to an object that is
    // copied later than the one holding it.
    context.remapReferences();
    result->name_ += "(Clone)";
    return result;
}

// Copies one object, then its children by recursion, recording each original and its copy in the
// context. The copies have no scene and stay inactive, so applyState is left to attach.
std::unique_ptr<GameObject> GameObject::cloneTree(CloneContext& context) const
{
    auto copy = std::unique_ptr<GameObject>(new GameObject(name_));
    copy->tag_ = tag_;
    copy->layer_ = layer_;
    copy->activeSelf_ = activeSelf_;
    copy->transform_.localPosition_ = transform_.localPosition_;
    copy->transform_.localRotation_ = transform_.localRotation_;
    copy->transform_.localScale_ = transform_.localScale_;
    context.map(this, copy.get());
    context.map(&transform_, &copy->transform_);
    Runtime& runtime = Runtime::current();
    for (const auto& c : components_) {
        std::unique_ptr<Component> component = c->clone();
        if (!component) {
            Log::error("Component of \"" + name_ + "\" cannot be copied; the copy goes without it");
            continue;
        }
        component->gameObject_ = copy.get();
        context.map(c.get(), component.get());
        runtime.registerComponent(*component);
        copy->components_.push_back(std::move(component));
    }
    for (const auto& child : transform_.children_) {
        std::unique_ptr<GameObject> childCopy = child->cloneTree(context);
        childCopy->transform_.parent_ = &copy->transform_;
        childCopy->transform_.reparented();
        copy->transform_.children_.push_back(std::move(childCopy));
    }
    return copy;
}

GameObject* GameObject::instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                                    Transform* parent)
{
    std::unique_ptr<GameObject> copy = original.copy();
    GameObject* result = copy.get();
    // Placed before it goes live, so created and enabled callbacks see the final pose.
    result->transform_.localPosition_ = parent ? parent->inverseTransformPoint(position) : position;
    // Solves parent rotation * local = rotation. For a parent turned 90 degrees about y and a
    // wanted 120 about y, the local turn is 30. Scale is not adjusted: the copy keeps the
    // original's local scale.
    result->transform_.localRotation_ = parent ? parent->rotation().inverse() * rotation : rotation;
    result->transform_.moved();
    return attach(std::move(copy), parent, &Runtime::current().scenes().creationScene());
}

GameObject* GameObject::instantiate(const GameObject& original, Transform* parent)
{
    if (parent)
        return attach(original.copy(), parent, nullptr);
    // At the root the world position and rotation are kept, but the scale is still the original's
    // local one.
    return instantiate(original, original.transform_.position(), original.transform_.rotation(), nullptr);
}

} // namespace engine
