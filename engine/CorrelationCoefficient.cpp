#include "engine/CorrelationCoefficient.h"

#include <cmath>

namespace kaloret
{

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

    const auto m = (float) count;
    const auto root = std::sqrt ((m * sbb - sb * sb) * (m * saa - sa * sa));

    // Also catches the not-a-number root of a product that rounding made negative.
    if (! (root > 1.0e-16f))
        return 0.0f;

    return (m * sab - sa * sb) / root;
}

} // namespace kaloret
