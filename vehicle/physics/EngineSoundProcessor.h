#pragma once

#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <memory>

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

namespace CustomVP {
class CarController1;
}

// Plays a vehicle's engine as a stack of looping recordings, each made at one engine speed: the layers cross-fade by
// engine speed and each speed's on-throttle and coasting recordings blend by the engine's load. Over them sit the rev
// limiter, the turbo and a one-shot gear change. It lives on a sound-set template ("Sounds/" + kind) that the
// engine fits to its vehicle, and the engine feeds it speed, load and the limiter and turbo switches every frame.
//
// Design: the layers always play and only their volume and pitch move, so a layer never restarts mid-note. A layer
// whose volume curve is at or below its threshold is left alone that frame: it keeps its last volume and pitch.
class EngineSoundProcessor : public engine::Component
{
public:
    // Fed by the engine.
    float RPM = 0.0f;
    // Engine speed that maps to the curve position 1.
    float RPMLimit = 8000.0f;

    std::shared_ptr<engine::AudioClip> idleClip;
    std::shared_ptr<engine::AudioClip> lowOffClip, lowOnClip;
    std::shared_ptr<engine::AudioClip> medOffClip, medOnClip;
    std::shared_ptr<engine::AudioClip> highOffClip, highOnClip;
    std::shared_ptr<engine::AudioClip> maxRPMClip;
    std::shared_ptr<engine::AudioClip> turboClip;

    engine::AnimationCurve idleVolCurve, idlePitchCurve;
    engine::AnimationCurve lowVolCurve, lowPitchCurve;
    engine::AnimationCurve medVolCurve, medPitchCurve;
    engine::AnimationCurve highVolCurve, highPitchCurve;
    engine::AnimationCurve maxRPMVolCurve, maxRPMPitchCurve;
    engine::AnimationCurve turboVolCurve{{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    engine::AnimationCurve turboPitchCurve{{0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 0.0f, 0.0f}};

    engine::Ref<engine::AudioSource> gearShiftSound;
    engine::Ref<engine::AudioSource> idleSound, lowOffSound, lowOnSound, medOffSound, medOnSound, highOffSound,
        highOnSound, limiterSound, turboSound;

    // Engine load 0..1: the on-throttle share.
    float load = 0.0f;
    bool RevLimiterAllowed = false;
    bool Turbo = false;
    bool SoundsLoaded = false;
    bool SoundsDestroyed = false;
    engine::Ref<CustomVP::CarController1> carController;

    // The template every processor takes its gear-change sound from.
    static constexpr const char* GearShiftPath = "Sounds/GearShift";
    // Below these a layer's volume curve leaves the layer as it is.
    static constexpr float LayerThreshold = 0.01f;
    static constexpr float TurboThreshold = 0.05f;

    void LoadSounds();
    engine::AudioSource* CreateAudioSource(const std::shared_ptr<engine::AudioClip>& clip);
    void GearShift();
    // Once: drops the on-throttle, limiter and turbo layers and the gear change, for a vehicle without a controller.
    void DestroySounds();

    void onStart() override;
    void onUpdate() override;
    void onEnable() override;
    void onDisable() override;
};
