#pragma once

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"
#include "platform/render/Material.h"

#include <memory>

namespace engine {

enum class FogMode
{
    Linear,
    Exponential,
    ExponentialSquared
};

struct FogSettings
{
    bool enabled = false;
    FogMode mode = FogMode::ExponentialSquared;
    Color color{0.5f, 0.5f, 0.5f, 1.0f};
    float density = 0.01f;
    float start = 0.0f;
    float end = 300.0f;
};

// One look of the sky: a vertical gradient with a sun glow towards the main light.
struct SkyLook
{
    Color top{0.25f, 0.45f, 0.85f, 1.0f};
    Color horizon{0.7f, 0.8f, 0.95f, 1.0f};
    Color ground{0.35f, 0.33f, 0.3f, 1.0f};
    Color sun{1.0f, 0.95f, 0.8f, 1.0f};
};

// The scene-wide look: ambient light, fog and sky. The sky blends from `sky` towards `skyBlendTarget` by
// `skyBlend` (0 = first look), which is how weather and time of day fade. A skybox material of the blended sky
// shader, when set, holds the blend in its "_Blend" float instead.
struct RenderSettings
{
    static constexpr const char* SkyBlendProperty = "_Blend";

    Color ambientLight{0.4f, 0.4f, 0.45f, 1.0f};
    FogSettings fog;
    SkyLook sky;
    SkyLook skyBlendTarget;
    float skyBlend = 0.0f;
    std::shared_ptr<Material> skybox;

    SkyLook currentSky() const;

    // The scene-wide settings every camera draws with; scenes set them when they are built.
    static RenderSettings& current();
};

// What the device's quality level (0 lowest) turns on. Shadows and their map size follow the level.
struct QualitySettings
{
    int level = 2;
    // Textures are sampled this many mip levels down (0 = full size).
    int masterTextureLimit = 0;
    float lodBias = 1.0f;
    // Shares of the window the scene is drawn at (DynamicResolution).
    float renderWidthScale = 1.0f;
    float renderHeightScale = 1.0f;

    // The device's current level with the process-wide texture limit and LOD bias, and the game's render shares.
    static QualitySettings current();
    static int& globalTextureLimit();
    static float& globalLodBias();

    bool shadowsEnabled() const { return level >= 2; }
    int shadowMapSize() const { return level >= 4 ? 2048 : 1024; }
    float shadowDistance() const { return level >= 3 ? 150.0f : 80.0f; }
};

} // namespace engine
