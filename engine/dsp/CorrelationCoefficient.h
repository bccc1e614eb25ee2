#pragma once

namespace kaloret
{

/** Pearson's correlation coefficient of a[0 .. count) with b[0 .. count):
    r = (m Sab - Sa Sb) / sqrt((m Sbb - Sb^2) (m Saa - Sa^2)), every sum in single
    precision (Sab in eight interleaved chains, the others in index order); 0 when that
    square root is at most 1e-16 (a flat series) or count < 1. */
float correlationCoefficient (const float* a, const float* b, int count);

/** The coefficient from its five sums over count values (the formula above). */
float correlationFromSums (int count, float sumOfA, float sumOfB, float sumOfSquaresOfA, float sumOfSquaresOfB,
                           float sumOfProducts);

/** The sum and the sum of squares of one series, accumulated in index order. */
struct CorrelationSums
{
    float sum = 0.0f;
    float sumOfSquares = 0.0f;
};

/** The sums of x[0 .. count), the same values correlationCoefficient accumulates. */
CorrelationSums makeCorrelationSums (const float* x, int count);

/** The same coefficient as correlationCoefficient (a, b, count), from the series' sums made
    beforehand: for a series that is correlated with many others. */
float correlationCoefficient (const float* a, const CorrelationSums& sumsOfA,
                              const float* b, const CorrelationSums& sumsOfB, int count);

} // namespace kaloret
