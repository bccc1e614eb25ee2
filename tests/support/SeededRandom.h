#pragma once

#include <cmath>
#include <cstdint>

namespace kaloret::testsignals
{

/** A small deterministic random source for generated test material.

    The same seed gives the same numbers on every platform and standard library (the
    standard distributions are not specified bit for bit), so generated signals and their
    ground truth reproduce exactly.
*/
class SeededRandom
{
public:
    /** Starts the sequence of the given seed. */
    explicit SeededRandom (std::uint64_t seed) : state (seed) {}

    /** Returns a seed for an independent stream, so that one part of a generated signal
        (say, its noise) can change without changing the others. */
    static std::uint64_t deriveSeed (std::uint64_t seed, std::uint64_t stream)
    {
        return mix (seed ^ mix (stream + 0x632be59bd9b4e019ull));
    }

    /** Returns 64 random bits. */
    std::uint64_t nextBits()
    {
        state += 0x9e3779b97f4a7c15ull;
        return mix (state);
    }

    /** Returns a uniform number in [0, 1). */
    double nextUniform() { return (double) (nextBits() >> 11) * (1.0 / 9007199254740992.0); }

    /** Returns a uniform number in [low, high). */
    double nextRange (double low, double high) { return low + (high - low) * nextUniform(); }

    /** Returns a uniform whole number in [low, high]. */
    int nextInt (int low, int high)
    {
        if (high <= low)
            return low;
        const auto span = (std::uint64_t) ((std::int64_t) high - (std::int64_t) low + 1);
        return (int) ((std::int64_t) low + (std::int64_t) (nextBits() % span));
    }

    /** Returns true with the given probability. */
    bool nextChance (double probability) { return nextUniform() < probability; }

    /** Returns a normally distributed number with mean 0 and standard deviation 1. */
    double nextGaussian()
    {
        if (hasSpare)
        {
            hasSpare = false;
            return spare;
        }

        double u = 0.0;
        while (u <= 1.0e-300)
            u = nextUniform();
        const auto v = nextUniform();
        const auto radius = std::sqrt (-2.0 * std::log (u));
        const auto angle = 6.283185307179586 * v;
        spare = radius * std::sin (angle);
        hasSpare = true;
        return radius * std::cos (angle);
    }

private:
    static std::uint64_t mix (std::uint64_t z)
    {
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    std::uint64_t state;
    double spare = 0.0;
    bool hasSpare = false;
};

} // namespace kaloret::testsignals
