#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <vector>

namespace engine {
class Figure;
}

// Where the on-foot character sits while driving and where it stands beside the door while getting in and out.
struct vPlayerPositionSystem
{
    engine::Ref<engine::Transform> Seat;
    engine::Ref<engine::GameObject> sitPoint;
};

// The anchors of a vehicle template that the on-foot character uses: seat and door point, the steering-wheel grips
// and the pedals its hands and feet go to, and the doors, whose animators take the bools "OpenDoor" and
// "CloseDoor".
class VCarControl : public engine::Component
{
public:
    static constexpr const char* OpenDoor = "OpenDoor";
    static constexpr const char* CloseDoor = "CloseDoor";

    vPlayerPositionSystem PlayerPositionSystem;
    bool isPlayerDriving = false;
    engine::Ref<engine::Transform> IkTargetLeft;
    engine::Ref<engine::Transform> IkTargetRight;
    engine::Ref<engine::Transform> LeftFootIK;
    engine::Ref<engine::Transform> RightFootIK;
    engine::Ref<engine::Figure> DoorAnimator;
    engine::Ref<engine::Figure> RightDoorAnimator;
    engine::Ref<engine::Transform> CharcterOutPoint;
    engine::Ref<engine::Transform> RightDoorPoint;
    engine::Ref<engine::GameObject> SmokePoint;
    engine::Ref<engine::GameObject> Pessanger;
    std::vector<engine::Ref<engine::GameObject>> BackLights;
    bool canHideCursor = true;
};
