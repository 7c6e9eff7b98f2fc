/*
 * Checks how queued input events turn into the state that game code polls. Events given to the
 * InputSystem wait until the next frame, which applies them; Input's static getters then read
 * keys, touches, mouse, axes, tilt and text. Down, up and typed text last for one frame, while
 * held state stays until it is released. Each test therefore queues events first, runs a frame and
 * only then reads.
 */
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"

#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class InputStateTest : public ::testing::Test
{
protected:
    // Runs after all members are built, so the runtime already exists when the input system is
    // attached.
    InputStateTest() { input.attach(); }

    Runtime runtime;
    InputSystem input;
    HeadlessRunner runner;
};

TEST_F(InputStateTest, KeyIsDownInTheFrameItArrivesThenHeldThenUp)
{
    input.pressKey(KeyCode::Space);
    runner.runFrames(1);
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::getKey(KeyCode::Space));
    runner.runFrames(1);
    EXPECT_FALSE(Input::getKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::getKey(KeyCode::Space));
    input.releaseKey(KeyCode::Space);
    runner.runFrames(1);
    EXPECT_TRUE(Input::getKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::getKey(KeyCode::Space));
    runner.runFrames(1);
    EXPECT_FALSE(Input::getKeyUp(KeyCode::Space));
}

// The down and up marks are kept apart from the held state; a quick tap between two frames would
// otherwise be lost.
TEST_F(InputStateTest, PressAndReleaseInOneFrameCountBoth)
{
    input.pressKey(KeyCode::Alpha2);
    input.releaseKey(KeyCode::Alpha2);
    runner.runFrames(1);
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Alpha2));
    EXPECT_TRUE(Input::getKeyUp(KeyCode::Alpha2));
    EXPECT_FALSE(Input::getKey(KeyCode::Alpha2));
    // None and Count stand for no key, and asking for them reads false.
    EXPECT_FALSE(Input::getKey(KeyCode::None));
    EXPECT_FALSE(Input::getKeyDown(KeyCode::Count));
}

TEST_F(InputStateTest, TouchGoesThroughItsPhasesWithDeltas)
{
    input.touchDown(3, {100, 100});
    runner.runFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    // getTouch takes a place in the list, not a finger number: finger 3 is at index 0.
    EXPECT_EQ(Input::getTouch(0).fingerId, 3);

    runner.runFrames(1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Stationary);

    // Two moves in one frame become one: the delta runs from the last frame's position to the
    // final one, (120 - 100, 90 - 100) = (20, -10).
    input.touchMove(3, {110, 95});
    input.touchMove(3, {120, 90});
    runner.runFrames(1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::getTouch(0).deltaPosition, Vector2(20, -10));
    EXPECT_EQ(Input::getTouch(0).position, Vector2(120, 90));

    input.touchUp(3, {120, 90});
    runner.runFrames(1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    runner.runFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    // The ended touch was listed for one frame only. An index past the list gives a touch with
    // finger -1.
    EXPECT_EQ(Input::getTouch(0).fingerId, -1);
}

TEST_F(InputStateTest, TapWithinOneFrameIsSeenAsBeganThenEnded)
{
    input.touchDown(1, {10, 10});
    // Began and Ended cannot both be the phase of one frame, so the release is held back until the
    // next. Finger 2, queued after it, is not delayed.
    input.touchUp(1, {12, 10});
    input.touchDown(2, {50, 50});
    runner.runFrames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Began);
    runner.runFrames(1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::getTouch(0).position, Vector2(12, 10));
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Stationary);
}

TEST_F(InputStateTest, LeftMouseButtonIsFingerZero)
{
    // The move comes first so that the touch begins under the pointer.
    input.queue(MouseMoveEvent{{300, 200}});
    input.queue(MouseButtonEvent{0, true});
    runner.runFrames(1);
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).fingerId, 0);
    EXPECT_EQ(Input::getTouch(0).position, Vector2(300, 200));

    input.queue(MouseMoveEvent{{310, 200}});
    input.queue(MouseButtonEvent{0, false});
    runner.runFrames(1);
    EXPECT_TRUE(Input::getMouseButtonUp(0));
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    // The movement of the last frame is not lost when the touch ends in that same frame.
    EXPECT_EQ(Input::getTouch(0).deltaPosition, Vector2(10, 0));
    EXPECT_EQ(Input::mousePosition(), Vector2(310, 200));
}

TEST_F(InputStateTest, AxesFromKeysSticksAndWheel)
{
    struct Case
    {
        std::vector<InputEvent> events;
        const char* axis;
        float expected;
    };
    // Opposite keys cancel out, a key with a half-pushed stick reads 1 and not 1.5, a stick at 0.1
    // counts as at rest, and a scroll of 2 gives 0.2. An unknown axis reads 0.
    const std::vector<Case> cases = {
        {{KeyEvent{KeyCode::D}}, "Horizontal", 1.0f},
        {{KeyEvent{KeyCode::LeftArrow}}, "Horizontal", -1.0f},
        {{KeyEvent{KeyCode::A}, KeyEvent{KeyCode::D}}, "Horizontal", 0.0f},
        {{KeyEvent{KeyCode::W}, GamepadAxisEvent{GamepadAxis::LeftY, 0.5f}}, "Vertical", 1.0f},
        {{GamepadAxisEvent{GamepadAxis::LeftY, -0.5f}}, "Vertical", -0.5f},
        {{GamepadAxisEvent{GamepadAxis::LeftX, 0.1f}}, "Horizontal", 0.0f},
        {{ScrollEvent{{0, 2}}}, "Mouse ScrollWheel", 0.2f},
        {{}, "No Such Axis", 0.0f},
    };
    for (const Case& c : cases) {
        // Keys stay held from frame to frame, so each row gets its own system; attaching it makes
        // Input read from there instead of the fixture's.
        InputSystem fresh;
        fresh.attach();
        for (const auto& e : c.events)
            fresh.queue(e);
        runner.runFrames(1);
        EXPECT_FLOAT_EQ(Input::getAxis(c.axis), c.expected) << c.axis;
    }
}

TEST_F(InputStateTest, TiltComesFromTheSensorElseFromKeys)
{
    EXPECT_EQ(Input::acceleration(), Vector3(0, 0, -1));
    input.pressKey(KeyCode::E);
    runner.runFrames(1);
    EXPECT_EQ(Input::acceleration(), Vector3(1, 0, -1));
    // E is still held, yet the sensor's reading replaces the key tilt rather than adding to it.
    input.setTilt({-0.3f, 0.1f, -0.9f});
    runner.runFrames(1);
    EXPECT_EQ(Input::acceleration(), Vector3(-0.3f, 0.1f, -0.9f));
}

TEST_F(InputStateTest, TextTypedThisFrame)
{
    input.typeText("ab");
    input.typeText("c");
    runner.runFrames(1);
    EXPECT_EQ(Input::inputString(), "abc");
    runner.runFrames(1);
    EXPECT_EQ(Input::inputString(), "");
}

} // namespace
} // namespace engine
