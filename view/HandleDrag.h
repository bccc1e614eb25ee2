#pragma once

#include <juce_core/juce_core.h>

namespace kaloret
{

/** The value and the live label of a note-handle drag, and the handles' tooltips.

    Handle codes: 0 Fine Pitch, 1 Left Slope, 2 Right Slope, 3 Amplitude or Sibilants,
    4 Vibrato, 5 Formants, 6 the note body, 7 Preview Sound, 8 Auto Cycle; -1 none.
*/
namespace HandleDrag
{
    enum Handle
    {
        none = -1,
        finePitch = 0,
        leftSlope = 1,
        rightSlope = 2,
        level = 3,
        vibrato = 4,
        formants = 5,
        body = 6,
        previewButton = 7,
        cycleButton = 8
    };

    /** The value a drag of dy pixels (down positive) gives: semitones, dB or the vibrato
        factor. The snapped note body rounds to whole semitones from half a semitone on and
        gives 0 below. */
    float valueFor (int handle, float dy, float pixelsPerSemitone, float panelHeight, bool snapped);

    /** The value that changes nothing: 1 for the vibrato factor, 0 for the rest. */
    float neutralValue (int handle);

    /** "%+i cent" of the pitch's distance from its nearest semitone, "0 cent" on it. */
    juce::String centLabel (float pitch);

    /** The label of a value of the level, vibrato, formant and body handles. */
    juce::String valueLabel (int handle, float value, bool snapped);

    /** The live label of a drag: the cents of the pitch before for the fine pitch and the
        slopes, "No Sibilants" for a sibilant level the notes refused, else valueLabel. */
    juce::String dragLabel (int handle, float value, bool snapped, float pitchBefore, bool sibilantLevelRefused);

    /** The tooltip of a handle code; sibilantLook chooses the Sibilants text of handle 3. */
    juce::String tooltipFor (int handle, bool sibilantLook);
} // namespace HandleDrag

} // namespace kaloret
