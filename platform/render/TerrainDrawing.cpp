/*
 * Keeps a terrain's mesh, weight textures and material in step with its source. update() takes the
 * pending changes and does the least work they allow: a full mesh for a new layout or resolution,
 * a block of vertices for height edits, and new textures for weights. draw() only points at the
 * results, so update() has to run first.
 */
#include "platform/render/TerrainDrawing.h"

#include <algorithm>
#include <string>

namespace engine {

TerrainDrawing::TerrainDrawing()
    : mesh_(std::make_shared<Mesh>()), material_(std::make_shared<Material>("Terrain", ShaderKind::Terrain)),
      weights_(std::make_shared<Texture2D>(1, 1, Color{1, 0, 0, 0})),
      weights2_(std::make_shared<Texture2D>(1, 1, Color::clear()))
{
    mesh_->name = "Terrain";
    weights_->wrap = TextureWrap::Clamp;
    weights_->name = "TerrainWeights";
    material_->setTexture("_Weights", weights_);
    weights2_->wrap = TextureWrap::Clamp;
    weights2_->name = "TerrainWeights2";
    material_->setTexture("_Weights2", weights2_);
}

void TerrainDrawing::update(TerrainSource& source, const std::vector<TerrainLayerLook>& layers)
{
    const TerrainSource::Changes changes = source.takeChanges();
    if (changes.layout || resolution_ != source.heightmapResolution())
        rebuildMesh(source);
    else if (changes.heights) {
        // Normals of the samples around the block change with it.
        const int n = resolution_;
        // The start is included and the end is not: a change at x 4 with width 3 touches samples 4
        // to 6, so x0 is 3, x1 is 8 and samples 3 to 7 are rewritten.
        const int x0 = std::clamp(changes.x - 1, 0, n), z0 = std::clamp(changes.z - 1, 0, n);
        const int x1 = std::clamp(changes.x + changes.width + 1, 0, n);
        const int z1 = std::clamp(changes.z + changes.height + 1, 0, n);
        if (x1 > x0 && z1 > z0) {
            writeSamples(source, x0, z0, x1, z1);
            // Vertices lie row by row, so the marked range covers whole rows from z0 up to z1,
            // even when only part of each row was written.
            mesh_->markVerticesChanged(static_cast<std::size_t>(z0) * n, static_cast<std::size_t>(z1 - z0) * n);
        }
    }
    if (changes.weights || changes.layout)
        rebuildWeights(source);
    material_->setFloat("_LayerCount", static_cast<float>(std::min(maxLayers, source.layerCount())));
    for (int i = 0; i < maxLayers; ++i) {
        const std::string layer = "_Layer" + std::to_string(i);
        // Slots past the end of the list get a default look, so a removed layer leaves nothing
        // behind in the material.
        const TerrainLayerLook look = i < static_cast<int>(layers.size()) ? layers[i] : TerrainLayerLook{};
        material_->setColor(layer + "Color", look.color);
        material_->setTexture(layer, look.texture);
        // The mesh's uv runs once from 0 to 1 over the terrain, so this is the number of repeats:
        // a size of 500 with tiles of 10 gives 50.
        material_->setFloat(layer + "Tiling", source.size().x / std::max(look.tileSize, 0.01f));
    }
}

void TerrainDrawing::writeSamples(const TerrainSource& source, int x0, int z0, int x1, int z1)
{
    const int n = resolution_;
    const Vector3 size = source.size();
    const float step = 1.0f / static_cast<float>(n - 1);
    auto height = [&](int x, int z) {
        return source.normalizedHeight(std::clamp(x, 0, n - 1), std::clamp(z, 0, n - 1)) * size.y;
    };
    const float dx = size.x * step, dz = size.z * step;
    Mesh& m = *mesh_;
    for (int z = z0; z < z1; ++z)
        for (int x = x0; x < x1; ++x) {
            const std::size_t i = static_cast<std::size_t>(z) * n + x;
            m.vertices[i] = {x * step * size.x, height(x, z), z * step * size.z};
            m.uv[i] = {x * step, z * step};
            // Central differences of the height field.
            const float sx = (height(x + 1, z) - height(x - 1, z)) / (2.0f * dx);
            const float sz = (height(x, z + 1) - height(x, z - 1)) / (2.0f * dz);
            m.normals[i] = Vector3{-sx, 1.0f, -sz}.normalized();
        }
}

void TerrainDrawing::rebuildMesh(const TerrainSource& source)
{
    // At least two samples a side, since positions are divided by n - 1.
    const int n = std::max(2, source.heightmapResolution());
    const Vector3 size = source.size();
    resolution_ = n;
    Mesh& m = *mesh_;
    m.vertices.resize(static_cast<std::size_t>(n) * n);
    m.normals.resize(m.vertices.size());
    m.uv.resize(m.vertices.size());
    writeSamples(source, 0, 0, n, n);
    m.triangles.clear();
    m.triangles.reserve(static_cast<std::size_t>(n - 1) * (n - 1) * 6);
    for (int z = 0; z + 1 < n; ++z)
        for (int x = 0; x + 1 < n; ++x) {
            // Two triangles per cell, where b is the sample one row further in z. With n 3, the
            // first cell gives 0 3 4 and 0 4 1.
            const auto a = static_cast<std::uint32_t>(z * n + x);
            const auto b = a + static_cast<std::uint32_t>(n);
            m.triangles.insert(m.triangles.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    // The box spans the terrain's full height range rather than the present heights, so height
    // edits in update() need not touch it.
    m.setBounds(Bounds({size.x * 0.5f, size.y * 0.5f, size.z * 0.5f}, size));
    m.markChanged();
}

void TerrainDrawing::rebuildWeights(const TerrainSource& source)
{
    const int n = std::max(1, source.alphamapResolution());
    const int layers = std::min(maxLayers, source.layerCount());
    weights_->resize(n, n, Color::clear());
    // The second map stays one texel while four layers or fewer are painted.
    const int n2 = layers > 4 ? n : 1;
    weights2_->resize(n2, n2, Color::clear());
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // With no layers the first weight is 1, so the terrain still draws with layer 0's
            // look; the other weights start at 0.
            float w[maxLayers] = {layers == 0 ? 1.0f : 0.0f};
            for (int l = 0; l < layers; ++l)
                w[l] = source.layerWeight(x, z, l);
            weights_->setPixel(x, z, {w[0], w[1], w[2], w[3]});
            if (layers > 4)
                weights2_->setPixel(x, z, {w[4], w[5], w[6], w[7]});
        }
    weights_->apply();
    weights2_->apply();
}

MeshDraw TerrainDrawing::draw(const Matrix4x4& model) const
{
    MeshDraw d;
    // These are plain pointers into this object, so the draw must not outlive it.
    d.mesh = mesh_.get();
    d.material = material_.get();
    d.model = model;
    // Terrain receives shadows but its own silhouette would only cast onto itself at a cost.
    d.castShadows = false;
    return d;
}

} // namespace engine
