/*
 * Stores a terrain's heights, layer weights and trees in flat arrays, and checks or clips what
 * callers pass in. Heights are indexed z * resolution + x, and weights (z * alphaResolution + x) *
 * layers + layer. Height writes meet in writeHeights(), which raises the heights version and tells
 * listeners which patch changed; a new resolution or size goes through tellLayout() instead.
 * Weight changes only raise their own version, and tree changes raise neither.
 */
#include "platform/terrain/TerrainData.h"

#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

// Relies on resolution_ being declared before heights_, so that it already holds 33 here and 1089
// samples are made.
TerrainData::TerrainData() : heights_(static_cast<size_t>(resolution_) * static_cast<size_t>(resolution_), 0.0f) {}

// The list is written out by hand, so a new field must be added here or a copy gets its default.
// Versions restart at 0, and the layers stay shared with the source because only their pointers
// are copied.
TerrainData::TerrainData(const TerrainData& other)
    : resolution_(other.resolution_), size_(other.size_), heights_(other.heights_), syncPending_(other.syncPending_),
      alphaResolution_(other.alphaResolution_), weights_(other.weights_), layers_(other.layers_),
      treePrototypes_(other.treePrototypes_), trees_(other.trees_)
{
}

void TerrainData::tellLayout()
{
    ++heightsVersion_;
    // Walks a copy, since a callback that adds or removes a listener would invalidate a walk over
    // listeners_ itself.
    const std::vector<TerrainDataListener*> listeners = listeners_;
    for (TerrainDataListener* l : listeners)
        l->layoutChanged();
}

void TerrainData::setHeightmapResolution(int resolution)
{
    if (resolution < MinResolution || resolution > MaxResolution) {
        Log::error("TerrainData.setHeightmapResolution: " + std::to_string(resolution) + " is not in 2..4097");
        return;
    }
    resolution_ = resolution;
    // This can move the buffer that heightSamples() points into, so tellLayout() has to follow for
    // shapes reading it to be rebuilt.
    heights_.assign(static_cast<size_t>(resolution) * static_cast<size_t>(resolution), 0.0f);
    tellLayout();
}

void TerrainData::setSize(const Vector3& size)
{
    // x and z end up as divisors in the slope computation, so 0 is refused; y may be 0, which
    // makes the terrain flat. Stored heights are normalised, so a resize stretches them: a sample
    // of 0.5 is 300 m at y 600 and 150 m at y 300.
    if (!size.isFinite() || !(size.x > 0.0f) || !(size.z > 0.0f) || size.y < 0.0f) {
        Log::error("TerrainData.setSize: x and z must be above 0 and y at least 0");
        return;
    }
    size_ = size;
    tellLayout();
}

Vector3 TerrainData::heightmapScale() const
{
    // There is one cell fewer than samples: 33 samples over 1000 m lie 31.25 m apart.
    // MinResolution keeps this divisor at 1 or more.
    const float cells = static_cast<float>(resolution_ - 1);
    return {size_.x / cells, size_.y, size_.z / cells};
}

float TerrainData::sample(int x, int z) const
{
    x = math::clamp(x, 0, resolution_ - 1);
    z = math::clamp(z, 0, resolution_ - 1);
    return heights_[static_cast<size_t>(z) * static_cast<size_t>(resolution_) + static_cast<size_t>(x)];
}

float TerrainData::getHeight(int x, int z) const
{
    return sample(x, z) * size_.y;
}

bool TerrainData::clip(int resolution, int& x, int& z, int& width, int& height, int& skipX, int& skipZ,
                       const char* call)
{
    const int wantedWidth = width;
    const int wantedHeight = height;
    // Works on the caller's variables in place. On a map of 33, a block 5 wide at x = -2 becomes
    // skipX 2, x 0, width 3; at x = 31 it becomes skipX 0, width 2.
    skipX = std::max(0, -x);
    skipZ = std::max(0, -z);
    x += skipX;
    z += skipZ;
    width = std::min(width - skipX, resolution - x);
    height = std::min(height - skipZ, resolution - z);
    // A block wholly outside, or an empty one, ends here without a warning.
    if (width <= 0 || height <= 0)
        return false;
    if (width != wantedWidth || height != wantedHeight)
        Log::warning(std::string(call) + ": only the part of the block inside the map was written");
    return true;
}

Array2D<float> TerrainData::getHeights(int x, int z, int width, int height) const
{
    // Unlike a write, a read that sticks out is refused whole rather than clipped, and the caller
    // gets an empty array.
    if (x < 0 || z < 0 || width < 0 || height < 0 || x + width > resolution_ || z + height > resolution_) {
        Log::error("TerrainData.getHeights: the block is not inside the height map");
        return {};
    }
    Array2D<float> block(height, width);
    for (int row = 0; row < height; ++row)
        std::copy_n(&heights_[static_cast<size_t>(z + row) * static_cast<size_t>(resolution_) + static_cast<size_t>(x)],
                    width, block[row]);
    return block;
}

