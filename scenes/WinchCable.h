#pragma once

#include "multiplayer/WinchCableText.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"

#include <string>

namespace engine {
class LineRenderer;
class Transform;
} // namespace engine

enum class CableType
{
    CarToStatic = 0,
    CarToCar = 1
};

// Another player's cable as this client draws it: between two vehicles' winch points, or from a vehicle's winch to
// a fixed point on the ground.
struct WinchCable
{
    CableType cableType = CableType::CarToStatic;
    engine::Ref<engine::LineRenderer> lineRenderer;
    std::string CableID;
    engine::Ref<engine::Transform> t1;
    engine::Ref<engine::Transform> t2;
    engine::Ref<engine::Transform> Car;
    engine::Vector3 CarTargetPos;
    // The player whose winch it is: only that player's messages take it away again.
    int ownerActor = 0;
};
