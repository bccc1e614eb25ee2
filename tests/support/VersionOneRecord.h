/*
 * Writes a NoteModel to a stream as one run of values in a fixed order, adding no tags or names
 * between them. The order and width of the calls are therefore the layout itself: moving, adding
 * or dropping one changes what a reader finds at each later position.
 */
#pragma once

// The clip record as states before version 2 wrote it, for tests of the older layout.
// Header only.

#include "files/VectorCodec.h"
#include "model/NoteModel.h"

#include <juce_core/juce_core.h>

namespace kaloret::testsignals
{

/** Writes the record without sibilant harmonics, second boundary strength or sibilant mode
    (14-byte notes). */
inline void writeVersionOneRecord (const NoteModel& m, juce::OutputStream& out)
{
    auto writeNotes = [&out] (const std::vector<Note>& notes)
    {
        // A 4-byte count comes first, also for an empty list. A note then takes 4 + 4 + 4 + 1 + 1
        // = 14 bytes, so three notes fill 4 + 42 = 46 bytes.
        out.writeInt ((int) notes.size());
        for (const auto& n : notes)
        {
            out.writeInt (n.start);
            out.writeInt (n.end);
            out.writeFloat (n.pitch);
            out.writeBool (n.flag1);
            out.writeBool (n.flag2);
        }
    };

    out.writeInt (m.clipId);
    // The eight curves after the id go out in the order of this list.
    for (const auto* curve : { &m.analysedAmplitude, &m.amplitude, &m.muteGain, &m.fundamentalBins,
                               &m.analysedPitch, &m.pitch, &m.formantShift, &m.frameTimes })
        writeFloatVector (*curve, out);
    writeIntVector (m.frameSteps, out);
    writeFloatVector (m.reservedCurve, out);
    writeFloatVector (m.peakLevel, out);
    writeBitVector (m.voicedFlags, out);
    writeBitVector (m.silentFlags, out);
    writeIntPairVector (m.unvoicedSegments, out);
    writeIntVector (m.editCounts, out);
    writeNotes (m.notes);
    writeNotes (m.analysedNotes);
    writeFloatVector (m.boundaryStrength, out);
    writeNoteBoundsVector (m.noteBounds, out);
    writeFloatVectorList (m.referenceOvertoneMagnitudes, out);
    writeFloatVectorList (m.overtoneMagnitudes, out);
    out.writeBool (m.isStereo);
    out.writeBool (m.isHighVoice);
    out.writeDouble (m.sampleRate);
    out.writeBool (m.isHighRate);
    out.writeInt (m.hopSize);
    out.writeInt (m.frameSize);
    out.writeFloat (m.timeOffset);
}

} // namespace kaloret::testsignals
