/*
 * Packs a light component's settings into a LightData and keeps the component listed for drawing
 * while enabled.
 */
#include "platform/render/Light.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace engine {

LightData Light::data() const
{
    LightData d;
    d.type = type;
    // Position and direction are taken at call time, so collect again after the object moves.
    d.position = transform()->position();
    d.direction = transform()->forward();
    d.color = color;
    d.intensity = intensity;
    d.range = range;
    d.spotAngle = spotAngle;
    d.shadows = shadows;
    d.shadowStrength = shadowStrength;
    return d;
}

void Light::onEnable()
{
    listed_.join(&DrawLists::lights, this);
}

void Light::onDisable()
{
    listed_.leave();
}

} // namespace engine
