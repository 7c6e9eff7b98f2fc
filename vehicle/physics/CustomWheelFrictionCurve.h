#pragma once

#include "platform/core/AnimationCurve.h"

#include <array>

namespace CustomVP {

// A tyre's grip over slip: from zero it rises to the extremum, moves on to the asymptote and ends at the tail value
// at full slip (slip 1). Four keys with flat tangents, so each span is a smooth step between its two points.
//
// The five values are public because vehicle templates set them in bulk; the properties below are the way to change
// one at run time, since they rebuild the curve at once. Writing a field directly leaves the curve as it was until
// setupCurve() runs.
class CustomWheelFrictionCurve
{
public:
    CustomWheelFrictionCurve();
    CustomWheelFrictionCurve(float extSlip, float extVal, float asSlip, float asVal, float tailVal);

    // Rebuilds curveData from the five values. A key at a slip already taken by an earlier key is left out, so an
    // extremum slip of 0 or an asymptote on top of the extremum simply loses that key.
    void setupCurve();

    float extremumSlip() const { return extSlip; }
    void setExtremumSlip(float value);
    float extremumValue() const { return extVal; }
    void setExtremumValue(float value);
    float asymptoteSlip() const { return asSlip; }
    void setAsymptoteSlip(float value);
    float asymptoteValue() const { return asVal; }
    void setAsymptoteValue(float value);
    float tailValue() const { return tailVal; }
    void setTailValue(float value);

    // The larger of the extremum and asymptote values; the friction circle of every wheel is sized by it, and it
    // never looks at the tail.
    float max() const { return asVal > extVal ? asVal : extVal; }

    // Grip at min(|slip|, 1): the curve is symmetric and flat beyond full slip.
    float evaluate(float slipRatio) const { return curveData.evaluate(clampRatio(slipRatio)); }
    static float clampRatio(float slipRatio);

    engine::AnimationCurve curveData;
    float extSlip = 0.0f;
    float extVal = 0.0f;
    float asSlip = 0.0f;
    float asVal = 0.0f;
    float tailVal = 0.0f;
    // Only time and value are ever written, so every tangent stays 0.
    std::array<engine::CurveKey, 4> keyframes{};
};

} // namespace CustomVP
