#pragma once

namespace CustomVP {

// One axle's tyre curves as the vehicle template sets them: five values of the forward curve (f_) and five of the
// sideways curve (s_), in the order extremum slip, extremum value, asymptote slip, asymptote value, tail value.
struct FrictionSettings
{
    float f_ExtremumSlip = 0.06f;
    float f_ExtremumValue = 1.2f;
    float f_AsymptoteSlip = 0.065f;
    float f_AsymptoteValue = 1.25f;
    float f_TailValue = 0.7f;
    float s_ExtremumSlip = 0.03f;
    float s_ExtremumValue = 1.0f;
    float s_AsymptoteSlip = 0.04f;
    float s_AsymptoteValue = 1.05f;
    float s_TailValue = 0.7f;
};

} // namespace CustomVP
