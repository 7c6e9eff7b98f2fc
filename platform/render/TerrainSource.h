#pragma once

#include "platform/core/Vector3.h"

namespace engine {

// What terrain drawing reads of a terrain: heights normalised to size().y on a square grid indexed [z][x], and
// per-layer texture weights on the alpha map, plus what changed since drawing last asked.
class TerrainSource
{
public:
    struct Changes
    {
        // Resolution or size: everything is built again.
        bool layout = false;
        // Heights in the block of samples [x, x + width) by [z, z + height).
        bool heights = false;
        int x = 0;
        int z = 0;
        int width = 0;
        int height = 0;
        bool weights = false;
    };

    virtual ~TerrainSource() = default;

    virtual int heightmapResolution() const = 0;
    virtual Vector3 size() const = 0;
    virtual float normalizedHeight(int x, int z) const = 0;
    virtual int alphamapResolution() const = 0;
    virtual int layerCount() const = 0;
    virtual float layerWeight(int x, int z, int layer) const = 0;
    // The changes since the last call, and forgets them.
    virtual Changes takeChanges() = 0;
};

} // namespace engine
