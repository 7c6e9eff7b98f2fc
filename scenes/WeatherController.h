#pragma once

#include "platform/core/AnimationCurve.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"

#include <memory>
#include <optional>
#include <vector>

class CameraController;
namespace engine {
class AudioClip;
class AudioSource;
class ColorGrading;
class Light;
class Material;
class ParticleSystem;
class Routine;
class Transform;
} // namespace engine

// The weather's tuning, one asset for every driving scene.
class WeatherConrollerResources
{
public:
    static constexpr const char* Path = "WeatherControllerResources";

    // Sun-intensity offset over a flash's time, one picked at random per flash.
    std::vector<engine::AnimationCurve> lightningLightCurves;
    std::vector<std::shared_ptr<engine::AudioClip>> lightningClips;
    // Seconds between chances of a flash while fully overcast, and the chance at each.
    float lightningInterval = 6.0f;
    float lightningChance = 0.35f;
    float overcastShadowStrength = 0.25f;
    // Particles a second at full rain or snow.
    float rainMaxEmission = 3000.0f;
    float snowMaxEmission = 800.0f;
    // Overcast amount a second toward the decision.
    float weatherChangeRate = 0.02f;
    float rainCheckInterval = 180.0f;
    float rainChance = 0.3f;
};

// The scene's weather, reached through Instance: dry or rainy at random, decided again at a fixed interval, with
// one overcast amount (0 dry, 1 fully overcast) easing toward the decision. The amount drives the blended sky, the
// fog colour, the sun and its shadows, the colour grading, rain (or snow near the snow line) around the camera, the
// rain sound, and lightning while fully overcast. In a room only the master decides and tells everyone; a player who
// joins asks the master once and jumps to its weather.
//
// Design: the instance is kept per game runtime, so several games in one process (rooms under test) each keep their
// own weather. Only the master's decisions are taken from the network, and a flash never starts over one still running,
// which would remember an already raised sun as the one to go back to; at its end the sun goes back to the
// intensity it had before the flash.
class WeatherController : public engine::Component
{
public:
    // This game's weather, or none; each game runtime has its own.
    static WeatherController* Instance();
    static constexpr const char* WrongSkyboxLog = "Wrong skybox! Weather disabled. Use skybox with Blended shader.";
    // The first decision of every scene outside a room when set (the game's --weather option); at random otherwise.
    static inline std::optional<bool> firstDecision;

    // Taken on the first frame.
    std::shared_ptr<engine::Material> skybox;
    engine::Ref<engine::ColorGrading> lut;
    engine::Ref<CameraController> cam;
    std::shared_ptr<WeatherConrollerResources> res;

    // Scene values.
    engine::Ref<engine::Light> sun;
    engine::Ref<engine::ParticleSystem> rain;
    engine::Ref<engine::ParticleSystem> snow;
    engine::Ref<engine::AudioSource> rainSound;
    engine::Ref<engine::Transform> snowLine;
    engine::Ref<engine::AudioSource> lightningSource;
    engine::Color sunnyWeatherFogColor{0.75f, 0.85f, 0.85f};
    engine::Color overcastWeatherFogColor{0.45f, 0.48f, 0.5f};
    float sunnyLightIntensity = 1.0f;
    float overcastLightIntensity = 0.35f;
    float sunnyLutAmount = 0.0f;
    float sunnyBrightness = 1.0f;
    float overcastBrightness = 0.85f;

    // Runtime.
    bool rainy = false;
    float lightningTimer = 0.0f;
    bool doingLightning = false;
    float rainCheckTimer = 0.0f;
    float overcast = 0.0f;
    float _lastOvercast = 0.0f;
    float snowBlend = 0.0f;
    bool requestWeather = false;
    // The weather's own draws, apart from the shared generator that map building reseeds.
    engine::Random random{engine::Random::fromEntropy()};

    void ChangeRainState(bool r);
    // The master's answer to a join: the decision, and the overcast amount jumps to it.
    void ChangeWeatherImmediately(bool r);
    // Applies the overcast amount to the sky, fog, sun and colour grading.
    void UpdateWeather();
    // Share of the full rain or snow at an overcast amount: none up to 0.5, full at 1.
    static float precipitation(float overcastAmount);
    // Share of snow instead of rain for a vehicle at a height under a snow line.
    static float snowShare(float vehicleHeight, float snowLineHeight);

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    bool decide();
    void startLightning();
    engine::Routine lightning();
    void placeAroundCamera(engine::ParticleSystem& system) const;

    float flashIntensity_ = 0.0f;
};
