/*
 * Checks when coroutine routines resume, by letting a component log each step with its frame
 * number and comparing the log. A test starts routines on the component, advances the game with
 * the headless runner and then reads the steps. Routines started between frames run at once up to
 * their first wait and are resumed by later frames. The remaining tests cover what ends a routine
 * early: stopping, loss of its owner, or an exception.
 */
#include "platform/core/Routine.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace engine;

namespace {

// Finishes only when the test sets done, which lets it choose the frame in which the waiting
// routine resumes.
class Operation : public PendingOperation
{
public:
    bool done = false;
    bool isDone() const override { return done; }
};

// Runs routines and notes the frame at which each step of them is reached.
class Waiter : public Component
{
public:
    std::vector<std::string> steps;

    Routine seconds(float s)
    {
        steps.push_back("begin " + std::to_string(Time::frameCount()));
        co_await waitSeconds(s);
        steps.push_back("seconds " + std::to_string(Time::frameCount()));
    }
    Routine realSeconds(float s)
    {
        co_await waitRealSeconds(s);
        steps.push_back("real " + std::to_string(Time::frameCount()));
    }
    Routine frames(int n)
    {
        // Each pass suspends once, so the step is logged n frames after the start.
        for (int i = 0; i < n; ++i)
            co_await waitFrame();
        steps.push_back("frames " + std::to_string(Time::frameCount()));
    }
    Routine endOfFrame()
    {
        co_await waitEndOfFrame();
        steps.push_back("end " + std::to_string(Time::frameCount()));
    }
    // The coroutine keeps a copy of the pointer, not of the bool, so the flag must outlive the
    // wait.
    Routine until(const bool* flag)
    {
        co_await waitUntil([flag] { return *flag; });
        steps.push_back("until " + std::to_string(Time::frameCount()));
    }
    Routine operation(std::shared_ptr<const PendingOperation> op)
    {
        co_await waitFor(std::move(op));
        steps.push_back("operation " + std::to_string(Time::frameCount()));
    }
    Routine parent()
    {
        // The child runs on the same component, and the parent resumes in the very frame in which
        // the child finishes.
        co_await waitFor(startRoutine(frames(2)));
        steps.push_back("parent " + std::to_string(Time::frameCount()));
    }
    Routine failing()
    {
        // Waiting first makes the exception come out of a resumed step inside a frame, not out of
        // startRoutine.
        co_await waitFrame();
        throw std::runtime_error("winch snapped");
    }
    // Marks the update of each frame in the same log, so the order of routine steps relative to it
    // can be checked.
    void onUpdate() override { steps.push_back("update " + std::to_string(Time::frameCount())); }
};

class RoutineTest : public ::testing::Test
{
protected:
    // The body runs after the members are set up, so the runtime already exists when the object is
    // created.
    RoutineTest() { waiter = GameObject::create("Waiter")->addComponent<Waiter>(); }

    std::vector<std::string> only(const std::string& prefix) const
    {
        std::vector<std::string> result;
        // Keeps the steps that start with the prefix, which drops the update lines logged in
        // between.
        for (const auto& s : waiter->steps)
            if (s.rfind(prefix, 0) == 0)
                result.push_back(s);
        return result;
    }

    Runtime runtime;
    HeadlessRunner runner{0.125f};
    Waiter* waiter;
};

} // namespace

TEST(RoutineTimingTest, GameSecondsFollowTheTimeScaleAndRealSecondsDoNot)
{
    struct Case
    {
        float scale;
        const char* seconds;
    };
    // Half a second at 0.125 s a frame, started between frames 0 and 1.
    const Case cases[] = {{1.0f, "seconds 4"}, {0.5f, "seconds 8"}, {0.0f, nullptr}};
    // The wait ends after 0.5 / 0.125 = 4 frames at full scale. At half scale each frame counts
    // 0.0625, giving 8, and at scale 0 it never ends. Real seconds take 4 frames in each case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        // A new game per case starts the frame count again at 0.
        Runtime fresh;
        Waiter* w = GameObject::create("Waiter")->addComponent<Waiter>();
        Time::setTimeScale(c.scale);
        w->startRoutine(w->seconds(0.5f));
        w->startRoutine(w->realSeconds(0.5f));
        EXPECT_EQ(w->steps, std::vector<std::string>{"begin 0"});
        HeadlessRunner(0.125f).runFrames(10);
        const auto hit = [&](const std::string& s) { return std::count(w->steps.begin(), w->steps.end(), s); };
        EXPECT_EQ(hit("real 4"), 1);
        // With time stopped, the log holds one begin, ten updates and one real step: 12 entries,
        // leaving no room for a seconds step.
        if (c.seconds)
            EXPECT_EQ(hit(c.seconds), 1);
        else
            EXPECT_EQ(w->steps.size(), 12u);
    }
}

