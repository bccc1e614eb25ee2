/*
 * Turns the text typed into side bar fields into numbers and formats numbers back into text. The
 * functions keep no state and report no errors: stray characters are dropped and unusable input
 * becomes a fallback value. Whole numbers go through readDigits, whose limit stops long input from
 * overflowing.
 */
#include "panels/SideBarTextRules.h"

#include "model/TimeGrid.h"

#include <cmath>

namespace kaloret
{

namespace
{
    constexpr double defaultTempo = 120.0;
    constexpr double smallestTempo = 0.1;
    constexpr int lowestReference = 400, highestReference = 500;

    juce::String keepOnly (const juce::String& text, const char* allowed)
    {
        return text.retainCharacters (allowed);
    }
}

// Skips anything but digits, so "-5" gives 5 and text without digits gives 0. Stopping at the
// limit keeps value small enough for the next multiplication.
int SideBarTextRules::readDigits (const juce::String& text, int limit)
{
    long long value = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c < '0' || c > '9')
            continue;
        value = value * 10 + (c - '0');
        if (value >= limit)
            return limit;
    }
    return (int) value;
}

std::pair<int, int> SideBarTextRules::parseTimeSignature (const juce::String& text)
{
    const auto kept = keepOnly (text, "0123456789/");
    const int slash = kept.indexOfChar ('/');

    // A lone number is the denominator: "8" and "/8" both give 1/8. In "6/8/2" the part after the
    // second slash is ignored.
    int numerator = slash > 0 ? readDigits (kept.substring (0, slash), largestCount) : 0;
    int unit = readDigits (slash >= 0 ? kept.substring (slash + 1).upToFirstOccurrenceOf ("/", false, false) : kept,
                           largestCount);
    if (numerator == 0)
        numerator = 1;
    if (unit == 0)
        unit = 1;

    // Rounds to the nearest power of two on a log scale: 6 has log2 of about 2.58, so it becomes
    // 8, while 5 becomes 4. unit is at least 1 here, and the limit of 20 keeps the shift within an
    // int.
    const int exponent = (int) std::lround (std::log2 ((double) unit));
    return { numerator, 1 << juce::jlimit (0, 20, exponent) };
}

juce::String SideBarTextRules::formatTimeSignature (int numerator, int denominator)
{
    return juce::String (numerator) + "/" + juce::String (denominator);
}

double SideBarTextRules::parseTempo (const juce::String& text)
{
    const auto kept = keepOnly (text, "0123456789.");
    const double value = kept.getDoubleValue();
    // Empty text reads as 0 and so lands on the default tempo.
    if (! std::isfinite (value) || value < smallestTempo)
        return defaultTempo;
    return TimeGrid::limitTempo (value);
}

juce::String SideBarTextRules::formatTempo (double beatsPerMinute)
{
    return juce::String (beatsPerMinute, 2);
}

int SideBarTextRules::parseReferenceFrequency (const juce::String& text)
{
    // The limit of 501 lies just above the range, so longer numbers such as "4400" still clamp to
    // 500; empty text gives 400.
    return juce::jlimit (lowestReference, highestReference, readDigits (text, highestReference + 1));
}

std::pair<int, int> SideBarTextRules::parseTimeOffset (const juce::String& text)
{
    juce::StringArray parts;
    parts.addTokens (text, ". ", "");
    // Makes "3. 2" the same as "3.2".
    parts.removeEmptyStrings();

    if (parts.isEmpty())
        return { 1, 1 };

    const int bar = readDigits (parts[0], largestCount);
    if (parts.size() == 1)
        return { juce::jmax (1, bar), 1 };

    const int beat = readDigits (parts[1], largestCount);
    // Bars and beats count from 1, and one bad part resets both: "0.3" gives 1.1, not 1.3.
    if (bar < 1 || beat < 1)
        return { 1, 1 };
    return { bar, beat };
}

juce::String SideBarTextRules::formatTimeOffset (int bar, int beat)
{
    return juce::String (bar) + "." + juce::String (beat);
}

juce::String SideBarTextRules::formatPan (double value)
{
    const auto rounded = std::round (value);
    // Catches -0.4, which rounds to negative zero, and keeps NaN and infinity away from the int
    // casts.
    if (rounded == 0.0 || ! std::isfinite (value))
        return "0";
    if (rounded < 0.0)
        return "L " + juce::String ((int) -rounded);
    return juce::String ((int) rounded) + " R";
}

double SideBarTextRules::parsePan (const juce::String& text)
{
    // Upper case lets "l 30" give -30 and "30 r" give 30; without a letter a sign counts, so "-15"
    // stays -15.
    const auto trimmed = text.trim().toUpperCase();
    const double magnitude = std::abs (keepOnly (trimmed, "0123456789.").getDoubleValue());
    if (trimmed.startsWith ("L"))
        return -magnitude;
    if (trimmed.endsWith ("R"))
        return magnitude;
    return trimmed.getDoubleValue();
}

} // namespace kaloret
