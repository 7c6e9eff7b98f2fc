/*
 * Feeds written scripts to InputScript and checks both what it accepts and what the game would
 * then see. parse() turns the text into steps, play() hands the steps of one frame to the
 * InputSystem just before that frame runs, and the static Input getters show the result
 * afterwards. The playing tests therefore attach the input system and set the before-frame hook
 * ahead of the first frame. Quit lines are kept apart from the steps and only answer when the run
 * should end.
 */
#include "platform/input/InputScript.h"

#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(InputScript, StepsArePlayedBeforeTheirFrameInTheOrderWritten)
{
    Runtime runtime;
    InputSystem input;
    input.attach();
    HeadlessRunner runner;
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse("# hold the gas, then steer\n"
                             "3 touch 0 down 1192 133\n"
                             "\n"
                             "2 key W down   # before the touch although written after it\n"
                             "5 touch 0 move 1180 140.5\n"
                             "5 touch 1 down 100 100\n"
                             "6 key W up\n"
                             "6 touch 0 up 1180 140.5\n",
                             error))
        << error;
    // Eight lines were given, but the comment line and the blank one make no step.
    ASSERT_EQ(script.steps().size(), 6u);
    // The hook holds references, so frames may run only while script and input are alive.
    runner.setBeforeFrame([&](int frame) { script.play(frame, input); });

    runner.runFrames(1);
    EXPECT_FALSE(Input::getKey(KeyCode::W));
    runner.runFrames(1);
    EXPECT_TRUE(Input::getKeyDown(KeyCode::W));
    // W is already down while the touch, written first, still waits for frame 3.
    EXPECT_EQ(Input::touchCount(), 0);
    runner.runFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).position, Vector2(1192.0f, 133.0f));
    // Frame 4 has no step; frame 5 moves finger 0 and then puts finger 1 down.
    runner.runFrames(2);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).position, Vector2(1180.0f, 140.5f));
    runner.runFrames(1);
    EXPECT_TRUE(Input::getKeyUp(KeyCode::W));
    // Finger 0 went up in frame 6 and is still listed in that frame as ended, so frames are run
    // past it before counting. Only finger 1 is left.
    runner.runFrames(2);
    EXPECT_EQ(Input::touchCount(), 1);
}

TEST(InputScript, TheMouseMovesAndItsButtonsGoDownAndUp)
{
    Runtime runtime;
    InputSystem input;
    input.attach();
    HeadlessRunner runner;
    InputScript script;
    std::string error;
    // Two steps share frame 2 and both have to show after it.
    ASSERT_TRUE(script.parse("2 mouse move 640 300.5\n2 mouse 1 down\n3 mouse 1 up\n", error)) << error;
    runner.setBeforeFrame([&](int frame) { script.play(frame, input); });
    runner.runFrames(2);
    EXPECT_EQ(Input::mousePosition(), Vector2(640.0f, 300.5f));
    EXPECT_TRUE(Input::getMouseButtonDown(1));
    EXPECT_FALSE(Input::getMouseButtonDown(0));
    runner.runFrames(1);
    EXPECT_TRUE(Input::getMouseButtonUp(1));
}

TEST(InputScript, BadLinesAreRefusedWithTheirNumber)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"0 key W down", "line 1: a step starts with its frame number (1 or more)"},
        {"# start\nten key W down", "line 2: a step starts with its frame number (1 or more)"},
        {"4 key Wheel down", "line 1: no key named 'Wheel'"},
        {"4 key W pressed", "line 1: a key goes down or up, not 'pressed'"},
        {"4 touch -1 down 1 2", "line 1: a touch needs a finger number of 0 or more, not '-1'"},
        {"4 touch 0 tap 1 2", "line 1: a touch goes down, moves or goes up, not 'tap'"},
        {"4 touch 0 down 1", "line 1: a touch needs its x and y in pixels"},
        {"4 touch 0 down nan 2", "line 1: a touch needs its x and y in pixels"},
        {"4 tilt 0.3", "line 1: no event called 'tilt' (key, touch, mouse or quit)"},
        {"4 mouse 3 down", "line 1: a mouse moves or has button 0, 1 or 2, not '3'"},
        {"4 mouse 1 click", "line 1: a mouse button goes down or up, not 'click'"},
        {"4 mouse move 10", "line 1: a mouse move needs its x and y in pixels"},
        {"4 key W down now", "line 1: 'now' after the event"},
        {"4 quit now", "line 1: 'now' after the event"},
        {"quit", "line 1: a step starts with its frame number (1 or more)"},
    };
    for (const Case& c : cases) {
        // A new script and message for each row, so nothing is left over from the row before.
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    InputScript script;
    std::string error;
    EXPECT_FALSE(script.load("/nonexistent/drive.txt", error));
    // A file that cannot be read has no line to blame, so the message gives the path instead.
    EXPECT_EQ(error, "cannot read /nonexistent/drive.txt");
    // Every key name KeyCode spells reads.
    for (const char* key : {"A", "Z", "Alpha0", "Alpha9", "Space", "LeftShift", "UpArrow", "F1", "F12"})
        EXPECT_TRUE(script.parse(std::string("1 key ") + key + " down", error)) << key << ": " << error;
}

// A quit line is no input: it marks the frame after which the run ends, the earliest one when there are several.
TEST(InputScript, TheEarliestQuitLineEndsTheRun)
{
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse("5 key W down\n900 quit  # the day is paid\n600 quit\n", error)) << error;
    EXPECT_EQ(script.steps().size(), 1u);
    EXPECT_EQ(script.quitFrame(), 600);
    // Asked about a finished frame: frame 600 still runs in full before the answer turns true.
    EXPECT_FALSE(script.quitsAfter(599));
    EXPECT_TRUE(script.quitsAfter(600));
    // Parsing again replaces the earlier script, its quit frame included. 0 then means no quit,
    // which cannot clash with a real one because frames in a script start at 1.
    ASSERT_TRUE(script.parse("5 key W down\n", error));
    EXPECT_EQ(script.quitFrame(), 0);
    EXPECT_FALSE(script.quitsAfter(100000));
}

} // namespace
} // namespace engine
