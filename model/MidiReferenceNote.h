#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace kaloret
{

/** One note of a MIDI reference: where it sounds and which key it plays. */
struct MidiReferenceNote
{
    /** Start in seconds. */
    float start = 0.0f;
    /** Length in seconds. */
    float length = 0.0f;
    /** MIDI note number, which is also the pitch in semitones. */
    int noteNumber = 0;
    /** Velocity 0..1. */
    float velocity = 0.0f;
};

/** One track of a MIDI reference file. */
struct MidiReferenceTrack
{
    /** The track's name from the file. */
    juce::String name;
    /** Its notes, in the file's order. */
    std::vector<MidiReferenceNote> notes;
};

} // namespace kaloret
