/*
 * Low-passes overlapping frames by multiplying their spectra with the power spectrum of a windowed
 * sinc kernel. The constructor prepares that spectrum and the window; transformFrame windows,
 * transforms and filters one frame, and process adds the result to the ring and moves ringIndex on
 * by one hop. The output readers derive their slots from ringIndex, so they are meant to be called
 * between calls of process.
 */
#include "engine/dsp/FFTLowPassFilter.h"
#include "engine/dsp/RealFFT.h"
#include "engine/dsp/SincLowPass.h"
#include "engine/dsp/TargetClones.h"
#include "engine/dsp/Windows.h"

#include <algorithm>

namespace kaloret
{

namespace
{
    constexpr int kernelTaps = 70;

    int sanitisedHop (int frameSize, int hopSize)
    {
        // Keeps the hop within 1 .. frameSize, so the divisions by it are valid and blockCount is
        // at least 1.
        return std::clamp (hopSize, 1, std::max (1, frameSize));
    }
}

// The other members are sized from frameSize and hopSize, so these two must stay declared first. A
// frame of 1024 with hop 256 gives 4 blocks, 8 ring slots and a scale of 1 / (512 * 4) = 1 / 2048.
FFTLowPassFilter::FFTLowPassFilter (float cutoffToUse, int frameSizeToUse, int hopSizeToUse)
    : frameSize (std::max (1, frameSizeToUse)),
      hopSize (sanitisedHop (frameSize, hopSizeToUse)),
      forwardTransform (frameSize),
      inverseTransform (frameSize),
      scale (1.0f / (((float) frameSize / 2.0f) * (float) (frameSize / hopSize))),
      kernelPower ((size_t) std::max (frameSize, forwardTransform.getNumBins())),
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
    // A frame shorter than the kernel takes only the kernel's first frameSize taps.
    std::copy_n (kernel.begin(), std::min<size_t> (kernel.size(), padded.size()), padded.begin());

    const RealFFT kernelTransform (frameSize, true);
    kernelTransform.forward (padded.data(), zeroImag.data(), forwardReal.data(), forwardImag.data());

    for (size_t k = 0; k < forwardReal.size(); ++k)
        kernelPower[k] = forwardReal[k] * forwardReal[k] + forwardImag[k] * forwardImag[k];

    fillHannWindow (frameSize, window.data());
}

FFTLowPassFilter::~FFTLowPassFilter() = default;

void FFTLowPassFilter::process (const float* frame)
{
    transformFrame (frame);
    const auto* output = inverseTransform.getRealBuffer();

    for (int i = 0; i < blockCount; ++i)
    {
        // With blockCount 4 and ringIndex 5 the frame goes to slots 5, 6, 7 and 0. Slot 0 was the
        // first block of the previous output frame, so it must be cleared before anything is
        // added, and pointers from getOutputBlock do not outlast the next process call.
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
    // Both transforms run on their own buffers, the half spectrum filtered on its way from
    // the one to the other: the frame is real, and so is the kernel's power spectrum.
    auto* in = forwardTransform.getRealBuffer();
    const auto* spectrum = forwardTransform.getSpectrumBuffer();

    for (int i = 0; i < frameSize; ++i)
        in[i] = frame[i] * window[(size_t) i];

    forwardTransform.forward();

    // The filtered bins go to the other transform's buffer, which leaves the forward spectrum
    // unfiltered for getFrameSpectrum.
    auto* filtered = inverseTransform.getSpectrumBuffer();
    const auto bins = forwardTransform.getNumBins();

    if (spectrumCopy != nullptr)
    {
        for (int k = 0; k < bins; ++k)
        {
            const auto re = spectrum[2 * k], im = spectrum[2 * k + 1];
            spectrumCopy[2 * k] = re;
            spectrumCopy[2 * k + 1] = im;
            filtered[2 * k] = re * kernelPower[(size_t) k];
            filtered[2 * k + 1] = im * kernelPower[(size_t) k];
        }
    }
    else
    {
        for (int k = 0; k < bins; ++k)
        {
            filtered[2 * k] = spectrum[2 * k] * kernelPower[(size_t) k];
            filtered[2 * k + 1] = spectrum[2 * k + 1] * kernelPower[(size_t) k];
        }
    }

    inverseTransform.inverse();
}

const float* FFTLowPassFilter::getOutputBlock (int index) const
{
    // ringIndex has already moved on: after the call that wrote slots 5, 6, 7 and 0 it is 6, so
    // blocks 0 .. 3 are slots 1 .. 4, which that call did not touch.
    return ring[(size_t) ((ringIndex + blockCount - 1 + index) % ringSize)].data();
}

void FFTLowPassFilter::readOutputFrame (float* destination) const
{
    for (int i = 0; i < blockCount; ++i)
        std::copy_n (getOutputBlock (i), hopSize, destination + (size_t) i * (size_t) hopSize);
}

} // namespace kaloret
