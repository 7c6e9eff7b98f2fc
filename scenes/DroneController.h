#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

// The camera drone's controller, on the drone's root. What the camera needs of it: the point its look camera sits
// at and the heading the camera asks it to turn to. The flight itself comes with the drone.
class DroneController : public engine::Component
{
public:
    // Where the camera sits in the drone's look view.
    engine::Ref<engine::Transform> cameraPos;
    // The heading (degrees) the drone turns to, written by the camera every frame it follows the drone.
    float wantedY = 0.0f;
};
