#include "engine/dsp/FFTLowPassFilter.h"
#include "engine/dsp/SincLowPass.h"
#include "engine/dsp/Windows.h"

#include <algorithm>

namespace kaloret
{

namespace
{
    constexpr int kernelTaps = 70;

    int sanitisedHop (int frameSize, int hopSize)
    {
        return std::clamp (hopSize, 1, std::max (1, frameSize));
    }
}

FFTLowPassFilter::FFTLowPassFilter (float cutoffToUse, int frameSizeToUse, int hopSizeToUse)
    : frameSize (std::max (1, frameSizeToUse)),
      hopSize (sanitisedHop (frameSize, hopSizeToUse)),
      forwardTransform (frameSize, true),
      inverseTransform (frameSize, true),
      scale (1.0f / (((float) frameSize / 2.0f) * (float) (frameSize / hopSize))),
      kernelPower ((size_t) frameSize),
      window ((size_t) frameSize),
      blockCount (frameSize / hopSize),
      ringSize (2 * (frameSize / hopSize)),
      ring ((size_t) ringSize, std::vector<float> ((size_t) hopSize, 0.0f))
{
    // The kernel at the start of an otherwise empty frame; only its power spectrum is
    // kept, which filters forwards and backwards: zero phase, no delay.
    const auto kernel = makeWindowedSincLowPass (kernelTaps, cutoffToUse);
    std::vector<float> padded ((size_t) frameSize, 0.0f), zeroImag ((size_t) frameSize, 0.0f),
                       forwardReal ((size_t) frameSize), forwardImag ((size_t) frameSize);
    std::copy_n (kernel.begin(), std::min<size_t> (kernel.size(), padded.size()), padded.begin());

    forwardTransform.forward (padded.data(), zeroImag.data(), forwardReal.data(), forwardImag.data());

    for (size_t k = 0; k < kernelPower.size(); ++k)
        kernelPower[k] = forwardReal[k] * forwardReal[k] + forwardImag[k] * forwardImag[k];

    fillHannWindow (frameSize, window.data());
}

FFTLowPassFilter::~FFTLowPassFilter() = default;

void FFTLowPassFilter::process (const float* frame)
{
    transformFrame (frame);
    const auto* output = inverseTransform.getOutputBuffer();

    for (int i = 0; i < blockCount; ++i)
    {
        auto& slot = ring[(size_t) ((ringIndex + i) % ringSize)];

        if (i == blockCount - 1)
            std::fill (slot.begin(), slot.end(), 0.0f); // this slot starts a new hop

        const float* y = output + 2 * (size_t) i * (size_t) hopSize;

        for (size_t j = 0; j < slot.size(); ++j)
            slot[j] += y[2 * j] * scale;
    }

    ringIndex = (ringIndex + 1) % ringSize;
}

void FFTLowPassFilter::transformFrame (const float* frame)
{
    // Both transforms run on their own interleaved buffers, the spectrum filtered on its
    // way from the one to the other.
    auto* in = forwardTransform.getInputBuffer();
    const auto* spectrum = forwardTransform.getOutputBuffer();

    for (int i = 0; i < frameSize; ++i)
    {
        in[2 * i] = frame[i] * window[(size_t) i];
        in[2 * i + 1] = 0.0f;
    }

    forwardTransform.forwardOnBuffers();

    auto* filtered = inverseTransform.getInputBuffer();

    for (int k = 0; k < frameSize; ++k)
    {
        filtered[2 * k] = spectrum[2 * k] * kernelPower[(size_t) k];
        filtered[2 * k + 1] = spectrum[2 * k + 1] * kernelPower[(size_t) k];
    }

    inverseTransform.inverseOnBuffers();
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
