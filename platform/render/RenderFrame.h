#pragma once

#include "platform/render/CameraView.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSettings.h"

#include <cstdint>
#include <vector>

namespace engine {

class RenderTarget;

enum class LightType
{
    Directional,
    Point,
    Spot
};

struct LightData
{
    LightType type = LightType::Directional;
    Vector3 position;
    Vector3 direction{0.0f, -1.0f, 0.0f}; // where the light shines
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f; // full cone, degrees
    bool shadows = false;
    float shadowStrength = 1.0f;
};

enum class ClearMode
{
    Sky,
    SolidColor,
    DepthOnly,
    Nothing
};

struct MeshDraw
{
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    // Per-renderer overrides, or null.
    const MaterialPropertyBlock* block = nullptr;
    Matrix4x4 model;
    bool castShadows = true;
    bool receiveShadows = true;
};

// A texture cast onto the opaque surfaces inside a projector's view volume.
struct ProjectorDraw
{
    Matrix4x4 viewProjection;
    Vector3 direction; // where it casts
    const Material* material = nullptr;
};

// Effects on the finished picture of one camera.
struct PostEffects
{
    float blurSize = 0.0f; // pixels; 0 for none
    const Texture2D* lookupTable = nullptr;
    float gradingAmount = 0.0f;
    float brightness = 1.0f;

    bool active() const { return blurSize > 0.0f || lookupTable || brightness != 1.0f; }
};

// Everything one camera draws in one frame, gathered from the scene's components. Back ends read it only during
// the draw call; the pointers stay owned by the components.
struct RenderFrame
{
    CameraView view;
    ClearMode clear = ClearMode::Sky;
    Color background{0.19f, 0.3f, 0.47f, 1.0f};
    // Null draws to the window.
    RenderTarget* target = nullptr;
    std::vector<MeshDraw> meshes;
    std::vector<LightData> lights;
    std::vector<ProjectorDraw> projectors;
    PostEffects post;
    RenderSettings settings;
    QualitySettings quality;
    // Game seconds, for water waves.
    float time = 0.0f;
};

} // namespace engine
