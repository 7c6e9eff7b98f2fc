#pragma once

#include "platform/core/Vector3.h"
#include "platform/terrain/Array2D.h"
#include "platform/terrain/TerrainLayer.h"
#include "platform/terrain/TreeInstance.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// Told when a terrain's data changes (its collider follows every height write).
class TerrainDataListener
{
public:
    virtual ~TerrainDataListener() = default;
    // Heights of the samples x..x+width-1, z..z+height-1 changed in place.
    virtual void heightsChanged(int x, int z, int width, int height) = 0;
    // Resolution or size changed: everything built from the data must be built again.
    virtual void layoutChanged() = 0;
};

// The height map, the texture-weight maps and the trees of a terrain.
//
// Heights are kept normalised to size.y, clamped to 0..1, one sample per grid point: heightmapResolution samples
// per side, spaced size.x / (resolution - 1) apart. Blocks are read and written [z][x]; weight maps
// [z][x][layer], one layer per entry of terrainLayers(). Writes outside the maps keep only the part inside, with a
// warning; nothing outside is ever touched.
class TerrainData
{
public:
    static constexpr int MinResolution = 2;
    static constexpr int MaxResolution = 4097;

    TerrainData();
    // A copy has the values but none of the listeners.
    TerrainData(const TerrainData& other);
    TerrainData& operator=(const TerrainData&) = delete;

    int heightmapResolution() const { return resolution_; }
    // Resets every height to 0; a resolution outside 2..4097 is refused with an error.
    void setHeightmapResolution(int resolution);
    const Vector3& size() const { return size_; }
    // x and z must be above 0, y at least 0.
    void setSize(const Vector3& size);
    // Metres between samples in x and z, and the height scale in y.
    Vector3 heightmapScale() const;

    // Metres above the terrain's base at one sample (indices clamped into the map).
    float getHeight(int x, int z) const;
    Array2D<float> getHeights(int x, int z, int width, int height) const;
    void setHeights(int x, int z, const Array2D<float>& heights);
    // The same write; what is drawn from the heights waits for syncHeightmap(). Reads and collisions see it at once.
    void setHeightsDelayLOD(int x, int z, const Array2D<float>& heights);
    void syncHeightmap();
    bool heightmapSyncPending() const { return syncPending_; }
    // Bilinear height in metres above the base at normalised coordinates (u along x, v along z, clamped to 0..1).
    float getInterpolatedHeight(float u, float v) const;
    Vector3 getInterpolatedNormal(float u, float v) const;
    // Angle of the surface from level, in degrees.
    float getSteepness(float u, float v) const;
    // The normalised samples, row by row (z), for the collider.
    const float* heightSamples() const { return heights_.data(); }

    int alphamapResolution() const { return alphaResolution_; }
    // Resets the weight maps: the first layer everywhere.
    void setAlphamapResolution(int resolution);
    int alphamapWidth() const { return alphaResolution_; }
    int alphamapHeight() const { return alphaResolution_; }
    int alphamapLayers() const { return static_cast<int>(layers_.size()); }
    Array3D<float> getAlphamaps(int x, int z, int width, int height) const;
    // The block's layer count must match alphamapLayers().
    void setAlphamaps(int x, int z, const Array3D<float>& weights);

    const std::vector<std::shared_ptr<TerrainLayer>>& terrainLayers() const { return layers_; }
    // Replaces the layers in order; weights of layers that stay keep their index, new ones start at 0.
    void setTerrainLayers(std::vector<std::shared_ptr<TerrainLayer>> layers);

    const std::vector<TreePrototype>& treePrototypes() const { return treePrototypes_; }
    void setTreePrototypes(std::vector<TreePrototype> prototypes) { treePrototypes_ = std::move(prototypes); }
    const std::vector<TreeInstance>& treeInstances() const { return trees_; }
    // Trees naming a prototype that does not exist are refused with an error.
    void setTreeInstances(std::vector<TreeInstance> trees);
    int treeInstanceCount() const { return static_cast<int>(trees_.size()); }
    TreeInstance getTreeInstance(int index) const;
    void setTreeInstance(int index, const TreeInstance& tree);

    // Move on with every change of the heights (or their layout) and of the weight maps, so what is drawn from
    // them is rebuilt only when needed.
    std::uint64_t heightsVersion() const { return heightsVersion_; }
    std::uint64_t weightsVersion() const { return weightsVersion_; }

    void addListener(TerrainDataListener& listener);
    void removeListener(TerrainDataListener& listener);

private:
    void writeHeights(int x, int z, const Array2D<float>& heights, const char* call);
    float sample(int x, int z) const;
    // Clips a block at (x, z) to a map of this resolution, with a warning naming the call when some is cut off;
    // false when nothing is left.
    static bool clip(int resolution, int& x, int& z, int& width, int& height, int& skipX, int& skipZ, const char* call);
    void tellLayout();

    int resolution_ = 33;
    Vector3 size_{1000.0f, 600.0f, 1000.0f};
    std::vector<float> heights_;
    bool syncPending_ = false;
    int alphaResolution_ = 16;
    std::vector<float> weights_;
    std::vector<std::shared_ptr<TerrainLayer>> layers_;
    std::vector<TreePrototype> treePrototypes_;
    std::vector<TreeInstance> trees_;
    std::vector<TerrainDataListener*> listeners_;
    std::uint64_t heightsVersion_ = 0;
    std::uint64_t weightsVersion_ = 0;
};

} // namespace engine
