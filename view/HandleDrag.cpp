/*
 * Turns the vertical distance of a drag into its handle's value and builds the texts shown for it.
 * dragLabel() first picks out the cases that don't show the value, and passes the rest to
 * valueLabel(). The functions keep no state, so a result depends on the arguments alone.
 */
#include "view/HandleDrag.h"

#include "view/ViewConstants.h"

#include <cmath>

namespace kaloret
{

namespace vc = viewconstants;

float HandleDrag::valueFor (int handle, float dy, float pixelsPerSemitone, float panelHeight, bool snapped)
{
    // Upward movement is negative dy, hence the minus: a dy of -30 at 20 pixels per semitone gives
    // 1.5. Without a positive pitch scale the result is 0, which avoids a division by zero.
    const float semitones = pixelsPerSemitone > 0.0f ? -dy / pixelsPerSemitone : 0.0f;
    switch (handle)
    {
        case finePitch: return semitones / vc::finePitchDivisor;
        case leftSlope:
        case rightSlope:
        case formants:  return semitones;
        case level:     return -dy / vc::decibelsPixels;
        // No movement gives the neutral factor 1, and so does a panel without height.
        case vibrato:   return panelHeight > 0.0f ? 1.0f - vc::vibratoRate * dy / panelHeight : 1.0f;
        // Snapped, 1.5 becomes 2 and 0.45 becomes 0.
        case body:      return snapped ? (std::abs (semitones) >= 0.5f ? std::round (semitones) : 0.0f) : semitones;
        default:        return 0.0f;
    }
}

float HandleDrag::neutralValue (int handle)
{
    return handle == vibrato ? 1.0f : 0.0f;
}

juce::String HandleDrag::centLabel (float pitch)
{
    // 60.25 gives 25 and 59.9 gives -10; 60.004 rounds to 0 and takes the label without a sign.
    const auto cents = (int) std::lround ((pitch - std::round (pitch)) * 100.0f);
    return cents == 0 ? juce::String ("0 cent") : juce::String::formatted ("%+i cent", cents);
}

juce::String HandleDrag::dragLabel (int handle, float value, bool snapped, float pitchBefore, bool sibilantLevelRefused)
{
    // The dragged value plays no part in the label of these three handles.
    if (handle == finePitch || handle == leftSlope || handle == rightSlope)
        return centLabel (pitchBefore);
    if (handle == level && sibilantLevelRefused)
        return "No Sibilants";
    return valueLabel (handle, value, snapped);
}

juce::String HandleDrag::valueLabel (int handle, float value, bool snapped)
{
    switch (handle)
    {
        // Anything under 0.1 dB either way reads as zero, which also avoids a label of "-0.0 dB".
        case level:    return std::abs (value) < 0.1f ? juce::String ("0.0 dB") : juce::String::formatted ("%+.1f dB", value);
        case vibrato:  return juce::String::formatted ("%i %%", (int) std::lround (value * 100.0f));
        case formants: return juce::String::formatted ("%+.1f st", value);
        case body:
            // A snapped value from valueFor() is already whole, so the cast loses nothing.
            if (snapped)
                return value == 0.0f ? juce::String ("0 st") : juce::String::formatted ("%+i st", (int) value);
            return std::abs (value) <= 0.05f ? juce::String ("0.0 st") : juce::String::formatted ("%+.1f st", value);
        default:       return {};
    }
}

juce::String HandleDrag::tooltipFor (int handle, bool sibilantLook)
{
    switch (handle)
    {
        case finePitch:     return "Fine Pitch";
        case leftSlope:     return "Left Slope";
        case rightSlope:    return "Right Slope";
        case level:
            return sibilantLook ? "Sibilants \n(shift key changes amplitude,\nright-click mutes/unmutes note)"
                                : "Amplitude \n(shift key changes sibilants only,\nright-click mutes/unmutes note)";
        case vibrato:       return "Vibrato";
        case formants:      return "Formants";
        case previewButton: return "Preview Sound";
        case cycleButton:   return "Auto Cycle";
        default:            return {};
    }
}

} // namespace kaloret
