#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
} // namespace engine

// The on-screen arrow a story mission points at its destination, with the distance beside it; close by and in view
// the arrow gives way to a marker over the destination itself.
class Intelligent2DArrow : public engine::Component
{
public:
    engine::Ref<engine::Transform> playerCamera;
    // None hides the arrow.
    engine::Ref<engine::Transform> targetDestination;
    engine::Ref<engine::GameObject> arrow2D_Object;
    engine::Ref<engine::Image> arrowImage;
    engine::Ref<engine::Image> destinatonImage;
    engine::Ref<engine::Text> distanceText;
    engine::Vector3 destinationPosition;
    float totalDistance = 0.0f;

    void onUpdate() override;
};
