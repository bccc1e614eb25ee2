/*
 * Checks which notes belong to a scale, first as pitch classes from 0 to 11 and then as note
 * numbers within a range. Results are sets, so the order of the expected values carries no
 * meaning. A missing key or scale gives an empty set rather than a fallback.
 */
#include "model/ScaleNotes.h"
#include "model/ScaleTables.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

struct PitchClassCase
{
    const char* what;
    int keyCode;
    int scaleIndex;
    std::set<int> expected;
};

TEST (ScaleNotes, PitchClassesFollowTheKeyAndTheScalesDegrees)
{
    // Pitch classes wrap at 12: in B major the second degree is 11 + 2 = 13, which becomes 1.
    const PitchClassCase cases[] {
        { "C Major", 0, 0, { 0, 2, 4, 5, 7, 9, 11 } },
        { "A Minor", 9, 1, { 9, 11, 0, 2, 4, 5, 7 } },
        { "Eb Major (flat key)", 103, 0, { 3, 5, 7, 8, 10, 0, 2 } },
        { "D Pentatonic Major", 2, 4, { 2, 4, 6, 9, 11 } },
        { "C Whole Tone (sharpened degrees)", 0, 12, { 0, 2, 4, 6, 8, 10 } },
        { "B Major wraps past the octave", 11, 0, { 11, 1, 3, 4, 6, 8, 10 } },
        { "no key", -1, 0, {} },
        { "no scale", 0, -1, {} },
        { "scale index past the table", 0, (int) scaleTypes.size(), {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (getScalePitchClasses (c.keyCode, c.scaleIndex), c.expected) << c.what;
}

TEST (ScaleNotes, FlatSpelledRootsGiveTheNotesOfTheirPitchClass)
{
    // Adding 100 changes the spelling only, so both codes must give equal sets for all twelve
    // roots, white keys included.
    for (int root = 0; root < 12; ++root)
        for (int scale = 0; scale < (int) scaleTypes.size(); ++scale)
            EXPECT_EQ (getScaleNotesInRange (100 + root, scale, 30, 90), getScaleNotesInRange (root, scale, 30, 90))
                << "root " << root << ", scale " << scale;
}

TEST (ScaleNotes, NotesInRangeKeepOnlyTheScalesPitchClasses)
{
    const auto major = getScaleNotesInRange (0, 0, 30, 90);
    // Notes 30 to 89 are five octaves of 7 scale notes each, and 90 adds none.
    EXPECT_EQ (major.size(), 35u);
    EXPECT_EQ (*major.begin(), 31);   // G below C2 is the first scale note from 30
    EXPECT_EQ (*major.rbegin(), 89);  // F, as 90 (F#) is not in C Major
    EXPECT_EQ (major.count (60), 1u);
    EXPECT_EQ (major.count (61), 0u);

    // Both ends are included, so a range of one note can hold a result; reversed ends give
    // nothing.
    EXPECT_EQ (getScaleNotesInRange (0, 0, 60, 60), std::set<int> { 60 });
    EXPECT_TRUE (getScaleNotesInRange (0, 0, 61, 61).empty());
    EXPECT_TRUE (getScaleNotesInRange (0, 0, 90, 30).empty());
    EXPECT_TRUE (getScaleNotesInRange (-1, 0, 30, 90).empty());
}

} // namespace
} // namespace kaloret
