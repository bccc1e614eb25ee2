#pragma once

#include "model/AraNoteRecord.h"

#include <vector>

namespace kaloret
{

class ClipPlacement;
class NoteModel;
struct ClipAnalysis;

/** Turns a clip's edited notes into plain note records, in note order.

    A note runs from its first voiced frame to the end of that first voiced run; a note with
    fewer than 8 frames counted up to there, or without a voiced frame, is left out. Without a
    placement the times are seconds in the clip; with one they are time-line seconds, and only
    notes whose voiced run meets the placement's shown frames are kept.
*/
std::vector<AraNoteRecord> buildAraNotes (const NoteModel& model, const ClipPlacement* placement,
                                          float referenceFrequency);

/** The unedited notes of a stored analysis, as a host reads an audio source's notes: each
    note over its whole span in seconds of the source, its pitch measured from the analysis
    as the note model measures a note's pitch against the reference frequency. Notes are left
    out as buildAraNotes leaves them out, the mean level taken without mute gain. */
std::vector<AraNoteRecord> buildAraSourceNotes (const ClipAnalysis& analysis, float referenceFrequency);

/** The frequency of a pitch in semitones against a reference frequency (69 sounds at the
    reference), in float. */
float pitchToFrequency (float pitch, float referenceFrequency);

} // namespace kaloret
