#pragma once

#include "engine/dsp/RealFFT.h"

#include <vector>

namespace kaloret
{

/** Cuts the band above a quarter of the sample rate out of an 8192-sample frame and returns
    512 samples of it. A high-rate clip rendered with the standard engines takes that band
    from the source, since those engines only resynthesise the band below it.

    Everything is allocated at construction. One thread at a time; non-copyable.
*/
class HighBandFilter
{
public:
    HighBandFilter();

    /** Writes outputLength samples of the frame's upper band, from sample start of the
        filtered frame, into output. frame holds frameSize samples. */
    void process (const float* frame, float* output, int start);

    static constexpr int frameSize = 8192;
    static constexpr int outputLength = 512;

private:
    RealFFT transform;
    std::vector<float> zeros, spectrumReal, spectrumImaginary;

    HighBandFilter (const HighBandFilter&) = delete;
    HighBandFilter& operator= (const HighBandFilter&) = delete;
};

} // namespace kaloret
