#include "engine/dsp/FFTLowPassFilter.h"
#include "engine/dsp/RealFFT.h"
#include "engine/dsp/SincLowPass.h"
#include "engine/dsp/TargetClones.h"
#include "engine/dsp/Windows.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

namespace
{
    constexpr int kernelTaps = 70;

    // The kernel's autocorrelation reaches this far to either side.
    constexpr int kernelSpread = kernelTaps - 1;

    int sanitisedHop (int frameSize, int hopSize)
    {
        return std::clamp (hopSize, 1, std::max (1, frameSize));
    }

    /** Copies count floats by vector moves: a memcpy this long becomes a string move,
        which instruction counts take a byte at a time, hiding the filter's own cost. */
   #if defined(__GNUC__) && ! defined(__clang__)
    __attribute__ ((optimize ("no-tree-loop-distribute-patterns")))
   #endif
    KALORET_VECTOR_CLONES
    void copyFloats (const float* __restrict from, float* __restrict to, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            to[i] = from[i];
    }

    bool canFilterMiddleHop (int blockCount, int hopSize)
    {
        return blockCount >= 3 && hopSize >= kernelSpread;
    }

    /** The transform that holds a hop and the kernel's spread on both sides without wrapping. */
    int middleHopTransformSize (int hopSize)
    {
        int size = 2;

        while (size < hopSize + 2 * kernelSpread)
            size *= 2;

        return size;
    }
}

FFTLowPassFilter::FFTLowPassFilter (float cutoffToUse, int frameSizeToUse, int hopSizeToUse)
    : frameSize (std::max (1, frameSizeToUse)),
      hopSize (sanitisedHop (frameSize, hopSizeToUse)),
      blockCount (frameSize / hopSize),
      filtersMiddleHop (canFilterMiddleHop (blockCount, hopSize)),
      forwardTransform (frameSize),
      filterForward (filtersMiddleHop ? middleHopTransformSize (hopSize) : frameSize),
      filterInverse (filterForward.size),
      scale (filtersMiddleHop ? 1.0f : 1.0f / (((float) frameSize / 2.0f) * (float) (frameSize / hopSize))),
      kernelPower ((size_t) filterForward.getNumBins()),
      window ((size_t) frameSize),
      ringSize (2 * (frameSize / hopSize)),
      ring ((size_t) ringSize, std::vector<float> ((size_t) hopSize, 0.0f))
{
    // The kernel at the start of an otherwise empty frame; only its power spectrum is
    // kept, which filters forwards and backwards: zero phase, no delay.
    const auto kernel = makeWindowedSincLowPass (kernelTaps, cutoffToUse);

    if (filtersMiddleHop)
    {
        // In double precision, with the inverse transform's 1 / size: the middle hop's
        // filtered samples need no further scaling.
        const auto size = filterForward.size;
        std::vector<double> cosines ((size_t) size), sines ((size_t) size);

        for (size_t m = 0; m < (size_t) size; ++m)
        {
            const auto angle = -2.0 * 3.14159265358979323846 * (double) m / (double) size;
            cosines[m] = std::cos (angle);
            sines[m] = std::sin (angle);
        }

        for (size_t k = 0; k < kernelPower.size(); ++k)
        {
            double re = 0.0, im = 0.0;

            for (size_t n = 0; n < kernel.size(); ++n)
            {
                const auto m = (k * n) % (size_t) size;
                re += (double) kernel[n] * cosines[m];
                im += (double) kernel[n] * sines[m];
            }

            kernelPower[k] = (float) ((re * re + im * im) / (double) size);
        }

        // Outside the middle hop and its spread the filtered frame stays zero.
        middleHopFrame.assign ((size_t) frameSize, 0.0f);
        filteredFrame = middleHopFrame.data();
        filteredBegin = (blockCount / 2) * hopSize - kernelSpread;
        filteredEnd = (blockCount / 2 + 1) * hopSize + kernelSpread;
        std::fill (filterForward.getRealBuffer(), filterForward.getRealBuffer() + size, 0.0f);
    }
    else
    {
        std::vector<float> padded ((size_t) frameSize, 0.0f), zeroImag ((size_t) frameSize, 0.0f),
                           forwardReal ((size_t) frameSize), forwardImag ((size_t) frameSize);
        std::copy_n (kernel.begin(), std::min<size_t> (kernel.size(), padded.size()), padded.begin());

        const RealFFT kernelTransform (frameSize, true);
        kernelTransform.forward (padded.data(), zeroImag.data(), forwardReal.data(), forwardImag.data());

        for (size_t k = 0; k < kernelPower.size(); ++k)
            kernelPower[k] = forwardReal[k] * forwardReal[k] + forwardImag[k] * forwardImag[k];

        filteredFrame = filterInverse.getRealBuffer();
        filteredEnd = frameSize;
    }

    fillHannWindow (frameSize, window.data());
}

