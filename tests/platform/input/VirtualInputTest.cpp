/*
 * Checks the named buttons and axes that on-screen controls write and game code reads, and the
 * screen keyboard that takes keys away from them. Setting a button changes its held state at once,
 * but its down and up marks show only in the following frame, so every reader gets a full frame to
 * see them. Names are shared: whoever asks for the same name gets the same object, and holding or
 * releasing an axis is counted. Keys reach buttons through the InputSystem's bindings, which adds
 * the frame that applies the key event.
 */
#include "platform/input/VirtualInput.h"

#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScreenKeyboard.h"
#include "platform/input/VirtualInputNames.h"

#include <gtest/gtest.h>

#include <set>
#include <span>

namespace engine {
namespace {

class VirtualInputTest : public ::testing::Test
{
protected:
    VirtualInputTest() { input.attach(); }

    Runtime runtime;
    InputSystem input;
    HeadlessRunner runner;
};

TEST_F(VirtualInputTest, ButtonIsDownOnlyInTheFrameAfterThePress)
{
    // Moves the frame count on from its start, so the press has a frame number of its own.
    runner.runFrames(3);
    VirtualInput::setButtonDown("Repair");
    EXPECT_TRUE(VirtualInput::getButton("Repair"));
    EXPECT_FALSE(VirtualInput::getButtonDown("Repair"));
    runner.runFrames(1);
    EXPECT_TRUE(VirtualInput::getButtonDown("Repair"));
    runner.runFrames(1);
    EXPECT_FALSE(VirtualInput::getButtonDown("Repair"));
    EXPECT_TRUE(VirtualInput::getButton("Repair"));

    VirtualInput::setButtonUp("Repair");
    EXPECT_FALSE(VirtualInput::getButton("Repair"));
    EXPECT_FALSE(VirtualInput::getButtonUp("Repair"));
    runner.runFrames(1);
    EXPECT_TRUE(VirtualInput::getButtonUp("Repair"));
    runner.runFrames(1);
    EXPECT_FALSE(VirtualInput::getButtonUp("Repair"));
}

TEST_F(VirtualInputTest, PressWhileHeldKeepsTheFirstPressFrame)
{
    runner.runFrames(1);
    VirtualInput::setButtonDown("TowWinch");
    const int pressed = VirtualInput::takeButton("TowWinch")->pressedFrame();
    runner.runFrames(1);
    VirtualInput::setButtonDown("TowWinch");
    EXPECT_EQ(VirtualInput::takeButton("TowWinch")->pressedFrame(), pressed);
    runner.runFrames(1);
    // The first press was in frame 1, so its mark showed in frame 2. Had the second press, in
    // frame 2, counted anew, the button would read down here in frame 3.
    EXPECT_FALSE(VirtualInput::getButtonDown("TowWinch"));
}

TEST_F(VirtualInputTest, PressAndReleaseInOneStepAreBothSeenNextFrame)
{
    runner.runFrames(1);
    VirtualInput::setButtonDown("ReadyToRace");
    // No frame runs between the two calls, so the held state is already off while both marks still
    // wait for the next frame.
    VirtualInput::setButtonUp("ReadyToRace");
    runner.runFrames(1);
    EXPECT_TRUE(VirtualInput::getButtonDown("ReadyToRace"));
    EXPECT_TRUE(VirtualInput::getButtonUp("ReadyToRace"));
    EXPECT_FALSE(VirtualInput::getButton("ReadyToRace"));
}

TEST_F(VirtualInputTest, ReadingAnUnknownNameRegistersItIdle)
{
    // Asking whether a name exists does not create it; reading its value does.
    EXPECT_FALSE(VirtualInput::axisExists("DroneHeight"));
    EXPECT_EQ(VirtualInput::getAxis("DroneHeight"), 0.0f);
    EXPECT_TRUE(VirtualInput::axisExists("DroneHeight"));
    // A button that was never pressed must show no mark later on either.
    runner.runFrames(2);
    EXPECT_FALSE(VirtualInput::getButton("Ebrake"));
    EXPECT_FALSE(VirtualInput::getButtonDown("Ebrake"));
    EXPECT_FALSE(VirtualInput::getButtonUp("Ebrake"));
    EXPECT_TRUE(VirtualInput::buttonExists("Ebrake"));
}

TEST_F(VirtualInputTest, RemovingASharedAxisHidesItFromEveryone)
{
    auto wheel = VirtualInput::takeAxis("Horizontal");
    auto stick = VirtualInput::takeAxis("Horizontal");
    ASSERT_EQ(wheel, stick);
    stick->update(0.5f);
    EXPECT_EQ(VirtualInput::getAxis("Horizontal"), 0.5f);

    // Takes the name away no matter who else has the axis. The stick keeps a working object, but
    // its updates no longer reach readers of the name.
    VirtualInput::unregisterAxis("Horizontal");
    stick->update(0.8f);
    EXPECT_EQ(VirtualInput::getAxis("Horizontal"), 0.0f);

    auto again = std::make_shared<VirtualAxis>("Horizontal");
    // The read above has put a new idle axis under the name, and this one takes its place.
    VirtualInput::registerAxis(again);
    again->update(-1.0f);
    EXPECT_EQ(VirtualInput::getAxis("Horizontal"), -1.0f);
    EXPECT_EQ(stick->value(), 0.8f);
}

// The steering wheel and the drone stick share "Horizontal": hiding one leaves the other steering, and the name
// goes only with its last holder.
TEST_F(VirtualInputTest, AHeldAxisStaysUntilItsLastHolderLetsGo)
{
    // Unlike takeAxis, holdAxis counts its callers, so the shared axis now has two holders.
    auto wheel = VirtualInput::holdAxis("Horizontal");
    auto stick = VirtualInput::holdAxis("Horizontal");
    ASSERT_EQ(wheel, stick);
    EXPECT_EQ(wheel->holders(), 2);
    wheel->update(0.5f);

    VirtualInput::releaseAxis(wheel);
    EXPECT_TRUE(VirtualInput::axisExists("Horizontal"));
    // Letting go puts the axis back to rest, so a turned wheel leaves no steering behind.
    EXPECT_EQ(VirtualInput::getAxis("Horizontal"), 0.0f);
    stick->update(0.8f);
    EXPECT_EQ(VirtualInput::getAxis("Horizontal"), 0.8f);

    // A second release by the same holder is not counted again.
    VirtualInput::releaseAxis(stick);
    VirtualInput::releaseAxis(stick);
    // Null is accepted, so a control without an axis can let go in the same way.
    VirtualInput::releaseAxis(nullptr);
    EXPECT_FALSE(VirtualInput::axisExists("Horizontal"));

    // An axis replaced under its name is not taken off by the old one's holder.
    auto old = VirtualInput::holdAxis("Vertical");
    VirtualInput::registerAxis(std::make_shared<VirtualAxis>("Vertical"));
    VirtualInput::setAxis("Vertical", 1.0f);
    // This was the old axis's only holder, but the name now belongs to another object, so release
    // has to compare the object and not just the name.
    VirtualInput::releaseAxis(old);
    EXPECT_EQ(VirtualInput::getAxis("Vertical"), 1.0f);
}

TEST_F(VirtualInputTest, GameNamesAreEachListedOnce)
{
    // One set for both lists, so a name used as an axis and as a button fails as well.
    std::set<std::string_view> seen;
    for (const auto names : {std::span<const std::string_view>(VirtualInputNames::axes),
                             std::span<const std::string_view>(VirtualInputNames::buttons)})
        for (const std::string_view name : names) {
            EXPECT_FALSE(name.empty());
            EXPECT_TRUE(seen.insert(name).second) << name;
        }
    // The total for both lists; it has to be changed along with them when a name is added or
    // removed.
    EXPECT_EQ(seen.size(), 62u);
    EXPECT_TRUE(seen.contains("Drag X"));
    EXPECT_TRUE(seen.contains("SetDiffLock3"));
}

TEST_F(VirtualInputTest, BoundKeyPressesAndReleasesTheButton)
{
    input.bindKey(KeyCode::L, "ToggleLights");
    input.pressKey(KeyCode::L);
    // This frame applies the key and presses the button; the button's down mark follows one frame
    // later.
    runner.runFrames(1);
    EXPECT_TRUE(VirtualInput::getButton("ToggleLights"));
    EXPECT_FALSE(VirtualInput::getButtonDown("ToggleLights"));
    runner.runFrames(1);
    EXPECT_TRUE(VirtualInput::getButtonDown("ToggleLights"));
    input.releaseKey(KeyCode::L);
    // One frame to apply the release and one more for the up mark to show.
    runner.runFrames(2);
    EXPECT_TRUE(VirtualInput::getButtonUp("ToggleLights"));
}

// Keys typed into the screen keyboard are its text only: "d" steers nothing and the bound L does not press the lights.
TEST_F(VirtualInputTest, KeysTypedIntoTheScreenKeyboardDriveNothing)
{
    input.bindKey(KeyCode::L, "ToggleLights");
    // Opened before the keys are queued, so it is there when the frame applies them.
    auto keyboard = ScreenKeyboard::open("");
    input.pressKey(KeyCode::D);
    input.pressKey(KeyCode::L);
    input.typeText("dl");
    runner.runFrames(2);
    EXPECT_EQ(keyboard->text(), "dl");
    EXPECT_FALSE(Input::getKey(KeyCode::D));
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
    EXPECT_FALSE(VirtualInput::getButton("ToggleLights"));
    keyboard->cancel();
    // D is let go and pressed again within the same frame; the new press has to steer although the
    // earlier one was swallowed.
    input.releaseKey(KeyCode::D);
    input.releaseKey(KeyCode::L);
    input.pressKey(KeyCode::D);
    runner.runFrames(1);
    EXPECT_EQ(Input::getAxis("Horizontal"), 1.0f) << "the keys drive again once the keyboard is gone";
}

TEST_F(VirtualInputTest, ScreenKeyboardTakesTypedTextUntilReturn)
{
    auto keyboard = ScreenKeyboard::open("ab");
    input.typeText("cé");
    runner.runFrames(1);
    EXPECT_EQ(keyboard->text(), "abcé");
    // Backspace removes a whole character: é is two bytes in UTF-8, and dropping only one would
    // leave broken text.
    input.pressKey(KeyCode::Backspace);
    runner.runFrames(1);
    EXPECT_EQ(keyboard->text(), "abc");
    input.pressKey(KeyCode::Return);
    runner.runFrames(1);
    EXPECT_TRUE(keyboard->done());
    EXPECT_FALSE(ScreenKeyboard::visible());
    // Return closed the keyboard, so later typing must not change the finished text.
    input.typeText("x");
    runner.runFrames(1);
    EXPECT_EQ(keyboard->text(), "abc");

    auto first = ScreenKeyboard::open("1");
    // Only one keyboard is open at a time: opening another cancels the first, whose holder can see
    // that by asking canceled().
    auto second = ScreenKeyboard::open("2");
    EXPECT_TRUE(first->canceled());
    EXPECT_EQ(ScreenKeyboard::active(), second);
    // Leaves no keyboard open when the test ends.
    second->cancel();
}

} // namespace
} // namespace engine
