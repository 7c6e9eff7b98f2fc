/*
 * Feeds terrain data to the drawing code and gathers what changed between two calls of
 * takeChanges(). Height and layout changes arrive through the listener, while weight changes are
 * found by comparing version numbers. takeChanges() should come before layerWeight(), because it
 * drops the cached row when weights have changed.
 */
#include "platform/render/TerrainDataSource.h"

#include <algorithm>

namespace engine {

TerrainDataSource::TerrainDataSource(std::shared_ptr<TerrainData> data) : data_(std::move(data))
{
    data_->addListener(*this);
    // Everything counts as changed at first, so the first takeChanges() asks for a full build.
    pending_.layout = true;
    pending_.weights = true;
    weightsSeen_ = data_->weightsVersion();
}

TerrainDataSource::~TerrainDataSource()
{
    data_->removeListener(*this);
}

float TerrainDataSource::normalizedHeight(int x, int z) const
{
    const Vector3 size = data_->size();
    return size.y > 0.0f ? data_->getHeight(x, z) / size.y : 0.0f;
}

float TerrainDataSource::layerWeight(int x, int z, int layer) const
{
    // The cache holds a single row, so callers should finish one z before moving to the next.
    if (z != cachedRow_) {
        rowWeights_ = data_->getAlphamaps(0, z, data_->alphamapResolution(), 1);
        cachedRow_ = z;
    }
    if (x < 0 || x >= rowWeights_.columns() || layer < 0 || layer >= rowWeights_.layers())
        return 0.0f;
    return rowWeights_(0, x, layer);
}

void TerrainDataSource::heightsChanged(int x, int z, int width, int height)
{
    if (!pending_.heights) {
        pending_.heights = true;
        pending_.x = x, pending_.z = z, pending_.width = width, pending_.height = height;
        return;
    }
    // Grows the pending block to cover both writes, with any gap between them: x 2 width 3 joined
    // with x 10 width 2 becomes x 2 width 10.
    const int x1 = std::max(pending_.x + pending_.width, x + width);
    const int z1 = std::max(pending_.z + pending_.height, z + height);
    pending_.x = std::min(pending_.x, x);
    pending_.z = std::min(pending_.z, z);
    pending_.width = x1 - pending_.x;
    pending_.height = z1 - pending_.z;
}

TerrainSource::Changes TerrainDataSource::takeChanges()
{
    if (data_->weightsVersion() != weightsSeen_) {
        weightsSeen_ = data_->weightsVersion();
        pending_.weights = true;
        cachedRow_ = -1;
    }
    Changes changes = pending_;
    // Deferred-detail height writes wait for the sync; everything else goes now.
    if (changes.heights && data_->heightmapSyncPending() && !changes.layout)
        changes.heights = false;
    else
        pending_.heights = false;
    pending_.layout = false;
    pending_.weights = false;
    return changes;
}

} // namespace engine
