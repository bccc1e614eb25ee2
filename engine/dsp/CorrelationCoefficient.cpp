#include "engine/dsp/CorrelationCoefficient.h"

#include "engine/dsp/TargetClones.h"

#include <cmath>
#include <cstring>

namespace kaloret
{

namespace
{
    /** The sum of a[i] b[i] in eight lanes (i mod 8), each an ordered chain, then the lanes
        pairwise: a fixed order, without the latency of one long chain. */
    KALORET_VECTOR_CLONES
    float sumOfProducts (const float* a, const float* b, int count)
    {
        constexpr int width = 8;
        using Lanes = float __attribute__ ((vector_size (width * sizeof (float))));
        Lanes lane {};
        int i = 0;

        for (; i + width <= count; i += width)
        {
            Lanes x, y;
            std::memcpy (&x, a + i, sizeof (x));
            std::memcpy (&y, b + i, sizeof (y));
            lane += x * y;
        }

        float sums[width];
        std::memcpy (sums, &lane, sizeof (sums));

        for (int q = 0; i + q < count; ++q)
            sums[q] += a[i + q] * b[i + q];

        for (int w = width / 2; w > 0; w /= 2)
            for (int q = 0; q < w; ++q)
                sums[q] += sums[q + w];

        return sums[0];
    }
}

float correlationFromSums (int count, float sa, float sb, float saa, float sbb, float sab)
{
    const auto m = (float) count;
    const auto root = std::sqrt ((m * sbb - sb * sb) * (m * saa - sa * sa));

    // Also catches the not-a-number root of a product that rounding made negative.
    if (! (root > 1.0e-16f))
        return 0.0f;

    return (m * sab - sa * sb) / root;
}

float correlationCoefficient (const float* a, const float* b, int count)
{
    if (count < 1)
        return 0.0f;

    const auto sumsOfA = makeCorrelationSums (a, count);
    const auto sumsOfB = makeCorrelationSums (b, count);
    return correlationFromSums (count, sumsOfA.sum, sumsOfB.sum, sumsOfA.sumOfSquares, sumsOfB.sumOfSquares,
                                sumOfProducts (a, b, count));
}

CorrelationSums makeCorrelationSums (const float* x, int count)
{
    CorrelationSums sums;

    for (int i = 0; i < count; ++i)
    {
        sums.sum += x[i];
        sums.sumOfSquares += x[i] * x[i];
    }

    return sums;
}

float correlationCoefficient (const float* a, const CorrelationSums& sumsOfA,
                              const float* b, const CorrelationSums& sumsOfB, int count)
{
    if (count < 1)
        return 0.0f;

    // The same sums in the same order as the plain coefficient's: the same value.
    return correlationFromSums (count, sumsOfA.sum, sumsOfB.sum, sumsOfA.sumOfSquares, sumsOfB.sumOfSquares,
                                sumOfProducts (a, b, count));
}

} // namespace kaloret
