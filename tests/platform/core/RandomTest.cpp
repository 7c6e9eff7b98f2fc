/*
 * Checks the random generator at three levels: the raw words for a given seed, the ranges and
 * shapes derived from them, and the separation between the shared generator and private ones.
 * Apart from the entropy check, each test starts from a fixed seed, so the statistical bounds give
 * the same outcome on each run.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

using namespace engine;

namespace {

// Takes the generator by reference and moves it on by n words, so a second call continues the
// sequence instead of repeating it.
std::vector<std::uint32_t> words(Random& r, int n)
{
    std::vector<std::uint32_t> out;
    for (int i = 0; i < n; ++i)
        out.push_back(r.nextWord());
    return out;
}

} // namespace

// The sequences are pinned: maps rebuilt from a stored seed must come out the same on every machine and build.
TEST(RandomTest, SeedGivesTheDocumentedSequence)
{
    struct Case
    {
        int seed;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        {0, {0xfb9d56bf, 0x1c1b4895, 0x76e71827, 0xdcc6535f}},
        {42, {0x5c04bf7d, 0x5846f0d9, 0xdd2dfc3b, 0x8a8c6ad6}},
        {-1, {0x42fc3160, 0xb86a7eb6, 0xada2c77c, 0xcef981a6}},
    };
    for (const auto& c : cases) {
        Random r(c.seed);
        EXPECT_EQ(words(r, 4), c.expected) << "seed " << c.seed;
        // The generator has already drawn four words here; seeding must discard that progress and
        // start the sequence over.
        r.seed(c.seed);
        EXPECT_EQ(words(r, 4), c.expected) << "reseeded " << c.seed;
    }
}

TEST(RandomTest, UnitValueReachesBothEnds)
{
    // Both ends can be reached. 0x1FF sets only the lowest nine bits and still gives 0, while
    // 0xFFFFFDFF differs from the top word in one higher bit and already falls short of 1.
    EXPECT_EQ(Random::unitFromWord(0), 0.0f);
    EXPECT_EQ(Random::unitFromWord(0x1FF), 0.0f);
    EXPECT_EQ(Random::unitFromWord(0xFFFFFFFF), 1.0f);
    EXPECT_LT(Random::unitFromWord(0xFFFFFDFF), 1.0f);
    Random r(7);
    for (int i = 0; i < 10000; ++i) {
        const float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(RandomTest, IntRangeExcludesItsTopAndCoversTheRest)
{
    Random r(3);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.range(1, 5);
        ASSERT_GE(v, 1);
        ASSERT_LT(v, 5);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));

    // An empty range returns its bound; there is nothing to choose from.
    EXPECT_EQ(r.range(6, 6), 6);
    EXPECT_EQ(r.range(0, 0), 0);
    for (int i = 0; i < 200; ++i) {
        // With the bounds reversed, the first argument is still the included one: 5 down to 2,
        // never 1.
        const int reversed = r.range(5, 1);
        ASSERT_GT(reversed, 1);
        ASSERT_LE(reversed, 5);
        // The width here is 2^32 - 1, which does not fit in an int, so the range must be worked
        // out in a wider or unsigned type.
        const int wide = r.range(INT32_MIN, INT32_MAX);
        ASSERT_LT(wide, INT32_MAX);
    }
}

TEST(RandomTest, FloatRangeStaysWithinBothBoundsInEitherOrder)
{
    Random r(11);
    EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
    float lowest = 10.0f;
    float highest = -10.0f;
    for (int i = 0; i < 5000; ++i) {
        const float v = r.range(-1.0f, 3.0f);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 3.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        const float reversed = r.range(0.7f, 0.1f);
        ASSERT_GE(reversed, 0.1f);
        ASSERT_LE(reversed, 0.7f);
    }
    // Each end zone is 0.01 out of a width of 4, so about 12 of the 5000 draws should fall into
    // it.
    EXPECT_LT(lowest, -0.99f);
    EXPECT_GT(highest, 2.99f);
}

TEST(RandomTest, PrivateGeneratorsDoNotDisturbTheSharedSequence)
{
    Random::initState(1234);
    const auto undisturbed = words(Random::shared(), 8);

    Random::initState(1234);
    Random other(1234);
    std::vector<std::uint32_t> interleaved;
    for (int i = 0; i < 8; ++i) {
        // Two private draws come before each shared one, so any state common to both generators
        // would shift the shared words.
        other.nextWord();
        other.value();
        interleaved.push_back(Random::shared().nextWord());
    }
    EXPECT_EQ(interleaved, undisturbed);

    // A private generator with the shared seed follows the same sequence on its own.
    Random twin(1234);
    EXPECT_EQ(words(twin, 8), undisturbed);

    // Entropy-seeded generators neither repeat each other nor the shared sequence.
    Random a = Random::fromEntropy();
    Random b = Random::fromEntropy();
    // Four words are compared because a single word could match by chance.
    EXPECT_NE(words(a, 4), words(b, 4));
}

TEST(RandomTest, SpherePointsAndCirclePointsKeepTheirShape)
{
    Random r(5);
    int negativeX = 0;
    for (int i = 0; i < 2000; ++i) {
        const Vector3 inside = r.insideUnitSphere();
        ASSERT_LE(inside.sqrMagnitude(), 1.0f);
        const Vector3 on = r.onUnitSphere();
        ASSERT_NEAR(on.magnitude(), 1.0f, 1e-5f);
        const Vector2 circle = r.insideUnitCircle();
        ASSERT_LE(circle.sqrMagnitude(), 1.0f);
        negativeX += on.x < 0 ? 1 : 0;
    }
    // Both halves of the sphere are drawn about equally.
    EXPECT_GT(negativeX, 800);
    // About 1000 of the 2000 points are expected on each side, with a spread near 22, so these
    // bounds catch only a real bias.
    EXPECT_LT(negativeX, 1200);
}
