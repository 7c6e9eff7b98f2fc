#include "scenes/WeatherController.h"
#include "content/ContentCatalog.h"
#include "content/SceneWeather.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/ColorGrading.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "scenes/CameraController.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A driving scene's weather as the game builds it: the camera rig with colour grading, the sun and the content's
// weather rig, run frame by frame at a fixed 0.02 s.
class WeatherControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerGameContent();
        RenderSettings::current() = RenderSettings{};
        RenderSettings::current().fog.color = Color(0.75f, 0.85f, 0.85f);
        GameObject* eye = GameObject::create("Main Camera");
        eye->transform()->setPosition({100.0f, 20.0f, 50.0f});
        eye->addComponent<Camera>();
        grading = eye->addComponent<ColorGrading>();
        rig = eye->addComponent<CameraController>();
        GameObject* light = GameObject::create("Sun");
        sun = light->addComponent<Light>();
        sun->intensity = 1.2f;
        weather = &SceneWeather::build(*sun);
        weather->sunnyLutAmount = 0.6f;
        weather->sunnyBrightness = 1.0f;
        weather->overcastBrightness = 0.8f;
    }
    void TearDown() override
    {
        WeatherController::firstDecision.reset();
        RenderSettings::current() = RenderSettings{};
    }

    // Starts the scene with the first decision given.
    void start(bool raining)
    {
        WeatherController::firstDecision = raining;
        runner.runFrames(1);
        res = weather->res.get();
        ASSERT_NE(res, nullptr);
    }

    Runtime runtime;
    HeadlessRunner runner{0.02f};
    ColorGrading* grading = nullptr;
    CameraController* rig = nullptr;
    Light* sun = nullptr;
    WeatherController* weather = nullptr;
    WeatherConrollerResources* res = nullptr;
};

TEST_F(WeatherControllerTest, OvercastEasesFrameByFrameIntoSkyFogSunGradingAndRain)
{
    start(false);
    EXPECT_EQ(WeatherController::Instance(), weather);
    EXPECT_EQ(weather->overcast, 0.0f);
    res->lightningChance = 0.0f;
    res->weatherChangeRate = 0.5f;
    const Color sunnyFog = weather->sunnyWeatherFogColor, greyFog = weather->overcastWeatherFogColor;

    weather->ChangeRainState(true);
    float last = 0.0f;
    bool sawHalfRain = false;
    for (int frame = 0; frame < 120; ++frame) {
        runner.runFrames(1);
        const float o = weather->overcast;
        SCOPED_TRACE(testing::Message() << "frame " << frame << ", overcast " << o);
        // One step of the rate each frame, landing exactly on full overcast.
        EXPECT_NEAR(o, std::min(1.0f, last + 0.5f * 0.02f), 1e-5f);
        last = o;
        EXPECT_FLOAT_EQ(weather->skybox->getFloat(RenderSettings::SkyBlendProperty), o);
        EXPECT_FLOAT_EQ(
            RenderSettings::current().currentSky().top.r,
            Color::lerp(RenderSettings::current().sky.top, RenderSettings::current().skyBlendTarget.top, o).r);
        EXPECT_NEAR(RenderSettings::current().fog.color.g, sunnyFog.g + (greyFog.g - sunnyFog.g) * o, 1e-5f);
        EXPECT_NEAR(sun->intensity, 1.2f + o * (weather->overcastLightIntensity - 1.2f), 1e-5f);
        EXPECT_NEAR(sun->shadowStrength, 1.0f + o * (res->overcastShadowStrength - 1.0f), 1e-5f);
        EXPECT_NEAR(grading->amount, 0.6f * (1.0f - o), 1e-5f);
        EXPECT_NEAR(grading->brightness, 1.0f - 0.2f * o, 1e-5f);
        // No rain up to half overcast, then rising to the full emission; its hiss follows.
        const float expected = o <= 0.5f ? 0.0f : res->rainMaxEmission * (o - 0.5f) * 2.0f;
        EXPECT_NEAR(weather->rain->rateOverTime, expected, 0.5f);
        EXPECT_NEAR(weather->rainSound->volume, expected / res->rainMaxEmission, 1e-3f);
        if (std::abs(o - 0.75f) < 1e-4f) {
            sawHalfRain = true;
            EXPECT_NEAR(weather->rain->rateOverTime, res->rainMaxEmission * 0.5f, 0.5f);
        }
    }
    EXPECT_TRUE(sawHalfRain);
    EXPECT_EQ(weather->overcast, 1.0f);
    // The rain falls from 10 m above and ahead of the camera.
    const Transform* eye = rig->transform();
    EXPECT_LT(Vector3::distance(weather->rain->transform()->position(),
                                eye->position() + eye->up() * 10.0f + eye->forward() * 10.0f),
              1e-3f);
    runner.runSeconds(2.0f);
    EXPECT_GT(weather->rain->particleCount(), 1000);

    // Dry again, back the same way.
    weather->ChangeRainState(false);
    runner.runSeconds(2.1f);
    EXPECT_EQ(weather->overcast, 0.0f);
    EXPECT_EQ(weather->rain->rateOverTime, 0.0f);
    EXPECT_NEAR(sun->intensity, 1.2f, 1e-5f);
}

