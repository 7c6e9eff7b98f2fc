#include "content/FreeRoamScene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/RenderSettings.h"
#include "scenes/WeatherController.h"
#include "tests/support/PictureHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Pixels of the lower half brighter than the pixels three to either side: thin bright upright lines, as rain
// streaks are, and as little else in a driving picture is.
int streakPixels(const Texture2D& shot)
{
    int n = 0;
    for (int y = 40; y < 360; y += 2)
        for (int x = 200; x < 1080; ++x) {
            const Color c = shot.getPixel(x, y), l = shot.getPixel(x - 3, y), r = shot.getPixel(x + 3, y);
            const float here = c.r + c.g + c.b;
            n += here > l.r + l.g + l.b + 0.12f && here > r.r + r.g + r.b + 0.12f;
        }
    return n;
}

// The sky's colour around a point: the pixel of middle brightness in the square, so the thin bright rain streaks that
// fall across it at random do not lighten it as they would a mean.
Color skyAround(const Texture2D& shot, int x, int y, int radius = 12)
{
    std::vector<Color> pixels;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            pixels.push_back(shot.getPixel(x + dx, y + dy));
    const auto middle = pixels.begin() + static_cast<std::ptrdiff_t>(pixels.size() / 2);
    std::nth_element(pixels.begin(), middle, pixels.end(),
                     [](const Color& a, const Color& b) { return a.r + a.g + a.b < b.r + b.g + b.b; });
    return *middle;
}

} // namespace

// Run by the test below under a virtual display: the jungle map started the way the game starts it, in rain or dry,
// two seconds after the start.
TEST(WeatherPictureDraw, JungleStart)
{
    const char* name = pictureCase();
    if (!name)
        GTEST_SKIP() << "drawn by WeatherPicture.RainGreysTheSkyAndFogAndFallsInStreaks";
    PictureStage stage("weather-picture-data");
    ASSERT_TRUE(stage.ready());
    WeatherController::firstDecision = std::string(name) == "Rain";
    SceneManager::load(FreeRoamScene::JungleName);
    ASSERT_TRUE(stage.shoot(120));
    const WeatherController* weather = WeatherController::Instance();
    ASSERT_NE(weather, nullptr);
    const Color fog = RenderSettings::current().fog.color;
    stage.spots() << weather->overcast << " " << fog.r << " " << fog.g << " " << fog.b << "\n";
}

TEST(WeatherPicture, RainGreysTheSkyAndFogAndFallsInStreaks)
{
    const PictureRun run("weather-picture");
    ASSERT_TRUE(run.draw("WeatherPictureDraw.JungleStart", "Rain"));
    ASSERT_TRUE(run.draw("WeatherPictureDraw.JungleStart", "Dry"));
    const Texture2D rain = run.picture("Rain"), dry = run.picture("Dry");
    ASSERT_EQ(rain.width(), 1280);
    float rainOvercast = 0.0f, dryOvercast = 1.0f;
    Color rainFog, dryFog;
    run.spots("Rain") >> rainOvercast >> rainFog.r >> rainFog.g >> rainFog.b;
    run.spots("Dry") >> dryOvercast >> dryFog.r >> dryFog.g >> dryFog.b;
    EXPECT_EQ(rainOvercast, 1.0f);
    EXPECT_EQ(dryOvercast, 0.0f);

    // The dry sky is blue; the rainy one a darker grey, close to its fog.
    const Color drySky = skyAround(dry, 640, 700), rainSky = skyAround(rain, 640, 700);
    EXPECT_GT(drySky.b, drySky.r + 0.1f) << "no blue sky when dry";
    EXPECT_LT(rainSky.b - rainSky.r, 0.08f) << "the rainy sky is not grey";
    EXPECT_LT(rainSky.r + rainSky.g + rainSky.b, drySky.r + drySky.g + drySky.b - 0.3f)
        << "the rainy sky is not darker";
    EXPECT_LT(rainFog.b - rainFog.r, 0.08f) << "the fog is not grey in rain";

    // Rain falls in front of the camera in streaks.
    const int rainStreaks = streakPixels(rain), dryStreaks = streakPixels(dry);
    EXPECT_GT(rainStreaks, dryStreaks + 300) << rainStreaks << " streak pixels in rain, " << dryStreaks << " dry";
}
