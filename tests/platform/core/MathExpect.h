/*
 * Gives the math tests two comparisons that return a gtest result, so a failure prints both
 * values. One compares vectors, the other compares rotations.
 */
#pragma once

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

#include <gtest/gtest.h>

// Component-wise closeness, with the failing values printed.
inline testing::AssertionResult near3(const engine::Vector3& actual, const engine::Vector3& expected,
                                      float tolerance = 1e-4f)
{
    // The bound is inclusive and applies to each axis separately. A NaN makes its comparison false
    // and so counts as a failure.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// q and -q are the same rotation.
inline testing::AssertionResult sameRotation(const engine::Quaternion& actual, const engine::Quaternion& expected,
                                             float tolerance = 1e-4f)
{
    // Expects unit quaternions, whose dot product is the cosine of half the angle between them.
    // The default tolerance accepts 0.9999, about 1.6 degrees of rotation.
    if (std::fabs(engine::Quaternion::dot(actual, expected)) >= 1.0f - tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w
                                       << ") vs (" << expected.x << ", " << expected.y << ", " << expected.z << ", "
                                       << expected.w << ")";
}
