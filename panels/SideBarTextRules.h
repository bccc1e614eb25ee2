#pragma once

#include <juce_core/juce_core.h>

#include <utility>

namespace kaloret
{

/** The rules by which the side bar reads and writes the texts of its value fields: the beat,
    the tempo, the reference pitch, the MIDI reference's time offset and the pan values.

    Pure functions, so that every field reads a typed text the same way. Digit strings of any
    length saturate instead of overflowing.
*/
class SideBarTextRules
{
public:
    /** The decimal value of the digits of text (other characters skipped), saturating at
        limit; 0 when text holds no digit. */
    static int readDigits (const juce::String& text, int limit);

    /** A typed beat: numerator before the first "/", denominator after it (the whole text
        without a "/"), each 1 when 0 or missing; the denominator becomes the nearest power of
        two in the logarithmic sense (3 → 4, 5 → 4, 6 → 8, 12 → 16). */
    static std::pair<int, int> parseTimeSignature (const juce::String& text);

    /** "numerator/denominator". */
    static juce::String formatTimeSignature (int numerator, int denominator);

    /** A typed tempo in beats per minute: below 0.1 (or no number) gives 120, above the
        grid's limit gives the limit. */
    static double parseTempo (const juce::String& text);

    /** The tempo field's text: two decimals. */
    static juce::String formatTempo (double beatsPerMinute);

    /** A typed reference pitch of A4 in Hz, its digits limited to 400..500. */
    static int parseReferenceFrequency (const juce::String& text);

    /** A typed time offset "bar.beat": parts split at "." and " "; no part gives 1.1, one
        part bar.1 (bar at least 1), two or more take bar and beat, both 1 when either is
        below 1. */
    static std::pair<int, int> parseTimeOffset (const juce::String& text);

    /** "bar.beat". */
    static juce::String formatTimeOffset (int bar, int beat);

    /** A pan value's text: "0", "L 30" for -30, "30 R" for 30. */
    static juce::String formatPan (double value);

    /** The value of a pan text, the inverse of formatPan; a plain number reads as itself. */
    static double parsePan (const juce::String& text);

    /** The largest numerator, denominator, bar or beat a typed text gives. */
    static constexpr int largestCount = 1 << 20;
};

} // namespace kaloret
