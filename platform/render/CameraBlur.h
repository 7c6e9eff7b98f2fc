#pragma once

#include "platform/core/Component.h"

namespace engine {

// Blurs the picture of the camera on the same object while enabled (under water), by about blurSize pixels.
class CameraBlur : public Component
{
public:
    float blurSize = 3.0f;
};

} // namespace engine
