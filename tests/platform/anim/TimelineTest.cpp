/*
 * Tests a timeline that fires named callbacks as time passes them, and tweens that interpolate a
 * value with easing and loops.
 */
#include "platform/anim/Timeline.h"
#include "platform/anim/Tween.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(TimelineTest, RunsEventsInOrderAndEndsOnce)
{
    std::vector<std::string> log;
    Timeline timeline(3.0f);
    // Events are added out of time order on purpose; they must run by time.
    timeline.at(2.0f, "controls", [&] { log.push_back("controls"); });
    timeline.at(0.0f, "door", [&] { log.push_back("door"); });
    timeline.at(2.5f, "free", [&] { log.push_back("free"); });
    int ended = 0;
    timeline.onFinished([&] { ++ended; });
    timeline.play();
    EXPECT_EQ(log, std::vector<std::string>{"door"}) << "an event at zero runs on play";
    // The updates bring the time to 1.9, 2.1, 2.6, 3.1 and 3.6, so the end at 3.0 is passed once
    // and the last update must not report it again.
    timeline.update(1.9f);
    EXPECT_EQ(log.size(), 1u);
    timeline.update(0.2f);
    EXPECT_EQ(log.back(), "controls");
    timeline.update(0.5f);
    EXPECT_EQ(log.back(), "free");
    EXPECT_FALSE(timeline.ended());
    timeline.update(0.5f);
    timeline.update(0.5f);
    EXPECT_TRUE(timeline.ended());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(log.size(), 3u);
}

TEST(TweenTest, EasesLoopsAndComesBack)
{
    Tween<float> once(0.0f, 10.0f, 2.0f);
    EXPECT_FLOAT_EQ(once.update(1.0f), 5.0f);
    EXPECT_FLOAT_EQ(once.update(5.0f), 10.0f);
    EXPECT_TRUE(once.done());

    Tween<float> yoyo(0.0f, 1.0f, 1.0f, Ease::InOutSine, 2, true);
    EXPECT_NEAR(yoyo.update(0.5f), 0.5f, 1e-5f);
    // 1.25 s in total is a quarter of the way into the second loop, which runs from 1 back to 0.
    // After both loops the value rests at 0.
    EXPECT_NEAR(yoyo.update(0.75f), 1.0f - ease(Ease::InOutSine, 0.25f), 1e-5f) << "second loop runs back";
    EXPECT_FLOAT_EQ(yoyo.update(5.0f), 0.0f);

    Tween<Vector3> forever(Vector3::zero(), Vector3(0, 2, 0), 1.0f, Ease::Linear, -1);
    // A loop count of -1 never finishes; 100.25 s is a quarter into a loop, so y is 0.25 * 2 =
    // 0.5.
    forever.update(100.25f);
    EXPECT_FALSE(forever.done());
    EXPECT_NEAR(forever.value().y, 0.5f, 1e-3f);
}
