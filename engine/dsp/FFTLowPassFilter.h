#pragma once

#include "engine/dsp/PackedRealFFT.h"

#include <vector>

namespace kaloret
{

/** The streaming zero-phase low-pass that the pitch tracker runs on audio before period
    detection: the signal convolved with the kernel's autocorrelation, which filters
    forwards and backwards (no delay).

    Each call of process takes one frame of frameSize samples, the frames advancing by
    hopSize; the filtered frames are overlap-added into a ring of hop-sized slots. Each
    frame filters only its middle hop (hop blockCount / 2), by a transform just long
    enough for the hop and the kernel's spread, so its filtered frame is that hop's
    convolution, reaching the kernel's half length into the hops beside it, and zero
    elsewhere; the frames' hops tile the signal, so the sum is the whole convolution. Frames
    of fewer than three hops, or hops shorter than the kernel's half length, take the
    Hann-windowed whole frame instead (the windows overlap-add to a constant).

    After a call, readOutputFrame gives the frameSize samples that start blockCount hops
    before the start of the frame just fed, so a caller that keeps its input blockCount
    hops ahead of its main read position gets exactly the main frame. The stream's first
    blockCount / 2 hops are not filtered; every later slot of an output frame is complete
    once the frames after it that reach it are fed, i.e. the whole output frame from call
    blockCount + blockCount / 2 + 2 on (the 2 x blockCount-th with whole frames).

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

    /** Filters one frame without adding it into the ring: afterwards getFrameSpectrum holds
        its Hann-windowed spectrum and getFilteredFrame its filtered frame. Filters of the
        same sizes may transform different frames on different threads. With spectrumCopy,
        the spectrum's getNumSpectrumBins bins are also written there. */
    void transformFrame (const float* frame, float* spectrumCopy = nullptr);

    /** The filtered frame of the last transform, before scaling: frameSize samples; the
        ring adds sample i times getOutputScale to sample i of the frame. */
    const float* getFilteredFrame() const noexcept   { return filteredFrame; }

    /** The samples getFilteredBegin() .. getFilteredEnd() - 1 of every filtered frame hold
        all that is not zero: the middle hop and the kernel's spread beside it, or the whole
        frame. */
    int getFilteredBegin() const noexcept            { return filteredBegin; }
    int getFilteredEnd() const noexcept              { return filteredEnd; }

    /** The factor of every contribution to the ring. */
    float getOutputScale() const noexcept            { return scale; }

    /** The spectrum of the last frame transformed, Hann-windowed: bins 0 .. frameSize / 2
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
    int blockCount;
    bool filtersMiddleHop;
    PackedRealFFT forwardTransform;
    // The middle hop's transforms (or the whole frame's inverse), and the kernel's power
    // spectrum over their bins.
    PackedRealFFT filterForward, filterInverse;
    float scale;
    std::vector<float> kernelPower;
    std::vector<float> window;
    std::vector<float> middleHopFrame;
    const float* filteredFrame = nullptr;
    int filteredBegin = 0, filteredEnd = 0;
    int ringSize;
    std::vector<std::vector<float>> ring;
    int ringIndex = 0;

    FFTLowPassFilter (const FFTLowPassFilter&) = delete;
    FFTLowPassFilter& operator= (const FFTLowPassFilter&) = delete;
};

} // namespace kaloret
