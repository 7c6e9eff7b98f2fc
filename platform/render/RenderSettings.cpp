#include "platform/render/RenderSettings.h"

#include <algorithm>

namespace engine {

SkyLook RenderSettings::currentSky() const
{
    const float t = skyBlend;
    return {Color::lerp(sky.top, skyBlendTarget.top, t), Color::lerp(sky.horizon, skyBlendTarget.horizon, t),
            Color::lerp(sky.ground, skyBlendTarget.ground, t), Color::lerp(sky.sun, skyBlendTarget.sun, t)};
}

const std::vector<std::string>& QualitySettings::names()
{
    static const std::vector<std::string> levels{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    return levels;
}

void QualitySettings::setLevel(int value)
{
    level = std::clamp(value, 0, static_cast<int>(names().size()) - 1);
}

} // namespace engine
