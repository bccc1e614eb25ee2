#pragma once

#include <vector>

namespace kaloret
{

/** Writes the periodic Hann window of count points: out[i] = (1 - cos(2 pi i / count)) / 2.
    out[0] is 0, the peak 1 lies at i = count / 2 and there is no second zero at the end.
    count <= 0 writes nothing. */
void fillHannWindow (int count, float* out);

/** The Hann window of count points as a vector: symmetric (both ends 0) when asked and
    count > 1, otherwise periodic as fillHannWindow. count <= 0 gives an empty vector. */
std::vector<float> makeHannWindow (int count, bool symmetric);

/** The symmetric Hamming window w[i] = 0.54 - 0.46 cos(2 pi i / (count - 1)), both ends
    0.08. Meant for count >= 2; count 1 gives {1}, count <= 0 an empty vector. */
std::vector<float> makeHammingWindow (int count);

/** The five pitch-dependent formant breakpoints used to move formants when the pitch goes
    down. x is a fundamental in bins of a 4096-point frame at 44100 Hz; the result is in the
    same unit and is not guaranteed to rise with the index. */
std::vector<float> makeFormantBreakpoints (float x, bool highVoice);

/** Number of formant breakpoints. */
constexpr int formantBreakpointCount = 5;

/** makeFormantBreakpoints written into out (formantBreakpointCount values), without
    allocating, for use inside a hop. */
void fillFormantBreakpoints (float x, bool highVoice, float* out);

} // namespace kaloret
