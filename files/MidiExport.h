#pragma once

#include "files/MidiSequenceData.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace kaloret
{

class DocumentCore;
class EditModel;

/** Ticks per quarter note of the files the MIDI export writes. */
constexpr int midiExportTicksPerQuarter = 960;

/** The note-on velocity of a note of the given volume, 1..127 against the loudest volume of
    the export; 127 when the loudest volume is 0 (a velocity of 0 would end the note). */
int midiVelocity (float volume, float loudest);

/** Microseconds per quarter note of a tempo in beats per minute (limited like every tempo),
    kept within the three bytes of the tempo event. */
int midiTempoMicroseconds (double tempo);

/** The tick of a time in seconds at a tempo, 960 ticks per quarter note, halves away from
    zero; never negative. */
std::int64_t secondsToMidiTicks (double seconds, double tempo);

/** The notes of every active placement of the model, in placement order, as one unnamed track
    with the model's tempo and the given time signature. */
MidiSequenceData collectMidiExportNotes (const EditModel& model, int beatsPerBar, int beatUnit);

/** Writes a standard MIDI file (format 1, one track, 960 ticks per quarter note): the tempo and
    time signature at tick 0, then a note-on and note-off pair on channel 1 for every note of
    every track. The file is written beside the target first and replaces it only when
    complete; the result says why it failed. */
juce::Result writeMidiFile (const juce::File& path, const MidiSequenceData& data);

/** The file the "Midi Export..." chooser starts at: in the last export folder, else the main
    audio file's folder, the main audio file's name with the extension "mid", or "Export.mid"
    without a main audio file; "Export.mid" in the home folder when there is no folder. */
juce::File getMidiExportStartFile (const juce::File& lastExportFolder, const juce::File& mainAudioFile);

/** The document's MIDI export to a chosen file: pauses playback where it is, writes the
    notes of every placed clip with the document's tempo and the given time signature, and
    shows "Error" with the reason through the document's message interface when the file
    could not be written. Returns true when it was. Call on the message thread. */
bool exportMidi (DocumentCore& document, const juce::File& path, int beatsPerBar, int beatUnit);

} // namespace kaloret
