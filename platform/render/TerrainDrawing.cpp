#include "platform/render/TerrainDrawing.h"

#include <algorithm>
#include <string>

namespace engine {

TerrainDrawing::TerrainDrawing()
    : mesh_(std::make_shared<Mesh>()), material_(std::make_shared<Material>("Terrain", ShaderKind::Terrain)),
      weights_(std::make_shared<Texture2D>(1, 1, Color{1, 0, 0, 0}))
{
    mesh_->name = "Terrain";
    weights_->wrap = TextureWrap::Clamp;
    weights_->name = "TerrainWeights";
    material_->setTexture("_Weights", weights_);
}

void TerrainDrawing::update(const TerrainSource& source, const std::vector<TerrainLayerLook>& layers)
{
    if (source.heightsVersion() != heightsVersion_ || source.heightmapResolution() != resolution_ ||
        !(source.size() == size_))
        rebuildMesh(source);
    if (source.weightsVersion() != weightsVersion_)
        rebuildWeights(source);
    for (int i = 0; i < 4; ++i) {
        const std::string layer = "_Layer" + std::to_string(i);
        const TerrainLayerLook look = i < static_cast<int>(layers.size()) ? layers[i] : TerrainLayerLook{};
        material_->setColor(layer + "Color", look.color);
        material_->setTexture(layer, look.texture);
        material_->setFloat(layer + "Tiling", source.size().x / std::max(look.tileSize, 0.01f));
    }
}

void TerrainDrawing::rebuildMesh(const TerrainSource& source)
{
    const int n = std::max(2, source.heightmapResolution());
    const Vector3 size = source.size();
    Mesh& m = *mesh_;
    m.vertices.resize(static_cast<std::size_t>(n) * n);
    m.normals.resize(m.vertices.size());
    m.uv.resize(m.vertices.size());
    const float step = 1.0f / static_cast<float>(n - 1);
    auto height = [&](int x, int z) {
        return source.normalizedHeight(std::clamp(x, 0, n - 1), std::clamp(z, 0, n - 1)) * size.y;
    };
    const float dx = size.x * step, dz = size.z * step;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const std::size_t i = static_cast<std::size_t>(z) * n + x;
            m.vertices[i] = {x * step * size.x, height(x, z), z * step * size.z};
            m.uv[i] = {x * step, z * step};
            // Central differences of the height field.
            const float sx = (height(x + 1, z) - height(x - 1, z)) / (2.0f * dx);
            const float sz = (height(x, z + 1) - height(x, z - 1)) / (2.0f * dz);
            m.normals[i] = Vector3{-sx, 1.0f, -sz}.normalized();
        }
    m.triangles.clear();
    m.triangles.reserve(static_cast<std::size_t>(n - 1) * (n - 1) * 6);
    for (int z = 0; z + 1 < n; ++z)
        for (int x = 0; x + 1 < n; ++x) {
            const auto a = static_cast<std::uint32_t>(z * n + x);
            const auto b = a + static_cast<std::uint32_t>(n);
            m.triangles.insert(m.triangles.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    m.setBounds(Bounds({size.x * 0.5f, size.y * 0.5f, size.z * 0.5f}, size));
    m.markChanged();
    heightsVersion_ = source.heightsVersion();
    resolution_ = source.heightmapResolution();
    size_ = size;
}

void TerrainDrawing::rebuildWeights(const TerrainSource& source)
{
    const int n = std::max(1, source.alphamapResolution());
    const int layers = std::min(4, source.layerCount());
    weights_->resize(n, n, Color::clear());
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            float w[4] = {layers == 0 ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f};
            for (int l = 0; l < layers; ++l)
                w[l] = source.layerWeight(x, z, l);
            weights_->setPixel(x, z, {w[0], w[1], w[2], w[3]});
        }
    weights_->apply();
    weightsVersion_ = source.weightsVersion();
}

MeshDraw TerrainDrawing::draw(const Matrix4x4& model) const
{
    MeshDraw d;
    d.mesh = mesh_.get();
    d.material = material_.get();
    d.model = model;
    // Terrain receives shadows but its own silhouette would only cast onto itself at a cost.
    d.castShadows = false;
    return d;
}

} // namespace engine
