#pragma once

#include "platform/core/Vector3.h"

#include <cstdint>

namespace engine {

// What terrain drawing reads of a terrain: heights normalised to size().y on a square grid indexed [z][x], and
// per-layer texture weights on the alpha map. Versions move on after every edit so the drawing rebuilds only then.
class TerrainSource
{
public:
    virtual ~TerrainSource() = default;

    virtual int heightmapResolution() const = 0;
    virtual Vector3 size() const = 0;
    virtual float normalizedHeight(int x, int z) const = 0;
    virtual int alphamapResolution() const = 0;
    virtual int layerCount() const = 0;
    virtual float layerWeight(int x, int z, int layer) const = 0;
    virtual std::uint64_t heightsVersion() const = 0;
    virtual std::uint64_t weightsVersion() const = 0;
};

} // namespace engine
