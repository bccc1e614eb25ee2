#pragma once

#include "model/TimingCorrectionItem.h"

#include <set>
#include <vector>

namespace kaloret
{

//==============================================================================
/** The moves of the automatic timing correction for one clip: which considered note goes to
    which target, which notes the deviation filter lets through, and the runs of neighbouring
    notes each move takes along. Pure: the canvas gathers the notes and targets and hands the
    moves to the edit model.
*/
struct AutoTimingPlan
{
    /** One considered note: its index in the clip, its start on the time line (seconds) and
        the index of its target, -1 when it has none. */
    struct Candidate
    {
        int note = 0;
        float start = 0.0f;
        int target = -1;
    };

    /** What the plan is made from. */
    struct Input
    {
        /** The target times, seconds. */
        std::vector<float> targets;
        /** The considered notes in ascending note order. */
        std::vector<Candidate> candidates;
        /** The deviation range that passes, fractions 0..1 of half the target spacing. */
        float minDeviation = 0.0f, maxDeviation = 1.0f;
        /** The fraction of each distance a passing note moves. */
        float amount = 0.0f;
        /** Notes that lose their target may take a free neighbouring one (grid targets). */
        bool reassignDisplaced = true;
        /** The considered note that starts on the placement's first frame, -1 when none. */
        int firstFrameNote = -1;
    };

    /** Plans one clip's correction. */
    static AutoTimingPlan make (const Input& input);

    /** A start's deviation from target f of the list: twice its distance from the target
        over the spacing to the neighbouring target on its side; -1 when there is no
        neighbour to measure by (the filter is then skipped). */
    static float deviationFrom (float start, int target, const std::vector<float>& targets);

    /** The notes that passed the deviation filter. */
    std::set<int> passed;
    /** One move per assigned target, in target order. */
    std::vector<TimingCorrectionItem> moves;
};

} // namespace kaloret
