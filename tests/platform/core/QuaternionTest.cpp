/*
 * Pins the conventions of the rotation type: the order in which Euler turns apply, the ranges in
 * which they read back, and the results for degenerate input. Many rotations are checked by
 * turning a known axis and seeing where it lands, or by comparing with a rotation built from Euler
 * angles, so the first test underpins the later ones. The blending tests then cover clamping, the
 * shorter way round and turning speed.
 */
#include "platform/core/Quaternion.h"

#include "tests/platform/core/MathExpect.h"

using namespace engine;

TEST(QuaternionTest, EulerTurnsAboutZThenXThenY)
{
    EXPECT_TRUE(near3(Quaternion::euler(0, 90, 0) * Vector3::forward(), Vector3::right()));
    EXPECT_TRUE(near3(Quaternion::euler(90, 0, 0) * Vector3::forward(), Vector3::down()));
    EXPECT_TRUE(near3(Quaternion::euler(0, 0, 90) * Vector3::right(), Vector3::up()));
    // z first (right -> up), then x (up -> forward); the other order would leave it up.
    EXPECT_TRUE(near3(Quaternion::euler(90, 0, 90) * Vector3::right(), Vector3::forward()));
    // x first (forward -> down), then y, which leaves down alone.
    EXPECT_TRUE(near3(Quaternion::euler(90, 90, 0) * Vector3::forward(), Vector3::down()));
    EXPECT_TRUE(sameRotation(Quaternion::euler(10, 20, 30), {0.1276794f, 0.1448781f, 0.2392983f, 0.9515485f}, 1e-6f));
    // A turn of 30 degrees about x stores the sine and cosine of half the angle: sin 15 = 0.2588
    // and cos 15 = 0.9659.
    EXPECT_TRUE(sameRotation(Quaternion::euler(Vector3{30, 0, 0}), {0.2588190f, 0.0f, 0.0f, 0.9659258f}, 1e-6f));
}

TEST(QuaternionTest, EulerAnglesReadBackInRangeWithPitchRule)
{
    struct Case
    {
        Vector3 set, get;
    };
    // Angles come back in 0 to 360, so -10 reads as 350 and 370 as 10. A pitch of 100 becomes 180
    // - 100 = 80, with 180 added to y and z. In gimbal lock z reads 0 and y takes both turns: 30 -
    // 20 = 10 looking down, 30 + 20 = 50 looking up.
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, 20, 30}, {350, 20, 30}},
        {{45, 370, -30}, {45, 10, 330}},
        // A pitch past 90 reads back as the equivalent pitch below 90, turned round in y and z.
        {{100, 0, 0}, {80, 180, 180}},
        {{-100, 40, 0}, {280, 220, 180}},
        {{0, 0, 0}, {0, 0, 0}},
        // Gimbal lock: straight up or down, the whole turn about the vertical is reported in y.
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
    };
    for (const Case& c : cases) {
        const Vector3 e = Quaternion::euler(c.set).eulerAngles();
        EXPECT_TRUE(near3(e, c.get, 2e-3f)) << c.set.x << " " << c.set.y << " " << c.set.z;
    }
    // A turn a hair below zero must read as 0 or just under 360, never 360 itself.
    const Vector3 tiny = Quaternion::euler(0, -1e-5f, 0).eulerAngles();
    // Floats just below 360 lie about 3e-5 apart, so adding 360 to -1e-5 rounds to exactly 360. A
    // plain wrap would therefore break the upper bound.
    EXPECT_GE(tiny.y, 0.0f);
    EXPECT_LT(tiny.y, 360.0f);
}

TEST(QuaternionTest, EulerAnglesRebuildTheSameRotation)
{
    const auto check = [](const Vector3& set) {
        const Quaternion q = Quaternion::euler(set);
        const Vector3 e = q.eulerAngles();
        // Pitch has a narrower range than y and z: nothing strictly between 90 and 270 may be
        // reported.
        const bool inRange =
            e.x >= 0 && e.x < 360 && e.y >= 0 && e.y < 360 && e.z >= 0 && e.z < 360 && (e.x <= 90.0f || e.x >= 270.0f);
        EXPECT_TRUE(inRange) << e.x << " " << e.y << " " << e.z;
        // The angles read back may differ from those set, so the rotations are compared by the
        // angle between them and not number by number.
        EXPECT_LT(Quaternion::angle(Quaternion::euler(e), q), 0.01f) << set.x << " " << set.y << " " << set.z;
    };
    // The uneven steps give 20 x 18 x 17 = 6120 combinations, with both signs and more than a half
    // turn on every axis.
    for (float x = -350.0f; x < 360.0f; x += 37.0f)
        for (float y = -350.0f; y < 360.0f; y += 41.0f)
            for (float z = -350.0f; z < 360.0f; z += 43.0f)
                check({x, y, z});
    // Pitches at and close to straight up or down, where the reading switches to the gimbal lock
    // rule and small errors grow.
    for (float pitch : {89.0f, 89.9f, 89.99f, 89.999f, -89.99f, 90.001f, 270.0f})
        check({pitch, 35, -50});
}

