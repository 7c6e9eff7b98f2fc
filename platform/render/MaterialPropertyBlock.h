#pragma once

#include "platform/core/Color.h"
#include "platform/core/Vector4.h"
#include "platform/render/Texture2D.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// Named shader values. A material holds one; a renderer may hold another that overrides the material's values for
// that renderer only, without making a material copy.
class MaterialPropertyBlock
{
public:
    void setColor(const std::string& name, const Color& c) { colors_[name] = c; }
    void setFloat(const std::string& name, float v) { floats_[name] = v; }
    void setVector(const std::string& name, const Vector4& v) { vectors_[name] = v; }
    void setTexture(const std::string& name, std::shared_ptr<Texture2D> t) { textures_[name] = std::move(t); }

    std::optional<Color> color(const std::string& name) const { return find(colors_, name); }
    std::optional<float> floatValue(const std::string& name) const { return find(floats_, name); }
    std::optional<Vector4> vector(const std::string& name) const { return find(vectors_, name); }
    // None when the name was never set; a set-but-null texture reads as null.
    std::optional<std::shared_ptr<Texture2D>> texture(const std::string& name) const { return find(textures_, name); }

    bool isEmpty() const { return colors_.empty() && floats_.empty() && vectors_.empty() && textures_.empty(); }
    void clear()
    {
        colors_.clear();
        floats_.clear();
        vectors_.clear();
        textures_.clear();
    }

private:
    template <class T> static std::optional<T> find(const std::map<std::string, T>& map, const std::string& name)
    {
        const auto it = map.find(name);
        return it == map.end() ? std::nullopt : std::optional<T>(it->second);
    }

    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, Vector4> vectors_;
    std::map<std::string, std::shared_ptr<Texture2D>> textures_;
};

} // namespace engine
