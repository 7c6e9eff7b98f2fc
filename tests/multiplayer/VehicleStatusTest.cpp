/*
 * Checks the text form in which a vehicle's status travels between players, and how a peer's chat
 * text is altered before it is shown.
 */
#include "multiplayer/VehicleStatus.h"
#include "multiplayer/ChatBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(VehicleStatusTest, ValuesTravelTruncatedAsHundredths)
{
    // Values are scaled by 100 and cut towards zero, not rounded: 12.345 gives 1234 and -3.999
    // gives -399.
    EXPECT_EQ(VehicleStatus(12.345f, 0.5f, 0.0f, -3.999f).Serialize(), "1234|50|0|-399");
    EXPECT_EQ(VehicleStatus(0.0f, 0.999f, -0.005f, 0.0f).Serialize(), "0|99|0|0");
    // A number that is not one, or past an int, does not become undefined behaviour on the way out.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(VehicleStatus(nan, 1e30f, -1e30f, 0.0f).Serialize(), "0|2147483647|-2147483648|0");

    const VehicleStatus back = VehicleStatus::DeSerialize("1234|50|0|-399");
    EXPECT_FLOAT_EQ(back.SteeringAngle, 12.34f);
    EXPECT_FLOAT_EQ(back.Dirtiness, 0.5f);
    EXPECT_FLOAT_EQ(back.WheelsRPM, -3.99f);
}

TEST(VehicleStatusTest, OtherPartCountsGiveZerosAndANonNumberChangesNothing)
{
    // Too few parts, too many or none still count as success, but the 9s set beforehand are
    // overwritten with zeros.
    for (const char* text : {"1|2|3", "1|2|3|4|5", ""}) {
        VehicleStatus status(9.0f, 9.0f, 9.0f, 9.0f);
        EXPECT_TRUE(VehicleStatus::DeSerialize(text, status)) << text;
        EXPECT_EQ(status.SteeringAngle, 0.0f) << text;
        EXPECT_EQ(status.WheelsRPM, 0.0f) << text;
    }
    VehicleStatus status(9.0f, 9.0f, 9.0f, 9.0f);
    // On failure the status stays as it was: the readable "1" ahead of the "x" must not reach
    // SteeringAngle.
    EXPECT_FALSE(VehicleStatus::DeSerialize("1|x|3|4", status));
    EXPECT_EQ(status.SteeringAngle, 9.0f);
}

TEST(ChatBoxTest, APeersTextIsShownAsTypedWithoutMarkupOrLineBreaks)
{
    // The space put after "<" stops the text from forming a tag.
    EXPECT_EQ(ChatBox::Inert("hi <b>there</b>"), "hi < b>there< /b>");
    EXPECT_EQ(ChatBox::Inert("two\nlines"), "two lines");
    EXPECT_EQ(ChatBox::Inert(std::string(500, 'a')).size(), ChatBox::MaxLineLength);
}

} // namespace
