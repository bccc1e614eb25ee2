/*
 * Derives what is shown and measured from the curves: note pitches, colours, loudness and unvoiced
 * ranges. Callers change the working pitch and bounds first, then call updateNotePitches, then
 * updateNoteDeviation, because the relative colouring reads the pitch just measured. The committed
 * curve and bounds are the state that restoreWorkingCurves returns to. Bounds, committed bounds
 * and fades are parallel lists indexed by note, so entries are inserted and erased in all three
 * together.
 */
#include "model/NoteModel.h"

#include "model/NoteValue.h"
#include "model/EditModel.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

//==============================================================================
void NoteModel::updateNotePitches (std::int32_t firstFrame, std::int32_t lastFrame)
{
    const auto count = std::min (notes.size(), noteBounds.size());

    for (size_t i = 0; i < count; ++i)
    {
        const auto& bounds = noteBounds[i];

        // A note that merely touches the range is measured again too; the others keep their pitch.
        if (bounds.boundsStart <= lastFrame && bounds.boundsEnd >= firstFrame)
            notes[i].pitch = noteMedianValue (bounds.pitchWindowStart, bounds.pitchWindowEnd,
                                              notes[i].start, notes[i].end,
                                              pitch, analysedAmplitude, voicedFlags);
    }
}

void NoteModel::updateNoteDeviation (std::int32_t firstNote, std::int32_t lastNote)
{
    updateNoteDeviation (firstNote, lastNote, isColourRelativeToNote());
}

bool NoteModel::isColourRelativeToNote() const noexcept
{
    // A model without an owner colours as a new edit model does.
    return owner == nullptr || owner->colorRelativeToNote;
}

void NoteModel::updateNoteDeviation (std::int32_t firstNote, std::int32_t lastNote, bool relativeToNote)
{
    // A first note of -1 selects all notes, whatever lastNote says.
    if (firstNote == -1)
    {
        firstNote = 0;
        lastNote = getNoteCount() - 1;
    }

    const auto numFrames = static_cast<std::int32_t> (std::min (pitch.size(), pitchColour.size()));

    for (auto n = std::max (firstNote, 0); n <= lastNote && n < getNoteCount(); ++n)
    {
        const auto& note = notes[(size_t) n];

        for (auto i = std::max (note.start, 0); i < std::min (note.end, numFrames); ++i)
        {
            const auto value = pitch[(size_t) i];
            // Relative colouring gives 0.4 for a frame half a unit from its note's pitch and
            // saturates at 1.25 units. The other mode measures the distance to the nearest whole
            // pitch, at most 0.5, so it never exceeds 0.75.
            const auto deviation = relativeToNote ? std::abs (note.pitch - value) * 0.8f
                                                  : std::abs (value - std::round (value)) * 1.5f;
            pitchColour[(size_t) i] = std::min (1.0f, deviation);
        }
    }
}

// Returns an inclusive note range for the frames [first, end), falling back to the first or last
// note where no bounds match. Bounds may overlap in a crossfade, so the start is searched forwards
// and the end backwards to take in both notes: with bounds 0 to 110 and 90 to 200, frames 95 to
// 105 give notes 0 and 1. Without notes the result is { 0, -1 }, which colours nothing.
std::pair<std::int32_t, std::int32_t> NoteModel::findNotesOfFrames (std::int32_t first, std::int32_t end) const
{
    const auto count = static_cast<std::int32_t> (std::min (notes.size(), noteBounds.size()));
    std::pair<std::int32_t, std::int32_t> found { 0, count - 1 };

    for (std::int32_t n = 0; n < count; ++n)
    {
        const auto& b = noteBounds[static_cast<size_t> (n)];
        if (b.boundsStart <= first && first < b.boundsEnd)
        {
            found.first = n;
            break;
        }
    }

    for (auto n = count - 1; n >= 0; --n)
    {
        const auto& b = noteBounds[static_cast<size_t> (n)];
        if (b.boundsStart < end && end <= b.boundsEnd)
        {
            found.second = n;
            break;
        }
    }

    return found;
}

// Copies the current notes but measures their pitch on the analysed curve, within bounds made from
// that curve, so pitch edits do not show in them. The bounds are indexed without a check and need
// an entry for every note.
void NoteModel::rebuildAnalysedNotes()
{
    const auto bounds = makeNoteBounds (analysedPitch);

    analysedNotes = notes;

    for (size_t k = 0; k < analysedNotes.size(); ++k)
    {
        auto& note = analysedNotes[k];
        note.pitch = noteMedianValue (bounds[k].pitchWindowStart, bounds[k].pitchWindowEnd, note.start, note.end,
                                      analysedPitch, analysedAmplitude, voicedFlags);
    }
}

