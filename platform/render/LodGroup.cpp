/*
 * Picks the detail level a camera sees from the object's share of the screen height, and lists the
 * group for drawing while enabled.
 */
#include "platform/render/LodGroup.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Transform.h"
#include "platform/render/CameraView.h"

#include <algorithm>
#include <cmath>

namespace engine {

int LodGroup::currentLod(const CameraView& view, float lodBias) const
{
    // With no levels the upper limit is -1, so a forced group without levels draws nothing.
    if (forced_ >= 0)
        return std::min(forced_, static_cast<int>(levels.size()) - 1);
    const Vector3 scale = transform()->lossyScale();
    const float worldSize = size * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    float share;
    if (view.orthographic)
        share = worldSize / (2.0f * view.orthographicSize);
    else {
        const float distance = Vector3::distance(view.position, transform()->position());
        const float halfHeight = std::tan(view.fieldOfView * 0.5f * math::deg2Rad) * distance;
        // World size 2 at distance 10 with a 60 degree view: half height 5.77, share 2 / 11.55,
        // about 0.17. At distance 0 the share counts as 1.
        share = halfHeight > 0.0f ? worldSize / (2.0f * halfHeight) : 1.0f;
    }
    share *= lodBias;
    for (int i = 0; i < static_cast<int>(levels.size()); ++i)
        if (share >= levels[static_cast<std::size_t>(i)].screenRelativeHeight)
            return i;
    return -1;
}

void LodGroup::onEnable()
{
    listed_.join(&DrawLists::lodGroups, this);
}

void LodGroup::onDisable()
{
    listed_.leave();
}

} // namespace engine
