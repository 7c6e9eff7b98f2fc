#pragma once

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/TerrainSource.h"

#include <memory>
#include <vector>

namespace engine {

// How one texture layer of a terrain looks: a tint, an optional texture and how many metres one tile covers.
struct TerrainLayerLook
{
    Color color = Color::white();
    std::shared_ptr<Texture2D> texture;
    float tileSize = 10.0f;
};

// The mesh and terrain material drawn for a terrain: one vertex per height sample and the first eight layers'
// weights in two RGBA textures (the second only when more than four layers are painted). update() rebuilds only what
// changed since the last call: a height edit re-sends just the rows it touched, so a deforming terrain (ruts, digging)
// stays cheap.
class TerrainDrawing
{
public:
    TerrainDrawing();

    void update(TerrainSource& source, const std::vector<TerrainLayerLook>& layers);

    const Mesh& mesh() const { return *mesh_; }
    const Material& material() const { return *material_; }
    MeshDraw draw(const Matrix4x4& model) const;

private:
    void rebuildMesh(const TerrainSource& source);
    // Positions and normals of samples [x0, x1) by [z0, z1).
    void writeSamples(const TerrainSource& source, int x0, int z0, int x1, int z1);
    void rebuildWeights(const TerrainSource& source);

    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Material> material_;
    static constexpr int maxLayers = 8;
    std::shared_ptr<Texture2D> weights_;
    std::shared_ptr<Texture2D> weights2_;
    int resolution_ = 0;
};

} // namespace engine
