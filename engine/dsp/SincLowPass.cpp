/*
 * Designs normalised windowed-sinc low-pass kernels and applies a kernel along a signal with
 * padded edges. convolveSame builds the padded copy, and sumOfProductsAlong slides the kernel over
 * it without reversing it, which makes no difference for a symmetric kernel.
 */
#include "engine/dsp/SincLowPass.h"
#include "engine/dsp/TargetClones.h"
#include "engine/dsp/Windows.h"

#include <cmath>

namespace kaloret
{

namespace
{
    /** out[i] = the sum over k of kernel[k] x[i + k], each sum from zero in the order of k.
        Sixteen outputs are summed side by side, which takes vector registers and leaves
        every sum the same chain of operations. */
    KALORET_VECTOR_CLONES
    void sumOfProductsAlong (float* __restrict out, int count, const float* x, const float* kernel, int taps)
    {
        constexpr int lanes = 16;
        int i = 0;

        // Whole groups of 16 go first, the rest singly: 37 outputs are two groups and 5 single
        // sums.
        for (; i + lanes <= count; i += lanes)
        {
            float sums[lanes] = {};

            for (int k = 0; k < taps; ++k)
                for (int q = 0; q < lanes; ++q)
                    sums[q] += kernel[k] * x[i + q + k];

            for (int q = 0; q < lanes; ++q)
                out[i + q] = sums[q];
        }

        for (; i < count; ++i)
        {
            float sum = 0.0f;

            for (int k = 0; k < taps; ++k)
                sum += kernel[k] * x[i + k];

            out[i] = sum;
        }
    }

    float sinc (float t)
    {
        // Avoids 0 / 0 at the centre tap, which an odd count hits exactly; 32 taps have their
        // centre at 15.5.
        if (t == 0.0f)
            return 1.0f;

        const float x = 3.14159265f * t;
        return std::sin (x) / x;
    }
}

std::vector<float> makeWindowedSincLowPass (int count, float cutoff)
{
    if (count <= 0)
        return {};

    const auto window = makeHammingWindow (count);
    const float centre = (float) (count - 1) * 0.5f;
    std::vector<float> h ((size_t) count);
    float sum = 0.0f;

    for (int i = 0; i < count; ++i)
    {
        h[(size_t) i] = cutoff * sinc (cutoff * ((float) i - centre)) * window[(size_t) i];
        sum += h[(size_t) i];
    }

    // Scaling the taps to a sum of 1 lets a constant signal pass at its own level.
    for (auto& v : h)
        v /= sum;

    return h;
}

std::vector<float> convolveSame (const std::vector<float>& signal, const std::vector<float>& kernel, bool zeroPad)
{
    const size_t n = signal.size();
    const size_t taps = kernel.size();

    // A signal no longer than the kernel comes back unfiltered. This also keeps the mirroring
    // below inside the signal.
    if (taps >= n)
        return signal;

    const size_t half = taps / 2;
    std::vector<float> padded (n + 2 * half, 0.0f);

    for (size_t i = 0; i < n; ++i)
        padded[half + i] = signal[i];

    if (! zeroPad)
    {
        // Mirrors with the edge sample repeated: for half = 2, a b c d becomes b a a b c d d c.
        for (size_t i = 0; i < half; ++i)
        {
            padded[i] = signal[half - 1 - i];
            padded[half + n + i] = signal[n - 1 - i];
        }
    }

    // With an even kernel the length is kept: 100 samples and 32 taps pad to 132 and give 100.
    std::vector<float> result (padded.size() - taps);
    sumOfProductsAlong (result.data(), (int) result.size(), padded.data(), kernel.data(), (int) taps);
    return result;
}

} // namespace kaloret
