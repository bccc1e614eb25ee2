#pragma once

#include "commands/ShortcutKey.h"

#include <functional>
#include <utility>

namespace kaloret
{

/** What the automatic corrections of a canvas read from the side bar and the command table,
    and the one thing they write back (the grid). The side bar's owner sets the functions;
    an empty one gives the fallback named with it, so a canvas works without a side bar.
*/
struct CorrectionLink
{
    /** The side bar's scale: key index (0..11, or 100..111 spelled with flats) and scale
        index; -1 for either when none is chosen. Fallback: no scale. */
    std::function<std::pair<int, int>()> selectedScale;

    /** The side bar's "Double Click Snap" choice: 2 snaps to the scale, 3 to the MIDI
        reference, anything else to semitones. Fallback: semitones. */
    std::function<int()> doubleClickSnapChoice;

    /** Chooses a grid id in the side bar's grid box as if the user had (the side bar then
        hands the grid to the canvas and refreshes the timing dialog). Fallback: the canvas
        takes the grid itself and the timing dialog's preview follows. */
    std::function<void (int gridId)> chooseGrid;

    /** The key in force of a command in the document's command table; the empty key for a
        command without a row. Fallback: the command's built-in key. */
    std::function<ShortcutKey (int commandId)> currentKeyOf;
};

} // namespace kaloret
