/*
 * Checks colour picking by touch, the conversion between RGB and HSV, and how a chart keeps and
 * draws its series. A listener stores the reported colours in order, so both the final colour and
 * the steps on the way can be compared. The chart case attaches a headless Graphics and a further
 * UiSystem, because it judges drawing by the triangle count of the last step.
 */
#include "UiFixture.h"

#include "platform/render/Graphics.h"
#include "platform/ui/Chart.h"
#include "platform/ui/ColorPicker.h"

namespace engine {
namespace {

using ColorPickerTest = UiFixture;

// Touches land on pixels, so picked colours are near the exact ones.
void expectNear(const Color& got, const Color& want)
{
    EXPECT_NEAR(got.r, want.r, 0.02f);
    EXPECT_NEAR(got.g, want.g, 0.02f);
    EXPECT_NEAR(got.b, want.b, 0.02f);
    // Alpha is compared exactly, since picking must leave it untouched.
    EXPECT_EQ(got.a, want.a);
}

TEST(ColorPickerHsvTest, ConvertsBothWays)
{
    struct Case
    {
        Color rgb;
        float h, s, v;
    };
    // Hue runs from 0 to 1 around the wheel: (1, 0, 0.5) sits at 330 of 360 degrees, which is
    // 11/12.
    const std::vector<Case> cases = {
        {Color(1, 0, 0), 0.0f, 1.0f, 1.0f},           {Color(0, 1, 0), 1.0f / 3.0f, 1.0f, 1.0f},
        {Color(0, 0, 0.5f), 2.0f / 3.0f, 1.0f, 0.5f}, {Color(1, 1, 0), 1.0f / 6.0f, 1.0f, 1.0f},
        {Color(1, 0.5f, 0.5f), 0.0f, 0.5f, 1.0f},     {Color(1, 0, 0.5f), 11.0f / 12.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        float h = 0, s = 0, v = 0;
        ColorPicker::toHsv(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f);
        EXPECT_NEAR(s, c.s, 1e-5f);
        EXPECT_NEAR(v, c.v, 1e-5f);
        EXPECT_EQ(ColorPicker::fromHsv(c.h, c.s, c.v), c.rgb);
    }
}

TEST_F(ColorPickerTest, TouchesPickSaturationValueAndHueAndEveryChangeFires)
{
    auto* picker = panel("Paint", canvasObject, {}, {250, 100})->gameObject()->addComponent<ColorPicker>();
    picker->gameObject()->removeComponent<Image>();
    std::vector<Color> seen;
    picker->onColorChanged.addListener([&](const Color& c) { seen.push_back(c); });
    picker->setCurrentColor(Color(0, 0, 1, 0.5f));
    // Setting the same colour again reports nothing, so one entry is expected.
    picker->setCurrentColor(Color(0, 0, 1, 0.5f));
    ASSERT_EQ(seen.size(), 1u);

    // Top-right of the square: full saturation and value of the current hue (blue), alpha kept.
    driver.tapAt(at(74, 49));
    expectNear(picker->currentColor(), Color(0, 0, 1, 0.5f));
    // Half way up the hue bar is cyan; the drag stays on the bar even when it wanders over the square.
    driver.press(at(110, 0));
    // The drag ends level with the bottom of the bar, hue 0, so the colour turns red. seen[2] is
    // the cyan of the press, after the set colour and the tap.
    driver.drag(at(-100, -50));
    driver.release(at(-100, -50));
    EXPECT_NEAR(picker->hue(), 0.0f, 1e-4f);
    expectNear(picker->currentColor(), Color(1, 0, 0, 0.5f));
    ASSERT_GE(seen.size(), 3u);
    expectNear(seen[2], Color(0, 1, 1, 0.5f));
}

TEST_F(ColorPickerTest, ChartRestartsSeriesAndDrawsThem)
{
    auto graphics = Graphics::headless();
    graphics->attach();
    UiSystem drawing;
    drawing.attach();
    auto* chart = node("Dyno", canvasObject, {}, {300, 200})->gameObject()->addComponent<Chart>();
    // Series are addressed by index, so starting with 1 and then using 0 must leave two of them.
    chart->addPoint(1, {1000, 50});
    chart->addPoint(1, {6000, 120});
    chart->addPoint(0, {3000, 80});
    ASSERT_EQ(chart->series.size(), 2u);
    EXPECT_EQ(chart->xAxisMax(), 6000.0f);
    driver.step();
    const int drawn = graphics->ui().lastTriangleCount();
    EXPECT_GT(drawn, 4);
    // Restarting empties the points but keeps the series, so the next step draws fewer triangles.
    chart->restart();
    EXPECT_EQ(chart->series.size(), 2u);
    EXPECT_TRUE(chart->series[1].points.empty());
    driver.step();
    EXPECT_LT(graphics->ui().lastTriangleCount(), drawn);
}

} // namespace
} // namespace engine
