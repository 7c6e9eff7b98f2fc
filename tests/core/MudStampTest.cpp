/*
 * Checks the one-line text form of a mud stamp and the circle that decides which points belong to
 * it. The cases share one sample stamp, and stamps are compared through their serialized text
 * instead of field by field. A line or list that is refused must also leave a log line.
 */
#include "core/MudStamp.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using CustomVP::MudStamp;

MudStamp editorStamp()
{
    MudStamp s;
    s.stampTextureID = 2;
    s.stampRotation = 45.0f;
    s.stampPosition = {100.5f, 12.25f, -30.0f};
    s.stampSize = 20.0f;
    s.mudDepth = 0.3f;
    s.mudViscosity = 3.0f;
    return s;
}

TEST(MudStampTest, LineRoundTripsWithPointsOrCommas)
{
    const MudStamp s = editorStamp();
    EXPECT_EQ(s.Serialize(), "2|45|100.5/12.25/-30|20|0.3|3");
    // The second line has decimal commas and a seventh field: 100,5 reads as 100.5 and the surplus
    // field is ignored.
    for (const std::string line : {"2|45|100.5/12.25/-30|20|0.3|3", "2|45|100,5/12,25/-30|20|0,3|3|extra"}) {
        MudStamp r;
        ASSERT_TRUE(r.Deserialize(line, 4)) << line;
        EXPECT_EQ(r.Serialize(), s.Serialize()) << line;
    }
    MudStamp tiny = s;
    tiny.stampRotation = 1e-6f;
    // Seven significant digits are written, so 12345678 becomes 1.234568e+07 and large coordinates
    // lose their last digits.
    tiny.stampPosition.x = 12345678.0f;
    EXPECT_EQ(tiny.Serialize(), "2|1e-06|1.234568e+07/12.25/-30|20|0.3|3");
}

TEST(MudStampTest, HostileLinesAreRefusedWithALogLineAndExtremesClamped)
{
    // With a limit of 4, texture 4 and texture -1 are both refused.
    for (const std::string line : {"2|45|100.5/12.25|20|0.3|3", "2|45|1/2/3|20|0.3", "x|45|1/2/3|20|0.3|3",
                                   "2|45|1/2/3|nan|0.3|3", "2|45|1/2/3|20|inf|3", "2|45|1/2/3|20|0.3|1e99",
                                   "4|45|1/2/3|20|0.3|3", "-1|45|1/2/3|20|0.3|3", "2|45|1/2/3|20|0.3|3abc"}) {
        engine::LogCapture log;
        MudStamp r = editorStamp();
        EXPECT_FALSE(r.Deserialize(line, 4)) << line;
        EXPECT_EQ(r.Serialize(), editorStamp().Serialize()) << "unchanged by " << line;
        EXPECT_FALSE(log.lines().empty()) << line;
    }
    MudStamp r;
    // Finite numbers out of range are clamped, not refused: depth -4 becomes 0.
    ASSERT_TRUE(r.Deserialize("0|0|1/2/3|100000|-4|500", 1));
    EXPECT_EQ(r.stampSize, MudStamp::MaxSize);
    EXPECT_EQ(r.mudDepth, 0.0f);
    EXPECT_EQ(r.mudViscosity, MudStamp::MaxViscosity);
}

TEST(MudStampTest, AMapReadsAtMostThreeStamps)
{
    const std::string line = editorStamp().Serialize();
    std::vector<MudStamp> stamps;
    EXPECT_TRUE(MudStamp::ReadAll({line, line, line}, 4, stamps));
    EXPECT_EQ(stamps.size(), 3u);
    engine::LogCapture log;
    std::vector<MudStamp> four;
    // One stamp too many refuses the whole list; the first three are not kept.
    EXPECT_FALSE(MudStamp::ReadAll({line, line, line, line}, 4, four));
    EXPECT_TRUE(four.empty());
    EXPECT_FALSE(log.lines().empty());
}

TEST(MudStampTest, PointBelongsWithinTheBoundsCircle)
{
    const MudStamp s = editorStamp();
    // The radius is 20 * sqrt(2), so 28 lies inside and 28.3 outside. Height is ignored, as y =
    // -500 shows.
    EXPECT_NEAR(s.boundsRadius(), 28.284271f, 1e-5f);
    const float angle = 0.6f;
    EXPECT_TRUE(CustomVP::DoesPointBelongToMudStamp(
        s, {100.5f + 28.0f * std::cos(angle), -500.0f, -30.0f + 28.0f * std::sin(angle)}));
    EXPECT_FALSE(CustomVP::DoesPointBelongToMudStamp(s, {100.5f + 28.3f, 12.25f, -30.0f}));
}

} // namespace
