#include "engine/resynthesis/HighBandFilter.h"

#include <algorithm>

namespace kaloret
{

HighBandFilter::HighBandFilter()
    : transform (frameSize, true),
      zeros ((size_t) frameSize, 0.0f),
      spectrumReal ((size_t) frameSize), spectrumImaginary ((size_t) frameSize)
{
}

void HighBandFilter::process (const float* frame, float* output, int start)
{
    transform.forward (frame, zeros.data(), spectrumReal.data(), spectrumImaginary.data());

    // Everything below a quarter of the rate, on both sides of the spectrum.
    constexpr int quarter = frameSize / 4;
    std::fill (spectrumReal.begin(), spectrumReal.begin() + quarter, 0.0f);
    std::fill (spectrumImaginary.begin(), spectrumImaginary.begin() + quarter, 0.0f);
    std::fill (spectrumReal.end() - quarter, spectrumReal.end(), 0.0f);
    std::fill (spectrumImaginary.end() - quarter, spectrumImaginary.end(), 0.0f);

    // In place: only the real part is kept.
    transform.inverse (spectrumReal.data(), spectrumImaginary.data(), spectrumReal.data(), spectrumImaginary.data());

    start = std::clamp (start, 0, frameSize - outputLength);
    for (int i = 0; i < outputLength; ++i)
        output[i] = spectrumReal[(size_t) (start + i)] / (float) frameSize;
}

} // namespace kaloret
