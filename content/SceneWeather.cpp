/*
 * Sets up the weather of a driving scene, from synthesised sound to the controller that runs it.
 * SceneWeather::add registers a factory for the tuning asset, whose thunder clips are made from
 * filtered noise. SceneWeather::build gives the current render settings a blended sky and creates
 * the controller with its rain and thunder objects as children. It copies the sun's intensity and
 * the fog colour as the dry look, so both must be final before the call.
 */
#include "content/SceneWeather.h"

#include "content/SoundSynthesis.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "scenes/WeatherController.h"

#include <cmath>
#include <memory>
#include <vector>

using namespace engine;

namespace {

constexpr int Rate = SoundSynthesis::SampleRate;

// One-pole low-passed noise: the lower the cut, the deeper the rumble.
std::vector<float> shapedNoise(float seconds, float cut, std::uint32_t seed)
{
    // The fraction of a sample is cut off, so a very short length can give an empty vector.
    std::vector<float> out(static_cast<std::size_t>(seconds * static_cast<float>(Rate)));
    Random noise(static_cast<int>(seed));
    // Turns the cut-off in hertz into the share of the gap closed per sample; for a positive cut
    // it lies between 0 and 1.
    const float k = 1.0f - std::exp(-2.0f * 3.14159265f * cut / static_cast<float>(Rate));
    float y = 0.0f;
    for (float& s : out) {
        y += (noise.value() * 2.0f - 1.0f - y) * k;
        s = y;
    }
    return out;
}

std::shared_ptr<AudioClip> clipOf(const char* name, std::vector<float> samples, float gain)
{
    // The tiny floor keeps the division below finite when the samples are silent or absent.
    float peak = 1e-6f;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    // One factor for the whole clip: with a gain of 0.5 and a peak of 0.2, each sample is
    // multiplied by 2.5.
    for (float& s : samples)
        s *= gain / peak;
    return std::make_shared<AudioClip>(name, 1, Rate, std::move(samples));
}

// Steady rain: a hiss of bright noise; two seconds that loop (noise has no phase to click on).
std::shared_ptr<AudioClip> rainHiss()
{
    // The static clip is synthesised on the first call and shared by later ones.
    static const std::shared_ptr<AudioClip> clip = clipOf("RainLoop", shapedNoise(2.0f, 4000.0f, 11), 0.5f);
    return clip;
}

// A crack and a long rolling rumble that dies away.
std::shared_ptr<AudioClip> thunder(float seconds, std::uint32_t seed)
{
    std::vector<float> rumble = shapedNoise(seconds, 120.0f, seed);
    const std::vector<float> crack = shapedNoise(0.4f, 2500.0f, seed + 1);
    for (std::size_t i = 0; i < rumble.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(Rate);
        // The rumble rises for 0.3 s while an exponential falls to e^-3, about 5%, at the clip's
        // end whatever its length, so it doesn't stop abruptly.
        const float swell = std::min(1.0f, t / 0.3f) * std::exp(-t * 3.0f / seconds);
        // The slow sine rolls the level between 0.4 and 1.0, about once every 1.2 s.
        rumble[i] *= swell * (0.7f + 0.3f * std::sin(t * 5.3f));
        // The crack covers just the first 0.4 s, where its own decay has reached e^-4.8, under 1%,
        // so it ends without a step.
        if (i < crack.size())
            rumble[i] += crack[i] * 0.4f * std::exp(-t * 12.0f);
    }
    return clipOf("Thunder", std::move(rumble), 0.9f);
}

std::shared_ptr<WeatherConrollerResources> resources()
{
    auto res = std::make_shared<WeatherConrollerResources>();
    // A double flash and a single one: the sun's intensity jumps and flickers back within about half a second.
    res->lightningLightCurves.push_back(
        AnimationCurve({{0.0f, 0.0f}, {0.04f, 2.5f}, {0.12f, 0.4f}, {0.2f, 2.0f}, {0.5f, 0.0f}}));
    res->lightningLightCurves.push_back(AnimationCurve({{0.0f, 0.0f}, {0.05f, 3.0f}, {0.4f, 0.0f}}));
    // Each thunder also uses the next seed for its crack, so seeds need a gap of more than one to
    // keep their noise distinct.
    res->lightningClips = {thunder(5.0f, 21), thunder(3.5f, 31)};
    res->lightningInterval = 6.0f;
    res->lightningChance = 0.35f;
    res->overcastShadowStrength = 0.25f;
    res->rainMaxEmission = 3000.0f;
    res->snowMaxEmission = 800.0f;
    // Fifty seconds from dry to full overcast; a new decision every three minutes.
    res->weatherChangeRate = 0.02f;
    res->rainCheckInterval = 180.0f;
    res->rainChance = 0.3f;
    return res;
}

} // namespace

void SceneWeather::add()
{
    // The factory itself is passed, not a finished asset.
    Content::registerAsset<WeatherConrollerResources>(WeatherConrollerResources::Path, resources);
}

WeatherController& SceneWeather::build(Light& sun)
{
    RenderSettings& look = RenderSettings::current();
    look.skybox = std::make_shared<Material>("Blended Sky", ShaderKind::SkyboxBlended);
    look.skyBlendTarget.top = Color(0.36f, 0.38f, 0.42f);
    look.skyBlendTarget.horizon = Color(0.55f, 0.57f, 0.6f);
    look.skyBlendTarget.ground = Color(0.3f, 0.3f, 0.3f);
    look.skyBlendTarget.sun = Color(0.6f, 0.6f, 0.62f);

    GameObject* root = GameObject::create("WeatherController");
    auto* weather = root->addComponent<WeatherController>();
    weather->sun = &sun;
    weather->sunnyLightIntensity = sun.intensity;
    // Overcast light is relative to this scene's sun: an intensity of 1.2 becomes 0.42.
    weather->overcastLightIntensity = sun.intensity * 0.35f;
    weather->sunnyWeatherFogColor = look.fog.color;
    weather->overcastWeatherFogColor = Color(0.5f, 0.52f, 0.55f);

    // Streaks falling steeply from a wide disc over the camera; the weather moves it with the camera and sets
    // how many fall.
    GameObject* drops = GameObject::create("Rain", root->transform());
    drops->transform()->setRotation(Quaternion::euler(90.0f, 0.0f, 0.0f));
    auto* rain = drops->addComponent<ParticleSystem>();
    rain->startLifetime = 1.6f;
    rain->startSpeed = 14.0f;
    rain->gravityModifier = 0.5f;
    rain->startSize = 0.025f;
    rain->velocityStretch = 0.04f;
    rain->coneAngle = 3.0f;
    rain->shapeRadius = 16.0f;
    // No drops fall until the controller raises the rate.
    rain->rateOverTime = 0.0f;
    // Room for the heaviest rain: 3000 drops a second living 1.6 s make 4800 at once.
    rain->maxParticles = 6000;
    rain->startColor = Color(0.78f, 0.82f, 0.88f, 0.55f);
    rain->material = std::make_shared<Material>("Rain", ShaderKind::Particles);
    weather->rain = rain;
    auto* hiss = drops->addComponent<AudioSource>();
    hiss->setClip(rainHiss());
    hiss->loop = true;
    // The loop starts silent, matching the zero emission rate.
    hiss->volume = 0.0f;
    weather->rainSound = hiss;

    GameObject* sky = GameObject::create("Thunder", root->transform());
    auto* thunderSource = sky->addComponent<AudioSource>();
    // Keeps thunder from sounding as the scene starts.
    thunderSource->playOnAwake = false;
    weather->lightningSource = thunderSource;
    return *weather;
}
