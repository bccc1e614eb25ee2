#pragma once

namespace kaloret::testsignals
{

/** A sung note as a reference or an estimate: when it starts and ends, and its pitch.

    Times are in seconds; the pitch is in semitones on the MIDI scale (69 = 440 Hz).
*/
struct NoteEvent
{
    double onset = 0.0;
    double offset = 0.0;
    double pitch = 0.0;
};

} // namespace kaloret::testsignals