TEST_F(RoutineTest, FrameWaitsResumeAfterUpdateAndEndOfFrameWaitsLater)
{
    runner.runFrames(1);
    waiter->steps.clear();
    waiter->startRoutine(waiter->frames(1));
    waiter->startRoutine(waiter->endOfFrame());
    runner.runFrames(2);
    // Both routines were started after frame 1, so both resume in frame 2: the frame wait after
    // the update, the end-of-frame wait last.
    EXPECT_EQ(waiter->steps, (std::vector<std::string>{"update 2", "frames 2", "end 2", "update 3"}));
}

TEST_F(RoutineTest, WaitsForConditionsOperationsAndOtherRoutines)
{
    bool flag = false;
    auto op = std::make_shared<Operation>();
    waiter->startRoutine(waiter->until(&flag));
    waiter->startRoutine(waiter->operation(op));
    waiter->startRoutine(waiter->parent());
    // Three frames pass with neither condition met. Both are then set before frame 4, which is the
    // frame the log must show.
    runner.runFrames(3);
    flag = true;
    op->done = true;
    runner.runFrames(1);
    EXPECT_EQ(only("until"), std::vector<std::string>{"until 4"});
    EXPECT_EQ(only("operation"), std::vector<std::string>{"operation 4"});
    EXPECT_EQ(only("frames"), std::vector<std::string>{"frames 2"});
    EXPECT_EQ(only("parent"), std::vector<std::string>{"parent 2"});
}

TEST_F(RoutineTest, StoppedByHandleAllAtOnceOrWithTheirOwner)
{
    const RoutineHandle one = waiter->startRoutine(waiter->frames(1));
    const RoutineHandle two = waiter->startRoutine(waiter->frames(1));
    EXPECT_TRUE(one.running());
    waiter->stopRoutine(one);
    EXPECT_FALSE(one.running());
    runner.runFrames(1);
    // Only the second routine logged its step; the stopped one was dropped before its first
    // resume.
    EXPECT_EQ(only("frames").size(), 1u);
    EXPECT_FALSE(two.running());

    waiter->startRoutine(waiter->frames(1));
    waiter->startRoutine(waiter->frames(1));
    waiter->stopAllRoutines();
    runner.runFrames(2);
    EXPECT_EQ(only("frames").size(), 1u);

    // Deactivating the object or disabling the component stops them; destroying does too.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        const RoutineHandle h = waiter->startRoutine(waiter->frames(1));
        if (way == 0)
            waiter->gameObject()->setActive(false);
        else if (way == 1)
            waiter->setEnabled(false);
        else
            GameObject::destroyImmediate(waiter->gameObject());
        EXPECT_FALSE(h.running());
        // Destroying the object leaves waiter dangling, so this way comes last and the loop ends
        // before using it again.
        if (way == 2)
            break;
        // Runs a frame while the object is still inactive or the component disabled; the count
        // stays at the one step logged earlier.
        runner.runFrames(1);
        EXPECT_EQ(only("frames").size(), 1u);
        // Restores both switches so that the next way starts from a waiter able to run routines.
        waiter->gameObject()->setActive(true);
        waiter->setEnabled(true);
    }
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectAndThrowingAreReportedNotFatal)
{
    LogCapture log;
    waiter->startRoutine(waiter->failing());
    // The exception is thrown in the first of these frames; the second shows that the game goes
    // on.
    runner.runFrames(2);
    EXPECT_TRUE(log.contains("winch snapped"));

    waiter->gameObject()->setActive(false);
    EXPECT_FALSE(waiter->startRoutine(waiter->frames(1)));
    // One error comes from the exception, the other from the refused start.
    EXPECT_EQ(log.count(LogLevel::Error), 2);
}
