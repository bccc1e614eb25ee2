/*
 * Stores one clip's note model as a fixed run of lists followed by a few single values, and builds
 * a new model from such a record. The order of the fields is the format: a new field needs the
 * same place in both functions, and a version condition in the reader when older records lack it.
 * After reading, the sizes and frame indices are checked against each other, and only a model that
 * passes has its unstored state derived.
 */
#include "files/TrackNotesStream.h"

#include "files/StoredValueReader.h"
#include "files/VectorCodec.h"

#include <cmath>

namespace kaloret
{

namespace
{
    bool isFrameIndex (std::int32_t frame, size_t numFrames) noexcept
    {
        // The frame count itself passes, because an end may lie just behind the last frame. With
        // 100 frames, 100 is accepted while 101 and -1 are not.
        return frame >= 0 && static_cast<size_t> (frame) <= numFrames;
    }

    /** Whether the stored lists fit together well enough for the model's own code to index them. */
    bool isConsistent (const NoteModel& m)
    {
        // The pitch curve sets the frame count that the per-frame lists below must share. A clip
        // with no frames passes when they are all empty.
        const auto n = m.pitch.size();

        for (auto size : { m.analysedAmplitude.size(), m.amplitude.size(), m.muteGain.size(),
                           m.fundamentalBins.size(), m.analysedPitch.size(), m.formantShift.size(),
                           m.frameTimes.size(), m.frameSteps.size(), m.peakLevel.size(),
                           m.voicedFlags.size(), m.silentFlags.size(), m.editCounts.size() })
            if (size != n)
                return false;

        // Older states hold no sibilant harmonics; a supplementary analysis fills them.
        if (m.sibilantHarmonics.size() > n)
            return false;

        // The three lists run in parallel: entry i of each belongs to the same note.
        if (m.analysedNotes.size() != m.notes.size() || m.noteBounds.size() != m.notes.size())
            return false;

        // A note of no length, with start equal to end, is accepted.
        for (const auto* list : { &m.notes, &m.analysedNotes })
            for (const auto& note : *list)
                if (! isFrameIndex (note.start, n) || ! isFrameIndex (note.end, n) || note.end < note.start)
                    return false;

        // Each bound is checked for range alone; no order among the six is asked for.
        for (const auto& b : m.noteBounds)
            for (auto frame : { b.boundsStart, b.fadeInEnd, b.fadeOutStart, b.boundsEnd, b.pitchWindowStart, b.pitchWindowEnd })
                if (! isFrameIndex (frame, n))
                    return false;

        // Here last is the final frame inside the segment, so it must stay below the frame count,
        // unlike a note's end. With 100 frames the highest last is 99, and a clip without frames
        // can hold no segment.
        for (const auto& segment : m.unvoicedSegments)
            if (segment.first < 0 || segment.last < segment.first || static_cast<size_t> (segment.last) >= n)
                return false;

        // Infinity would pass the test for a positive rate, hence the separate finite test.
        return m.frameSize > 0 && m.hopSize > 0 && std::isfinite (m.sampleRate) && m.sampleRate > 0.0;
    }
}

bool writeTrackNotesToStream (const NoteModel& m, juce::OutputStream& out)
{
    // The chain stops at the first refused write. sibilantHarmonics and boundaryStrengthAlt go out
    // unconditionally, even when empty, because a reader given version 2 expects both lists.
    return out.writeInt (m.clipId)
        && writeFloatVector (m.analysedAmplitude, out)
        && writeFloatVector (m.amplitude, out)
        && writeFloatVector (m.muteGain, out)
        && writeFloatVector (m.fundamentalBins, out)
        && writeFloatVector (m.analysedPitch, out)
        && writeFloatVector (m.pitch, out)
        && writeFloatVector (m.formantShift, out)
        && writeFloatVector (m.frameTimes, out)
        && writeIntVector (m.frameSteps, out)
        && writeFloatVector (m.reservedCurve, out)
        && writeFloatVector (m.peakLevel, out)
        && writeBitVector (m.voicedFlags, out)
        && writeBitVector (m.silentFlags, out)
        && writeIntPairVector (m.unvoicedSegments, out)
        && writeIntVector (m.sibilantHarmonics, out)
        && writeIntVector (m.editCounts, out)
        && writeNoteVector (m.notes, out)
        && writeNoteVector (m.analysedNotes, out)
        && writeFloatVector (m.boundaryStrength, out)
        && writeFloatVector (m.boundaryStrengthAlt, out)
        && writeNoteBoundsVector (m.noteBounds, out)
        && writeFloatVectorList (m.referenceOvertoneMagnitudes, out)
        && writeFloatVectorList (m.overtoneMagnitudes, out)
        && out.writeBool (m.isStereo)
        && out.writeBool (m.isHighVoice)
        && out.writeDouble (m.sampleRate)
        && out.writeBool (m.isHighRate)
        && out.writeInt (m.hopSize)
        && out.writeInt (m.frameSize)
        && out.writeFloat (m.timeOffset);
}

std::unique_ptr<NoteModel> readTrackNotesFromStream (EditModel* owner, juce::InputStream& input, int version)
{
    StoredValueReader in (input);
    // Version 1 records hold neither sibilantHarmonics nor boundaryStrengthAlt. Their readers are
    // then skipped, which leaves both as constructed and keeps the lists behind them aligned. The
    // note readers get the version itself, as the notes' own layout depends on it.
    const auto withLaterFields = version >= 2;

    auto m = std::make_unique<NoteModel> (owner, 0);
    // This id comes from the record. TrackMapSerializer::read replaces it afterwards with the key
    // stored in front of the record.
    m->clipId = in.readInt();

    // Each reader runs only while everything before it succeeded.
    const bool listsRead = ! in.hasFailed()
        && readIntVector (m->analysedAmplitude, input)
        && readIntVector (m->amplitude, input)
        && readIntVector (m->muteGain, input)
        && readIntVector (m->fundamentalBins, input)
        && readIntVector (m->analysedPitch, input)
        && readIntVector (m->pitch, input)
        && readIntVector (m->formantShift, input)
        && readIntVector (m->frameTimes, input)
        && readIntVectorPushBack (m->frameSteps, input)
        && readIntVector (m->reservedCurve, input)
        && readIntVector (m->peakLevel, input)
        && readBoolVector (m->voicedFlags, input)
        && readBoolVector (m->silentFlags, input)
        && readInt64PairVector (m->unvoicedSegments, input)
        && (! withLaterFields || readIntVector (m->sibilantHarmonics, input))
        && readIntVector (m->editCounts, input)
        && readNoteVector (m->notes, input, version)
        && readNoteVector (m->analysedNotes, input, version)
        && readIntVector (m->boundaryStrength, input)
        && (! withLaterFields || readIntVector (m->boundaryStrengthAlt, input))
        && readNoteBoundsVector (m->noteBounds, input)
        && readFloatVectorList (m->referenceOvertoneMagnitudes, input)
        && readFloatVectorList (m->overtoneMagnitudes, input);

    // The list readers take their bytes straight from input, so their failure shows only in this
    // result and not in the value reader's flag.
    if (! listsRead)
        return nullptr;

    // The fixed tail is 23 bytes: three one-byte bools, a double, two ints and a float. The hop
    // comes before the frame size; swapping them would go unnoticed by the check below, which asks
    // only that both are positive.
    m->isStereo = in.readBool();
    m->isHighVoice = in.readBool();
    m->sampleRate = in.readDouble();
    m->isHighRate = in.readBool();
    m->hopSize = in.readInt();
    m->frameSize = in.readInt();
    m->timeOffset = in.readFloat();

    // The failure test comes first, so the consistency check does not judge zeros that stand for
    // values which never arrived.
    if (in.hasFailed() || ! isConsistent (*m))
        return nullptr;

    // The stored mute gain is kept: it is the only record of which frames the user muted.
    m->deriveUnstoredState (version);
    return m;
}

} // namespace kaloret
