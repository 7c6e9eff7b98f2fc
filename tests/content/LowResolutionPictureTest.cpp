#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/DynamicResolution.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "tests/support/PictureHarness.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

// Run by the test below in its own process under a virtual display: a wall, black on its left half and white on its
// right, under the sky, at the window's resolution or at a quarter of it.
TEST(LowResolutionPictureDraw, StripedWall)
{
    const char* resolution = pictureCase();
    if (!resolution)
        GTEST_SKIP() << "drawn by LowResolutionPicture.TheSceneIsStretchedOverTheWholeWindow";
    PictureStage stage("low-resolution-data");
    ASSERT_TRUE(stage.ready());
    stage.sun(40.0f, 10.0f);
    auto halves = std::make_shared<Texture2D>(2, 2);
    for (int y = 0; y < 2; ++y) {
        halves->setPixel(0, y, Color::black());
        halves->setPixel(1, y, Color::white());
    }
    halves->filter = TextureFilter::Point;
    halves->apply();
    GameObject* wall = stage.box("Wall", {0.0f, 0.0f, 6.0f}, {6.0f, 3.0f, 0.2f}, Color::white());
    auto look = wall->getComponent<MeshRenderer>()->material();
    look->shader = ShaderKind::Unlit;
    look->setMainTexture(halves);
    stage.camera({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 6.0f});
    if (std::string(resolution) == "quarter")
        DynamicResolution::resizeBuffers(0.25f, 0.25f);
    ASSERT_TRUE(stage.shoot(5));
}

// Drawn at a quarter of the resolution, the picture still fills the window (the sky reaches its top corners and the
// wall sits in the middle as at full resolution), but the sharp line between black and white is smeared over
// several pixels, as four pixels of the window share one of the picture.
TEST(LowResolutionPicture, TheSceneIsStretchedOverTheWholeWindow)
{
    const PictureRun run("low-resolution");
    ASSERT_TRUE(run.draw("LowResolutionPictureDraw.StripedWall", "full"));
    ASSERT_TRUE(run.draw("LowResolutionPictureDraw.StripedWall", "quarter"));
    const Texture2D full = run.picture("full");
    const Texture2D quarter = run.picture("quarter");
    ASSERT_EQ(quarter.width(), full.width());
    const int w = full.width(), h = full.height();
    for (const auto& [x, y] : {std::pair{20, h - 20}, std::pair{w - 20, h - 20}, std::pair{w / 2, h / 2}})
        EXPECT_LT(colourDifference(averageAround(full, x, y, 4), averageAround(quarter, x, y, 4)), 0.25f)
            << "at " << x << "," << y;
    // Pixels of the middle row, across the line, that are neither black nor white.
    const auto greys = [&](const Texture2D& shot) {
        int count = 0;
        for (int x = w / 2 - 60; x < w / 2 + 60; ++x) {
            const float v = shot.getPixel(x, h / 2).r;
            count += v > 0.1f && v < 0.9f ? 1 : 0;
        }
        return count;
    };
    EXPECT_LE(greys(full), 2);
    EXPECT_GE(greys(quarter), 3) << "the line is as sharp as at full resolution";
}
