#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <vector>

class EngineController;

namespace engine {
class AudioSource;
class ParticleSystem;
class Transform;
struct Collision;
} // namespace engine

namespace CustomVP {

class CarController1;
class SurfaceManager;
class TankController;

// A driven vehicle's incidental sounds and its diesel smoke: a hit when the body strikes something hard, tyre skid,
// off-road rolling and water splash whose volumes follow speed, slip and the ground under the car, a bump when a
// wheel's suspension is pushed in quickly, and puffs from the exhausts of a diesel pulling hard at low speed. It
// only reads the vehicle's state and never changes how it drives.
//
// Design: the skid, rolling and splash sounds loop all the time and only their volumes move, so they never restart
// with a click; the hit and the bump are one-shots that wait for the last one to finish (the hit also for half a
// second of game time), so a rattle over rocks does not stack up copies.
class CarEffects : public engine::Component
{
public:
    engine::Ref<SurfaceManager> surfaceManager;
    engine::Ref<CarController1> carController;
    engine::Ref<TankController> tankController;
    engine::Ref<EngineController> engine;
    engine::Ref<engine::AudioSource> HitSound, SkidSound, WheelBumpSound, OffroadSound, WaterSplashSound;
    engine::Ref<engine::ParticleSystem> ExhaustParticle;
    std::vector<engine::Ref<engine::Transform>> ExhaustPoints;
    // Least collision impulse, N·s, that sounds the hit.
    float MinCollisionSoundForce = 2000.0f;
    float SkidMaxVolume = 1.0f;
    float MaxSplashVolume = 0.5f;
    // A bump needs a compression change above a tenth of this.
    float MinWheelBumpValue = 1.0f;
    float OffroadMaxVolume = 0.2f;
    float LastHitTime = 0.0f;
    bool ResourcesLoaded = false;

    static constexpr const char* HitPath = "Sounds/Hit";
    static constexpr const char* SkidPath = "Sounds/Skid";
    static constexpr const char* WheelBumpPath = "Sounds/WheelBump";
    static constexpr const char* OffroadPath = "Sounds/Offroad";
    static constexpr const char* WaterSplashPath = "Sounds/WaterSplash";
    static constexpr const char* ExhaustParticlePath = "ParticleEffects/ExhaustParticle";
    static constexpr float HitSpacing = 0.5f;

    void LoadResources();
    void DoParticles();
    void DoWheelBumpSounds();
    void DoSurfaceSounds();
    void DoHitSounds(const engine::Collision& collision);

    // The looping sounds' volumes for a speed, a slip and the ground's flags; what DoSurfaceSounds sets.
    struct SurfaceVolumes
    {
        float skid = 0.0f;
        float offroad = 0.0f;
        float splash = 0.0f;
    };
    SurfaceVolumes surfaceVolumes(float speed, bool grounded, float slip, bool skidAllowed, bool offroad,
                                  bool splash) const;

    void onCreate() override;
    void onUpdate() override;
    void onCollisionEnter(const engine::Collision& collision) override;
};

} // namespace CustomVP