TEST_F(WeatherControllerTest, DecisionsComeFirstAtStartThenAtEachInterval)
{
    // Outside a room the first decision is the whole weather at once.
    start(true);
    EXPECT_TRUE(weather->rainy);
    EXPECT_EQ(weather->overcast, 1.0f);
    EXPECT_EQ(weather->rain->rateOverTime, res->rainMaxEmission);

    // Then a new draw at every interval.
    res->rainCheckInterval = 1.0f;
    res->rainChance = 0.0f;
    res->lightningChance = 0.0f;
    runner.runSeconds(0.9f);
    EXPECT_TRUE(weather->rainy);
    runner.runSeconds(0.2f);
    EXPECT_FALSE(weather->rainy);
    EXPECT_LT(weather->rainCheckTimer, 0.2f);

    // Snow takes over from rain over the 15 m below a snow line.
    EXPECT_EQ(WeatherController::snowShare(985.0f, 1000.0f), 0.0f);
    EXPECT_FLOAT_EQ(WeatherController::snowShare(992.5f, 1000.0f), 0.5f);
    EXPECT_EQ(WeatherController::snowShare(1000.0f, 1000.0f), 1.0f);
    EXPECT_EQ(WeatherController::snowShare(1400.0f, 1000.0f), 1.0f);
}

TEST_F(WeatherControllerTest, LightningOnlyAtFullOvercastHoldsTheWeatherAndGivesTheSunBack)
{
    start(false);
    res->lightningInterval = 0.1f;
    res->lightningChance = 1.0f;
    res->weatherChangeRate = 0.5f;
    weather->ChangeRainState(true);
    // On the way to full overcast no lightning clock runs.
    while (weather->overcast < 1.0f) {
        EXPECT_EQ(weather->lightningTimer, 0.0f);
        EXPECT_FALSE(weather->doingLightning);
        runner.runFrames(1);
    }
    const float overcastSun = sun->intensity;
    int frames = 0;
    while (!weather->doingLightning && frames++ < 20)
        runner.runFrames(1);
    ASSERT_TRUE(weather->doingLightning);
    EXPECT_TRUE(weather->lightningSource->isPlaying()) << "no thunder";

    // During the flash the sun jumps, the weather stands still even though it has turned dry, and no second flash
    // starts over the first.
    weather->ChangeRainState(false);
    float brightest = 0.0f;
    while (weather->doingLightning && frames++ < 200) {
        runner.runFrames(1);
        brightest = std::max(brightest, sun->intensity);
        if (weather->doingLightning) {
            EXPECT_EQ(weather->overcast, 1.0f);
        }
    }
    EXPECT_FALSE(weather->doingLightning);
    EXPECT_GT(brightest, overcastSun + 1.0f);
    EXPECT_NEAR(sun->intensity, overcastSun, 0.02f) << "the sun stayed raised after the flash";
    runner.runFrames(1);
    EXPECT_LT(weather->overcast, 1.0f);
}

TEST_F(WeatherControllerTest, ASkyThatCannotBlendTurnsTheWeatherOff)
{
    RenderSettings::current().skybox = std::make_shared<Material>("Plain Sky", ShaderKind::Sky);
    LogCapture log;
    start(true);
    EXPECT_TRUE(log.contains(WeatherController::WrongSkyboxLog));
    EXPECT_FALSE(weather->enabled());
    // The decision was made; nothing of it is shown.
    EXPECT_EQ(weather->rain->rateOverTime, 0.0f);
    EXPECT_EQ(sun->intensity, 1.2f);
}

} // namespace