void TerrainData::writeHeights(int x, int z, const Array2D<float>& heights, const char* call)
{
    int width = heights.columns();
    int height = heights.rows();
    int skipX = 0;
    int skipZ = 0;
    if (!clip(resolution_, x, z, width, height, skipX, skipZ, call))
        return;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            // x and z are already clipped, so the skips shift the source: with skipX 2, map column
            // 0 takes block column 2.
            const float value = heights(row + skipZ, column + skipX);
            // Not a number reads as the bottom: it must never reach the collider.
            heights_[static_cast<size_t>(z + row) * static_cast<size_t>(resolution_) +
                     static_cast<size_t>(x + column)] = std::isnan(value) ? 0.0f : math::clamp01(value);
        }
    // Raised before the listeners run, so one that reads the version sees the new value.
    ++heightsVersion_;
    const std::vector<TerrainDataListener*> listeners = listeners_;
    for (TerrainDataListener* l : listeners)
        l->heightsChanged(x, z, width, height);
}

void TerrainData::setHeights(int x, int z, const Array2D<float>& heights)
{
    writeHeights(x, z, heights, "TerrainData.setHeights");
}

void TerrainData::setHeightsDelayLOD(int x, int z, const Array2D<float>& heights)
{
    writeHeights(x, z, heights, "TerrainData.setHeightsDelayLOD");
    // Only this flag differs from setHeights(); the version and the listeners have been dealt with
    // in writeHeights().
    syncPending_ = true;
}

void TerrainData::syncHeightmap()
{
    syncPending_ = false;
}

float TerrainData::getInterpolatedHeight(float u, float v) const
{
    if (std::isnan(u) || std::isnan(v))
        return 0.0f;
    const float cells = static_cast<float>(resolution_ - 1);
    const float fx = math::clamp01(u) * cells;
    const float fz = math::clamp01(v) * cells;
    // At u = 1 with 33 samples fx is 32; the cap gives cell 31 with tx 1, so the last sample is
    // reached without stepping past it.
    const int x = std::min(static_cast<int>(fx), resolution_ - 2);
    const int z = std::min(static_cast<int>(fz), resolution_ - 2);
    const float tx = fx - static_cast<float>(x);
    const float tz = fz - static_cast<float>(z);
    // Blends along x on both rows, then along z. Terrain::sampleHeight() uses two flat triangles
    // instead, so they can differ inside a cell: with h11 at 1 and the other corners at 0, the
    // middle is 0.25 here and 0 there.
    const float low = sample(x, z) + (sample(x + 1, z) - sample(x, z)) * tx;
    const float high = sample(x, z + 1) + (sample(x + 1, z + 1) - sample(x, z + 1)) * tx;
    return (low + (high - low) * tz) * size_.y;
}

Vector3 TerrainData::getInterpolatedNormal(float u, float v) const
{
    const float cells = static_cast<float>(resolution_ - 1);
    const float du = 1.0f / cells;
    // The slope is taken across one cell on each side. At an edge the outer point is cut off and
    // the divisor shrinks with it: for 33 samples over 1000 m, 62.5 m inside but 31.25 m at u = 0.
    const float u0 = std::max(0.0f, u - du);
    const float u1 = std::min(1.0f, u + du);
    const float v0 = std::max(0.0f, v - du);
    const float v1 = std::min(1.0f, v + du);
    const float slopeX = (getInterpolatedHeight(u1, v) - getInterpolatedHeight(u0, v)) / ((u1 - u0) * size_.x);
    const float slopeZ = (getInterpolatedHeight(u, v1) - getInterpolatedHeight(u, v0)) / ((v1 - v0) * size_.z);
    return Vector3(-slopeX, 1.0f, -slopeZ).normalized();
}

float TerrainData::getSteepness(float u, float v) const
{
    const Vector3 n = getInterpolatedNormal(u, v);
    // The clamp guards acos against a y rounded just past 1, which would give NaN. A slope of 1
    // along x alone has y 0.7071, hence 45 degrees.
    return std::acos(math::clamp(n.y, -1.0f, 1.0f)) * math::rad2Deg;
}

void TerrainData::setAlphamapResolution(int resolution)
{
    if (resolution < 1 || resolution > MaxResolution) {
        Log::error("TerrainData.setAlphamapResolution: " + std::to_string(resolution) + " is not in 1..4097");
        return;
    }
    alphaResolution_ = resolution;
    const size_t layers = layers_.size();
    weights_.assign(static_cast<size_t>(resolution) * static_cast<size_t>(resolution) * layers, 0.0f);
    // A cell's weights lie side by side, so stepping by the layer count lands on layer 0 of each
    // cell: 0, 3, 6 and so on with three layers.
    for (size_t i = 0; layers > 0 && i < weights_.size(); i += layers)
        weights_[i] = 1.0f;
    ++weightsVersion_;
}

