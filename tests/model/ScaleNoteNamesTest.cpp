/*
 * Checks how MIDI note numbers are spelled for a key and scale, and the tables that spelling rests
 * on. The first tests pass a key code, a row index into scaleTypes and a note range to
 * buildScaleNoteNames and compare the joined names with hand-written text. The later ones check
 * the scale rows as semitones and each key's root against its letter. Rows are matched to
 * scaleTypes by position, so the order of that table is part of what is tested.
 */
#include "model/ScaleNoteNames.h"
#include "model/ScaleTables.h"

#include <gtest/gtest.h>

namespace kaloret
{

namespace
{
    // Lets the case table write its expected names as plain literals; an empty list gives an empty
    // vector.
    std::vector<juce::String> names (std::initializer_list<const char*> list)
    {
        std::vector<juce::String> result;
        for (auto* s : list)
            result.emplace_back (s);
        return result;
    }

    // Compares a whole range as one line of text, so a failure prints both spellings in full. An
    // empty list joins to an empty string, which is what the empty range case relies on.
    juce::String joined (const std::vector<juce::String>& list)
    {
        juce::StringArray array;
        for (auto& s : list)
            array.add (s);
        return array.joinIntoString (" ");
    }
}

// Both ends of the range are included: 60 to 72 expects 13 names, while 61 to 60 expects none. The
// expected names run upwards from firstNote.
struct SpellingCase
{
    const char* what;
    int keyCode;
    int scaleIndex;
    int firstNote;
    int lastNote;
    bool solfege;
    std::vector<juce::String> expected;
};

TEST (ScaleNoteNames, SpellsEveryKeyAndScaleAsTheEditorShowsThem)
{
    // The octave comes from the note number alone, note / 12 - 1: in C# major note 60 is B#4 and
    // note 72 is B#5, although the letter B would suggest the octave below. Double accidentals
    // drop the octave, as note 67 does as F## in G# harmonic minor and note 69 as Bbb in Gb minor.
    const SpellingCase cases[] = {
        { "Eb major, outside notes from the flat table", 103, 0, 60, 72, false,
          names ({ "C4", "Db4", "D4", "Eb4", "E4", "F4", "Gb4", "G4", "Ab4", "A4", "Bb4", "B4", "C5" }) },
        { "F major spells Bb, so the black keys read flat", 5, 0, 60, 71, false,
          names ({ "C4", "Db4", "D4", "Eb4", "E4", "F4", "Gb4", "G4", "Ab4", "A4", "Bb4", "B4" }) },
        { "C major has no accidentals and uses sharps", 0, 0, 60, 62, false,
          names ({ "C4", "C#4", "D4" }) },
        { "C# major spells B# and E#, the octave follows the note number", 1, 0, 60, 72, false,
          names ({ "B#4", "C#4", "D4", "D#4", "E4", "E#4", "F#4", "G4", "G#4", "A4", "A#4", "B4", "B#5" }) },
        { "Bb whole tone respells its F# from the flat table", 110, 12, 60, 71, false,
          names ({ "C4", "Db4", "D4", "Eb4", "E4", "F4", "Gb4", "G4", "Ab4", "A4", "Bb4", "B4" }) },
        { "Bb augmented fifth respells its F# as well", 110, 13, 66, 66, false, names ({ "Gb4" }) },
        { "G# harmonic minor spells F## without an octave", 8, 3, 66, 68, false, names ({ "F#4", "F##", "G#4" }) },
        { "Gb minor spells a double flat without an octave", 106, 1, 68, 70, false, names ({ "Ab4", "Bbb", "Bb4" }) },
        { "Blues major has two fifths on one letter and counts as flat", 0, 6, 61, 67, false,
          names ({ "Db4", "D4", "Eb4", "E4", "F4", "Gb4", "G4" }) },
        { "Solfege in C major carries no octave", 0, 0, 60, 64, true, names ({ "Do", "Do#", "Re", "Re#", "Mi" }) },
        { "Solfege in Eb major takes the flat syllables", 103, 0, 60, 64, true, names ({ "Do", "Reb", "Re", "Mib", "Mi" }) },
        { "Solfege in G# major", 8, 0, 67, 68, true, names ({ "Fa##", "Sol#" }) },
        { "Note 9 is A-1", 0, 0, 9, 9, false, names ({ "A-1" }) },
        { "Note 0 is C-1", 0, 0, 0, 0, false, names ({ "C-1" }) },
        { "An empty range gives no names", 0, 0, 61, 60, false, {} },
    };

    for (const auto& c : cases)
    {
        // Puts the description of the case into each failure message; EXPECT then lets the
        // remaining cases run after a mismatch.
        SCOPED_TRACE (c.what);
        EXPECT_EQ (joined (buildScaleNoteNames (c.keyCode, c.scaleIndex, c.firstNote, c.lastNote, c.solfege)), joined (c.expected));
    }
}

TEST (ScaleNoteNames, EveryScaleRowSpellsItsNotesOnItsOwnDegrees)
{
    // In C every scale note is spelled on the letter of its degree, so a row whose degrees
    // name other letters (with alterations that keep the same semitones) spells differently.
    struct Row { const char* name; const char* spelling; };
    // The position of a row is the scale index passed below, so a scale inserted into scaleTypes
    // needs its row at the same place here. Whole Tone is the one row that mixes both kinds: its
    // own notes give G#4 and Bb4, and the notes outside the scale stay sharp.
    const Row rows[] = {
        { "Major", "C4 C#4 D4 D#4 E4 F4 F#4 G4 G#4 A4 A#4 B4" },
        { "Minor", "C4 Db4 D4 Eb4 E4 F4 Gb4 G4 Ab4 A4 Bb4 B4" },
        { "Melodic Minor", "C4 Db4 D4 Eb4 E4 F4 Gb4 G4 Ab4 A4 Bb4 B4" },
        { "Harmonic Minor", "C4 Db4 D4 Eb4 E4 F4 Gb4 G4 Ab4 A4 Bb4 B4" },
        { "Pentatonic Major", "C4 C#4 D4 D#4 E4 F4 F#4 G4 G#4 A4 A#4 B4" },
        { "Pentatonic Minor", "C4 Db4 D4 Eb4 E4 F4 Gb4 G4 Ab4 A4 Bb4 B4" },
        { "Blues Major", "C4 Db4 D4 Eb4 E4 F4 Gb4 G4 Ab4 A4 Bb4 B4" },
        { "Blues Minor", "C4 Db4 D4 Eb4 E4 F4 Gb4 G4 Ab4 A4 Bb4 B4" },
        { "Augmented", "C4 Db4 D4 Eb4 E4 F4 Gb4 G4 Ab4 A4 Bb4 B4" },
        { "Diminished", "C4 Db4 D4 Eb4 E4 F4 Gb4 G4 Ab4 A4 Bb4 B4" },
        { "Whole Half", "C4 Db4 D4 Eb4 E4 F4 Gb4 G4 Ab4 A4 Bb4 B4" },
        { "Half Whole", "C4 Db4 D4 Eb4 E4 F4 Gb4 G4 Ab4 A4 Bb4 B4" },
        { "Whole Tone", "C4 C#4 D4 D#4 E4 F4 F#4 G4 G#4 A4 Bb4 B4" },
        { "Augmented Fifth", "C4 C#4 D4 D#4 E4 F4 F#4 G4 G#4 A4 A#4 B4" },
        { "Japanese", "C4 Db4 D4 Eb4 E4 F4 Gb4 G4 Ab4 A4 Bb4 B4" },
        { "Oriental", "C4 Db4 D4 Eb4 E4 F4 Gb4 G4 Ab4 A4 Bb4 B4" },
        { "Ionian", "C4 C#4 D4 D#4 E4 F4 F#4 G4 G#4 A4 A#4 B4" },
        { "Dorian", "C4 Db4 D4 Eb4 E4 F4 Gb4 G4 Ab4 A4 Bb4 B4" },
        { "Phrygian", "C4 Db4 D4 Eb4 E4 F4 Gb4 G4 Ab4 A4 Bb4 B4" },
        { "Lydian", "C4 C#4 D4 D#4 E4 F4 F#4 G4 G#4 A4 A#4 B4" },
        { "Mixolydian", "C4 Db4 D4 Eb4 E4 F4 Gb4 G4 Ab4 A4 Bb4 B4" },
        { "Aeolian", "C4 Db4 D4 Eb4 E4 F4 Gb4 G4 Ab4 A4 Bb4 B4" },
        { "Locrian", "C4 Db4 D4 Eb4 E4 F4 Gb4 G4 Ab4 A4 Bb4 B4" },
    };

    // Has to stop the test on a mismatch: the loop runs to the size of scaleTypes and would read
    // past the end of rows if that table were longer.
    ASSERT_EQ (scaleTypes.size(), std::size (rows));
    for (size_t i = 0; i < scaleTypes.size(); ++i)
        EXPECT_EQ (joined (buildScaleNoteNames (0, (int) i, 60, 71, false)), rows[i].spelling) << rows[i].name;
}

// Without a usable key or scale the names fall back to the plain sharp ones. Note 61 is the one
// that shows it, as C# rather than Db, even for key code 102, which lies in the range of the flat
// keys.
TEST (ScaleNoteNames, UnknownKeysAndScalesStillNameEveryNote)
{
    EXPECT_EQ (joined (buildScaleNoteNames (102, 0, 60, 61, false)), "C4 C#4");
    // The table has 23 rows, so 23 is the first index past its end; -1 tests the other side, here
    // with solfege syllables.
    EXPECT_EQ (joined (buildScaleNoteNames (0, 23, 60, 61, false)), "C4 C#4");
    EXPECT_EQ (joined (buildScaleNoteNames (0, -1, 60, 61, true)), "Do Do#");
}

// Checks the sounding notes of each row independently of their spelling. The spelling test above
// would not tell Ionian from Lydian, for instance, since both give the same names in C.
TEST (ScaleTables, ScaleRowsGiveTheirSemitonesAboveTheRoot)
{
    struct Row { const char* name; std::vector<int> semitones; };
    // Semitones are listed in the order of the row's degrees, because the vectors are compared
    // element by element.
    const Row rows[] = {
        { "Major", { 0, 2, 4, 5, 7, 9, 11 } },
        { "Minor", { 0, 2, 3, 5, 7, 8, 10 } },
        { "Melodic Minor", { 0, 2, 3, 5, 7, 9, 11 } },
        { "Harmonic Minor", { 0, 2, 3, 5, 7, 8, 11 } },
        { "Pentatonic Major", { 0, 2, 4, 7, 9 } },
        { "Pentatonic Minor", { 0, 3, 5, 7, 10 } },
        { "Blues Major", { 0, 3, 5, 6, 7, 9 } },
        { "Blues Minor", { 0, 3, 5, 6, 7, 10 } },
        { "Augmented", { 0, 3, 4, 7, 8, 11 } },
        { "Diminished", { 0, 2, 3, 5, 6, 8, 9, 11 } },
        { "Whole Half", { 0, 2, 3, 5, 6, 8, 9, 11 } },
        { "Half Whole", { 0, 1, 3, 4, 6, 7, 9, 10 } },
        { "Whole Tone", { 0, 2, 4, 6, 8, 10 } },
        { "Augmented Fifth", { 0, 2, 4, 5, 7, 8, 9 } },
        { "Japanese", { 0, 1, 5, 7, 8 } },
        { "Oriental", { 0, 1, 4, 5, 6, 9, 10 } },
        { "Ionian", { 0, 2, 4, 5, 7, 9, 11 } },
        { "Dorian", { 0, 2, 3, 5, 7, 9, 10 } },
        { "Phrygian", { 0, 1, 3, 5, 7, 8, 10 } },
        { "Lydian", { 0, 2, 4, 6, 7, 9, 11 } },
        { "Mixolydian", { 0, 2, 4, 5, 7, 9, 10 } },
        { "Aeolian", { 0, 2, 3, 5, 7, 8, 10 } },
        { "Locrian", { 0, 1, 3, 5, 6, 8, 10 } },
    };

    ASSERT_EQ (scaleTypes.size(), std::size (rows));

    for (size_t i = 0; i < scaleTypes.size(); ++i)
    {
        const auto& scale = scaleTypes[i];
        SCOPED_TRACE (rows[i].name);
        EXPECT_EQ (scale.name, rows[i].name);
        // Degrees and alterations are parallel lists read with one index, so different lengths
        // would make the loop below read out of range.
        ASSERT_EQ (scale.degrees.size(), scale.alterations.size());

        std::vector<int> semitones;
        // A degree's natural distance from the root plus its alteration gives the semitone: a
        // natural 4 lowered by 1 gives the 3 found in the Minor row.
        for (size_t j = 0; j < scale.degrees.size(); ++j)
            semitones.push_back (degreeSemitones.at (scale.degrees[j]) + scale.alterations[j]);

        EXPECT_EQ (semitones, rows[i].semitones);
    }
}

TEST (ScaleTables, EveryKeyCodeNamesItsRootOnItsLetter)
{
    // The loop only sees entries that exist, so the count is what catches a key being dropped.
    ASSERT_EQ (keyLetterIndex.size(), 17u);

    for (const auto& [keyCode, letter] : keyLetterIndex)
    {
        SCOPED_TRACE (keyCode);
        const auto root = rootPitchClassOfKey (keyCode);
        // Codes from 100 up are the flat-spelled keys and take their root's name from the flat
        // table.
        const auto& table = keyCode >= 100 ? flatNoteNames : sharpNoteNames;
        const auto natural = naturalPitchClasses[(size_t) letter];

        // The root may be altered but must stay on its letter: for Eb, code 103, the first
        // character of the root's name is E, and the natural of that letter is also named E.
        EXPECT_EQ (table[(size_t) root].substring (0, 1), sharpNoteNames[(size_t) natural]);
        // The search is for a lower-case b, so the root of B major does not count as flat.
        EXPECT_EQ (keyCode >= 100, table[(size_t) root].containsChar ('b'));
    }
}

} // namespace kaloret
