/*
 * Drives an AdjustmentSlider through a slider, a label and two clamp images, and checks what the
 * user would see. A test sets up a range, an allowed band and a current value, moves the slider,
 * then reads value and label back at once, with no frame run in between. The widget tree is built
 * anew for each test, so a setting such as SnapToInterval does not carry over to the next.
 */
#include "vehicle/suspension/AdjustmentSlider.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class AdjustmentSliderTest : public ::testing::Test
{
protected:
    AdjustmentSliderTest()
    {
        GameObject* canvas = GameObject::create("Canvas");
        canvas->addComponent<RectTransform>();
        canvas->addComponent<Canvas>();
        GameObject* widget = GameObject::create("TuningSlider", canvas->transform());
        widget->addComponent<RectTransform>();
        adjust = widget->addComponent<AdjustmentSlider>();
        // The widget's references are plain fields, filled by hand here before a set-up call uses
        // them.
        adjust->slider = child("Slider", widget)->addComponent<Slider>();
        adjust->ValueNameText = child("Label", widget)->addComponent<Text>();
        adjust->MinClampImage = child("MinClamp", widget)->addComponent<Image>();
        adjust->MaxClampImage = child("MaxClamp", widget)->addComponent<Image>();
    }

    static GameObject* child(const char* name, GameObject* parent)
    {
        GameObject* o = GameObject::create(name, parent->transform());
        o->addComponent<RectTransform>();
        return o;
    }

    // Moves the slider itself, so clamping and snapping have to come from the widget's response to
    // the change.
    void move(float value) { adjust->slider->setValue(value); }
    float value() const { return adjust->slider->value(); }
    const std::string& label() const { return adjust->ValueNameText->text; }

    Runtime runtime;
    AdjustmentSlider* adjust = nullptr;
};

TEST_F(AdjustmentSliderTest, FloatValuesAreHeldInsideTheBand)
{
    // Range 0 to 2 with a band of 0.5 to 1.5: each image covers the share cut off at its end, 0.5
    // / 2 = 0.25.
    adjust->SetupFloatValue("Travel", 0.0f, 2.0f, 0.5f, 1.5f, 1.0f);
    EXPECT_EQ(label(), "Travel: 1.0");
    EXPECT_FLOAT_EQ(adjust->MinClampImage->fillAmount(), 0.25f);
    EXPECT_FLOAT_EQ(adjust->MaxClampImage->fillAmount(), 0.25f);
    move(1.8f);
    EXPECT_EQ(value(), 1.5f);
    EXPECT_EQ(label(), "Travel: 1.5");
    move(0.1f);
    EXPECT_EQ(value(), 0.5f);
    EXPECT_EQ(label(), "Travel: 0.5");
    move(1.23f);
    EXPECT_EQ(label(), "Travel: 1.2");
}

TEST_F(AdjustmentSliderTest, LabelPrecisionFollowsTheBand)
{
    struct Case
    {
        float maxClamp;
        float current;
        const char* label;
    };
    // The larger the band's top, the fewer the decimals: 1 gives two, 10 gives one and 33000 gives
    // none.
    const Case cases[] = {
        {1.0f, 0.456f, "Rim size: 0.46"}, {10.0f, 3.14f, "Rim size: 3.1"}, {33000.0f, 20000.4f, "Rim size: 20000"}};
    for (const Case& c : cases) {
        adjust->SetupFloatValue("Rim size", 0.0f, c.maxClamp, 0.0f, c.maxClamp, c.current);
        EXPECT_EQ(label(), c.label) << c.maxClamp;
        // Band ends at the range ends shade nothing.
        EXPECT_EQ(adjust->MinClampImage->fillAmount(), 0.0f);
        EXPECT_EQ(adjust->MaxClampImage->fillAmount(), 0.0f);
    }
}

TEST_F(AdjustmentSliderTest, SnapsToTheIntervalWithHalvesToEven)
{
    adjust->SnapToInterval = true;
    adjust->Interval = 0.5f;
    adjust->SetupFloatValue("Wheels radius", 0.0f, 3.0f, 0.0f, 3.0f, 1.0f);
    // In steps of 0.5, 1.25 is 2.5 steps and goes to 2, while 1.75 is 3.5 steps and goes to 4.
    // Multiples of 0.5 are exact in binary, so plain equality holds.
    const std::pair<float, float> cases[] = {{1.25f, 1.0f}, {1.75f, 2.0f}, {1.6f, 1.5f}, {2.9f, 3.0f}};
    for (const auto& [moved, snapped] : cases) {
        move(moved);
        EXPECT_EQ(value(), snapped) << moved;
    }
    // A multiple outside the band goes back to the band's end instead of bouncing between the two.
    adjust->SetupFloatValue("Wheels radius", 0.0f, 3.0f, 0.0f, 1.3f, 1.0f);
    // 1.3 is 2.6 steps, which rounds to 3 and so to 1.5, above the band's top.
    move(1.3f);
    EXPECT_EQ(value(), 1.3f);
    move(2.0f);
    EXPECT_EQ(value(), 1.3f);
}

TEST_F(AdjustmentSliderTest, WholeNumberSlidersIgnoreTheirBand)
{
    adjust->SetupIntValue("Shocks", 0, 8, 2, 4, 3);
    EXPECT_TRUE(adjust->slider->wholeNumbers());
    EXPECT_EQ(adjust->MinClampImage->fillAmount(), 0.0f);
    EXPECT_EQ(adjust->MaxClampImage->fillAmount(), 0.0f);
    EXPECT_EQ(label(), "Shocks: 3");
    // 7 lies above the band's top of 4 but inside the range of 0 to 8, so it stays.
    move(7.0f);
    EXPECT_EQ(value(), 7.0f);
    EXPECT_EQ(label(), "Shocks: 7");
    EXPECT_EQ(adjust->GetDecimalPlaces(), "F0");
}

TEST_F(AdjustmentSliderTest, ChangesDuringSetUpAreIgnored)
{
    // The previous set-up's band would pull the new current value back if the set-up's own moves counted.
    adjust->SetupFloatValue("Travel", 0.0f, 1.0f, 0.1f, 0.2f, 0.15f);
    // Held to the old band, 5000 would end at 0.2.
    adjust->SetupFloatValue("Damping", 0.0f, 10000.0f, 100.0f, 10000.0f, 5000.0f);
    EXPECT_EQ(value(), 5000.0f);
    EXPECT_EQ(label(), "Damping: 5000");
}

} // namespace
