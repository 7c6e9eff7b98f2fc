/*
 * Produces pseudo-random draws from a four-word xorshift128 state. A seed is expanded into the
 * words by splitMix64, nextWord() steps them, and value(), range() and the shape samplers are
 * built on those steps, so the number and order of draws decide what follows. Generators made by
 * fromEntropy() take their words from the system, or from one mutex-guarded sequence once
 * seedEntropy() has run.
 */
#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <random>

namespace engine {

namespace {

std::uint64_t splitMix64(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr std::uint32_t kFloatBits = 0x7FFFFF;

struct EntropySource
{
    // Held while the sequence is replaced or advanced, so concurrent fromEntropy() calls do not
    // draw the same values.
    std::mutex mutex;
    // Set: a seeded run, whose "entropy" is this sequence.
    std::optional<std::uint64_t> seeded;
};

EntropySource& entropySource()
{
    static EntropySource source;
    return source;
}

} // namespace

Random::Random(int seed)
{
    this->seed(seed);
}

Random Random::fromEntropy()
{
    Random r(0);
    {
        EntropySource& seeded = entropySource();
        const std::lock_guard lock(seeded.mutex);
        if (seeded.seeded) {
            const std::uint64_t a = splitMix64(*seeded.seeded);
            const std::uint64_t b = splitMix64(*seeded.seeded);
            r.s_[0] = static_cast<std::uint32_t>(a);
            r.s_[1] = static_cast<std::uint32_t>(a >> 32);
            r.s_[2] = static_cast<std::uint32_t>(b);
            // Setting the low bit keeps the state from being all zero, which xorshift would never
            // leave.
            r.s_[3] = static_cast<std::uint32_t>(b >> 32) | 1u;
            return r;
        }
    }
    std::random_device source;
    r.s_[0] = source();
    r.s_[1] = source();
    r.s_[2] = source();
    r.s_[3] = source() | 1u;
    return r;
}

void Random::seedEntropy(std::uint64_t seed)
{
    EntropySource& source = entropySource();
    const std::lock_guard lock(source.mutex);
    source.seeded = seed;
}

Random& Random::shared()
{
    static Random generator(0);
    return generator;
}

void Random::seed(int seed)
{
    // Going through 32 unsigned bits avoids sign extension: seed -1 starts from 0xFFFFFFFF, not
    // from 64 set bits.
    std::uint64_t state = static_cast<std::uint32_t>(seed);
    const std::uint64_t a = splitMix64(state);
    const std::uint64_t b = splitMix64(state);
    s_[0] = static_cast<std::uint32_t>(a);
    s_[1] = static_cast<std::uint32_t>(a >> 32);
    s_[2] = static_cast<std::uint32_t>(b);
    s_[3] = static_cast<std::uint32_t>(b >> 32);
    // xorshift128 never leaves the all-zero state; splitmix64 practically never yields it, but guard anyway.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0)
        s_[0] = 1;
}

std::uint32_t Random::nextWord()
{
    std::uint32_t t = s_[0] ^ (s_[0] << 11);
    s_[0] = s_[1];
    s_[1] = s_[2];
    s_[2] = s_[3];
    // s_[3] still holds the previous newest word here, because the shift above only copied it.
    s_[3] = s_[3] ^ (s_[3] >> 19) ^ t ^ (t >> 8);
    return s_[3];
}

float Random::value()
{
    return unitFromWord(nextWord());
}

float Random::unitFromWord(std::uint32_t word)
{
    return static_cast<float>(word >> 9) / static_cast<float>(kFloatBits);
}

int Random::range(int min, int maxExclusive)
{
    // Equal bounds use up no word, so the sequence does not advance.
    if (min == maxExclusive)
        return min;
    // Multiply-shift maps the word onto the span without the modulo's preference for low values.
    const auto span = static_cast<std::uint64_t>(maxExclusive > min ? static_cast<std::int64_t>(maxExclusive) - min
                                                                    : static_cast<std::int64_t>(min) - maxExclusive);
    // The span is below 2^32, so the 64-bit product cannot overflow. With a span of 10, the word
    // 0x80000000 gives offset 5: range(0, 10) returns 5 and range(0, -10) returns -5.
    const auto offset = static_cast<std::int64_t>((nextWord() * span) >> 32);
    return static_cast<int>(maxExclusive > min ? min + offset : min - offset);
}

float Random::range(float min, float max)
{
    const float t = value();
    const float v = t * max + (1.0f - t) * min;
    // The two products round separately; keep the sum inside the bounds.
    return std::clamp(v, std::min(min, max), std::max(min, max));
}

Vector3 Random::insideUnitSphere()
{
    // Rejection keeps the points uniform; about 52% of the cube's points fall inside the ball, so
    // the number of words used varies. The braces fix the draw order as x, y, z.
    for (;;) {
        const Vector3 p{value() * 2.0f - 1.0f, value() * 2.0f - 1.0f, value() * 2.0f - 1.0f};
        if (p.sqrMagnitude() <= 1.0f)
            return p;
    }
}

Vector3 Random::onUnitSphere()
{
    for (;;) {
        const Vector3 p{value() * 2.0f - 1.0f, value() * 2.0f - 1.0f, value() * 2.0f - 1.0f};
        const float sq = p.sqrMagnitude();
        // Points near the centre would lose precision when scaled up to the surface.
        if (sq <= 1.0f && sq > 1e-6f)
            return p / std::sqrt(sq);
    }
}

Vector2 Random::insideUnitCircle()
{
    for (;;) {
        const Vector2 p{value() * 2.0f - 1.0f, value() * 2.0f - 1.0f};
        if (p.sqrMagnitude() <= 1.0f)
            return p;
    }
}

} // namespace engine
