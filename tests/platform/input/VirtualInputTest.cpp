#include "platform/input/VirtualInput.h"

#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScreenKeyboard.h"

#include <gtest/gtest.h>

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
    EXPECT_FALSE(VirtualInput::getButtonDown("TowWinch"));
}

TEST_F(VirtualInputTest, PressAndReleaseInOneStepAreBothSeenNextFrame)
{
    runner.runFrames(1);
    VirtualInput::setButtonDown("ReadyToRace");
    VirtualInput::setButtonUp("ReadyToRace");
    runner.runFrames(1);
    EXPECT_TRUE(VirtualInput::getButtonDown("ReadyToRace"));
    EXPECT_TRUE(VirtualInput::getButtonUp("ReadyToRace"));
    EXPECT_FALSE(VirtualInput::getButton("ReadyToRace"));
}

TEST_F(VirtualInputTest, ReadingAnUnknownNameRegistersItIdle)
{
    EXPECT_FALSE(VirtualInput::axisExists("DroneHeight"));
    EXPECT_EQ(VirtualInput::getAxis("DroneHeight"), 0.0f);
    EXPECT_TRUE(VirtualInput::axisExists("DroneHeight"));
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

    VirtualInput::unregisterAxis("Horizontal");
    stick->update(0.8f);
    EXPECT_EQ(VirtualInput::getAxis("Horizontal"), 0.0f);

    auto again = std::make_shared<VirtualAxis>("Horizontal");
    VirtualInput::registerAxis(again);
    again->update(-1.0f);
    EXPECT_EQ(VirtualInput::getAxis("Horizontal"), -1.0f);
    EXPECT_EQ(stick->value(), 0.8f);
}

TEST_F(VirtualInputTest, BoundKeyPressesAndReleasesTheButton)
{
    input.bindKey(KeyCode::L, "ToggleLights");
    input.pressKey(KeyCode::L);
    runner.runFrames(1);
    EXPECT_TRUE(VirtualInput::getButton("ToggleLights"));
    EXPECT_FALSE(VirtualInput::getButtonDown("ToggleLights"));
    runner.runFrames(1);
    EXPECT_TRUE(VirtualInput::getButtonDown("ToggleLights"));
    input.releaseKey(KeyCode::L);
    runner.runFrames(2);
    EXPECT_TRUE(VirtualInput::getButtonUp("ToggleLights"));
}

TEST_F(VirtualInputTest, ScreenKeyboardTakesTypedTextUntilReturn)
{
    auto keyboard = ScreenKeyboard::open("ab");
    input.typeText("cé");
    runner.runFrames(1);
    EXPECT_EQ(keyboard->text(), "abcé");
    input.pressKey(KeyCode::Backspace);
    runner.runFrames(1);
    EXPECT_EQ(keyboard->text(), "abc");
    input.pressKey(KeyCode::Return);
    runner.runFrames(1);
    EXPECT_TRUE(keyboard->done());
    EXPECT_FALSE(ScreenKeyboard::visible());
    input.typeText("x");
    runner.runFrames(1);
    EXPECT_EQ(keyboard->text(), "abc");

    auto first = ScreenKeyboard::open("1");
    auto second = ScreenKeyboard::open("2");
    EXPECT_TRUE(first->canceled());
    EXPECT_EQ(ScreenKeyboard::active(), second);
    second->cancel();
}

} // namespace
} // namespace engine
