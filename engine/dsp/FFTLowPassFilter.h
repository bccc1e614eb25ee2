#pragma once

#include "engine/dsp/PackedRealFFT.h"

#include <vector>

namespace kaloret
{

/** The streaming zero-phase low-pass that the pitch tracker runs on audio before period
    detection.

    Each call of process takes one frame of frameSize samples, the frames advancing by
    hopSize; the filtered, windowed frames are overlap-added into a ring of hop-sized
    slots. After a call, readOutputFrame gives the frameSize samples that start
    blockCount hops before the start of the frame just fed, so a caller that keeps its
    input blockCount hops ahead of its main read position gets exactly the main frame.
    An output frame is complete once every slot in it has collected all blockCount
    contributions, i.e. from the 2 x blockCount-th call on.

    Everything is allocated at construction; process allocates nothing. Non-copyable.
*/
class FFTLowPassFilter
{
public:
    /** cutoff is the kernel's sinc parameter (the pitch tracker passes 800 / rate).
        frameSize must be a multiple of hopSize. */
    FFTLowPassFilter (float cutoff, int frameSize, int hopSize);
    ~FFTLowPassFilter();

    /** Filters one frame of frameSize samples and adds it into the ring. */
    void process (const float* frame);

    /** Filters one frame without adding it into the ring: afterwards getFrameSpectrum and
        getFilteredFrame hold its transforms. Filters of the same sizes may transform
        different frames on different threads. With spectrumCopy, the spectrum's
        getNumSpectrumBins bins are also written there, on the pass that filters them. */
    void transformFrame (const float* frame, float* spectrumCopy = nullptr);

    /** The filtered frame of the last transform, before scaling: frameSize samples; the
        ring adds sample i times getOutputScale to sample i of the frame. */
    const float* getFilteredFrame() const noexcept   { return inverseTransform.getRealBuffer(); }

    /** The factor of every contribution to the ring. */
    float getOutputScale() const noexcept            { return scale; }

    /** The spectrum of the last frame given to process, Hann-windowed: bins 0 .. frameSize / 2
        (getNumSpectrumBins() complex values, real and imaginary parts interleaved); the other
        bins mirror them. Valid until the next call of process. */
    const float* getFrameSpectrum() const noexcept   { return forwardTransform.getSpectrumBuffer(); }

    /** frameSize / 2 + 1. */
    int getNumSpectrumBins() const noexcept          { return forwardTransform.getNumBins(); }

    /** Copies the current output frame (frameSize samples) to destination. */
    void readOutputFrame (float* destination) const;

    /** Slot i (0 .. blockCount - 1, hopSize samples) of the current output frame. */
    const float* getOutputBlock (int index) const;

    int getFrameSize() const noexcept   { return frameSize; }
    int getHopSize() const noexcept     { return hopSize; }
    int getBlockCount() const noexcept  { return blockCount; }

private:
    //==============================================================================
    int frameSize;
    int hopSize;
    PackedRealFFT forwardTransform, inverseTransform;
    float scale;
    std::vector<float> kernelPower;
    std::vector<float> window;
    int blockCount;
    int ringSize;
    std::vector<std::vector<float>> ring;
    int ringIndex = 0;

    FFTLowPassFilter (const FFTLowPassFilter&) = delete;
    FFTLowPassFilter& operator= (const FFTLowPassFilter&) = delete;
};

} // namespace kaloret
