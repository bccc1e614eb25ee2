#include "model/EditModel.h"

#include <cmath>

// A new reference frequency renames every pitch: values are semitones with 69 at the
// reference, so all of them move by the same amount and every frequency stays as it is.

namespace kaloret
{

namespace
{
    /** Records whose values are pitches in semitones, which undo writes back as they are. */
    bool holdsPitchValues (std::uint32_t type)
    {
        return type == notePitch || type == noteSlope || type == noteVibrato || type == pitchDrawing
            || type == autoPitchCorrect || type == resetPitchChanges;
    }

    void shiftAll (std::vector<float>& values, float change)
    {
        for (auto& value : values)
            value -= change;
    }

    void shiftAll (std::vector<Note>& notes, float change)
    {
        for (auto& note : notes)
            note.pitch -= change;
    }
}

void EditModel::setReferenceFrequency (float hz)
{
    // log2 of zero, a negative number or NaN would wipe out every pitch.
    if (! (hz > 0.0f) || ! std::isfinite (hz) || ! (referenceFrequency > 0.0f) || ! std::isfinite (referenceFrequency))
        return;

    const float change = 12.0f * (std::log2 (hz) - std::log2 (referenceFrequency));

    for (auto& entry : noteModels)
    {
        if (entry.second == nullptr)
            continue;

        auto& clip = *entry.second;
        shiftAll (clip.committedPitch, change);
        shiftAll (clip.analysedPitch, change);
        shiftAll (clip.pitch, change);
        shiftAll (clip.notes, change);
        shiftAll (clip.analysedNotes, change);
        clip.tempNote.pitch -= change;

        // The colour by distance from the nearest semitone changes with the names.
        clip.updateNoteDeviation (-1, -1);
    }

    // Undo must put back the same frequencies it took away.
    for (auto& step : undoSteps)
    {
        for (auto& record : step.records)
        {
            if (! holdsPitchValues (record.type))
                continue;

            shiftAll (record.valuesBefore, change);
            shiftAll (record.valuesAfter, change);
        }
    }

    referenceFrequency = hz;
}

} // namespace kaloret
