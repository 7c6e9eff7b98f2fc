#pragma once

#include "platform/core/Vector2.h"
#include "platform/render/MaterialPropertyBlock.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

// The shaders the back ends know. Each reads the same property names, so a material can switch shader and keep
// its values.
enum class ShaderKind
{
    Lit,
    Unlit,
    VertexColor,
    Terrain,
    Transparent,
    Particles,
    Lines,
    Water,
    Sky,
    // The scene's sky that blends between two looks by its "_Blend" float (RenderSettings::skybox).
    SkyboxBlended
};

// Shader names as designers and game code write them ("Lit", "Unlit", ...); unknown names give Lit.
ShaderKind shaderFromName(const std::string& name);
const char* shaderName(ShaderKind kind);

// Common property names.
namespace MaterialProperty {
inline constexpr const char* Color = "_Color";
inline constexpr const char* MainTexture = "_MainTex";
inline constexpr const char* MainTextureTransform = "_MainTex_ST";
inline constexpr const char* Glossiness = "_Glossiness";
} // namespace MaterialProperty

// A shader with its property values. Renderers share one material until game code asks for its own copy, which
// keeps the shared one's name (game code compares material names to find "the dirt material" on copies).
class Material
{
public:
    explicit Material(std::string name = "Material", ShaderKind shader = ShaderKind::Lit);

    std::string name;
    ShaderKind shader;
    // Lower queues draw first; transparent shaders draw after every opaque one.
    int renderQueue = 2000;

    void setColor(const std::string& property, const Color& c) { values_.setColor(property, c); }
    // Missing colours read white, like an untinted material.
    Color getColor(const std::string& property) const;
    bool hasColor(const std::string& property) const { return values_.color(property).has_value(); }
    Color color() const { return getColor(MaterialProperty::Color); }
    void setColor(const Color& c) { setColor(MaterialProperty::Color, c); }

    void setFloat(const std::string& property, float v) { values_.setFloat(property, v); }
    float getFloat(const std::string& property, float fallback = 0.0f) const;

    void setVector(const std::string& property, const Vector4& v) { values_.setVector(property, v); }
    Vector4 getVector(const std::string& property) const;

    void setTexture(const std::string& property, std::shared_ptr<Texture2D> t);
    std::shared_ptr<Texture2D> getTexture(const std::string& property) const;
    std::shared_ptr<Texture2D> mainTexture() const { return getTexture(MaterialProperty::MainTexture); }
    void setMainTexture(std::shared_ptr<Texture2D> t) { setTexture(MaterialProperty::MainTexture, std::move(t)); }

    // Per texture property; (0, 0) offset and (1, 1) scale until set.
    void setTextureOffset(const std::string& property, const Vector2& offset) { offsets_[property] = offset; }
    Vector2 getTextureOffset(const std::string& property) const;
    void setTextureScale(const std::string& property, const Vector2& scale) { scales_[property] = scale; }
    Vector2 getTextureScale(const std::string& property) const;
    Vector2 mainTextureOffset() const { return getTextureOffset(MaterialProperty::MainTexture); }
    void setMainTextureOffset(const Vector2& o) { setTextureOffset(MaterialProperty::MainTexture, o); }

    bool isTransparent() const;
    const MaterialPropertyBlock& values() const { return values_; }

private:
    MaterialPropertyBlock values_;
    std::map<std::string, Vector2> offsets_;
    std::map<std::string, Vector2> scales_;
};

} // namespace engine
