/*
 * Runs typed texts through the side bar's static parsers and formatters for time signature, tempo,
 * reference frequency, time offset and pan. The tests mostly walk tables of texts and expected
 * values, and stream the row's text into the failure message, so a broken row can be found by its
 * input. No window or document is built. The tables fix the rule that empty or unreadable text
 * still gives a usable value.
 */
#include "panels/SideBarTextRules.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

TEST (SideBarTextRules, TypedBeatsBecomeATimeSignature)
{
    struct Case { const char* typed; int numerator, denominator; };
    // A lone number is the denominator, so "5" gives 1/4. Denominators move to the nearest power
    // of two and a tie goes up: 5 becomes 4, 6 becomes 8, 12 becomes 16. A zero or missing part
    // counts as 1, other characters are dropped and a third part is ignored.
    const Case cases[] {
        { "3/4", 3, 4 },   { "5", 1, 4 },     { "/", 1, 1 },     { "13/5", 13, 4 },
        { "0/0", 1, 1 },   { "7", 1, 8 },     { "4/12", 4, 16 }, { "7/6", 7, 8 },
        { "6/8", 6, 8 },   { "", 1, 1 },      { "x3y/z4", 3, 4 }, { "3/4/5", 3, 4 },
        { "/3", 1, 4 },    { "2/", 2, 1 },
    };
    for (const auto& c : cases)
    {
        const auto [numerator, denominator] = SideBarTextRules::parseTimeSignature (c.typed);
        EXPECT_EQ (numerator, c.numerator) << c.typed;
        EXPECT_EQ (denominator, c.denominator) << c.typed;
    }
}

TEST (SideBarTextRules, LongDigitStringsSaturateInsteadOfOverflowing)
{
    const auto [numerator, denominator] = SideBarTextRules::parseTimeSignature ("99999999999999999999/99999999999999999999");
    EXPECT_EQ (numerator, SideBarTextRules::largestCount);
    // Needed beside the bit test below, which 0 would pass as well.
    EXPECT_GT (denominator, 0);
    EXPECT_EQ (denominator & (denominator - 1), 0) << "a power of two";

    // 4294967738 is 2^32 + 442, so a wrapped 32-bit value would look like a plausible 442.
    EXPECT_EQ (SideBarTextRules::parseReferenceFrequency ("4294967738"), 500) << "no wrap to 442";
    EXPECT_EQ (SideBarTextRules::readDigits ("2147483648", 1000), 1000);
    EXPECT_EQ (SideBarTextRules::parseTimeOffset ("4294967297.2").first, SideBarTextRules::largestCount);
    EXPECT_DOUBLE_EQ (SideBarTextRules::parseTempo ("999999999999999999999999999999"), 999.0);
}

TEST (SideBarTextRules, TypedTemposAreLimited)
{
    struct Case { const char* typed; const char* shown; };
    // Below 0.1 the tempo falls back to 120, but above 999 it is cut to 999. "1e9" loses its
    // letter and reads as 19, not as an exponent.
    const Case cases[] {
        { "0", "120.00" },   { "0.05", "120.00" }, { "abc", "120.00" }, { "300", "300.00" },
        { "5000", "999.00" }, { "99", "99.00" },   { "0.1", "0.10" },   { "92.456", "92.46" },
        { "1e9", "19.00" },  { "", "120.00" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (SideBarTextRules::formatTempo (SideBarTextRules::parseTempo (c.typed)), juce::String (c.shown)) << c.typed;
}

TEST (SideBarTextRules, TypedReferencesStayBetween400And500)
{
    struct Case { const char* typed; int hz; };
    const Case cases[] { { "1000", 500 }, { "12", 400 }, { "442", 442 }, { "", 400 }, { "4a4b2", 442 }, { "500", 500 } };
    for (const auto& c : cases)
        EXPECT_EQ (SideBarTextRules::parseReferenceFrequency (c.typed), c.hz) << c.typed;
}

TEST (SideBarTextRules, TimeOffsetTextsGiveBarAndBeat)
{
    struct Case { const char* typed; int bar, beat; };
    // A zero in either part resets both, so "7.0" gives bar 1, beat 1. Dots and spaces both
    // separate, and empty parts between them are skipped.
    const Case cases[] {
        { "3.9", 3, 9 }, { "0.2", 1, 1 }, { "5", 5, 1 }, { "", 1, 1 }, { "2 3", 2, 3 },
        { "..4..2", 4, 2 }, { "0", 1, 1 }, { "7.0", 1, 1 }, { "2.3.4", 2, 3 }, { " . ", 1, 1 },
    };
    for (const auto& c : cases)
    {
        const auto [bar, beat] = SideBarTextRules::parseTimeOffset (c.typed);
        EXPECT_EQ (bar, c.bar) << c.typed;
        EXPECT_EQ (beat, c.beat) << c.typed;
    }
    EXPECT_EQ (SideBarTextRules::formatTimeOffset (3, 4), "3.4");
}

TEST (SideBarTextRules, PanTextsNameTheSide)
{
    struct Case { double value; const char* text; };
    const Case cases[] { { -30.0, "L 30" }, { 0.0, "0" }, { 30.0, "30 R" }, { -100.0, "L 100" }, { 100.0, "100 R" } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (SideBarTextRules::formatPan (c.value), juce::String (c.text)) << c.value;
        EXPECT_DOUBLE_EQ (SideBarTextRules::parsePan (c.text), c.value) << c.text;
    }
    EXPECT_DOUBLE_EQ (SideBarTextRules::parsePan ("-45"), -45.0);
}

} // namespace
} // namespace kaloret
