#include "platform/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(LogTest, CaptureSeesEveryLevelInOrder)
{
    LogCapture capture;
    Log::info("one");
    Log::warning("two");
    Log::error("three");
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_EQ(lines[2].text, "three");
    EXPECT_TRUE(capture.contains("tw"));
    EXPECT_EQ(capture.count(LogLevel::Error), 1);
}
