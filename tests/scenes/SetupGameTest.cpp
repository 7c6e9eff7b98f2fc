/*
 * Checks the start-up screen settings and the fallback for slow devices. Adding the set-up
 * component halves a wide screen's resolution, sets the frame rate and keeps the device awake,
 * with no frame run in between. The second test feeds slow and then fast frames to the low-memory
 * handler and follows its counter and the render scale.
 */
#include "scenes/SetupGame.h"

#include "platform/core/Device.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/render/DynamicResolution.h"
#include "platform/render/RenderSettings.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(SetupGame, WideScreensDrawAtHalfResolution)
{
    struct Case
    {
        int width, height, shownWidth, shownHeight;
    };
    // The switch lies between 1919 and 1921 pixels of width. Halving drops the remainder: 1921 x
    // 1081 becomes 960 x 540.
    for (const Case& c : {Case{2400, 1080, 1200, 540}, Case{1919, 1080, 1919, 1080}, Case{1921, 1081, 960, 540}}) {
        Runtime runtime;
        Device::setScreenSize(c.width, c.height);
        GameObject::create("Setup")->addComponent<SetupGame>();
        EXPECT_EQ(Device::screenWidth(), c.shownWidth) << c.width;
        EXPECT_EQ(Device::screenHeight(), c.shownHeight) << c.width;
        EXPECT_EQ(Device::targetFrameRate(), 60);
        EXPECT_TRUE(Device::neverSleep());
    }
    // The screen size outlives each Runtime, so a plain size is put back for later tests.
    Device::setScreenSize(1280, 720);
}

TEST(LowMemoryHandler, SlowFramesLowerTheResolutionUntilAFastOne)
{
    Runtime runtime;
    auto* handler = GameObject::create("LowMemory")->addComponent<LowMemoryHandler>();
    HeadlessRunner slow(1.0f / 20.0f);
    slow.runFrames(29);
    // The counter rises once per ten slow frames: 2 after 29 frames, 3 at the 30th, where the
    // scale drops to 0.7, and 4 after 40. One fast stretch of ten frames clears it and restores
    // full scale.
    EXPECT_EQ(handler->frameDropCounter, 2);
    EXPECT_FALSE(handler->isDownscaled);
    slow.runFrames(1);
    EXPECT_TRUE(handler->isDownscaled);
    EXPECT_FLOAT_EQ(DynamicResolution::widthScaleFactor(), 0.7f);
    EXPECT_FLOAT_EQ(DynamicResolution::heightScaleFactor(), 0.7f);
    slow.runFrames(10);
    EXPECT_EQ(handler->frameDropCounter, 4);

    HeadlessRunner fast(1.0f / 60.0f);
    fast.runFrames(10);
    EXPECT_EQ(handler->frameDropCounter, 0);
    EXPECT_FALSE(handler->isDownscaled);
    EXPECT_FLOAT_EQ(DynamicResolution::widthScaleFactor(), 1.0f);

    Device::notifyLowMemory();
    EXPECT_EQ(QualitySettings::current().masterTextureLimit, 1);
    // The texture limit is global and would otherwise stay lowered for tests that follow.
    QualitySettings::globalTextureLimit() = 0;
}
