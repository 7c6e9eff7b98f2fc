/*
 * Ties a shader to its named values and maps shader kinds to and from text. Reads go through the
 * property block and turn a value that was never set into a neutral default. Texture offsets and
 * scales sit in maps of their own and are not part of what values() returns.
 */
#include "platform/render/Material.h"

#include <array>
#include <utility>

namespace engine {

namespace {

// Both lookups below read this one table, so a new kind needs a row and a larger count. A count
// above the rows would leave a null name for shaderFromName to compare with.
constexpr std::array<std::pair<ShaderKind, const char*>, 10> shaderNames{{
    {ShaderKind::Lit, "Lit"},
    {ShaderKind::Unlit, "Unlit"},
    {ShaderKind::VertexColor, "VertexColor"},
    {ShaderKind::Terrain, "Terrain"},
    {ShaderKind::Transparent, "Transparent"},
    {ShaderKind::Particles, "Particles"},
    {ShaderKind::Lines, "Lines"},
    {ShaderKind::Water, "Water"},
    {ShaderKind::Sky, "Sky"},
    {ShaderKind::SkyboxBlended, "Skybox/Blended"},
}};

} // namespace

// The match is exact, case included: "water" gives Lit, not Water.
ShaderKind shaderFromName(const std::string& name)
{
    for (const auto& [kind, text] : shaderNames)
        if (name == text)
            return kind;
    return ShaderKind::Lit;
}

const char* shaderName(ShaderKind kind)
{
    for (const auto& [k, text] : shaderNames)
        if (k == kind)
            return text;
    return "Lit";
}

Material::Material(std::string name_, ShaderKind shader_) : name(std::move(name_)), shader(shader_)
{
    // The queue is picked once, from the starting shader; assigning shader later does not move it.
    if (isTransparent())
        renderQueue = 3000;
}

Color Material::getColor(const std::string& property) const
{
    return values_.color(property).value_or(Color::white());
}

float Material::getFloat(const std::string& property, float fallback) const
{
    return values_.floatValue(property).value_or(fallback);
}

Vector4 Material::getVector(const std::string& property) const
{
    return values_.vector(property).value_or(Vector4{});
}

void Material::setTexture(const std::string& property, std::shared_ptr<Texture2D> t)
{
    values_.setTexture(property, std::move(t));
}

std::shared_ptr<Texture2D> Material::getTexture(const std::string& property) const
{
    return values_.texture(property).value_or(nullptr);
}

Vector2 Material::getTextureOffset(const std::string& property) const
{
    const auto it = offsets_.find(property);
    return it == offsets_.end() ? Vector2::zero() : it->second;
}

Vector2 Material::getTextureScale(const std::string& property) const
{
    const auto it = scales_.find(property);
    return it == scales_.end() ? Vector2::one() : it->second;
}

bool Material::isTransparent() const
{
    return shader == ShaderKind::Transparent || shader == ShaderKind::Particles || shader == ShaderKind::Lines ||
           shader == ShaderKind::Water;
}

} // namespace engine
