#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

namespace kaloret
{

/** One scale type of the scale menus: its name and how each of its notes is spelled.

    Scale note j lies `alterations[j]` semitones off degree `degrees[j]` of the major scale on
    the key's root, and is spelled on that degree's letter. Both vectors have one entry per
    scale note.
*/
struct ScaleType
{
    /** The name shown to the user. */
    juce::String name;

    /** The major-scale degree (1..7) each note is spelled on, ascending; a degree may repeat. */
    std::vector<int> degrees;

    /** Semitones added to each degree: -1 flat, 0 natural, +1 sharp. */
    std::vector<int> alterations;
};

//==============================================================================
// Note names, keys and scales shared by the note ruler, the scale menus, the scale
// highlighting, the pitch correction and the key detection. A key code is the root pitch
// class 0..11 when the root is spelled with a sharp (or is natural), or 100 plus the root
// pitch class when it is spelled with a flat (101 Db, 103 Eb, 106 Gb, 108 Ab, 110 Bb).

/** Letter names with sharps, indexed by pitch class (0 = C). */
extern const std::vector<juce::String> sharpNoteNames;

/** Letter names with flats, indexed by pitch class. */
extern const std::vector<juce::String> flatNoteNames;

/** Solfege names with sharps, indexed by pitch class. */
extern const std::vector<juce::String> solfegeSharpNoteNames;

/** Solfege names with flats, indexed by pitch class. */
extern const std::vector<juce::String> solfegeFlatNoteNames;

/** The letter of each valid key code's root: 0 = C, 1 = D, ... 6 = B. */
extern const std::map<int, int> keyLetterIndex;

/** Semitones of each major-scale degree (1..7) above the root. */
extern const std::map<int, int> degreeSemitones;

/** Pitch classes of the natural letters C, D, E, F, G, A, B. */
extern const std::vector<int> naturalPitchClasses;

/** The 23 scale types; a scale index is a position in this table. */
extern const std::vector<ScaleType> scaleTypes;

/** The root pitch class of a key code. */
int rootPitchClassOfKey (int keyCode);

} // namespace kaloret
