#include "engine/dsp/CorrelationCoefficient.h"

#include <cmath>

namespace kaloret
{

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

    float sa = 0.0f, sb = 0.0f, saa = 0.0f, sbb = 0.0f, sab = 0.0f;

    for (int i = 0; i < count; ++i)
    {
        sa += a[i];
        sb += b[i];
        saa += a[i] * a[i];
        sbb += b[i] * b[i];
        sab += a[i] * b[i];
    }

    return correlationFromSums (count, sa, sb, saa, sbb, sab);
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

    // Every sum is its own chain of additions, so sums made beforehand are the same values.
    float sab = 0.0f;

    for (int i = 0; i < count; ++i)
        sab += a[i] * b[i];

    return correlationFromSums (count, sumsOfA.sum, sumsOfB.sum, sumsOfA.sumOfSquares, sumsOfB.sumOfSquares, sab);
}

} // namespace kaloret
