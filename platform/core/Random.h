#pragma once

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

#include <cstdint>

namespace engine {

// A seeded pseudo-random generator with the same sequence for a seed on every machine and compiler.
//
// Map generation reseeds the shared generator before each step and relies on every later draw following from that
// seed, so the algorithm is fixed here rather than left to the standard library: Marsaglia's xorshift128 over four
// 32-bit words, the words filled from the seed by splitmix64. Float draws use the top 23 bits of one word, so value()
// reaches both 0 and 1 exactly. Draws that must not disturb a reseeded sequence (ids, effects) use a private
// generator instead of shared().
class Random
{
public:
    explicit Random(int seed = 0);

    // A private generator seeded from the system's entropy, for draws that must differ between runs and must not
    // follow a reseed of the shared one (ids, room names).
    static Random fromEntropy();
    // From now on fromEntropy() hands out generators drawn in turn from this seed instead: a run that must repeat
    // bit for bit draws the same ids and effects each time.
    static void seedEntropy(std::uint64_t seed);
    // The process-wide generator; not thread-safe, the main thread owns it.
    static Random& shared();
    // Reseeds the shared generator.
    static void initState(int seed) { shared().seed(seed); }

    void seed(int seed);

    // Next raw 32-bit word of the sequence.
    std::uint32_t nextWord();
    // Uniform in [0, 1], both ends included: unitFromWord of the next word.
    float value();
    // The top 23 bits of a word as a float in [0, 1]: 0 gives 0, all ones give exactly 1.
    static float unitFromWord(std::uint32_t word);
    // Uniform integer in [min, maxExclusive); min when the two are equal. With maxExclusive below min the draw lies
    // in (maxExclusive, min].
    int range(int min, int maxExclusive);
    // Uniform float between the bounds, both included, in either order.
    float range(float min, float max);

    Vector3 insideUnitSphere();
    Vector3 onUnitSphere();
    Vector2 insideUnitCircle();

private:
    std::uint32_t s_[4];
};

} // namespace engine
