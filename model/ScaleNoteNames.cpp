/*
 * Spells a run of notes in two passes. The first walks the scale's degrees and maps each pitch
 * class to a name on that degree's letter, counting sharps and flats; the second looks up each
 * note, falling back to a table for notes outside the scale. An invalid key or scale skips the
 * first pass, which leaves the sharp table for everything.
 */
#include "model/ScaleNoteNames.h"

#include "model/ScaleTables.h"

#include <map>

namespace kaloret
{

namespace
{
    // Codes such as 12, 100 or 102 have no letter; the check keeps keyLetterIndex.at from
    // throwing.
    bool isValidKeyCode (int keyCode)
    {
        return keyLetterIndex.find (keyCode) != keyLetterIndex.end();
    }
}

std::vector<juce::String> buildScaleNoteNames (int keyCode, int scaleIndex, int firstNote, int lastNote, bool solfege)
{
    std::vector<juce::String> result;

    if (firstNote > lastNote)
        return result;

    const auto& baseTable = solfege ? solfegeSharpNoteNames : sharpNoteNames;
    const auto& flatTable = solfege ? solfegeFlatNoteNames : flatNoteNames;
    const auto validScale = scaleIndex >= 0 && scaleIndex < (int) scaleTypes.size();

    std::map<int, juce::String> scaleNames;
    const std::vector<juce::String>* otherTable = &baseTable;
    auto respell = false;
    auto preferSharps = false;

    if (isValidKeyCode (keyCode) && validScale)
    {
        const auto root = rootPitchClassOfKey (keyCode);
        const auto letter = keyLetterIndex.at (keyCode);
        const auto& scale = scaleTypes[(size_t) scaleIndex];
        int sharps = 0, flats = 0;

        for (size_t j = 0; j < scale.degrees.size(); ++j)
        {
            const auto degree = scale.degrees[j];
            const auto natural = naturalPitchClasses[(size_t) ((letter + degree - 1) % 7)];
            auto name = baseTable[(size_t) natural];
            // F# major (key 6, letter F), degree 7: the letter is E (4), the pitch class 11 + 6 =
            // 17, so 5, and the distance 1 gives "E#".
            const auto pc = juce::negativeAwareModulo (degreeSemitones.at (degree) + scale.alterations[j] + root, 12);

            switch (juce::negativeAwareModulo (pc - natural, 12))
            {
                case 1:  name << "#";  ++sharps; break;
                case 2:  name << "##"; ++sharps; break;
                case 11: name << "b";  ++flats;  break;
                case 10: name << "bb"; ++flats;  break;
                default: break;
            }

            scaleNames[pc] = name;
        }

        if (keyCode >= 100)
        {
            otherTable = &flatTable;
            respell = true;
        }
        else if (sharpNoteNames[(size_t) keyCode].containsChar ('#'))
        {
            respell = true;
            preferSharps = true;
        }
        else if (sharps < flats)
        {
            // F major has one flat (Bb) and no sharp, so pitch class 3 outside the scale becomes
            // "Eb".
            otherTable = &flatTable;
        }
    }

    result.reserve ((size_t) ((juce::int64) lastNote - firstNote + 1));

    // The 64-bit counter lets the loop end even when lastNote is the largest int.
    for (auto note = (juce::int64) firstNote; note <= lastNote; ++note)
    {
        const auto n = (int) note;
        const auto pc = juce::negativeAwareModulo (n, 12);
        const auto found = scaleNames.find (pc);
        auto name = found != scaleNames.end() ? found->second : (*otherTable)[(size_t) pc];

        if (respell && name.containsChar (preferSharps ? 'b' : '#'))
            name = (*otherTable)[(size_t) pc];

        if (! solfege && name.length() < 3)
            name << juce::String (n / 12 - 1);

        result.push_back (name);
    }

    return result;
}

} // namespace kaloret
