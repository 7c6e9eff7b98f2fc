#pragma once

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class GameObject;
class InstantiateOperation;
class Transform;

// Templates and assets by content path ("Vehicles/Truck", "Sounds/Checkpoint").
//
// Builders are registered process-wide; what they build belongs to the current runtime. A template is built once,
// on first load, into a scene that never runs callbacks, and copied by GameObject::instantiate. Plain assets
// (meshes, clips, textures) are any type behind a shared_ptr; releaseUnused drops the loaded ones nobody else
// holds, to be loaded again on demand. Templates stay loaded: a designer's prefab is small and game code keeps
// references to them.
class Content
{
public:
    using TemplateBuilder = std::function<void(GameObject& root)>;

    Content() = default;
    ~Content();
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;

    // The template's root object is named after the last part of the path.
    static void registerTemplate(const std::string& path, TemplateBuilder builder);
    // The template, or none when nothing is registered under the path.
    static GameObject* load(const std::string& path);
    template <class T> static T* load(const std::string& path);
    // The names of the templates registered directly in a folder ("Vehicles" -> "ATV", "Truck"...), in order.
    static std::vector<std::string> templatesIn(const std::string& folder);

    // Instantiates at the start of the next frame: at the template's own pose (under the parent, if any), or at the
    // given pose.
    static std::shared_ptr<InstantiateOperation> instantiateAsync(const std::string& path, Transform* parent = nullptr);
    static std::shared_ptr<InstantiateOperation> instantiateAsync(const std::string& path, const Vector3& position,
                                                                  const Quaternion& rotation,
                                                                  Transform* parent = nullptr);
    // Finishes the asynchronous instantiations asked for before this frame.
    void advanceAsync();

    template <class T> static void registerAsset(const std::string& path, std::function<std::shared_ptr<T>()> loader)
    {
        addAssetLoader(path, typeid(T), [loader = std::move(loader)]() -> std::shared_ptr<void> { return loader(); });
    }
    // None when nothing of that type is registered under the path.
    template <class T> static std::shared_ptr<T> loadAsset(const std::string& path)
    {
        return std::static_pointer_cast<T>(loadAssetOf(path, typeid(T)));
    }
    static void releaseUnused();

private:
    struct LoadedAsset
    {
        std::type_index type;
        std::shared_ptr<void> asset;
    };

    static void addAssetLoader(const std::string& path, std::type_index type,
                               std::function<std::shared_ptr<void>()> loader);
    static std::shared_ptr<void> loadAssetOf(const std::string& path, std::type_index type);

    std::map<std::string, GameObject*> templates_;
    std::vector<std::shared_ptr<InstantiateOperation>> pending_;
    std::map<std::string, LoadedAsset> assets_;
};

} // namespace engine

#include "platform/core/GameObject.h"

template <class T> T* engine::Content::load(const std::string& path)
{
    GameObject* root = load(path);
    return root ? root->getComponent<T>() : nullptr;
}
