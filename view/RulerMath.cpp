/*
 * Turns scales, pitches and levels into label steps, names and colours, using its arguments and
 * constant tables alone. The step functions walk up a ladder of thresholds, and a value exactly on
 * a threshold gets the denser step. The deviation from noteDeviation lies in the 0 to 1 range that
 * overviewNoteColour mixes red and blue from.
 */
#include "view/RulerMath.h"

#include "look/BrightnessManager.h"
#include "model/ScaleTables.h"

#include <cmath>

namespace kaloret::RulerMath
{

// From 3 pixels per second upwards, labels stay at least 50 pixels apart: 20 seconds at 3 make 60
// pixels, 1 second at 50 makes 50.
int timeLabelStep (double pixelsPerSecond) noexcept
{
    if (pixelsPerSecond < 3.0)
        return 60;
    if (pixelsPerSecond < 7.5)
        return 20;
    if (pixelsPerSecond < 12.5)
        return 10;
    if (pixelsPerSecond < 50.0)
        return 5;
    return 1;
}

juce::String timeLabel (int seconds)
{
    // Minutes are not carried into hours: 3725 seconds read 62:05.
    return juce::String::formatted ("%02i:%02i", seconds / 60, seconds % 60);
}

// From 5 pixels per bar upwards, written numbers stay at least 40 pixels apart, such as every 8th
// bar at 5.
int barLabelInterval (double pixelsPerBar, int barCount) noexcept
{
    if (barCount < 2)
        return 1;
    if (pixelsPerBar < 5.0)
        return 16;
    if (pixelsPerBar < 10.0)
        return 8;
    if (pixelsPerBar < 20.0)
        return 4;
    if (pixelsPerBar < 40.0)
        return 2;
    return 1;
}

juce::String pitchName (int pitch, const PitchLabelOptions& options, bool scaleHighlighted,
                        const std::vector<juce::String>& scaleNames, int lowestPitch)
{
    if (scaleHighlighted && options.scale == 1)
    {
        // A pitch outside the scale's names falls through to the ordinary names below.
        const auto entry = pitch - lowestPitch;
        if (entry >= 0 && entry < (int) scaleNames.size())
            return scaleNames[(size_t) entry];
    }

    const bool flats = scaleHighlighted ? options.scale == 3 : options.chromatic == 2;
    // The second modulo keeps the index from 0 to 11 for negative pitches too: -1 gives 11, and 69
    // gives 9.
    const auto pitchClass = (size_t) (((pitch % 12) + 12) % 12);

    if (options.latin)
        return (flats ? solfegeFlatNoteNames : solfegeSharpNoteNames)[pitchClass];

    return (flats ? flatNoteNames : sharpNoteNames)[pitchClass] + juce::String (pitch / 12 - 1);
}

int overviewFrameStep (double timelineLength, int width) noexcept
{
    if (width <= 0)
        return 1;

    // Analysis frames per pixel column: 120 seconds across 1000 pixels are about 20.7 frames, so
    // the step is 21.
    return std::max (1, nearest (timelineLength * (44100.0 / 256.0) / width));
}

float noteDeviation (float pitch, bool scaleColouring, const std::set<int>& scaleNotes) noexcept
{
    const auto semitone = std::round (pitch);
    if (scaleColouring)
        return scaleNotes.count ((int) semitone) != 0 ? 0.1f : 0.9f;

    // The distance to the nearest semitone is at most 0.5, so doubling it fills 0 to 1: 69.25
    // gives 0.5.
    return 2.0f * std::abs (pitch - semitone);
}

juce::Colour overviewNoteColour (float deviation, float brightness) noexcept
{
    // Red and blue mirror each other: deviation 0 gives about 0.22 red and 0.94 blue, deviation 1
    // the reverse.
    const auto red = std::pow (0.74f * deviation + 0.2f, 0.95f);
    const auto blue = std::pow (0.74f * (1.0f - deviation) + 0.2f, 0.95f);
    const auto colour = juce::Colour::fromFloatRGBA (juce::jlimit (0.0f, 1.0f, red), 0.0f, juce::jlimit (0.0f, 1.0f, blue), 1.0f);
    return BrightnessManager::adjustWith (colour, brightness);
}

// Dims more gently than k itself: 0.5 gives about 0.66.
float overviewEnvelopeBrightness (float k) noexcept
{
    return k < 1.0f ? std::pow (k, 0.6f) : std::min (1.4f, k);
}

float overviewNoteBrightness (float k) noexcept
{
    return k > 1.0f ? std::pow (k, 0.6f) : 1.0f;
}

int nearest (double v) noexcept
{
    return (int) std::lround (v);
}

} // namespace kaloret::RulerMath
