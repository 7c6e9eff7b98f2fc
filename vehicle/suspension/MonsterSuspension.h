#pragma once

#include "vehicle/suspension/Suspension.h"

#include <vector>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

// The monster rig's tuning set; the tracked rig shows three of its values too.
struct MonsterControls : SuspensionControls
{
    SuspensionValue AxisWidth{"Axis width", ValueType::Float, 0.0f, 0};
    SuspensionValue RearSteering{"Rear steering", ValueType::Float, 0.0f, 0};
};
