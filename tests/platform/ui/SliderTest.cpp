/*
 * Drives a slider through its setters and through simulated touches, and checks the value, the
 * change events and the fill that result. The fixture's constructor centres a 200 x 20 slider on
 * the canvas and adds a listener that appends each notified value to changes. The tests then
 * compare that list with what they set, so it shows both that an event fired and that one did not.
 */
#include "UiFixture.h"

#include "platform/ui/Slider.h"

namespace engine {
namespace {

class SliderTest : public UiFixture
{
protected:
    SliderTest()
    {
        RectTransform* r = panel("Slider", canvasObject, {0, 0}, {200, 20});
        slider = r->gameObject()->addComponent<Slider>();
        slider->onValueChanged.addListener([this](float v) { changes.push_back(v); });
    }

    Slider* slider = nullptr;
    std::vector<float> changes;
};

TEST_F(SliderTest, ValueIsClampedAndRoundedAndEveryChangeFires)
{
    slider->setMinValue(0.0f);
    slider->setMaxValue(10.0f);
    struct Case
    {
        float set;
        bool whole;
        float value;
    };
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Each case ends on a different
    // value from the one before, so all six fire.
    const std::vector<Case> cases = {
        {3.7f, false, 3.7f}, {12.0f, false, 10.0f}, {-1.0f, false, 0.0f},
        {2.5f, true, 2.0f},  {3.5f, true, 4.0f},    {7.4f, true, 7.0f},
    };
    for (const Case& c : cases) {
        slider->setWholeNumbers(c.whole);
        slider->setValue(c.set);
        EXPECT_EQ(slider->value(), c.value) << c.set;
    }
    EXPECT_EQ(changes, (std::vector<float>{3.7f, 10.0f, 0.0f, 2.0f, 4.0f, 7.0f}));

    changes.clear();
    slider->setValue(7.0f);
    // Whole numbers are still on from the last case, so 7.2 rounds to the 7 already held and
    // nothing fires.
    slider->setValue(7.2f);
    slider->setValueWithoutNotify(1.0f);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(slider->value(), 1.0f);

    slider->setValue(9.0f);
    // Lowering the maximum below the current 9 pulls the value down to 5 and notifies like a set.
    slider->setMaxValue(5.0f);
    EXPECT_EQ(slider->value(), 5.0f);
    EXPECT_EQ(changes, (std::vector<float>{9.0f, 5.0f}));
}

TEST_F(SliderTest, ListenerMaySetTheValueAgain)
{
    // A tuning band: values beyond 0.6 are pushed back, and the push fires the event again from inside it.
    slider->onValueChanged.addListener([this](float v) {
        if (v > 0.6f)
            slider->setValue(0.6f);
    });
    slider->setValue(0.9f);
    EXPECT_FLOAT_EQ(slider->value(), 0.6f);
    // The fixture's listener was added first, so it records 0.9 before the nested set records 0.6.
    // The nested value is not above 0.6, which ends the recursion.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_FLOAT_EQ(changes[0], 0.9f);
    EXPECT_FLOAT_EQ(changes[1], 0.6f);
}

TEST_F(SliderTest, TouchAndDragSetTheValueAlongTheSliderAndMoveTheFill)
{
    RectTransform* fill = panel("Fill", slider->gameObject(), {0, 0}, {0, 0});
    slider->fillRect = fill;
    driver.press(at(50, 0));
    // The slider spans -100 to 100 around the centre, so 50 lies at 150 / 200 = 0.75.
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.75f);
    // Drags follow at once (no threshold) and beyond the end hold at the end.
    driver.drag(at(-98, 30));
    // (-98 + 100) / 200 = 0.01; the finger being 30 above the centre, outside the slider's height,
    // does not matter.
    EXPECT_FLOAT_EQ(slider->value(), 0.01f);
    driver.drag(at(-400, 0));
    EXPECT_EQ(slider->value(), 0.0f);
    driver.release(at(-400, 0));

    slider->direction = SliderDirection::RightToLeft;
    slider->interactable = false;
    driver.tap("Canvas/Slider");
    EXPECT_EQ(slider->value(), 0.0f);
    slider->interactable = true;
    driver.tapAt(at(50, 0));
    // Measured from the right end now: 1 - 0.75 = 0.25.
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
}

} // namespace
} // namespace engine
