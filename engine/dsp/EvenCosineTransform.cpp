#include "engine/dsp/EvenCosineTransform.h"

#include "engine/dsp/TargetClones.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

/** One halving: the odd values' transform of n / 2 points, the sums for the next and the
    next one's values. */
struct EvenCosineTransform::Level
{
    explicit Level (int n)
        : points (n), half (n / 2), oddTransform (n / 2),
          cosines ((size_t) n / 4 + 1), sines ((size_t) n / 4 + 1),
          sums ((size_t) n / 2 + 1), evens ((size_t) n / 2 + 1)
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
    std::vector<float> cosines, sines, sums, evens;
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
    transformLevel (0, values, result, std::min (count, size + 1));
}

namespace
{
    constexpr int block = 8;
    using Lanes = float __attribute__ ((vector_size (block * sizeof (float))));
    using HalfLanes = float __attribute__ ((vector_size (block / 2 * sizeof (float))));

    // By reference: a vector passed by value would take another calling convention in
    // each build.
    template <typename Vector>
    __attribute__ ((always_inline)) inline void load (Vector& v, const float* x) noexcept
    {
        std::memcpy (&v, x, sizeof (v));
    }

    template <typename Vector>
    __attribute__ ((always_inline)) inline void store (float* x, const Vector& v) noexcept
    {
        std::memcpy (x, &v, sizeof (v));
    }

    /** x[-7 .. 0] in falling order: x[0], x[-1], ..., x[-7]. */
    __attribute__ ((always_inline)) inline void loadFalling (Lanes& v, const float* x) noexcept
    {
        Lanes rising;
        load (rising, x - (block - 1));
        v = __builtin_shufflevector (rising, rising, 7, 6, 5, 4, 3, 2, 1, 0);
    }
}

// The odd values F[2m + 1] are 1/2 (v[0] - v[N]) + the sum of d[j] cos (pi j (2m + 1) / N),
// d[j] = v[j] - v[N - j]: with a[j] = d[j] / 2 (a[0] = (v[0] - v[N]) / 2, a[N / 2] = 0) and
// M = N / 2, the real inverse transform of X[k] = (a[k] - i a[M - k]) e^(i pi k / 2M) gives
// F[4n + 1] as its value n and F[4n + 3] as its value M - 1 - n. The even ones F[2m] are the
// same transform of N / 2 points of u[j] = v[j] + v[N - j] (u[0] = v[0] + v[N], u[N / 2] = 2 v[N / 2]).
// Each level writes its values in order, so every pass runs on vector registers.
KALORET_VECTOR_CLONES
void EvenCosineTransform::transformLevel (size_t index, const float* v, float* result, int count)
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

            result[k] = sum;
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
    spectrum[0] = 0.5f * (v[0] - v[N]);
    spectrum[1] = 0.0f;

    // Bin k takes the halved differences a[k] and a[M - k], a[j] = (v[j] - v[N - j]) / 2:
    // one pass makes them and the sums at j = k and j = M - k, eight of each at a time.
    int k = 1;

    for (; k + block - 1 <= M / 2; k += block)
    {
        Lanes low, lowMirror, high, highMirror, ck, sk;
        load (low, v + k);
        loadFalling (lowMirror, v + N - k);
        loadFalling (high, v + M - k);
        load (highMirror, v + N - M + k);
        store (u + k, low + lowMirror);
        const auto highSums = high + highMirror;
        store (u + M - k - (block - 1), __builtin_shufflevector (highSums, highSums, 7, 6, 5, 4, 3, 2, 1, 0));

        const auto x = 0.5f * (low - lowMirror), y = 0.5f * (high - highMirror);
        load (ck, c + k);
        load (sk, s + k);
        const auto re = x * ck + y * sk, im = x * sk - y * ck;
        store (spectrum + 2 * k, __builtin_shufflevector (re, im, 0, 8, 1, 9, 2, 10, 3, 11));
        store (spectrum + 2 * k + block, __builtin_shufflevector (re, im, 4, 12, 5, 13, 6, 14, 7, 15));
    }

    for (; k <= M / 2; ++k)
    {
        u[k] = v[k] + v[N - k];
        u[M - k] = v[M - k] + v[N - M + k];
        const auto x = 0.5f * (v[k] - v[N - k]);
        const auto y = 0.5f * (v[M - k] - v[N - M + k]);
        spectrum[2 * k] = x * c[k] + y * s[k];
        spectrum[2 * k + 1] = x * s[k] - y * c[k];
    }

    level.oddTransform.inverse();

    // The even values from the next level, then all of them interleaved: F[4n] = E[2n],
    // F[4n + 1] = x[n], F[4n + 2] = E[2n + 1], F[4n + 3] = x[M - 1 - n].
    auto* evens = level.evens.data();
    transformLevel (index + 1, u, evens, (count + 1) / 2);

    const auto* x = level.oddTransform.getRealBuffer();
    int i = 0;

    for (; i + 2 * block - 1 < count; i += 2 * block)
    {
        const auto n = i / 4;
        Lanes e;
        HalfLanes rising, falling;
        load (e, evens + i / 2);
        load (rising, x + n);
        load (falling, x + M - n - block / 2);
        const Lanes odd = __builtin_shufflevector (rising, falling, 0, 1, 2, 3, 4, 5, 6, 7);
        store (result + i, __builtin_shufflevector (e, odd, 0, 8, 1, 15, 2, 9, 3, 14));
        store (result + i + block, __builtin_shufflevector (e, odd, 4, 10, 5, 13, 6, 11, 7, 12));
    }

    for (; i < count; ++i)
    {
        const auto n = i / 4;

        switch (i & 3)
        {
            case 0:  result[i] = evens[i / 2]; break;
            case 1:  result[i] = x[n]; break;
            case 2:  result[i] = evens[i / 2]; break;
            default: result[i] = x[M - 1 - n]; break;
        }
    }
}

} // namespace kaloret
