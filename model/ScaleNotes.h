#pragma once

#include <set>

namespace kaloret
{

/** The pitch classes (0..11) of a scale on a key: a key code of 100 or more stands for its
    root spelled with a flat (key - 100). Each note of the scale type lies on its major-scale
    degree above the root, moved by its alteration. Empty for a negative key or a scale
    index outside scaleTypes. */
std::set<int> getScalePitchClasses (int keyCode, int scaleIndex);

/** Every MIDI note number from lowest to highest (inclusive) whose pitch class belongs to
    the scale; empty when lowest > highest or the scale is empty. */
std::set<int> getScaleNotesInRange (int keyCode, int scaleIndex, int lowest, int highest);

} // namespace kaloret
