/*
 * Presses, drags and tilts on-screen controls and checks what they write into VirtualInput, the
 * static table of named buttons and axes that the tests read back. Touches go through the
 * fixture's driver, and a step runs where the test needs a frame to pass, as for the down edge of
 * a button or a tilt reading.
 */
#include "UiFixture.h"

#include "platform/input/VirtualInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/VirtualAxisControl.h"
#include "platform/ui/VirtualButtonControl.h"

namespace engine {
namespace {

using VirtualControlTest = UiFixture;

TEST_F(VirtualControlTest, ButtonPressesWhileTheFingerIsDownUnderItsObjectsName)
{
    RectTransform* r = panel("Ebrake", canvasObject, {}, {100, 100});
    auto* control = r->gameObject()->addComponent<VirtualButtonControl>();
    driver.press(at(0, 0));
    EXPECT_TRUE(VirtualInput::getButton("Ebrake"));
    // The held state is readable straight after the press; the down edge is read after one step.
    driver.step();
    EXPECT_TRUE(VirtualInput::getButtonDown("Ebrake"));
    driver.release(at(0, 0));
    EXPECT_FALSE(VirtualInput::getButton("Ebrake"));

    // With no buttonName set, the control goes by its object's current name, so a rename takes
    // effect at the next press.
    r->gameObject()->setName("Repair");
    driver.press(at(0, 0));
    EXPECT_TRUE(VirtualInput::getButton("Repair"));
    // Hiding the panel mid-press lets go of the button.
    r->gameObject()->setActive(false);
    EXPECT_FALSE(VirtualInput::getButton("Repair"));
    driver.release(at(0, 0));
    // A buttonName that is set wins over the object's name, which is still Repair.
    control->buttonName = "Swipe";
    EXPECT_EQ(control->effectiveName(), "Swipe");
}

// A press whose button hides itself (the winch's attach button once the cable is fastened) is heard on the way down;
// the click on the way up never comes, since nothing is under the finger by then.
TEST_F(VirtualControlTest, PressListenersHearAPressThatHidesItsOwnButton)
{
    RectTransform* r = panel("Attach", canvasObject, {}, {100, 100});
    r->gameObject()->addComponent<VirtualButtonControl>();
    auto* button = r->gameObject()->addComponent<Button>();
    int presses = 0, clicks = 0;
    r->gameObject()->getComponent<VirtualButtonControl>()->onPress.addListener([&] {
        ++presses;
        EXPECT_TRUE(VirtualInput::getButton("Attach")) << "pressed before its listeners hear of it";
    });
    button->onClick.addListener([&] { ++clicks; });
    driver.press(at(0, 0));
    driver.step();
    // Hidden between press and release, so the release finds no button to click.
    r->gameObject()->setActive(false);
    driver.release(at(0, 0));
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(VirtualControlTest, AxisControlsWriteHoldSlideAndTiltValues)
{
    auto* brake = panel("Brake", canvasObject, {-300, 0}, {100, 200})->gameObject()->addComponent<VirtualAxisControl>();
    brake->axisName = "Vertical";
    brake->heldValue = -1.0f;
    // Both controls write the same axis, so each must let go of it before the other is tried.
    auto* slide = panel("Slide", canvasObject, {300, 0}, {100, 200})->gameObject()->addComponent<VirtualAxisControl>();
    slide->axisName = "Vertical";
    slide->mode = AxisControlMode::SlideVertical;
    slide->minValue = 0.0f;

    driver.press(at(-300, 0));
    EXPECT_EQ(VirtualInput::getAxis("Vertical"), -1.0f);
    driver.release(at(-300, 0));
    // Letting go returns the axis to 0 rather than leaving the held -1.
    EXPECT_EQ(VirtualInput::getAxis("Vertical"), 0.0f);

    driver.press(at(300, 50));
    // The control is 200 high, so 50 above its centre is 150 / 200 = 0.75 of the way from 0 to 1.
    EXPECT_FLOAT_EQ(VirtualInput::getAxis("Vertical"), 0.75f);
    driver.drag(at(300, 500));
    // A drag far past the top holds at 1.
    EXPECT_FLOAT_EQ(VirtualInput::getAxis("Vertical"), 1.0f);
    driver.release(at(300, 500));

    // No axisName is given here, and the value is read from Horizontal.
    auto* tilt = canvasObject->addComponent<VirtualAxisControl>();
    tilt->mode = AxisControlMode::Tilt;
    tilt->sensitivity = 2.0f;
    input.setTilt({0.3f, 0.0f, -1.0f});
    driver.step();
    // The tilt's x of 0.3 times the sensitivity of 2 gives 0.6.
    EXPECT_FLOAT_EQ(VirtualInput::getAxis("Horizontal"), 0.6f);
    tilt->setEnabled(false);
    // Disabling the control removes the axis itself, not just its value.
    EXPECT_FALSE(VirtualInput::axisExists("Horizontal"));
}

} // namespace
} // namespace engine
