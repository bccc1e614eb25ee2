#include "engine/dsp/PackedRealFFT.h"

#include "engine/dsp/FFTPlanPair.h"
#include "engine/dsp/TargetClones.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

namespace
{
    int sanitisedSize (int size)
    {
        return std::max (2, size + (size & 1));
    }

    // With z = the half-size transform of x[2n] + i x[2n + 1], a = z[k], b = z[n - k] and
    // (c, s) = (cos, sin) of 2 pi k / size, bin k of the real spectrum is
    // ((ar + br) + (c (ai + bi) + s (br - ar)), (ai - bi) + (c (br - ar) - s (ai + bi))) / 2.
    KALORET_VECTOR_CLONES
    void untangle (const float* __restrict z, const float* __restrict turns, float* __restrict spectrum, int n)
    {
        spectrum[0] = z[0] + z[1];
        spectrum[1] = 0.0f;
        spectrum[2 * n] = z[0] - z[1];
        spectrum[2 * n + 1] = 0.0f;

        for (int k = 1; k < n; ++k)
        {
            const auto ar = z[2 * k], ai = z[2 * k + 1];
            const auto br = z[2 * (n - k)], bi = z[2 * (n - k) + 1];
            const auto c = turns[2 * k], s = turns[2 * k + 1];
            const auto sum = ai + bi, difference = br - ar;
            spectrum[2 * k] = 0.5f * ((ar + br) + (c * sum + s * difference));
            spectrum[2 * k + 1] = 0.5f * ((ai - bi) + (c * difference - s * sum));
        }
    }

    // The way back: with a = X[k], b = X[n - k], z[k] = a + conj (b) + i (a - conj (b)) e^(2 pi i k / size).
    KALORET_VECTOR_CLONES
    void tangle (const float* __restrict spectrum, const float* __restrict turns, float* __restrict z, int n)
    {
        z[0] = spectrum[0] + spectrum[2 * n];
        z[1] = spectrum[0] - spectrum[2 * n];

        for (int k = 1; k < n; ++k)
        {
            const auto ar = spectrum[2 * k], ai = spectrum[2 * k + 1];
            const auto br = spectrum[2 * (n - k)], bi = spectrum[2 * (n - k) + 1];
            const auto c = turns[2 * k], s = turns[2 * k + 1];
            const auto sum = ai + bi, difference = ar - br;
            z[2 * k] = (ar + br) - (difference * s + sum * c);
            z[2 * k + 1] = (ai - bi) + (difference * c - sum * s);
        }
    }
}

//==============================================================================
// The complex plans of half the size, on SIMD-aligned arrays (every object's buffers have
// that alignment), out of place. Estimated, so that the numbers never depend on timing.
std::unique_ptr<FFTPlanPair> PackedRealFFT::makePlans (int size)
{
    const auto n = size / 2;
    auto* a = fftwf_alloc_complex ((size_t) n);
    auto* b = fftwf_alloc_complex ((size_t) n);
    auto* forward = fftwf_plan_dft_1d (n, a, b, FFTW_FORWARD, FFTW_ESTIMATE);
    auto* backward = fftwf_plan_dft_1d (n, b, a, FFTW_BACKWARD, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    auto plans = std::make_unique<FFTPlanPair> (forward, backward);
    fftwf_free (a);
    fftwf_free (b);
    return plans;
}

FFTPlanCache& PackedRealFFT::getPlanCache()
{
    static FFTPlanCache cache;
    return cache;
}

//==============================================================================
PackedRealFFT::PackedRealFFT (int sizeToUse)
    : size (sanitisedSize (sizeToUse))
{
    plans = &getCachedPlans (getPlanCache(), size, makePlans);

    const auto n = size / 2;
    realBuffer = fftwf_alloc_real ((size_t) size);
    spectrumBuffer = reinterpret_cast<float*> (fftwf_alloc_complex ((size_t) getNumBins()));
    packedBuffer = reinterpret_cast<float*> (fftwf_alloc_complex ((size_t) n));
    turns = fftwf_alloc_real (2 * (size_t) n);
    std::fill (realBuffer, realBuffer + size, 0.0f);
    std::fill (spectrumBuffer, spectrumBuffer + 2 * getNumBins(), 0.0f);
    std::fill (packedBuffer, packedBuffer + 2 * n, 0.0f);

    for (int k = 0; k < n; ++k)
    {
        const auto angle = 2.0 * 3.14159265358979323846 * (double) k / (double) size;
        turns[2 * k] = (float) std::cos (angle);
        turns[2 * k + 1] = (float) std::sin (angle);
    }
}

PackedRealFFT::~PackedRealFFT()
{
    fftwf_free (realBuffer);
    fftwf_free (spectrumBuffer);
    fftwf_free (packedBuffer);
    fftwf_free (turns);
}

void PackedRealFFT::forward() const
{
    fftwf_execute_dft (plans->forward, reinterpret_cast<fftwf_complex*> (realBuffer),
                       reinterpret_cast<fftwf_complex*> (packedBuffer));
    untangle (packedBuffer, turns, spectrumBuffer, size / 2);
}

void PackedRealFFT::inverse() const
{
    tangle (spectrumBuffer, turns, packedBuffer, size / 2);
    fftwf_execute_dft (plans->backward, reinterpret_cast<fftwf_complex*> (packedBuffer),
                       reinterpret_cast<fftwf_complex*> (realBuffer));
}

} // namespace kaloret
