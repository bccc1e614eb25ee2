#pragma once

#include <vector>

namespace kaloret
{

/** The musical grid of the time line: its beats and bars, and the grid points of a chosen
    subdivision that the editor draws and snaps to.

    Whoever fills the beats from a tempo passes it through limitTempo first, so that no grid
    can grow without bound. A value type; copying copies every list.
*/
struct TimeGrid
{
    /** Grid types (the side bar's grid choices): 20 "1/1" bar starts, 30 "1/2" bar starts and
        every second beat, 31 "1/2 T", 1 "1/4" every beat, 2..10 2^(type - 1) points per beat,
        11..19 2^(type - 11) points per beat as triplets. Fills the grid times (cleared first)
        and sets the triplet flag for the triplet types; an unknown type leaves the grid empty.
    */
    void build (int gridType);

    /** A tempo in beats per minute as grids and time conversions use it: 120 for a tempo that
        is zero, negative or not finite, 999 for one above 999.
    */
    static double limitTempo (double beatsPerMinute);

    /** Beats per bar and beat units a grid accepts; other values are clamped, so that a
        signature such as "99999999/4096" cannot grow a grid without bound. */
    static constexpr int minimumBeatsPerBar = 1, maximumBeatsPerBar = 64;
    static constexpr float minimumBeatUnit = 1.0f, maximumBeatUnit = 64.0f;
    /** Beats of the longest grid built: far beyond any time line (a day at 999 BPM is 1.44
        million). */
    static constexpr long long maximumBeats = 1 << 22;
    /** Beats per bar and beat unit that stand for 0. */
    static constexpr int defaultBeatsPerBar = 4;
    static constexpr float defaultBeatUnit = 4.0f;

    /** Beats per bar as grids use them: 0 stands for 4, other values are clamped to
        minimumBeatsPerBar .. maximumBeatsPerBar. */
    static int limitBeatsPerBar (int beatsPerBar);

    /** A beat unit (the signature's denominator) as grids use it: 0 or a value that is not
        finite stands for 4, other values are clamped to minimumBeatUnit .. maximumBeatUnit. */
    static float limitBeatUnit (float beatUnit);

    //==============================================================================
    /** One time per beat of the time line, seconds from 0, ascending. */
    std::vector<float> beatTimes;
    /** One time per bar start, seconds (not used by build). */
    std::vector<float> barTimes;
    /** Parallel to beatTimes: set where a beat starts a bar. */
    std::vector<bool> barStartFlags;
    /** The grid points of the last build, seconds. */
    std::vector<float> gridTimes;
    /** The last build made a triplet grid. */
    bool isTriplet = false;
};

} // namespace kaloret
