#pragma once

#include "platform/core/Component.h"
#include "platform/render/DrawLists.h"
#include "platform/render/RenderFrame.h"

namespace engine {

// A light at the object's position shining along its forward axis. Only the brightest directional light with
// shadows on casts them, and only at quality levels that draw shadows.
class Light : public Component
{
public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;
    bool shadows = false;
    float shadowStrength = 1.0f;

    LightData data() const;

    void onEnable() override;
    void onDisable() override;

private:
    DrawListed<Light> listed_;
};

} // namespace engine
