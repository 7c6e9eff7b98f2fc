#pragma once

#include "platform/physics/PhysicsMaterial.h"
#include "platform/terrain/TerrainLayer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace CustomVP {

// Heightmap size of a mud terrain.
enum class MaxSmallTerrainResolution : std::int32_t
{
    x65 = 0,
    x129 = 1,
    x257 = 2
};

// One kind of ground a wheel can stand on: tied to a layer of the base terrain or to the physics material of other
// ground. A designer record; the surface manager reads it.
struct SurfaceMaterial
{
    enum class SurfaceType : std::int32_t
    {
        Hard = 0,
        Mud = 1,
        Mesh = 2,
        Snow = 3
    };
    enum class ParticlesType : std::int32_t
    {
        None = 0,
        MudPieces = 1,
        SkidSmoke = 2,
        SandDust = 3,
        WaterSplash = 4,
        Snow = 5,
        Grass = 6
    };
    enum class TireTracks : std::int32_t
    {
        None = 0,
        SnowMark = 1,
        SandMark = 2,
        MudMark = 3,
        SnowTrack = 4,
        SkidMark = 5,
        GrassMark = 6
    };

    std::string name;
    // Matched by identity against the base terrain's layers.
    std::shared_ptr<engine::TerrainLayer> TerrainTexture;
    // Other ground: a collider whose own material copy is named after this one + " (Instance)".
    std::shared_ptr<engine::PhysicsMaterial> physicMaterial;
    SurfaceType surfaceType = SurfaceType::Hard;
    ParticlesType particlesType = ParticlesType::None;
    TireTracks tireTracks = TireTracks::None;
    bool OffroadSounds = false;
    bool SkidSounds = false;
    bool WaterSplashSounds = false;
    // 0..1, how much the ground resists the wheels pushing it.
    float Hardness = 0.0f;
    // Metres of mud below the surface; on snow, how deep the wheels sink.
    float MaxDepth = 0.0f;
    float MaxExtrudeHeight = 0.0f;
    bool MudWater = false;
    float MudWaterDepth = 0.0f;
    // Body dirt gained per second while mud flies, lost per second while water splashes.
    float DirtinessSpeed = 1.0f;
    float CleaningSpeed = 1.0f;
    float MinimumDirtiness = 0.0f;
    MaxSmallTerrainResolution MaxResolution = MaxSmallTerrainResolution::x257;
    // Air drag of the body while on this ground.
    float AddedDrag = 0.0f;
    // Grip factor by installed tyre id.
    std::vector<float> TiresFriction;
};

} // namespace CustomVP
