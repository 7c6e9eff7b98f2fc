/*
 * Pins down what one step of the runtime does and in which order, by having hooks and components
 * write to a shared journal. The other tests follow the clock through time scaling, work posted
 * from another thread, and the runner that steps frames without a display. Frame counts add up
 * within a test, so expected numbers depend on the runs before them.
 */
#include "CallbackRecorder.h"

#include "platform/core/FrameHook.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

#include <thread>

using namespace engine;
using Journal = std::vector<std::string>;

namespace {

class JournalHook : public FrameHook
{
public:
    JournalHook(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}
    void onFrameStart(int frame) override { journal_.push_back(label_ + ":frame " + std::to_string(frame)); }
    // to_string writes six decimals, so the expected entries are built through the same call
    // rather than typed out.
    void onWorldStep(float step) override { journal_.push_back(label_ + ":world " + std::to_string(step)); }
    void onDraw() override { journal_.push_back(label_ + ":draw"); }
    void onFrameEnd() override { journal_.push_back(label_ + ":end"); }

private:
    Journal& journal_;
    std::string label_;
};

// Notes the frame time seen in each callback.
class ClockReader : public Component
{
public:
    std::vector<float> fixed;
    std::vector<float> update;
    void onFixedUpdate() override { fixed.push_back(Time::frameTime()); }
    void onUpdate() override { update.push_back(Time::frameTime()); }
};

class FrameLoopTest : public ::testing::Test
{
protected:
    // Stands before the runtime, so it is destroyed after it and can still take entries from
    // teardown callbacks.
    Journal journal;
    Runtime runtime;
};

} // namespace

TEST_F(FrameLoopTest, OneFrameRunsTheStagesInOrder)
{
    JournalHook physics(journal, "physics");
    JournalHook input(journal, "input");
    // The lower number runs first at each stage: input at -10 precedes physics at 10 although it
    // is added later.
    runtime.addHook(&physics, 10);
    runtime.addHook(&input, -10);
    GameObject::create("Car")->addComponent<CallbackRecorder>(&journal, "car");
    postToMainThread([&] { journal.push_back("posted"); });
    // Drops what the recorder wrote when it was added, leaving only the frame's own entries.
    journal.clear();

    // 0.05 s at a fixed step of 0.02 s: two physics steps this frame, the remainder carried to the next.
    runtime.step(0.05f);
    const std::string world = "physics:world " + std::to_string(0.02f);
    const std::string inputWorld = "input:world " + std::to_string(0.02f);
    EXPECT_EQ(journal, (Journal{"input:frame 1", "physics:frame 1", "posted", "car:start", "car:fixed", inputWorld,
                                world, "car:fixed", inputWorld, world, "car:update", "car:late", "input:draw",
                                "physics:draw", "input:end", "physics:end"}));

    runtime.removeHook(&input);
    journal.clear();
    // The first frame used 0.04 of its 0.05 s, so the 0.01 s left plus this 0.01 s makes one fixed
    // step.
    runtime.step(0.01f);
    EXPECT_EQ(journal, (Journal{"physics:frame 2", "car:fixed", world, "car:update", "car:late", "physics:draw",
                                "physics:end"}));
}

TEST_F(FrameLoopTest, TimeScaleScalesFrameTimeAndFixedStepsAndZeroStopsThem)
{
    auto* clock = GameObject::create("Clock")->addComponent<ClockReader>();
    HeadlessRunner runner(0.04f);
    runner.runFrames(1);
    // The same frameTime() reads as the fixed step inside onFixedUpdate and as the whole frame's
    // time inside onUpdate.
    EXPECT_EQ(clock->fixed, (std::vector<float>{0.02f, 0.02f}));
    EXPECT_EQ(clock->update, std::vector<float>{0.04f});

    Time::setTimeScale(0.5f);
    // Each 0.04 s frame now yields 0.02 s of game time, hence one fixed step: 2 + 2 = 4. Game time
    // reaches 0.04 + 0.02 + 0.02 = 0.08, unscaled time 3 * 0.04 = 0.12.
    runner.runFrames(2);
    EXPECT_EQ(clock->fixed.size(), 4u);
    EXPECT_EQ(clock->update.back(), 0.02f);
    EXPECT_FLOAT_EQ(Time::gameTime(), 0.08f);
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 0.12f);
    EXPECT_FLOAT_EQ(Time::realTimeSinceStart(), 0.12f);
    EXPECT_EQ(Time::unscaledFrameTime(), 0.04f);

    Time::setTimeScale(0.0f);
    runner.runFrames(3);
    // At scale zero the fixed steps cease, but frames are still counted and onUpdate still runs,
    // with a frame time of zero.
    EXPECT_EQ(clock->fixed.size(), 4u);
    EXPECT_EQ(clock->update.back(), 0.0f);
    EXPECT_EQ(Time::frameCount(), 6);
    EXPECT_FLOAT_EQ(Time::gameTime(), 0.08f);

    Time::setTimeScale(-1.0f);
    Time::setFixedStep(0.0f);
    // Neither setting gets through: the scale does not go below zero and the fixed step keeps its
    // earlier value.
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(Time::fixedStep(), 0.02f);
}

TEST_F(FrameLoopTest, WorkPostedFromAnotherThreadRunsAtTheNextFrameStart)
{
    int ran = 0;
    std::thread worker([&] { postToMainThread([&] { ++ran; }); });
    // Joining first makes sure the work is queued before the step, and that ran is not touched by
    // two threads at once.
    worker.join();
    EXPECT_EQ(ran, 0);
    runtime.step(0.02f);
    EXPECT_EQ(ran, 1);
    runtime.step(0.02f);
    EXPECT_EQ(ran, 1);
}

TEST_F(FrameLoopTest, HeadlessRunnerInjectsBeforeEachFrameAndStopsOnCondition)
{
    std::vector<int> injected;
    HeadlessRunner runner(0.25f);
    runner.setBeforeFrame([&](int frame) { injected.push_back(frame); });
    runner.runFrames(2);
    // One second at 0.25 s a frame is four frames, numbers 3 to 6.
    runner.runSeconds(1.0f);
    EXPECT_EQ(injected, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // Two frames reach number 8 within the limit of 10; the next call uses up its limit of 3 and
    // returns false, ending at 11.
    EXPECT_TRUE(runner.runUntil([] { return Time::frameCount() == 8; }, 10));
    EXPECT_FALSE(runner.runUntil([] { return false; }, 3));
    EXPECT_EQ(Time::frameCount(), 11);

    runtime.applicationQuit();
    runner.runFrames(5);
    EXPECT_EQ(Time::frameCount(), 11);
}

TEST_F(FrameLoopTest, SteppingFromInsideAFrameIsRefused)
{
    struct Nested : Component
    {
        void onUpdate() override { Runtime::current().step(0.02f); }
    };
    GameObject::create("Nested")->addComponent<Nested>();
    LogCapture log;
    runtime.step(0.02f);
    // Only the outer step counts as a frame; the inner one is turned away with a single error.
    EXPECT_EQ(Time::frameCount(), 1);
    EXPECT_EQ(log.count(LogLevel::Error), 1);
}
