#pragma once

#include "platform/render/TerrainSource.h"
#include "platform/terrain/TerrainData.h"

#include <memory>

namespace engine {

// A terrain's data as drawing reads it. Height writes made with the deferred-detail call show once the data's
// height map is synced, as the terrain's owner expects; weight and layout changes show at once.
class TerrainDataSource : public TerrainSource, private TerrainDataListener
{
public:
    explicit TerrainDataSource(std::shared_ptr<TerrainData> data);
    ~TerrainDataSource() override;
    TerrainDataSource(const TerrainDataSource&) = delete;
    TerrainDataSource& operator=(const TerrainDataSource&) = delete;

    const std::shared_ptr<TerrainData>& data() const { return data_; }

    int heightmapResolution() const override { return data_->heightmapResolution(); }
    Vector3 size() const override { return data_->size(); }
    float normalizedHeight(int x, int z) const override;
    int alphamapResolution() const override { return data_->alphamapResolution(); }
    int layerCount() const override { return data_->alphamapLayers(); }
    float layerWeight(int x, int z, int layer) const override;
    Changes takeChanges() override;

private:
    void heightsChanged(int x, int z, int width, int height) override;
    void layoutChanged() override { pending_.layout = true; }

    std::shared_ptr<TerrainData> data_;
    Changes pending_;
    std::uint64_t weightsSeen_ = 0;
    // One sample row of weights, read a block at a time (reading cell by cell would copy for each).
    mutable int cachedRow_ = -1;
    mutable Array3D<float> rowWeights_;
};

} // namespace engine
