/*
 * Eases one overcast amount toward a dry or rainy decision and turns it into sky, fog, sun, colour
 * grading, particle and sound values. onStart has to load the tuning and make or request the first
 * decision before onUpdate can run. An update then moves the amount, rolls a new decision where
 * this client has the say, counts toward lightning and feeds the particle systems. Outside changes
 * enter through ChangeRainState, which eases, and ChangeWeatherImmediately, which jumps. The
 * lightning routine shares the sun with UpdateWeather, so doingLightning holds the amount still
 * during a flash.
 */
#include "scenes/WeatherController.h"

#include "multiplayer/VehicleNetView.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Routine.h"
#include "platform/core/Runtime.h"
#include "platform/core/RuntimeRef.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/net/RealtimeClient.h"
#include "platform/render/ColorGrading.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "scenes/CameraController.h"
#include "scenes/DrivingSceneProvider.h"
#include "vehicle/catalogue/VehicleLoader.h"

#include <algorithm>

using namespace engine;

namespace {

bool inRoom()
{
    const RealtimeClient* client = RealtimeClient::existing();
    return client && client->InRoom();
}

bool isMaster()
{
    const RealtimeClient* client = RealtimeClient::existing();
    return client && client->IsMasterClient();
}

// This game's WeatherController.
RuntimeRef<WeatherController> instance;

} // namespace

WeatherController* WeatherController::Instance()
{
    return instance.get();
}

void WeatherController::ChangeRainState(bool r)
{
    rainy = r;
}

void WeatherController::ChangeWeatherImmediately(bool r)
{
    rainy = r;
    // Setting the amount itself changes the look in this call, where easing at the default rate of
    // 0.02 a second would take 50 seconds.
    overcast = r ? 1.0f : 0.0f;
    UpdateWeather();
}

float WeatherController::precipitation(float overcastAmount)
{
    // Rain starts once the sky is half covered: 0.75 gives (0.75 - 0.5) * 2 = 0.5, while 0.4 gives
    // -0.2 and is clamped to 0.
    return math::clamp((overcastAmount - 0.5f) * 2.0f, 0.0f, 1.0f);
}

float WeatherController::snowShare(float vehicleHeight, float snowLineHeight)
{
    // The blend spans the 15 units below the line: with a line at 100, a height of 85 gives 0, 91
    // gives 6 / 15 = 0.4, and 100 or more gives 1.
    return math::clamp((vehicleHeight - (snowLineHeight - 15.0f)) / 15.0f, 0.0f, 1.0f);
}

void WeatherController::UpdateWeather()
{
    const float o = math::clamp(overcast, 0.0f, 1.0f);
    if (Material* sky = skybox.get())
        sky->setFloat(RenderSettings::SkyBlendProperty, overcast);
    RenderSettings::current().fog.color = Color::lerp(sunnyWeatherFogColor, overcastWeatherFogColor, o);
    if (Light* light = sun.get()) {
        light->intensity = sunnyLightIntensity + o * (overcastLightIntensity - sunnyLightIntensity);
        // res may still be null before onStart, which leaves the shadows at full strength. With
        // the default 0.25, an amount of 0.5 gives 1 + 0.5 * -0.75 = 0.625.
        const float overcastShadows = res ? res->overcastShadowStrength : 1.0f;
        light->shadowStrength = 1.0f + o * (overcastShadows - 1.0f);
    }
    if (ColorGrading* grading = lut.get(); grading && grading->enabled()) {
        grading->amount = sunnyLutAmount * (1.0f - o);
        grading->brightness = sunnyBrightness + o * (overcastBrightness - sunnyBrightness);
    }
}

void WeatherController::onCreate()
{
    DrivingSceneProvider::Provide();
    instance = this;
}

void WeatherController::onDestroy()
{
    // A newer controller may have taken the slot in onCreate, and the older one going away must
    // not clear it.
    if (instance.get() == this)
        instance = nullptr;
}

bool WeatherController::decide()
{
    return random.value() < (res ? res->rainChance : 0.0f);
}

void WeatherController::onStart()
{
    if (!res)
        res = Content::loadAsset<WeatherConrollerResources>(WeatherConrollerResources::Path);
    // onUpdate reads res without a null check, so a missing asset falls back to the default
    // tuning.
    if (!res)
        res = std::make_shared<WeatherConrollerResources>();
    // In a room the master keeps the current rainy value until its first timed check; the other
    // players ask for the weather instead of deciding.
    if (!inRoom()) {
        rainy = firstDecision ? *firstDecision : decide();
        overcast = rainy ? 1.0f : 0.0f;
    } else if (!isMaster()) {
        requestWeather = true;
    }
    skybox = RenderSettings::current().skybox;
    if (!cam)
        cam = CameraController::Instance.get();
    if (!lut)
        lut = ColorGrading::instance();
    // Without a blended sky the component turns itself off before the first UpdateWeather, so fog
    // and sun keep the scene's values.
    if (!skybox || skybox->shader != ShaderKind::SkyboxBlended) {
        Log::info(WrongSkyboxLog);
        setEnabled(false);
        return;
    }
    UpdateWeather();
    _lastOvercast = overcast;
}

