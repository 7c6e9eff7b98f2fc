/*
 * Gathers the scene look and quality values a frame is drawn with. The current scene settings and
 * the two global quality knobs are function-local statics shared by the whole process, while
 * current quality is assembled afresh as a value, so a frame keeps the numbers it was given.
 */
#include "platform/render/RenderSettings.h"

#include "platform/core/Device.h"
#include "platform/render/DynamicResolution.h"

namespace engine {

SkyLook RenderSettings::currentSky() const
{
    const bool blended = skybox && skybox->shader == ShaderKind::SkyboxBlended;
    const float t = blended ? skybox->getFloat(SkyBlendProperty, skyBlend) : skyBlend;
    return {Color::lerp(sky.top, skyBlendTarget.top, t), Color::lerp(sky.horizon, skyBlendTarget.horizon, t),
            Color::lerp(sky.ground, skyBlendTarget.ground, t), Color::lerp(sky.sun, skyBlendTarget.sun, t)};
}

RenderSettings& RenderSettings::current()
{
    static RenderSettings settings;
    return settings;
}

QualitySettings QualitySettings::current()
{
    QualitySettings q;
    q.level = Device::qualityLevel();
    q.masterTextureLimit = globalTextureLimit();
    q.lodBias = globalLodBias();
    q.renderWidthScale = DynamicResolution::widthScaleFactor();
    q.renderHeightScale = DynamicResolution::heightScaleFactor();
    return q;
}

// Returns a reference so callers can assign the limit; frames collected afterwards pick it up.
int& QualitySettings::globalTextureLimit()
{
    static int limit = 0;
    return limit;
}

float& QualitySettings::globalLodBias()
{
    static float bias = 1.0f;
    return bias;
}

} // namespace engine
