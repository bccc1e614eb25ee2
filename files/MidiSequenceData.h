#pragma once

#include "model/MidiReferenceNote.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace kaloret
{

/** The contents of a MIDI file as the program uses them: a MIDI reference read from a file,
    or the notes of a MIDI export. Moving one takes its strings and lists over. */
struct MidiSequenceData
{
    /** The file's name without its folder. */
    juce::String fileName;
    /** The file's full path. */
    juce::String path;
    /** Beats per minute; 120 until a tempo event is read. */
    double tempo = 120.0;
    /** Time signature numerator. */
    int timeSignatureNumerator = 4;
    /** Time signature denominator. */
    int timeSignatureDenominator = 4;
    /** The tracks that hold notes. */
    std::vector<MidiReferenceTrack> tracks;
};

} // namespace kaloret
