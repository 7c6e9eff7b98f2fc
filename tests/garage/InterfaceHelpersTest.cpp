#include "garage/DisplayFPS.h"
#include "garage/ScreenshotWithAlpha.h"
#include "garage/SliderController.h"
#include "garage/TypeWriterEffectt.h"

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tests/support/PictureHarness.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

TEST(DisplayFPS, SmoothsTheFrameTimeAndShowsOneDecimal)
{
    Runtime runtime;
    GameObject* o = GameObject::create("FPS");
    Text* text = o->addComponent<Text>();
    auto* fps = o->addComponent<DisplayFPS>();
    fps->updateDelay = 0.5f;
    HeadlessRunner runner(0.02f);
    runner.runFrames(1);
    // From 0 the smoothed time closes a tenth of the gap a frame: 0.002 s after one frame, 500 frames a second. The
    // text was written on the first frame, before any frame was measured, and waits for its next turn.
    EXPECT_FLOAT_EQ(fps->_deltaTime, 0.002f);
    EXPECT_FLOAT_EQ(fps->_currentFPS, 500.0f);
    EXPECT_EQ(text->text, "FPS: .0");
    runner.runFrames(300);
    EXPECT_NEAR(fps->_currentFPS, 50.0f, 0.01f);
    EXPECT_EQ(text->text, "FPS: 50.0");

    // Below one frame a second the text drops its leading zero.
    fps->_deltaTime = 2.0f;
    runner.setFrameTime(2.0f);
    runner.runFrames(1);
    EXPECT_EQ(text->text, "FPS: .5");
}

TEST(SliderController, ShowsTheValueRoundedHalvesToEvenAndStepsWithinTheRange)
{
    struct Case
    {
        float value;
        int digits;
        const char* shown;
    };
    for (const Case c : {Case{0.125f, 2, "0.12"}, Case{0.375f, 2, "0.38"}, Case{0.75f, 1, "0.8"}, Case{0.25f, 0, "0"},
                         Case{0.5f, 1, "0.5"}}) {
        SCOPED_TRACE(c.value);
        Runtime runtime;
        GameObject* o = GameObject::create("Slider");
        auto* slider = o->addComponent<Slider>();
        slider->setValue(c.value);
        auto* controller = o->addComponent<SliderController>();
        controller->valueDisplayText = GameObject::create("Value")->addComponent<Text>();
        controller->digitsAfterPoint = c.digits;
        HeadlessRunner().runFrames(1);
        EXPECT_EQ(controller->valueDisplayText->text, c.shown);
    }

    Runtime runtime;
    GameObject* o = GameObject::create("Slider");
    auto* slider = o->addComponent<Slider>();
    auto* controller = o->addComponent<SliderController>();
    HeadlessRunner().runFrames(1);
    controller->step = 0.4f;
    slider->setValue(0.9f);
    controller->IncreaseValue();
    EXPECT_FLOAT_EQ(slider->value(), slider->maxValue());
    controller->DecreaseValue();
    controller->DecreaseValue();
    controller->DecreaseValue();
    EXPECT_FLOAT_EQ(slider->value(), slider->minValue());
}

TEST(TypeWriterEffectt, RevealsLetterByLetterToTheWholeText)
{
    Runtime runtime;
    GameObject* o = GameObject::create("Line");
    Text* text = o->addComponent<Text>();
    auto* writer = o->addComponent<TypeWriterEffectt>();
    writer->fullText = "Pé!";
    writer->delay = 0.1f;
    HeadlessRunner runner(0.1f);
    std::vector<std::string> seen;
    for (int i = 0; i < 6; ++i) {
        runner.runFrames(1);
        if (seen.empty() || seen.back() != text->text)
            seen.push_back(text->text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"", "P", "Pé", "Pé!"}));
    EXPECT_EQ(writer->currentText, "Pé!");
}

// Run by the test below in its own process under a virtual display: the main camera over a sky, a red box in the
// middle of its view, taken as a picture with alpha.
TEST(ScreenshotWithAlphaDraw, RedBox)
{
    const char* name = pictureCase();
    if (!name)
        GTEST_SKIP() << "drawn by ScreenshotWithAlpha.KeepsWhatTheCameraDrawsOverATransparentBackground";
    PictureStage stage("screenshot-alpha-data");
    ASSERT_TRUE(stage.ready());
    stage.sun(40.0f, 20.0f);
    stage.box("Box", {0.0f, 0.0f, 5.0f}, {1.0f, 1.0f, 1.0f}, Color(0.9f, 0.1f, 0.1f));
    stage.camera({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 5.0f});
    ASSERT_TRUE(stage.shoot(3));
    const auto picture = ScreenshotWithAlpha::Screenshot();
    ASSERT_TRUE(picture);
    // Beside the drawn picture, to be looked at with PICTURE_KEEP.
    ASSERT_TRUE(picture->writePNG(std::string(std::getenv("PICTURE_DIR")) + "/" + stage.name() + "-alpha.png"));
    std::ofstream spots = stage.spots();
    spots << picture->width() << " " << picture->height() << "\n";
    const Color middle = picture->getPixel(picture->width() / 2, picture->height() / 2);
    const Color corner = picture->getPixel(10, 10);
    spots << middle.r << " " << middle.a << " " << corner.a << "\n";
}

// The box comes out opaque and red; where the camera drew nothing the picture is transparent, not sky.
TEST(ScreenshotWithAlpha, KeepsWhatTheCameraDrawsOverATransparentBackground)
{
    const PictureRun run("screenshot-alpha");
    ASSERT_TRUE(run.draw("ScreenshotWithAlphaDraw.RedBox", "box"));
    std::ifstream spots = run.spots("box");
    int width = 0, height = 0;
    float red = 0.0f, middleAlpha = 0.0f, cornerAlpha = 1.0f;
    spots >> width >> height >> red >> middleAlpha >> cornerAlpha;
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    EXPECT_GT(red, 0.5f);
    EXPECT_FLOAT_EQ(middleAlpha, 1.0f);
    EXPECT_FLOAT_EQ(cornerAlpha, 0.0f);
}
