#pragma once

#include "commands/ShortcutKey.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <utility>

namespace kaloret
{

class TrackPanel;

/** The name of a key note: a key index below 100 is a pitch class spelled with sharps (flats
    with forceFlat), from 100 on key - 100 spelled with flats; letters, or with latin the
    solfege names. Empty for an index outside both ranges. */
juce::String getKeyNoteName (int keyIndex, bool latin, bool forceFlat);

/** Takes a correction dialog off its parent (repainting the parent's whole area) and hides it. */
void closeCorrectionDialog (juce::Component& dialog);

/** No clip of the canvas's document has a pending preview range any more. */
void clearPendingPreviewRanges (TrackPanel& trackPanel);

/** A dialog's title: the base, then " - (1 Selected Note)" or " - (n Selected Notes)";
    nothing more for no selection. */
juce::String makeCorrectionTitle (const juce::String& base, int selectedNotes);

/** The range box's text: "min - max %" with each number in its shortest form. */
juce::String formatDeviationRange (double minimum, double maximum);

/** Reads text typed into a range box: only "0123456789-" are kept and split at "-"; the
    first piece is the minimum and the last the maximum, an empty piece reading as 0.
    Nothing when no character is kept. */
std::optional<std::pair<int, int>> parseDeviationRangeText (const juce::String& text);

/** The built-in key of a command of the command table; the empty key for an unknown id. */
ShortcutKey getBuiltInKeyOf (int commandId);

} // namespace kaloret
