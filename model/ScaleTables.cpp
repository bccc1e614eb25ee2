/*
 * Holds the constant tables from which scales are computed and spelled. A key code gives a root
 * pitch class and a letter; each scale row then gives degrees and alterations, which
 * degreeSemitones turns into pitches and naturalPitchClasses into letters. On root 9, degree 3
 * altered by -1 is 9 + 4 - 1 = 12, pitch class 0. The tables are filled during static
 * initialization, so initializers of globals in other source files must not read them: the order
 * between files is unspecified.
 */
#include "model/ScaleTables.h"

namespace kaloret
{

// The spelling code also tests the entry at a key code below 100 for '#' to tell whether the key
// itself is sharp.
const std::vector<juce::String> sharpNoteNames { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

// Natural notes read the same as in the sharp table; only the five black keys differ.
const std::vector<juce::String> flatNoteNames { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };

const std::vector<juce::String> solfegeSharpNoteNames { "Do", "Do#", "Re", "Re#", "Mi", "Fa", "Fa#", "Sol", "Sol#", "La", "La#", "Si" };

const std::vector<juce::String> solfegeFlatNoteNames { "Do", "Reb", "Re", "Mib", "Mi", "Fa", "Solb", "Sol", "Lab", "La", "Sib", "Si" };

// A sharp-spelled black key takes the letter below it, a flat-spelled one the letter above.
const std::map<int, int> keyLetterIndex {
    { 0, 0 },   { 1, 0 }, { 101, 1 }, { 2, 1 },   { 3, 1 }, { 103, 2 },
    { 4, 2 },   { 5, 3 }, { 6, 3 },   { 106, 4 }, { 7, 4 }, { 8, 4 },
    { 108, 5 }, { 9, 5 }, { 10, 5 },  { 110, 6 }, { 11, 6 },
};

// Keyed from 1, unlike the letter numbers, which start at 0.
const std::map<int, int> degreeSemitones { { 1, 0 }, { 2, 2 }, { 3, 4 }, { 4, 5 }, { 5, 7 }, { 6, 9 }, { 7, 11 } };

// Indexed by letter number: from G (4), degree 3 lands on letter (4 + 3 - 1) % 7 = 6, pitch class
// 11.
const std::vector<int> naturalPitchClasses { 0, 2, 4, 5, 7, 9, 11 };

// Rows that sound alike (Major/Ionian, Minor/Aeolian, Diminished/Whole Half) stay separate:
// the menus and stored documents name scales by index.
const std::vector<ScaleType> scaleTypes {
    { "Major",            { 1, 2, 3, 4, 5, 6, 7 },    { 0, 0, 0, 0, 0, 0, 0 } },
    { "Minor",            { 1, 2, 3, 4, 5, 6, 7 },    { 0, 0, -1, 0, 0, -1, -1 } },
    { "Melodic Minor",    { 1, 2, 3, 4, 5, 6, 7 },    { 0, 0, -1, 0, 0, 0, 0 } },
    { "Harmonic Minor",   { 1, 2, 3, 4, 5, 6, 7 },    { 0, 0, -1, 0, 0, -1, 0 } },
    { "Pentatonic Major", { 1, 2, 3, 5, 6 },          { 0, 0, 0, 0, 0 } },
    { "Pentatonic Minor", { 1, 3, 4, 5, 7 },          { 0, -1, 0, 0, -1 } },
    { "Blues Major",      { 1, 3, 4, 5, 5, 6 },       { 0, -1, 0, -1, 0, 0 } },
    { "Blues Minor",      { 1, 3, 4, 5, 5, 7 },       { 0, -1, 0, -1, 0, -1 } },
    { "Augmented",        { 1, 3, 3, 5, 6, 7 },       { 0, -1, 0, 0, -1, 0 } },
    { "Diminished",       { 1, 2, 3, 4, 5, 6, 6, 7 }, { 0, 0, -1, 0, -1, -1, 0, 0 } },
    { "Whole Half",       { 1, 2, 3, 4, 5, 6, 6, 7 }, { 0, 0, -1, 0, -1, -1, 0, 0 } },
    { "Half Whole",       { 1, 2, 3, 3, 5, 5, 6, 7 }, { 0, -1, -1, 0, -1, 0, 0, -1 } },
    { "Whole Tone",       { 1, 2, 3, 4, 5, 7 },       { 0, 0, 0, 1, 1, -1 } },
    { "Augmented Fifth",  { 1, 2, 3, 4, 5, 5, 6 },    { 0, 0, 0, 0, 0, 1, 0 } },
    { "Japanese",         { 1, 2, 4, 5, 6 },          { 0, -1, 0, 0, -1 } },
    { "Oriental",         { 1, 2, 3, 4, 5, 6, 7 },    { 0, -1, 0, 0, -1, 0, -1 } },
    { "Ionian",           { 1, 2, 3, 4, 5, 6, 7 },    { 0, 0, 0, 0, 0, 0, 0 } },
    { "Dorian",           { 1, 2, 3, 4, 5, 6, 7 },    { 0, 0, -1, 0, 0, 0, -1 } },
    { "Phrygian",         { 1, 2, 3, 4, 5, 6, 7 },    { 0, -1, -1, 0, 0, -1, -1 } },
    { "Lydian",           { 1, 2, 3, 4, 5, 6, 7 },    { 0, 0, 0, 1, 0, 0, 0 } },
    { "Mixolydian",       { 1, 2, 3, 4, 5, 6, 7 },    { 0, 0, 0, 0, 0, 0, -1 } },
    { "Aeolian",          { 1, 2, 3, 4, 5, 6, 7 },    { 0, 0, -1, 0, 0, -1, -1 } },
    { "Locrian",          { 1, 2, 3, 4, 5, 6, 7 },    { 0, -1, -1, 0, -1, -1, -1 } },
};

// Both spellings of a black key give one root: 3 and 103 return 3. The code is not validated, so
// 112 returns 12.
int rootPitchClassOfKey (int keyCode)
{
    return keyCode < 100 ? keyCode : keyCode - 100;
}

} // namespace kaloret
