#pragma once

#include "files/MidiSequenceData.h"

#include <juce_core/juce_core.h>

namespace kaloret
{

/** Reads a MIDI file as a MIDI reference: its tracks that hold notes (named from their first
    text event, else "Track n"), the first tempo and the first time signature of the file.
    The name and path are stored in any case; returns false when the file is no MIDI file,
    leaving in the record what was filled. */
bool importMidiFile (const juce::File& path, MidiSequenceData& data);

/** True when a path names a MIDI file by its extension, ".mid" or ".midi" in either case;
    the extension is taken from the file name, after its last "/". The one rule by which a
    dragged or dropped file counts as a MIDI reference. */
bool isMidiFilePath (const juce::String& path);

} // namespace kaloret
