/*
 * Turns a key and scale into the set of pitch classes it contains, then picks the notes of a range
 * that fall on them. Both results are ordered sets without duplicates.
 */
#include "model/ScaleNotes.h"

#include "model/ScaleTables.h"

namespace kaloret
{

std::set<int> getScalePitchClasses (int keyCode, int scaleIndex)
{
    if (keyCode < 0 || scaleIndex < 0 || scaleIndex >= static_cast<int> (scaleTypes.size()))
        return {};

    const auto root = rootPitchClassOfKey (keyCode);
    const auto& scale = scaleTypes[static_cast<size_t> (scaleIndex)];
    std::set<int> classes;

    for (size_t i = 0; i < scale.degrees.size() && i < scale.alterations.size(); ++i)
    {
        const auto degree = degreeSemitones.find (scale.degrees[i]);
        if (degree == degreeSemitones.end())
            continue;

        // A minor (root 9), degree 3: 4 + 9 - 1 = 12, which wraps to 0, a C.
        const auto pitchClass = (degree->second + root + scale.alterations[i]) % 12;
        classes.insert (pitchClass < 0 ? pitchClass + 12 : pitchClass);
    }

    return classes;
}

std::set<int> getScaleNotesInRange (int keyCode, int scaleIndex, int lowest, int highest)
{
    const auto classes = getScalePitchClasses (keyCode, scaleIndex);
    std::set<int> notes;

    if (classes.empty())
        return notes;

    for (auto note = lowest; note <= highest; ++note)
    {
        // The second modulo is for notes below zero: -1 % 12 is -1, which becomes 11.
        const auto pitchClass = ((note % 12) + 12) % 12;
        // Notes arrive in ascending order, so the end hint spares a search per insertion.
        if (classes.count (pitchClass) != 0)
            notes.insert (notes.end(), note);
    }

    return notes;
}

} // namespace kaloret
