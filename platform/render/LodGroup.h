#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/DrawLists.h"

#include <vector>

namespace engine {

class CameraView;
class MeshRenderer;

// Levels of detail: each level's renderers draw while the object's share of the screen height stays at or above
// that level's threshold (levels ordered from the most detailed, thresholds falling). Below the last threshold
// nothing draws. forceLod pins a level (-1 returns to the automatic choice).
class LodGroup : public Component
{
public:
    struct Level
    {
        float screenRelativeHeight = 0.0f;
        std::vector<Ref<MeshRenderer>> renderers;
    };

    std::vector<Level> levels;
    // World size of the object at scale 1 used for the screen share.
    float size = 1.0f;

    void forceLod(int index) { forced_ = index; }
    // The level drawn for this camera, -1 for none.
    int currentLod(const CameraView& view, float lodBias) const;

    void onEnable() override;
    void onDisable() override;

private:
    DrawListed<LodGroup> listed_;
    int forced_ = -1;
};

} // namespace engine
