#pragma once

#include <juce_graphics/juce_graphics.h>

#include <set>
#include <vector>

namespace kaloret
{

//==============================================================================
/** The small formulas of the rulers and the overview: label steps, pitch names, the
    overview's frame step and note colours. Pure functions, so each is checked on its own.
*/
namespace RulerMath
{
    /** The seconds between two minute-and-second labels of the time ruler at a scale. */
    int timeLabelStep (double pixelsPerSecond) noexcept;

    /** "mm:ss" of whole seconds. */
    juce::String timeLabel (int seconds);

    /** Every how many bars a bar number is written, for bars that many pixels apart; every
        bar while there are fewer than two. */
    int barLabelInterval (double pixelsPerBar, int barCount) noexcept;

    /** How the pitch ruler names pitches: the document's three label options. */
    struct PitchLabelOptions
    {
        /** "ChromaticPitchLabels": 2 writes flats. */
        int chromatic = 0;
        /** "ScalePitchLabels", while a scale is highlighted: 1 the scale's own names, 3 flats,
            any other sharps. */
        int scale = 0;
        /** "LatinPitchLabels": solfege names without octave. */
        bool latin = false;
    };

    /** The name of a pitch (69 = A4): with a highlighted scale and its own names the entry of
        scaleNames for the pitch (scaleNames[0] naming lowestPitch), else letters with the
        octave, or solfege names. */
    juce::String pitchName (int pitch, const PitchLabelOptions& options, bool scaleHighlighted,
                            const std::vector<juce::String>& scaleNames, int lowestPitch);

    /** Every how many analysis frames the overview samples a time line seconds long in a
        panel width pixels wide; at least 1. */
    int overviewFrameStep (double timelineLength, int width) noexcept;

    /** How far a note lies from being in tune, 0 (in tune) to 1 (half a semitone off): with
        scale colouring 0.1 for a pitch in the scale and 0.9 for one outside. */
    float noteDeviation (float pitch, bool scaleColouring, const std::set<int>& scaleNotes) noexcept;

    /** The overview's note colour for a deviation: blue in tune, red half a semitone off,
        its brightness multiplied by the factor (at most 1). */
    juce::Colour overviewNoteColour (float deviation, float brightness) noexcept;

    /** The overview's two brightness factors for the brightness multiplier k: the envelope's
        (k^0.6 below 1, else at most 1.4) and the notes' (k^0.6 above 1, else 1). */
    float overviewEnvelopeBrightness (float k) noexcept;
    float overviewNoteBrightness (float k) noexcept;

    /** The integer nearest to v, halves away from zero. */
    int nearest (double v) noexcept;
} // namespace RulerMath

} // namespace kaloret
