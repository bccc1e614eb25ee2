/*
 * Answers two questions about a single frame: whether it differs from the analysed, unshifted
 * state, and which sibilant mode its note has.
 */
#include "model/NoteModel.h"

#include <cmath>

namespace kaloret
{

bool NoteModel::isFrameEdited (std::int32_t frame) const
{
    if (frame < 0 || frame >= getFrameCount())
        return false;

    const auto f = (size_t) frame;
    const bool timingChanged = f < frameSteps.size() && frameSteps[f] != hopSize;
    const bool pitchChanged = f < analysedPitch.size() && std::abs (pitch[f] - analysedPitch[f]) > 1.0e-5f;
    const bool formantsChanged = f < formantShift.size() && std::abs (formantShift[f]) > 1.0e-5f;
    const bool live = liveEditStart >= 0 && frame >= liveEditStart && frame <= liveEditEnd;
    const bool silent = f < silentFlags.size() && silentFlags[f];

    // A silent frame counts as edited only when its step differs from the hop size; pitch, formant
    // and live changes are ignored there.
    return (pitchChanged || formantsChanged || timingChanged || live) && (! silent || timingChanged);
}

std::int32_t NoteModel::sibilantModeAt (std::int32_t frame) const
{
    // The binary search needs notes in ascending order without overlap. Ends are exclusive, and a
    // frame in a gap gets 0.
    size_t low = 0, high = notes.size();

    while (low < high)
    {
        const auto middle = low + (high - low) / 2;
        const auto& note = notes[middle];

        if (frame < note.start)
            high = middle;
        else if (frame >= note.end)
            low = middle + 1;
        else
            return note.sibilantMode;
    }

    return 0;
}

} // namespace kaloret
