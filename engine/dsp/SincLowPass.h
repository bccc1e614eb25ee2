#pragma once

#include <vector>

namespace kaloret
{

/** A Hamming-windowed sinc low-pass kernel of count taps with unit sum, so a constant
    curve passes unchanged. h[i] = cutoff sinc(cutoff (i - c)) w[i], c = (count - 1) / 2;
    the nominal cutoff lies at cutoff / 2 cycles per sample. */
std::vector<float> makeWindowedSincLowPass (int count, float cutoff);

/** Convolves a curve with a (symmetric) kernel, keeping its length for even kernels and
    one value less for odd ones. The edges are mirrored, or zero-padded when zeroPad is
    set. A curve not longer than the kernel is returned unchanged. */
std::vector<float> convolveSame (const std::vector<float>& signal, const std::vector<float>& kernel, bool zeroPad);

} // namespace kaloret
