#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class Camera;
}

// A billboard: keeps its object turned along the line from the main camera to it.
class LookAtCamera : public engine::Component
{
public:
    engine::Ref<engine::Camera> cam;

    void onStart() override;
    void onUpdate() override;
};
