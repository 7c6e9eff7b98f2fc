#include "scenes/OnScreenSteeringWheelController.h"

#include "platform/core/Time.h"
#include "platform/input/VirtualInput.h"
#include "scenes/DroneJoystick.h"
#include "tests/platform/ui/UiFixture.h"

#include <vector>

using namespace engine;

namespace {

// A 300-pixel wheel in the middle of a 1280 x 720 screen.
class SteeringWheelTest : public UiFixture
{
protected:
    SteeringWheelTest()
    {
        image = panel("Wheel", canvasObject, {}, {300, 300});
        wheel = image->gameObject()->addComponent<OnScreenSteeringWheelController>();
        runner.runFrames(1);
    }
    ~SteeringWheelTest() override { VirtualInput::clear(); }

    float axis() { return VirtualInput::getAxis("Horizontal"); }

    RectTransform* image = nullptr;
    OnScreenSteeringWheelController* wheel = nullptr;
};

TEST_F(SteeringWheelTest, CentreIsTheMiddleOfTheWheelImage)
{
    EXPECT_FLOAT_EQ(wheel->centerPoint.x, 640.0f);
    EXPECT_FLOAT_EQ(wheel->centerPoint.y, 360.0f);
    // Moved by a new layout, the wheel turns round where it is drawn from the next touch on.
    image->setAnchoredPosition({-400, -150});
    driver.press(at(-400, 0));
    EXPECT_FLOAT_EQ(wheel->centerPoint.x, 240.0f);
    EXPECT_FLOAT_EQ(wheel->centerPoint.y, 210.0f);
    driver.release(at(-400, 0));
}

TEST_F(SteeringWheelTest, DragsTurnTheWheelClockwiseToTheRightOnEitherHalf)
{
    struct Case
    {
        const char* what;
        Vector2 press;
        std::vector<Vector2> drags;
        float angle;
    };
    const Case cases[] = {
        {"top to right: a quarter turn right", at(0, 100), {at(100, 0)}, 90.0f},
        // A touch right on the vertical line through the centre counts as the left half, so these go round by the
        // diagonals.
        {"top round the right to the lower right", at(0, 100), {at(100, 0), at(70.71f, -70.71f)}, 135.0f},
        {"top to left: a quarter turn left", at(0, 100), {at(-100, 0)}, -90.0f},
        {"up the left half is clockwise too", at(-70.71f, -70.71f), {at(-100, 0)}, 45.0f},
        {"past full lock holds at the lock",
         at(0, 100),
         {at(100, 0), at(70.71f, -70.71f), at(-70.71f, -70.71f), at(-100, 0), at(-70.71f, 70.71f)},
         200.0f},
        {"past the left lock",
         at(0, 100),
         {at(-100, 0), at(-70.71f, -70.71f), at(70.71f, -70.71f), at(100, 0), at(70.71f, 70.71f)},
         -200.0f},
        // Inside the dead zone the wheel stays, but the next drag is measured from the angle last seen there.
        {"a touch near the centre", at(0, 100), {at(10, 5), at(100, 0)}, 90.0f - 63.434948f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wheel->wheelAngle = 0.0f;
        driver.press(c.press);
        EXPECT_TRUE(wheel->wheelBeingHeld);
        for (const Vector2& p : c.drags)
            driver.drag(p);
        EXPECT_NEAR(wheel->wheelAngle, c.angle, 1e-3f);
        EXPECT_NEAR(axis(), c.angle / 200.0f, 1e-5f);
        EXPECT_NEAR(image->transform()->localRotation().eulerAngles().z,
                    c.angle > 0.0f ? 360.0f - std::fmod(c.angle, 360.0f) : -c.angle, 1e-2f);
        driver.release(c.drags.back());
        EXPECT_FALSE(wheel->wheelBeingHeld);
    }
}

TEST_F(SteeringWheelTest, FullLockReadsExactlyOne)
{
    driver.press(at(0, 100));
    for (const Vector2& p : {at(100, 0), at(70.71f, -70.71f), at(-70.71f, -70.71f), at(-100, 0), at(-70.71f, 70.71f)})
        driver.drag(p);
    EXPECT_EQ(axis(), 1.0f);
    EXPECT_EQ(wheel->GetClampedValue(), 1.0f);
}

TEST_F(SteeringWheelTest, ReleasedWheelSpringsBackToExactlyZeroInOneSecond)
{
    runner.setFrameTime(0.25f);
    wheel->wheelAngle = 200.0f;
    runner.runFrames(2);
    EXPECT_FLOAT_EQ(wheel->wheelAngle, 100.0f);
    runner.runFrames(2);
    EXPECT_EQ(wheel->wheelAngle, 0.0f);
    runner.runFrames(3);
    EXPECT_EQ(wheel->wheelAngle, 0.0f);
    EXPECT_EQ(axis(), 0.0f);

    // A step larger than what is left lands on 0 rather than past it.
    wheel->wheelAngle = -30.0f;
    runner.runFrames(1);
    EXPECT_EQ(wheel->wheelAngle, 0.0f);

    // Paused, a released wheel stays where it is.
    wheel->wheelAngle = 120.0f;
    Time::setTimeScale(0.0f);
    runner.runFrames(4);
    EXPECT_EQ(wheel->wheelAngle, 120.0f);
    Time::setTimeScale(1.0f);
}

// Hiding the wheel panel while the drone stick shows leaves "Horizontal" to the stick instead of cutting both off.
TEST_F(SteeringWheelTest, HidingTheWheelLeavesTheSharedAxisToTheDroneStick)
{
    auto* stick = panel("Stick", canvasObject, {400, 0}, {80, 80})->gameObject()->addComponent<DroneJoystick>();
    runner.runFrames(1);
    wheel->gameObject()->setActive(false);
    EXPECT_TRUE(VirtualInput::axisExists("Horizontal"));

    const float range = stick->relativeMovementRange();
    EXPECT_FLOAT_EQ(range, 64.0f);
    driver.press(at(400, 0));
    driver.drag(at(400 + 500, 0));
    EXPECT_FLOAT_EQ(axis(), 1.0f);
    EXPECT_FLOAT_EQ(VirtualInput::getAxis("Vertical"), 0.0f);

    stick->gameObject()->setActive(false);
    EXPECT_FALSE(VirtualInput::axisExists("Horizontal"));
    EXPECT_FALSE(VirtualInput::axisExists("Vertical"));
}

} // namespace
