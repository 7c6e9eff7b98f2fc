/*
 * Keeps a tyre's grip curve in step with its five shape values by rebuilding all the keys whenever
 * a setter changes one.
 */
#include "vehicle/physics/CustomWheelFrictionCurve.h"

#include <cmath>

namespace CustomVP {

// Grip peaks at 1.2 at slip 0.06, eases to 1.0 at 0.08 and falls to 0.6 at full slip.
CustomWheelFrictionCurve::CustomWheelFrictionCurve() : CustomWheelFrictionCurve(0.06f, 1.2f, 0.08f, 1.0f, 0.6f) {}

CustomWheelFrictionCurve::CustomWheelFrictionCurve(float extSlip_, float extVal_, float asSlip_, float asVal_,
                                                   float tailVal_)
    : extSlip(extSlip_), extVal(extVal_), asSlip(asSlip_), asVal(asVal_), tailVal(tailVal_)
{
    setupCurve();
}

void CustomWheelFrictionCurve::setupCurve()
{
    keyframes[0].time = 0.0f;
    keyframes[0].value = 0.0f;
    keyframes[1].time = extSlip;
    keyframes[1].value = extVal;
    keyframes[2].time = asSlip;
    keyframes[2].value = asVal;
    keyframes[3].time = 1.0f;
    keyframes[3].value = tailVal;
    // Removing from the back keeps the remaining indices valid. The old keys must go first, or
    // they would block new ones at the same slip.
    for (int i = curveData.keyCount() - 1; i >= 0; --i)
        curveData.removeKey(i);
    for (const engine::CurveKey& key : keyframes)
        curveData.addKey(key);
}

void CustomWheelFrictionCurve::setExtremumSlip(float value)
{
    extSlip = value;
    setupCurve();
}

void CustomWheelFrictionCurve::setExtremumValue(float value)
{
    extVal = value;
    setupCurve();
}

void CustomWheelFrictionCurve::setAsymptoteSlip(float value)
{
    asSlip = value;
    setupCurve();
}

void CustomWheelFrictionCurve::setAsymptoteValue(float value)
{
    asVal = value;
    setupCurve();
}

void CustomWheelFrictionCurve::setTailValue(float value)
{
    tailVal = value;
    setupCurve();
}

// Drops the sign and caps at 1: -0.4 becomes 0.4 and 3 becomes 1. NaN fails the comparison and
// also yields 1.
float CustomWheelFrictionCurve::clampRatio(float slipRatio)
{
    const float magnitude = std::fabs(slipRatio);
    return magnitude < 1.0f ? magnitude : 1.0f;
}

} // namespace CustomVP