Array3D<float> TerrainData::getAlphamaps(int x, int z, int width, int height) const
{
    if (x < 0 || z < 0 || width < 0 || height < 0 || x + width > alphaResolution_ || z + height > alphaResolution_) {
        Log::error("TerrainData.getAlphamaps: the block is not inside the weight maps");
        return {};
    }
    const int layers = alphamapLayers();
    Array3D<float> block(height, width, layers);
    // With 16 cells a side and 3 layers, layer 1 of the cell at x 2, z 1 is at (16 + 2) * 3 + 1 =
    // 55.
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            for (int layer = 0; layer < layers; ++layer)
                block(row, column, layer) =
                    weights_[(static_cast<size_t>(z + row) * static_cast<size_t>(alphaResolution_) +
                              static_cast<size_t>(x + column)) *
                                 static_cast<size_t>(layers) +
                             static_cast<size_t>(layer)];
    return block;
}

void TerrainData::setAlphamaps(int x, int z, const Array3D<float>& weights)
{
    const int layers = alphamapLayers();
    // The layer count is the stride of weights_, so a block with another count has no matching
    // place for its values.
    if (weights.layers() != layers) {
        Log::error("TerrainData.setAlphamaps: the block has " + std::to_string(weights.layers()) +
                   " layers, the terrain " + std::to_string(layers));
        return;
    }
    int width = weights.columns();
    int height = weights.rows();
    int skipX = 0;
    int skipZ = 0;
    if (!clip(alphaResolution_, x, z, width, height, skipX, skipZ, "TerrainData.setAlphamaps"))
        return;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            for (int layer = 0; layer < layers; ++layer) {
                // Apart from NaN, weights are stored as given: they are neither clamped nor made
                // to add up to 1.
                const float value = weights(row + skipZ, column + skipX, layer);
                weights_[(static_cast<size_t>(z + row) * static_cast<size_t>(alphaResolution_) +
                          static_cast<size_t>(x + column)) *
                             static_cast<size_t>(layers) +
                         static_cast<size_t>(layer)] = std::isnan(value) ? 0.0f : value;
            }
    ++weightsVersion_;
}

void TerrainData::setTerrainLayers(std::vector<std::shared_ptr<TerrainLayer>> layers)
{
    const size_t before = layers_.size();
    const size_t after = layers.size();
    const size_t cells = static_cast<size_t>(alphaResolution_) * static_cast<size_t>(alphaResolution_);
    // The layer count sets the stride, so every cell moves to a new place. Going from 2 layers to
    // 3, cell 4 moves from 8 and 9 to 12 and 13, and 14 starts at 0. Weights of dropped layers are
    // lost, not shared among the rest.
    std::vector<float> weights(cells * after, 0.0f);
    for (size_t cell = 0; cell < cells; ++cell)
        for (size_t layer = 0; layer < std::min(before, after); ++layer)
            weights[cell * after + layer] = weights_[cell * before + layer];
    // With no earlier layers there is nothing to carry over, so the first layer gets full weight
    // everywhere.
    if (before == 0)
        for (size_t cell = 0; after > 0 && cell < cells; ++cell)
            weights[cell * after] = 1.0f;
    // weights_ and layers_ must change together, because alphamapLayers() takes the stride from
    // layers_.
    weights_ = std::move(weights);
    layers_ = std::move(layers);
    ++weightsVersion_;
}

void TerrainData::setTreeInstances(std::vector<TreeInstance> trees)
{
    // The whole list is checked before anything is stored, so one bad tree leaves the old trees in
    // place. Prototypes must therefore be set before the trees that name them.
    for (const TreeInstance& tree : trees)
        if (tree.prototypeIndex < 0 || tree.prototypeIndex >= static_cast<int>(treePrototypes_.size())) {
            Log::error("TerrainData.setTreeInstances: a tree names prototype " + std::to_string(tree.prototypeIndex) +
                       " of " + std::to_string(treePrototypes_.size()));
            return;
        }
    trees_ = std::move(trees);
}

TreeInstance TerrainData::getTreeInstance(int index) const
{
    if (index < 0 || index >= treeInstanceCount()) {
        Log::error("TerrainData.getTreeInstance: no tree " + std::to_string(index));
        return {};
    }
    return trees_[static_cast<size_t>(index)];
}

void TerrainData::setTreeInstance(int index, const TreeInstance& tree)
{
    if (index < 0 || index >= treeInstanceCount() || tree.prototypeIndex < 0 ||
        tree.prototypeIndex >= static_cast<int>(treePrototypes_.size())) {
        Log::error("TerrainData.setTreeInstance: no tree " + std::to_string(index) + " or no such prototype");
        return;
    }
    trees_[static_cast<size_t>(index)] = tree;
}

void TerrainData::addListener(TerrainDataListener& listener)
{
    // A second entry would have the listener told twice of each change. The pointer is not owned,
    // so a listener must remove itself before it is destroyed.
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
        listeners_.push_back(&listener);
}

void TerrainData::removeListener(TerrainDataListener& listener)
{
    std::erase(listeners_, &listener);
}

} // namespace engine
