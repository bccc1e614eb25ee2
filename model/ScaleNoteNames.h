#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace kaloret
{

/** Spells the notes firstNote..lastNote (inclusive, ascending) in a key and scale.

    Scale notes are spelled on their degree's letter (with #, ##, b or bb as needed); the other
    notes come from the sharp or flat table that suits the key. Letter names carry the octave
    (note / 12 - 1) unless they are three characters or longer; solfege names never do.
    Returns an empty vector when firstNote > lastNote. A key code or scale index outside the
    tables gives plain sharp names, so that callers still get one name per note.
*/
std::vector<juce::String> buildScaleNoteNames (int keyCode, int scaleIndex, int firstNote, int lastNote, bool solfege);

} // namespace kaloret
