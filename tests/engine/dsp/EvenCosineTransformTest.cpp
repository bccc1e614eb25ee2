/*
 * Checks EvenCosineTransform against a direct double-precision sum over the same noise, for
 * several sizes N and several numbers of requested outputs. A transform of size N takes N + 1
 * values and has outputs 0 to N. A separate test pins the list of real transform sizes reported
 * for a given N.
 */
#include "engine/dsp/EvenCosineTransform.h"
#include "support/UniformNoise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kaloret
{
namespace
{

std::vector<float> noise (int n, unsigned seed) { return test::uniformNoise (n, seed); }

// The definition, in double precision.
std::vector<double> cosineTransformOf (const std::vector<float>& v)
{
    const auto N = (int) v.size() - 1;
    std::vector<double> result ((size_t) N + 1);

    for (int k = 0; k <= N; ++k)
    {
        // Both end values count half; the last one's cosine is cos(pi k), so its sign flips for
        // odd k.
        double sum = 0.5 * (v[0] + ((k & 1) != 0 ? -v[(size_t) N] : v[(size_t) N]));

        // The cosine repeats every 2N steps of j * k, so the remainder keeps its argument small
        // and exact: N = 4, j = k = 3 gives 9 % 8 = 1.
        for (int j = 1; j < N; ++j)
            sum += v[(size_t) j] * std::cos (3.14159265358979323846 * (double) ((int64_t) j * k % (2 * N)) / N);

        result[(size_t) k] = sum;
    }

    return result;
}

// The cepstral smoothing's sizes, ones that halve only a few times, ones summed directly.
class EvenCosineTransformSizes : public ::testing::TestWithParam<int> {};

TEST_P (EvenCosineTransformSizes, MatchesTheDefinitionForEveryCount)
{
    const auto N = GetParam();
    const auto v = noise (N + 1, (unsigned) N);
    const auto expected = cosineTransformOf (v);
    EvenCosineTransform transform (N);

    // Every count gives the same first values; the worst error grows no faster than a
    // transform's, with no running sums behind it.
    for (const auto count : { N + 1, N / 4 + 1, N / 3, 1, 2, 3, 5 })
    {
        // The filler value shows whether the transform writes past the outputs asked for.
        std::vector<float> result ((size_t) N + 3, 1234.0f);
        transform.transform (v.data(), result.data(), count);
        double worst = 0.0;

        for (int k = 0; k < std::min (count, N + 1); ++k)
            worst = std::max (worst, std::abs (result[(size_t) k] - expected[(size_t) k]));

        EXPECT_LE (worst, 5.0e-8 * std::sqrt ((double) N) * std::log2 ((double) N + 1.0)) << "N " << N << ", count " << count;
        // For N = 1, count 5 is capped at 2 outputs, and N / 3 = 0 must leave even slot 0
        // untouched.
        EXPECT_EQ (result[(size_t) std::min (count, N + 1)], 1234.0f) << "N " << N << ", count " << count;
    }
}

INSTANTIATE_TEST_SUITE_P (EvenCosineTransform, EvenCosineTransformSizes,
                          ::testing::Values (2048, 4096, 1024, 96, 100, 16, 7, 1));

TEST (EvenCosineTransform, UsesTheRealTransformsItNames)
{
    // Sizes halve from N / 2 until one is 16 or less, so 96 ends at 12 and 16 needs none.
    EXPECT_EQ (EvenCosineTransform::getRealTransformSizes (2048), (std::vector<int> { 1024, 512, 256, 128, 64, 32, 16 }));
    EXPECT_EQ (EvenCosineTransform::getRealTransformSizes (96), (std::vector<int> { 48, 24, 12 }));
    EXPECT_TRUE (EvenCosineTransform::getRealTransformSizes (16).empty());
}

} // namespace
} // namespace kaloret
