/*
 * Builds templates and loads assets on demand and caches them by path in the current runtime's
 * Content. The builders and loaders themselves sit in two process-wide maps and have to be
 * registered before their path is first loaded. An asynchronous request only queues an operation;
 * advanceAsync later loads the template, copies it and finishes the operation with the copy, or
 * with null on failure.
 */
#include "platform/core/Content.h"

#include "platform/core/GameObject.h"
#include "platform/core/InstantiateOperation.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"

namespace engine {

namespace {

struct AssetLoader
{
    std::type_index type;
    std::function<std::shared_ptr<void>()> load;
};

// Built on first use, so a registration made during static initialization of another source file
// already finds the map.
std::map<std::string, Content::TemplateBuilder>& templateBuilders()
{
    static std::map<std::string, Content::TemplateBuilder> b;
    return b;
}

std::map<std::string, AssetLoader>& assetLoaders()
{
    static std::map<std::string, AssetLoader> l;
    return l;
}

Content& content()
{
    return Runtime::current().content();
}

} // namespace

Content::~Content() = default;

// Keeps only direct children: for "Vehicles", the path "Vehicles/Truck" gives "Truck", while
// "Vehicles/Old/Truck" is skipped for its second slash. The order is that of the map's sorted
// keys.
std::vector<std::string> Content::templatesIn(const std::string& folder)
{
    const std::string prefix = folder + "/";
    std::vector<std::string> names;
    for (const auto& [path, builder] : templateBuilders())
        if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
            path.find('/', prefix.size()) == std::string::npos)
            names.push_back(path.substr(prefix.size()));
    return names;
}

void Content::registerTemplate(const std::string& path, TemplateBuilder builder)
{
    templateBuilders()[path] = std::move(builder);
}

// A cached template that has been destroyed counts as missing and is built again. The new root is
// stored only after its builder returns, so a builder must not load its own path.
GameObject* Content::load(const std::string& path)
{
    Content& c = content();
    const auto loaded = c.templates_.find(path);
    if (loaded != c.templates_.end() && loaded->second->alive())
        return loaded->second;
    const auto it = templateBuilders().find(path);
    if (it == templateBuilders().end())
        return nullptr;
    // A copy, so the running builder stays intact even if it registers another one under the same
    // path.
    const TemplateBuilder build = it->second;
    // For "Vehicles/Truck" the slash is at 8 and the name starts at 9.
    const size_t slash = path.rfind('/');
    SceneManager& scenes = Runtime::current().scenes();
    GameObject* root = nullptr;
    scenes.buildInto(scenes.templateScene(), [&] {
        root = GameObject::create(slash == std::string::npos ? path : path.substr(slash + 1));
        build(*root);
    });
    c.templates_[path] = root;
    return root;
}

std::shared_ptr<InstantiateOperation> Content::instantiateAsync(const std::string& path, Transform* parent)
{
    auto op = std::make_shared<InstantiateOperation>();
    op->path_ = path;
    op->parent_ = parent;
    // Remembered separately, because a null reference alone cannot tell "no parent asked for" from
    // "parent destroyed since".
    op->hasParent_ = parent != nullptr;
    content().pending_.push_back(op);
    return op;
}

std::shared_ptr<InstantiateOperation> Content::instantiateAsync(const std::string& path, const Vector3& position,
                                                                const Quaternion& rotation, Transform* parent)
{
    std::shared_ptr<InstantiateOperation> op = instantiateAsync(path, parent);
    // A set position is what makes advanceAsync use the given pose instead of the template's own.
    op->position_ = position;
    op->rotation_ = rotation;
    return op;
}

void Content::advanceAsync()
{
    std::vector<std::shared_ptr<InstantiateOperation>> ops;
    // Emptied before the loop, so a request made while these finish goes into the fresh list and
    // waits for the next call.
    ops.swap(pending_);
    for (const auto& op : ops) {
        GameObject* original = load(op->path_);
        // A parent destroyed meanwhile fails the operation rather than dropping the object at the root.
        Transform* parent = op->parent_.get();
        if (!original || (op->hasParent_ && !parent)) {
            op->finish(nullptr);
            continue;
        }
        op->finish(op->position_ ? GameObject::instantiate(*original, *op->position_, op->rotation_, parent)
                                 : GameObject::instantiate(*original, parent));
    }
}

void Content::addAssetLoader(const std::string& path, std::type_index type,
                             std::function<std::shared_ptr<void>()> loader)
{
    assetLoaders().insert_or_assign(path, AssetLoader{type, std::move(loader)});
}

std::shared_ptr<void> Content::loadAssetOf(const std::string& path, std::type_index type)
{
    Content& c = content();
    const auto loaded = c.assets_.find(path);
    // A loaded asset of another type gives null here and its loader is not consulted.
    if (loaded != c.assets_.end())
        return loaded->second.type == type ? loaded->second.asset : nullptr;
    const auto it = assetLoaders().find(path);
    if (it == assetLoaders().end() || it->second.type != type)
        return nullptr;
    std::shared_ptr<void> asset = it->second.load();
    if (!asset) {
        // A failure is not cached, so the next request runs the loader again.
        Log::warning("Asset \"" + path + "\" could not be made");
        return nullptr;
    }
    c.assets_.insert_or_assign(path, LoadedAsset{type, asset});
    return asset;
}

void Content::releaseUnused()
{
    // A count of 1 means the cache holds the last reference; one holder elsewhere makes it 2 and
    // the asset stays.
    std::erase_if(content().assets_, [](const auto& entry) { return entry.second.asset.use_count() == 1; });
}

} // namespace engine
