/*
 * Gives SurfaceManager.cpp the strings it passes to Content::load, first for particle systems and
 * then for tire marks.
 */
#pragma once

// Content paths of the templates the surface manager makes its wheel effects from.
namespace SurfaceEffectPaths {

inline constexpr const char* MudParticles = "ParticleEffects/Mud";
inline constexpr const char* SandDustParticles = "ParticleEffects/SandDust";
inline constexpr const char* WaterSplashParticles = "ParticleEffects/WaterSplash";
inline constexpr const char* RippleParticles = "ParticleEffects/RippleParticles";
inline constexpr const char* SnowParticles = "ParticleEffects/Snow";
inline constexpr const char* SkidSmokeParticles = "ParticleEffects/SkidSmoke";

inline constexpr const char* SnowMark = "TireTracks/SnowMark";
inline constexpr const char* SandMark = "TireTracks/SandMark";
inline constexpr const char* MudMark = "TireTracks/MudMark";
inline constexpr const char* SkidMark = "TireTracks/SkidMark";
// Unlike the marks above, which get one renderer for the whole vehicle, this template is copied
// once for each wheel.
inline constexpr const char* SnowTrack = "TireTracks/SnowTrack";

} // namespace SurfaceEffectPaths
