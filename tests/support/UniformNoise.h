#pragma once

#include <random>
#include <vector>

namespace kaloret::test
{

/** n samples of uniform noise in [-1, 1), the same for the same seed. */
inline std::vector<float> uniformNoise (int n, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    std::vector<float> x ((size_t) n);

    for (auto& v : x)
        v = uniform (random);

    return x;
}

} // namespace kaloret::test
