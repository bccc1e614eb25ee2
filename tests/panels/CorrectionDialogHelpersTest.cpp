/*
 * Checks the small helpers of the correction dialogs against tables of inputs and expected
 * results: key names, titles that count notes, deviation ranges read and written as text, and the
 * built-in shortcut keys. The helpers are called directly, so no test needs a document and none
 * leaves state for the next.
 */
#include "panels/CorrectionDialogHelpers.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

struct KeyNameCase
{
    int keyIndex;
    bool latin, forceFlat;
    const char* expected;
};

TEST (CorrectionDialogHelpers, KeyNotesTakeTheirSpellingFromTheKeyIndex)
{
    // The index carries the spelling as well as the pitch class: from 100 on it asks for flats, so
    // 103 is 100 + 3, Eb. The last flag forces a flat on a low index, turning 1 from C# into Db.
    // The gap from 12 to 99, and whatever lies below 0 or above 111, gives an empty name.
    const KeyNameCase cases[] {
        { 0, false, false, "C" },   { 1, false, false, "C#" }, { 1, false, true, "Db" },  { 9, false, false, "A" },
        { 103, false, false, "Eb" }, { 103, true, false, "Mib" }, { 110, false, false, "Bb" }, { 6, true, false, "Fa#" },
        { 6, true, true, "Solb" },  { 111, true, false, "Si" }, { 12, false, false, "" },   { 112, false, false, "" },
        { -1, false, false, "" },   { 99, false, false, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (getKeyNoteName (c.keyIndex, c.latin, c.forceFlat), juce::String (c.expected))
            << c.keyIndex << (c.latin ? " latin" : "") << (c.forceFlat ? " flat" : "");
}

TEST (CorrectionDialogHelpers, TitlesCountTheSelectedNotes)
{
    EXPECT_EQ (makeCorrectionTitle ("Automatic Pitch Correction", 0), "Automatic Pitch Correction");
    EXPECT_EQ (makeCorrectionTitle ("Automatic Pitch Correction", -1), "Automatic Pitch Correction");
    EXPECT_EQ (makeCorrectionTitle ("Automatic Pitch Correction", 1), "Automatic Pitch Correction - (1 Selected Note)");
    EXPECT_EQ (makeCorrectionTitle ("Automatic Timing Correction", 3), "Automatic Timing Correction - (3 Selected Notes)");
}

TEST (CorrectionDialogHelpers, RangeTextReadsTheFirstAndLastPieces)
{
    struct Case
    {
        const char* text;
        bool read;
        int minimum, maximum;
    };
    // A missing piece reads as 0, so "-30" is 0 to 30. With three pieces the middle one is passed
    // over. A huge number is cut to 1000000, and the pair is not put in order: that case keeps a
    // minimum above its maximum.
    const Case cases[] {
        { "20-40", true, 20, 40 },     { "20 - 40 %", true, 20, 40 }, { "-30", true, 0, 30 },
        { "50", true, 50, 50 },        { "10-20-30", true, 10, 30 },  { "abc", false, 0, 0 },
        { "", false, 0, 0 },           { "-", true, 0, 0 },           { "99999999999999-5", true, 1000000, 5 },
    };

    for (const auto& c : cases)
    {
        const auto range = parseDeviationRangeText (c.text);
        ASSERT_EQ (range.has_value(), c.read) << c.text;
        if (c.read)
        {
            EXPECT_EQ (range->first, c.minimum) << c.text;
            EXPECT_EQ (range->second, c.maximum) << c.text;
        }
    }

    EXPECT_EQ (formatDeviationRange (10.0, 60.0), "10 - 60 %");
    EXPECT_EQ (formatDeviationRange (0.0, 100.0), "0 - 100 %");
    EXPECT_EQ (formatDeviationRange (2.5, 7.0), "2.5 - 7 %");
}

TEST (CorrectionDialogHelpers, TheBuiltInKeysApplyWithReturnAndCancelWithEscape)
{
    EXPECT_EQ (getBuiltInKeyOf (1285).keyCode, 13);
    EXPECT_EQ (getBuiltInKeyOf (1286).keyCode, 27);
    EXPECT_TRUE (getBuiltInKeyOf (-5).isEmpty());
}

} // namespace
} // namespace kaloret
