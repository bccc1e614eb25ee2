#pragma once

#include "model/TimeGrid.h"

#include <utility>
#include <vector>

namespace kaloret
{

/** The bar and beat grid of a constant tempo up to length seconds, one bar and one beat past it:
    beat times, bar start times and bar-start flags (the grid times stay empty). The tempo goes
    through TimeGrid::limitTempo, beats per bar through TimeGrid::limitBeatsPerBar and the beat
    unit through TimeGrid::limitBeatUnit. A quarter note lasts 60 / bpm seconds. */
TimeGrid buildConstantTempoGrid (double beatsPerMinute, int beatsPerBar, float beatUnit, float length);

/** The index of the entry of an ascending list nearest to t (ties go to the later entry); -1
    when t lies before the first or after the last entry, or the list has fewer than two. */
int findNearestTimeIndex (float t, const std::vector<float>& list);

/** Beat `beat` of bar `bar` (both from 1) in the grid's beat times: {index, beat}, the index -1
    when the bar has fewer beats ({-1, its beat count}) or the grid ends first ({-1, -1}). */
std::pair<int, int> findBeatInGrid (const TimeGrid& grid, int bar, int beat);

/** The range start .. end widened outward to the lines of an ascending list: a range inside one
    interval takes that interval, an end within viewconstants::gridSnapTolerance of a line stays
    at it, a short range around a single line takes the interval on the side holding more of it.
    {0, 0} when either end lies outside the lines or there are fewer than two. */
std::pair<float, float> snapRangeToLines (const std::vector<float>& lines, float start, float end);

/** The margin a negative preview count adds on each side, seconds: -1 0.25, -2 0.5, any other
    c (-c - 2); 0 for counts that are not negative. */
float previewMarginForCount (int count);

} // namespace kaloret