TEST(QuaternionTest, LookRotationIncludingDegenerateInputs)
{
    EXPECT_TRUE(sameRotation(Quaternion::lookRotation(Vector3::forward()), Quaternion::identity()));
    EXPECT_TRUE(sameRotation(Quaternion::lookRotation(Vector3::right()), Quaternion::euler(0, 90, 0)));
    // With right as the up hint, the view must roll by -90 about z, which carries up onto right.
    EXPECT_TRUE(
        sameRotation(Quaternion::lookRotation(Vector3::forward(), Vector3::right()), Quaternion::euler(0, 0, -90)));
    EXPECT_TRUE(sameRotation(Quaternion::lookRotation(Vector3::back()), Quaternion::euler(0, 180, 0)));
    // A zero direction gives no way to look, so the result is no turn at all.
    EXPECT_TRUE(sameRotation(Quaternion::lookRotation(Vector3::zero()), Quaternion::identity()));
    // Looking along up: the shortest turn from forward, that is pitching up.
    EXPECT_TRUE(sameRotation(Quaternion::lookRotation(Vector3::up(), Vector3::up()), Quaternion::euler(-90, 0, 0)));

    const Vector3 dir{1.0f, 2.0f, -3.0f};
    const Quaternion q = Quaternion::lookRotation(dir, Vector3::up());
    EXPECT_TRUE(near3(q * Vector3::forward(), dir.normalized()));
    const Vector3 up = q * Vector3::up();
    EXPECT_NEAR(Vector3::dot(up, dir), 0.0f, 1e-5f);
    EXPECT_NEAR(Vector3::dot(Vector3::cross(up, dir), Vector3::up()), 0.0f, 1e-5f); // up stays in the up-dir plane
    // The two checks above would also pass for an upside-down view; this one rules it out.
    EXPECT_GT(up.y, 0.0f);
}

TEST(QuaternionTest, AngleAndAxisConversions)
{
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), Quaternion::euler(0, 90, 0)), 90.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), Quaternion::euler(0, 270, 0)), 90.0f, 1e-3f);
    const Quaternion q = Quaternion::angleAxis(70.0f, {1.0f, 2.0f, 3.0f});
    // Negating all four components gives the same rotation, so the angle between the two must be 0
    // and not 360.
    EXPECT_NEAR(Quaternion::angle(q, {-q.x, -q.y, -q.z, -q.w}), 0.0f, 1e-6f);
    float degrees = 0.0f;
    Vector3 axis;
    q.toAngleAxis(degrees, axis);
    EXPECT_NEAR(degrees, 70.0f, 1e-3f);
    EXPECT_TRUE(near3(axis, Vector3(1.0f, 2.0f, 3.0f).normalized()));
    // A zero axis cannot be normalised; the result is identity whatever the angle.
    EXPECT_TRUE(sameRotation(Quaternion::angleAxis(40.0f, Vector3::zero()), Quaternion::identity()));
    EXPECT_TRUE(sameRotation(q.inverse() * q, Quaternion::identity(), 1e-6f));
}

TEST(QuaternionTest, FromToRotationIncludingOppositeDirections)
{
    // The pairs cover inputs that are not unit length, opposite directions, whose cross product is
    // zero and gives no axis, and parallel ones of different lengths. For opposites many axes
    // would do, so only the place where the first vector lands is checked.
    const Vector3 pairs[][2] = {{Vector3::right(), Vector3::forward()},
                                {{1, 2, 3}, {-2, 0.5f, 1}},
                                {Vector3::right(), Vector3::left()},
                                {Vector3::up(), Vector3::down()},
                                {{1, 1, 0}, {2, 2, 0}}};
    for (const auto& p : pairs)
        EXPECT_TRUE(near3(Quaternion::fromToRotation(p[0], p[1]) * p[0].normalized(), p[1].normalized()));
}

TEST(QuaternionTest, InterpolationClampsAndTakesTheShortWay)
{
    const Quaternion a = Quaternion::identity();
    const Quaternion b = Quaternion::euler(0, 90, 0);
    for (auto blend : {&Quaternion::lerp, &Quaternion::slerp}) {
        EXPECT_TRUE(sameRotation(blend(a, b, 2.0f), b, 1e-6f));
        EXPECT_TRUE(sameRotation(blend(a, b, -1.0f), a, 1e-6f));
        // 270 degrees one way is 90 the other: halfway is -45.
        EXPECT_TRUE(sameRotation(blend(a, Quaternion::euler(0, 270, 0), 0.5f), Quaternion::euler(0, -45, 0)));
        const Quaternion mid = blend(a, b, 0.5f);
        // Halfway between these two, a plain component blend has length cos 22.5 = 0.92, so lerp
        // has to normalise its result.
        EXPECT_NEAR(std::sqrt(Quaternion::dot(mid, mid)), 1.0f, 1e-6f);
    }
    // slerp turns at constant speed; the normalised blend lags behind it at a quarter.
    EXPECT_NEAR(Quaternion::angle(a, Quaternion::slerp(a, b, 0.25f)), 22.5f, 1e-2f);
    // At a quarter, the normalised blend of 0 and 90 degrees has turned only about 21.6, against
    // 22.5 for slerp.
    EXPECT_LT(Quaternion::angle(a, Quaternion::lerp(a, b, 0.25f)), 22.4f);
}

TEST(QuaternionTest, RotateTowardsStepsThenLands)
{
    const Quaternion to = Quaternion::euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), Quaternion::rotateTowards(Quaternion::identity(), to, 30)),
                30.0f, 1e-2f);
    // The step of 100 exceeds the 90 degrees left, so the turn ends on the target and does not
    // overshoot.
    const Quaternion landed = Quaternion::rotateTowards(Quaternion::identity(), to, 100);
    EXPECT_EQ(landed, to);
}
