#pragma once

#include "platform/core/Object.h"

namespace engine {
class Transform;
}

// What the tracked rig keeps per road wheel: the visible wheel, its swing arm and the track piece it carries.
struct TankWheel
{
    engine::Ref<engine::Transform> wheel;
    engine::Ref<engine::Transform> arm;
    engine::Ref<engine::Transform> trackSegment;
};
