#pragma once

#include "model/NoteModel.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace kaloret
{

class EditModel;

/** The version of the clip data that writeTrackNotesToStream writes. */
constexpr int currentTrackNotesVersion = 2;

/** Writes one clip's note-model record: the clip id, the stored curves, bit and pair lists,
    the notes, bounds and overtone curves, then the clip's rates and time offset (the
    current layout). Returns false when the stream refused a write.
*/
bool writeTrackNotesToStream (const NoteModel& model, juce::OutputStream& output);

/** Reads one clip's note-model record in the layout of the version (the sibilant harmonics,
    the second boundary strength and the notes' sibilant modes only from version 2 on) into a
    new model owned by the edit model, then derives everything the record does not hold.

    Returns null for damaged data: a stream that ends early, a refused count, or lists that
    do not fit together (per-frame lists of another length than the pitch curve, notes or
    bounds outside the clip's frames, no positive frame, hop and rate).
*/
std::unique_ptr<NoteModel> readTrackNotesFromStream (EditModel* owner, juce::InputStream& input, int version);

} // namespace kaloret