FFTLowPassFilter::~FFTLowPassFilter() = default;

void FFTLowPassFilter::process (const float* frame)
{
    transformFrame (frame);
    const auto* output = filteredFrame;

    for (int i = 0; i < blockCount; ++i)
    {
        auto& slot = ring[(size_t) ((ringIndex + i) % ringSize)];

        if (i == blockCount - 1)
            std::fill (slot.begin(), slot.end(), 0.0f); // this slot starts a new hop

        const float* y = output + (size_t) i * (size_t) hopSize;

        for (size_t j = 0; j < slot.size(); ++j)
            slot[j] += y[j] * scale;
    }

    ringIndex = (ringIndex + 1) % ringSize;
}

KALORET_VECTOR_CLONES
void FFTLowPassFilter::transformFrame (const float* frame, float* spectrumCopy)
{
    // The frame is real, and so is the kernel's power spectrum: each filter transform's
    // half spectrum is filtered on its way from the one transform to the other.
    auto* in = forwardTransform.getRealBuffer();
    const auto* spectrum = forwardTransform.getSpectrumBuffer();

    for (int i = 0; i < frameSize; ++i)
        in[i] = frame[i] * window[(size_t) i];

    forwardTransform.forward();

    if (spectrumCopy != nullptr)
        copyFloats (spectrum, spectrumCopy, 2 * forwardTransform.getNumBins());

    const auto middle = (blockCount / 2) * hopSize;

    if (filtersMiddleHop)
    {
        copyFloats (frame + middle, filterForward.getRealBuffer(), hopSize);
        filterForward.forward();
    }

    const auto* source = filtersMiddleHop ? filterForward.getSpectrumBuffer() : spectrum;
    auto* filtered = filterInverse.getSpectrumBuffer();
    const auto bins = filterInverse.getNumBins();

    for (int k = 0; k < bins; ++k)
    {
        filtered[2 * k] = source[2 * k] * kernelPower[(size_t) k];
        filtered[2 * k + 1] = source[2 * k + 1] * kernelPower[(size_t) k];
    }

    filterInverse.inverse();

    if (filtersMiddleHop)
    {
        // The hop's convolution: its first samples at the transform's start, the spread
        // before the hop wrapped round to its end.
        const auto* y = filterInverse.getRealBuffer();
        const auto size = filterInverse.size;
        copyFloats (y, middleHopFrame.data() + middle, hopSize + kernelSpread);
        copyFloats (y + size - kernelSpread, middleHopFrame.data() + middle - kernelSpread, kernelSpread);
    }
}

const float* FFTLowPassFilter::getOutputBlock (int index) const
{
    return ring[(size_t) ((ringIndex + blockCount - 1 + index) % ringSize)].data();
}

void FFTLowPassFilter::readOutputFrame (float* destination) const
{
    for (int i = 0; i < blockCount; ++i)
        std::copy_n (getOutputBlock (i), hopSize, destination + (size_t) i * (size_t) hopSize);
}

} // namespace kaloret
