#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/RuntimeRef.h"
#include "platform/core/Vector3.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
} // namespace engine

// The mission guide's distance readout: the arrow with the distance in whole metres, which hides within 5 m, and
// the distance written over the destination, blank within 3 m. Without a target it keeps what it last showed.
class IntelligentDistanceCalculator : public engine::Component
{
public:
    static inline engine::RuntimeRef<IntelligentDistanceCalculator> instance;

    engine::Ref<engine::Transform> playerCamera;
    engine::Ref<engine::GameObject> arrow2D_Object;
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Image> arrowImage;
    engine::Ref<engine::Image> destinatonImage;
    engine::Ref<engine::Text> distanceWithArrow_Text;
    engine::Ref<engine::Text> distanceOnDestination_Text;
    engine::Vector3 destinationPosition;
    float totalDistance = 0.0f;

    void onStart() override;
    void onUpdate() override;
};
