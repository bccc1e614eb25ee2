#include "engine/dsp/EvenCosineTransform.h"

#include "engine/dsp/TargetClones.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

namespace
{
    // Below this the values are summed directly: a few hundred products.
    constexpr int directSize = 16;

    bool splits (int n) noexcept
    {
        return n > directSize && n % 4 == 0;
    }
}

/** One halving: the odd values' transform of n / 2 points and the sums for the next. */
struct EvenCosineTransform::Level
{
    explicit Level (int n)
        : points (n), half (n / 2), oddTransform (n / 2),
          cosines ((size_t) n / 4 + 1), sines ((size_t) n / 4 + 1),
          sums ((size_t) n / 2 + 1)
    {
        for (int k = 0; k <= half / 2; ++k)
        {
            const auto angle = 3.14159265358979323846 * (double) k / (2.0 * (double) half);
            cosines[(size_t) k] = (float) std::cos (angle);
            sines[(size_t) k] = (float) std::sin (angle);
        }
    }

    const int points, half;
    PackedRealFFT oddTransform;
    std::vector<float> cosines, sines, sums;
};

std::vector<int> EvenCosineTransform::getRealTransformSizes (int n)
{
    std::vector<int> sizes;

    for (; splits (n); n /= 2)
        sizes.push_back (n / 2);

    return sizes;
}

EvenCosineTransform::EvenCosineTransform (int n)
    : size (std::max (1, n))
{
    auto last = size;

    for (; splits (last); last /= 2)
        levels.push_back (std::make_unique<Level> (last));

    // cos (pi j k / last) for every k <= last and j < last, row by row.
    directCosines.resize ((size_t) (last + 1) * (size_t) last);

    for (int k = 0; k <= last; ++k)
        for (int j = 0; j < last; ++j)
            directCosines[(size_t) (k * last + j)] = (float) std::cos (3.14159265358979323846 * (double) ((j * k) % (2 * last)) / (double) last);
}

EvenCosineTransform::~EvenCosineTransform() = default;

void EvenCosineTransform::transform (const float* values, float* result, int count)
{
    transformLevel (0, values, result, std::min (count, size + 1), 1);
}

// The odd values F[2m + 1] are 1/2 (v[0] - v[N]) + the sum of d[j] cos (pi j (2m + 1) / N),
// d[j] = v[j] - v[N - j]: with a[j] = d[j] / 2 (a[0] = (v[0] - v[N]) / 2, a[N / 2] = 0) and
// M = N / 2, the real inverse transform of X[k] = (a[k] - i a[M - k]) e^(i pi k / 2M) gives
// F[4n + 1] as its value n and F[4n + 3] as its value M - 1 - n. The even ones F[2m] are the
// same transform of N / 2 points of u[j] = v[j] + v[N - j] (u[0] = v[0] + v[N], u[N / 2] = 2 v[N / 2]).
KALORET_VECTOR_CLONES
void EvenCosineTransform::transformLevel (size_t index, const float* v, float* result, int count, int stride)
{
    if (count <= 0)
        return;

    if (index == levels.size())
    {
        const auto n = levels.empty() ? size : levels.back()->half;

        for (int k = 0; k < count; ++k)
        {
            const auto* row = directCosines.data() + (size_t) k * (size_t) n;
            auto sum = 0.5f * (v[0] + ((k & 1) != 0 ? -v[n] : v[n]));

            for (int j = 1; j < n; ++j)
                sum += v[j] * row[j];

            result[(size_t) k * (size_t) stride] = sum;
        }

        return;
    }

    auto& level = *levels[index];
    const auto N = level.points;
    const auto M = level.half;
    auto* u = level.sums.data();
    auto* spectrum = level.oddTransform.getSpectrumBuffer();
    const auto* c = level.cosines.data();
    const auto* s = level.sines.data();

    u[0] = v[0] + v[N];
    u[M] = 2.0f * v[M];

    for (int j = 1; j < M; ++j)
        u[j] = v[j] + v[N - j];

    spectrum[0] = 0.5f * (v[0] - v[N]);
    spectrum[1] = 0.0f;

    for (int k = 1; k <= M / 2; ++k)
    {
        const auto a = 0.5f * (v[k] - v[N - k]);
        const auto b = 0.5f * (v[M - k] - v[N - M + k]);
        spectrum[2 * k] = a * c[k] + b * s[k];
        spectrum[2 * k + 1] = a * s[k] - b * c[k];
    }

    level.oddTransform.inverse();

    // The odd values, x[n] and x[M - 1 - n] in turn, then the even ones in the places between.
    const auto* x = level.oddTransform.getRealBuffer();
    const auto* reversed = x + M - 1;
    const auto step = 4 * (size_t) stride;

    for (int n = 0; 4 * n + 1 < count; ++n)
        result[(size_t) n * step + (size_t) stride] = x[n];

    for (int n = 0; 4 * n + 3 < count; ++n)
        result[(size_t) n * step + 3 * (size_t) stride] = reversed[-n];

    transformLevel (index + 1, u, result, (count + 1) / 2, 2 * stride);
}

} // namespace kaloret
