#pragma once

#include "platform/core/Component.h"
#include "platform/render/Material.h"

#include <memory>

namespace engine {

// A texture cast along the object's forward axis (blob shadows, map highlights). Game code sets and reads its
// values; the back ends draw no projection.
class Projector : public Component
{
public:
    float nearClipPlane = 0.1f;
    float farClipPlane = 100.0f;
    float fieldOfView = 60.0f;
    float aspectRatio = 1.0f;
    bool orthographic = true;
    float orthographicSize = 2.0f;
    std::shared_ptr<Material> material;
};

} // namespace engine