// Drops a preview. The bounds go back before the pitches are measured, as the pitch windows come
// from them. The fades need no restoring after a live stroke, since resetNoteBoundaries rebuilds
// them only on commit.
void NoteModel::restoreWorkingCurves()
{
    pitch = committedPitch;
    noteBounds = committedNoteBounds;

    updateNotePitches (0, getFrameCount());
    updateNoteDeviation (-1, -1);

    // With -1 here, isFrameEdited sees no live range and drawPitch has no previous stroke to take
    // out.
    liveEditStart = liveEditEnd = -1;
    drawStart = drawEnd = -1;
}

// Leaves notes alone, so the lists match it only once it has an entry at the same index. The index
// may equal the list size, which appends.
void NoteModel::rebuildNoteBounds (std::int32_t index, const NoteBounds& bounds)
{
    noteBounds.insert (noteBounds.begin() + index, bounds);
    committedNoteBounds.insert (committedNoteBounds.begin() + index, bounds);
    noteFades.insert (noteFades.begin() + index, makeNoteFades (bounds));
}

void NoteModel::removeNoteAt (std::int32_t index)
{
    noteBounds.erase (noteBounds.begin() + index);
    committedNoteBounds.erase (committedNoteBounds.begin() + index);
    noteFades.erase (noteFades.begin() + index);
}

// Loudness is the magnitude to the power 0.75, which lifts quiet values: 0.0625 becomes 0.125. A
// start of -1 resizes and refills both loudness curves; otherwise only the working one changes,
// over [start, end).
void NoteModel::updateAmplitudeCurve (std::int32_t start, std::int32_t end)
{
    auto perceived = [] (float value) { return std::pow (std::abs (value), 0.75f); };

    if (start == -1)
    {
        loudness.resize (amplitude.size());
        analysedLoudness.resize (analysedAmplitude.size());

        std::transform (amplitude.begin(), amplitude.end(), loudness.begin(), perceived);
        std::transform (analysedAmplitude.begin(), analysedAmplitude.end(), analysedLoudness.begin(), perceived);
        return;
    }

    const auto limit = static_cast<std::int32_t> (std::min (amplitude.size(), loudness.size()));

    for (auto i = std::max (start, 0); i < std::min (end, limit); ++i)
        loudness[(size_t) i] = perceived (amplitude[(size_t) i]);
}

//==============================================================================
std::vector<UnvoicedSegment> collectUnvoicedSegmentsOfNotes (const NoteModel& model, const std::set<int>& selection, bool exact)
{
    std::vector<UnvoicedSegment> ranges;

    // An index of -1 stands for the temporary note and overrides the rest of the selection.
    if (selection.count (-1) != 0)
    {
        ranges.push_back ({ model.tempNoteBounds.fadeInEnd, model.tempNoteBounds.fadeOutStart });
    }
    else
    {
        const auto numNotes = model.getNoteCount();
        int previous = 0;

        for (auto index : selection)
        {
            if (index < 0 || index >= numNotes)
                continue;

            const auto& note = model.notes[(size_t) index];

            // The set is ascending, so neighbouring notes come one after another and share a
            // range: 2, 3 and 5 give two ranges. A segment crossing from note 2 into 3 is thus
            // emitted whole, not cut at the boundary.
            if (ranges.empty() || index > previous + 1)
            {
                ranges.push_back ({ note.start, note.end });
            }
            else
            {
                ranges.back().first = std::min (ranges.back().first, note.start);
                ranges.back().last = std::max (ranges.back().last, note.end);
            }

            previous = index;
        }
    }

    const auto& segments = model.unvoicedSegments;
    std::vector<bool> taken (segments.size(), false);
    const auto lastFrame = model.getFrameCount() - 1;
    std::vector<UnvoicedSegment> result;

    for (const auto& range : ranges)
    {
        for (size_t k = 0; k < segments.size(); ++k)
        {
            const auto& segment = segments[k];

            // Stopping here relies on the segments being sorted by their first frame.
            if (segment.first > range.last)
                break;

            if (range.first < segment.last && segment.first < range.last && ! taken[k])
            {
                UnvoicedSegment emitted { std::max (segment.first, range.first), std::min (segment.last, range.last) };

                // A segment 100 to 120 in a range 90 to 110 is cut to 100 to 110, then widened to
                // 96 to 114, within the clip.
                if (! exact)
                    emitted = { std::max (0, emitted.first - 4), std::min (lastFrame, emitted.last + 4) };

                result.push_back (emitted);
                taken[k] = true;
            }
        }
    }

    return result;
}

} // namespace kaloret
