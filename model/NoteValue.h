#pragma once

#include <cstdint>
#include <vector>

namespace kaloret
{

/** The robust value of a note (for example its pitch) over its frames start .. end - 1:
    the median of the voiced frames louder than half the note's mean level, narrowed to
    the stretch of values near that median. With no such frame it falls back to a voiced
    frame next to the note, then to the voiced frame nearest the middle of the fallback
    range fallbackStart .. fallbackEnd, then to the value at the note's centre.
    Callers without a wider range pass the note's own range twice. Frames outside the
    curves are never read; an empty value curve gives 0. */
float noteMedianValue (int32_t start, int32_t end, int32_t fallbackStart, int32_t fallbackEnd,
                       const std::vector<float>& values, const std::vector<float>& levels,
                       const std::vector<bool>& voiced);

/** Stretches a curve to three halves of its length in place: every unmasked pair of steps
    becomes three steps, a frame whose mask bit is set keeps one step. The last one or two
    values are not carried over; a curve of two or fewer values becomes empty. */
void stretchCurve (const std::vector<bool>& mask, std::vector<float>& curve);

} // namespace kaloret
