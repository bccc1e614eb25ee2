#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace kaloret
{

class NoteModel;

/** The weight of a harmonic of the synth monitor sound by its frequency in bins of one
    analysis frame: rising almost linearly to its peak at bin 35, then falling off to about
    1e-6 at bin 511; 0 from bin 512 on (and below 0). */
float synthHarmonicWeight (int bin) noexcept;

/** Reduces a running phase into (-pi, pi]. */
double reduceMonitorPhase (double phase) noexcept;

//==============================================================================
/** The two monitor sounds of the processing step ("Play Synth Sound", "Play Click Sound"):
    a twenty-harmonic tone that follows the notes and a click at each note start, added to
    a rendered block. Their phases run on from block to block.
*/
class MonitorSounds
{
public:
    /** Adds the sounds asked for to both channels of buffer[0, count), a block that starts
        at frame round(renderPos / hopSize) of the clip rendered at slotRate. */
    void addToBlock (juce::AudioBuffer<float>& buffer, int count, const NoteModel& model, int renderPos, int hopSize,
                     int frameSize, double slotRate, float referenceFrequency, bool synth, bool click);

    std::array<double, 20> synthPhases {};
    double clickPhase = 0.0;
};

} // namespace kaloret
