#pragma once

namespace kaloret
{

/** Pearson's correlation coefficient of a[0 .. count) with b[0 .. count):
    r = (m Sab - Sa Sb) / sqrt((m Sbb - Sb^2) (m Saa - Sa^2)), every sum in single
    precision; 0 when that square root is at most 1e-16 (a flat series) or count < 1. */
float correlationCoefficient (const float* a, const float* b, int count);

} // namespace kaloret
