/*
 * Checks the curve that turns wheel slip into grip. It runs through up to four keys, (0, 0), the
 * extremum, the asymptote and a tail at slip 1, and evaluate uses the size of the slip, so both
 * directions grip alike. The setters rebuild the keys, and no two keys may share a slip. The
 * curves are plain values and need no runtime or scene.
 */
#include "vehicle/physics/CustomWheelFrictionCurve.h"
#include "vehicle/physics/FrictionSettings.h"

#include <gtest/gtest.h>

using namespace CustomVP;

namespace {

// The constructor takes five floats: extremum slip and value, asymptote slip and value, then the
// tail value. A swapped pair would still compile, so the order here matters.
CustomWheelFrictionCurve forwardCurve(const FrictionSettings& s)
{
    return {s.f_ExtremumSlip, s.f_ExtremumValue, s.f_AsymptoteSlip, s.f_AsymptoteValue, s.f_TailValue};
}

CustomWheelFrictionCurve sidewaysCurve(const FrictionSettings& s)
{
    return {s.s_ExtremumSlip, s.s_ExtremumValue, s.s_AsymptoteSlip, s.s_AsymptoteValue, s.s_TailValue};
}

} // namespace

TEST(CustomWheelFrictionCurveTest, DefaultCurvesAtTheirKeysAndBeyondFullSlip)
{
    const FrictionSettings settings;
    const CustomWheelFrictionCurve forward = forwardCurve(settings);
    const CustomWheelFrictionCurve sideways = sidewaysCurve(settings);
    // Slips past 1, such as 3 and -7, hold the tail's 0.7.
    const struct
    {
        const CustomWheelFrictionCurve& curve;
        float slip, grip;
    } cases[] = {{forward, 0.0f, 0.0f},  {forward, 0.06f, 1.2f},  {forward, 0.065f, 1.25f}, {forward, 1.0f, 0.7f},
                 {forward, 3.0f, 0.7f},  {forward, -0.06f, 1.2f}, {sideways, 0.03f, 1.0f},  {sideways, 0.04f, 1.05f},
                 {sideways, 1.0f, 0.7f}, {sideways, -7.0f, 0.7f}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.curve.evaluate(c.slip), c.grip, 1e-6f) << c.slip;
    EXPECT_FLOAT_EQ(forward.max(), 1.25f);
    EXPECT_FLOAT_EQ(sideways.max(), 1.05f);
    EXPECT_EQ(forward.evaluate(-0.5f), forward.evaluate(0.5f));

    // Between keys the curve is the smooth step 3u^2 - 2u^3: halfway from (0, 0) to (0.06, 1.2) gives 0.6.
    EXPECT_NEAR(forward.evaluate(0.03f), 0.6f, 1e-5f);
    // Halfway between the asymptote (0.065, 1.25) and the tail (1, 0.7).
    EXPECT_NEAR(forward.evaluate(0.5325f), 0.975f, 1e-5f);
}

// Unlike the default FrictionSettings curves, this one has its asymptote (1.0) below its extremum
// (1.2), so here the maximum comes from the extremum.
TEST(CustomWheelFrictionCurveTest, NoArgumentCurveHasItsOwnDefaults)
{
    const CustomWheelFrictionCurve curve;
    EXPECT_EQ(curve.extremumSlip(), 0.06f);
    EXPECT_EQ(curve.extremumValue(), 1.2f);
    EXPECT_EQ(curve.asymptoteSlip(), 0.08f);
    EXPECT_EQ(curve.asymptoteValue(), 1.0f);
    EXPECT_EQ(curve.tailValue(), 0.6f);
    EXPECT_FLOAT_EQ(curve.max(), 1.2f);
    EXPECT_NEAR(curve.evaluate(1.0f), 0.6f, 1e-6f);
}

TEST(CustomWheelFrictionCurveTest, PropertiesRebuildTheCurveAndMaxIgnoresTheTail)
{
    CustomWheelFrictionCurve curve(0.06f, 1.2f, 0.065f, 1.25f, 0.7f);
    curve.setTailValue(2.0f);
    EXPECT_NEAR(curve.evaluate(1.0f), 2.0f, 1e-6f);
    EXPECT_FLOAT_EQ(curve.max(), 1.25f);
    // 1.5 passes the asymptote's 1.25, so the maximum has to move from one key to the other.
    curve.setExtremumValue(1.5f);
    EXPECT_NEAR(curve.evaluate(0.06f), 1.5f, 1e-6f);
    EXPECT_FLOAT_EQ(curve.max(), 1.5f);
    // The asymptote moves out to 0.2 before the extremum goes to 0.1, which keeps the keys in
    // their usual order: 0, 0.1, 0.2, 1.
    curve.setAsymptoteSlip(0.2f);
    curve.setAsymptoteValue(0.9f);
    EXPECT_NEAR(curve.evaluate(0.2f), 0.9f, 1e-6f);
    curve.setExtremumSlip(0.1f);
    EXPECT_NEAR(curve.evaluate(0.1f), 1.5f, 1e-6f);
    EXPECT_EQ(curve.curveData.keyCount(), 4);
    // Flat tangents on both sides of every key give the smooth step its shape and keep the curve
    // from overshooting between keys, so a rebuild must not lose them.
    for (const engine::CurveKey& key : curve.curveData.keys()) {
        EXPECT_EQ(key.inTangent, 0.0f);
        EXPECT_EQ(key.outTangent, 0.0f);
    }
}

// In each clash the earlier of origin, extremum, asymptote and tail keeps the slip, and the later
// one is left out, which leaves three keys.
TEST(CustomWheelFrictionCurveTest, KeysOnAnOccupiedSlipAreLeftOutAndOthersSorted)
{
    // Extremum at slip 0: key 0 (0, 0) stays and the extremum is not added.
    const CustomWheelFrictionCurve atZero(0.0f, 1.2f, 0.065f, 1.25f, 0.7f);
    EXPECT_EQ(atZero.curveData.keyCount(), 3);
    EXPECT_EQ(atZero.evaluate(0.0f), 0.0f);
    // Asymptote on the extremum: the extremum's value stays.
    const CustomWheelFrictionCurve onExtremum(0.06f, 1.2f, 0.06f, 1.25f, 0.7f);
    EXPECT_EQ(onExtremum.curveData.keyCount(), 3);
    EXPECT_NEAR(onExtremum.evaluate(0.06f), 1.2f, 1e-6f);
    // Asymptote at full slip: the tail key is dropped.
    const CustomWheelFrictionCurve asymptoteAtOne(0.06f, 1.2f, 1.0f, 1.25f, 0.7f);
    EXPECT_NEAR(asymptoteAtOne.evaluate(1.0f), 1.25f, 1e-6f);
    // An extremum beyond the asymptote: the curve passes the asymptote first.
    const CustomWheelFrictionCurve swapped(0.2f, 1.2f, 0.1f, 0.8f, 0.7f);
    ASSERT_EQ(swapped.curveData.keyCount(), 4);
    EXPECT_EQ(swapped.curveData.key(1).time, 0.1f);
    EXPECT_EQ(swapped.curveData.key(2).time, 0.2f);
    EXPECT_NEAR(swapped.evaluate(0.1f), 0.8f, 1e-6f);
}
