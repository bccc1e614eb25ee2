/*
 * Low-pass filters a stream of overlapping frames in the frequency domain. Each process call
 * windows a frame, multiplies its spectrum by the kernel's power spectrum, transforms it back and
 * adds the result hop by hop into a ring of blocks. Callers pass frames one hop apart and read
 * finished blocks between calls through getOutputBlock or readOutputFrame.
 */
#include "engine/FFTLowPassFilter.h"
#include "engine/SincLowPass.h"
#include "engine/Windows.h"

#include <algorithm>

namespace kaloret
{

namespace
{
    int sanitisedHop (int frameSize, int hopSize)
    {
        // A hop between 1 and the frame size keeps the divisions by hopSize valid and gives at
        // least one block per frame.
        return std::clamp (hopSize, 1, std::max (1, frameSize));
    }
}

// The scale undoes two gains. For a frame of 1024 and a hop of 256, the unscaled inverse adds a
// factor of 1024 and four overlapping Hann windows sum to about 2, hence 1 / (512 * 4).
FFTLowPassFilter::FFTLowPassFilter (float cutoffToUse, int frameSizeToUse, int hopSizeToUse)
    : cutoff (cutoffToUse),
      frameSize (std::max (1, frameSizeToUse)),
      hopSize (sanitisedHop (frameSize, hopSizeToUse)),
      kernelTransform (frameSize, true),
      forwardTransform (frameSize, true),
      inverseTransform (frameSize, true),
      scale (1.0f / (((float) frameSize / 2.0f) * (float) (frameSize / hopSize))),
      kernelPower ((size_t) frameSize),
      windowed ((size_t) frameSize),
      zeroImag ((size_t) frameSize, 0.0f),
      forwardReal ((size_t) frameSize),
      forwardImag ((size_t) frameSize),
      filteredReal ((size_t) frameSize),
      filteredImag ((size_t) frameSize),
      inverseReal ((size_t) frameSize),
      inverseImag ((size_t) frameSize),
      window ((size_t) frameSize),
      blockCount (frameSize / hopSize),
      ringSize (2 * (frameSize / hopSize)),
      ring ((size_t) ringSize, std::vector<float> ((size_t) hopSize, 0.0f))
{
    // The kernel at the start of an otherwise empty frame; only its power spectrum is
    // kept, which filters forwards and backwards: zero phase, no delay.
    const auto kernel = makeWindowedSincLowPass (taps, cutoff);
    std::vector<float> padded ((size_t) frameSize, 0.0f);
    // A kernel longer than the frame is cut to fit.
    std::copy_n (kernel.begin(), std::min<size_t> (kernel.size(), padded.size()), padded.begin());

    kernelTransform.forward (padded.data(), zeroImag.data(), forwardReal.data(), forwardImag.data());

    for (size_t k = 0; k < kernelPower.size(); ++k)
        kernelPower[k] = forwardReal[k] * forwardReal[k] + forwardImag[k] * forwardImag[k];

    fillHannWindow (frameSize, window.data());
}

FFTLowPassFilter::~FFTLowPassFilter() = default;

void FFTLowPassFilter::process (const float* frame)
{
    for (size_t i = 0; i < windowed.size(); ++i)
        windowed[i] = frame[i] * window[i];

    forwardTransform.forward (windowed.data(), zeroImag.data(), forwardReal.data(), forwardImag.data());

    for (size_t k = 0; k < kernelPower.size(); ++k)
    {
        // One real factor for both parts changes the magnitude and leaves the phase alone.
        filteredReal[k] = forwardReal[k] * kernelPower[k];
        filteredImag[k] = forwardImag[k] * kernelPower[k];
    }

    inverseTransform.inverse (filteredReal.data(), filteredImag.data(), inverseReal.data(), inverseImag.data());

    for (int i = 0; i < blockCount; ++i)
    {
        auto& slot = ring[(size_t) ((ringIndex + i) % ringSize)];

        // Only the furthest block is new to this frame; the earlier ones still hold sums from
        // previous frames and must not be cleared.
        if (i == blockCount - 1)
            std::fill (slot.begin(), slot.end(), 0.0f); // this slot starts a new hop

        const float* y = inverseReal.data() + (size_t) i * (size_t) hopSize;

        for (size_t j = 0; j < slot.size(); ++j)
            slot[j] += y[j] * scale;
    }

    ringIndex = (ringIndex + 1) % ringSize;
}

const float* FFTLowPassFilter::getOutputBlock (int index) const
{
    // With four blocks in a ring of eight, a call at ringIndex 0 fills slots 0 to 3 and moves the
    // index to 1. Block 0 is then slot 4, the oldest finished hop, which the next call clears.
    // Blocks therefore have to be read before process runs again.
    return ring[(size_t) ((ringIndex + blockCount - 1 + index) % ringSize)].data();
}

void FFTLowPassFilter::readOutputFrame (float* destination) const
{
    for (int i = 0; i < blockCount; ++i)
        std::copy_n (getOutputBlock (i), hopSize, destination + (size_t) i * (size_t) hopSize);
}

} // namespace kaloret