void WeatherController::onUpdate()
{
    const float dt = Time::frameTime();
    // The request stays pending until the local player's view exists, which may be some frames
    // after the start.
    if (requestWeather) {
        if (VehicleNetView* view = VehicleNetView::LocalPlayerView()) {
            requestWeather = false;
            view->RequestCurrentWeather();
        }
    }
    // Holding the amount during a flash keeps the check below from calling UpdateWeather, which
    // would overwrite the sun intensity that lightning writes.
    if (!doingLightning)
        overcast = math::moveTowards(overcast, rainy ? 1.0f : 0.0f, res->weatherChangeRate * dt);

    if (!inRoom() || isMaster()) {
        rainCheckTimer += dt;
        if (rainCheckTimer >= res->rainCheckInterval) {
            rainCheckTimer = 0.0f;
            rainy = decide();
            if (inRoom())
                if (VehicleNetView* view = VehicleNetView::LocalPlayerView())
                    view->ChangeWeather(rainy);
        }
    }

    // The exact comparison relies on moveTowards stopping on its target. Leaving full overcast
    // restarts the count.
    if (overcast == 1.0f) {
        lightningTimer += dt;
        if (lightningTimer >= res->lightningInterval) {
            lightningTimer = 0.0f;
            if (random.value() < res->lightningChance)
                startLightning();
        }
    } else {
        lightningTimer = 0.0f;
    }

    if (overcast != _lastOvercast)
        UpdateWeather();

    const float w = precipitation(overcast);
    if (ParticleSystem* drops = rain.get()) {
        placeAroundCamera(*drops);
        drops->rateOverTime = res->rainMaxEmission * w * (1.0f - snowBlend);
        if (AudioSource* sound = rainSound.get())
            sound->volume = w * (1.0f - snowBlend);
    }
    if (ParticleSystem* flakes = snow.get()) {
        placeAroundCamera(*flakes);
        flakes->rateOverTime = snowBlend * res->snowMaxEmission * w;
    }
    // Computed after the emission rates, so a new height shows in the particles a frame later.
    // Without a vehicle the last blend stays.
    if (Transform* line = snowLine.get()) {
        VehicleLoader* loader = VehicleLoader::Instance.get();
        if (GameObject* vehicle = loader ? loader->playerVehicle.get() : nullptr)
            snowBlend = snowShare(vehicle->transform()->position().y, line->position().y);
    }
    _lastOvercast = overcast;
}

void WeatherController::placeAroundCamera(ParticleSystem& system) const
{
    const CameraController* rig = cam.get();
    if (!rig)
        return;
    const Transform* eye = rig->transform();
    system.transform()->setPosition(eye->position() + eye->up() * 10.0f + eye->forward() * 10.0f);
}

void WeatherController::startLightning()
{
    // One flash at a time: a second one would take the raised sun for the one to return to.
    if (doingLightning || !sun || !lightningSource || res->lightningClips.empty() || res->lightningLightCurves.empty())
        return;
    startRoutine(lightning());
}

Routine WeatherController::lightning()
{
    doingLightning = true;
    const auto pick = [this](std::size_t n) { return static_cast<std::size_t>(random.range(0, static_cast<int>(n))); };
    // This reference is held across frames, so the curve list in res must not change while a flash
    // runs.
    const AnimationCurve& curve = res->lightningLightCurves[pick(res->lightningLightCurves.size())];
    // A curve without keys has length 0: the loop is skipped and the sun is put back at once.
    const float length = curve.keyCount() > 0 ? curve.keys().back().time : 0.0f;
    flashIntensity_ = sun->intensity;
    if (AudioSource* thunder = lightningSource.get()) {
        thunder->setClip(res->lightningClips[pick(res->lightningClips.size())]);
        thunder->play();
    }
    float elapsed = 0.0f;
    while (elapsed < length) {
        // The sun is looked up again after each wait, since it can go away while the routine is
        // suspended.
        if (Light* light = sun.get())
            light->intensity = flashIntensity_ + curve.evaluate(elapsed);
        elapsed += Time::frameTime();
        co_await waitFrame();
    }
    if (Light* light = sun.get())
        light->intensity = flashIntensity_;
    doingLightning = false;
}
