/*
 * Free functions behind the correction dialogs and the detected scales list: they turn keys,
 * counts and ranges into text, read a typed range back, close a dialog and look up default keys.
 * They keep no state between calls except the command table that getBuiltInKeyOf builds on first
 * use.
 */
#include "panels/CorrectionDialogHelpers.h"

#include "commands/CommandTable.h"
#include "model/EditModel.h"
#include "model/ScaleTables.h"
#include "panels/CorrectionDialogConstants.h"
#include "view/TrackPanel.h"

#include <cmath>

namespace kaloret
{

namespace cc = correctionconstants;

// Index 1 takes entry 1 of a sharp table and 101 the same entry of a flat one; forceFlat affects
// only indices below 100. Indices such as -1, 12 or 112 give an empty string, which callers can
// use as a validity test.
juce::String getKeyNoteName (int keyIndex, bool latin, bool forceFlat)
{
    const bool flatKey = keyIndex >= 100;
    const int pitchClass = flatKey ? keyIndex - 100 : keyIndex;
    if (pitchClass < 0 || pitchClass >= 12)
        return {};

    const bool sharp = ! flatKey && ! forceFlat;
    const auto& table = latin ? (sharp ? solfegeSharpNoteNames : solfegeFlatNoteNames)
                              : (sharp ? sharpNoteNames : flatNoteNames);
    return table[(size_t) pitchClass];
}

void closeCorrectionDialog (juce::Component& dialog)
{
    // The parent is fetched first because removal clears the link to it. Hiding comes last and
    // also happens without a parent, so that the dialog's visibilityChanged runs.
    if (auto* parent = dialog.getParentComponent())
    {
        parent->removeChildComponent (&dialog);
        parent->repaint();
    }
    dialog.setVisible (false);
}

void clearPendingPreviewRanges (TrackPanel& trackPanel)
{
    if (trackPanel.editModel == nullptr)
        return;

    // A start of -1 marks a clip as having no pending range; its other fields stay untouched.
    for (auto& [clipId, clip] : trackPanel.editModel->noteModels)
        if (clip != nullptr)
            clip->liveEditStart = -1;
}

juce::String makeCorrectionTitle (const juce::String& base, int selectedNotes)
{
    if (selectedNotes == 1)
        return base + cc::oneSelectedNoteSuffix;
    if (selectedNotes > 1)
        return base + juce::String::formatted (cc::selectedNotesSuffix, selectedNotes);
    return base;
}

juce::String formatDeviationRange (double minimum, double maximum)
{
    const auto shortest = [] (double value) {
        // Whole values are printed as integers, so 100.0 shows as "100" without decimals.
        return value == std::floor (value) ? juce::String ((juce::int64) value) : juce::String (value);
    };
    return shortest (minimum) + " - " + shortest (maximum) + cc::percentSuffix;
}

std::optional<std::pair<int, int>> parseDeviationRangeText (const juce::String& text)
{
    const auto kept = text.retainCharacters (cc::rangeBoxCharacters);
    if (kept.isEmpty())
        return std::nullopt;

    juce::StringArray pieces;
    int from = 0;
    // Runs one step past the last character so that the final piece is added too. "-30" splits
    // into an empty piece and "30", read as 0 and 30; "10-20-30" gives 10 and 30, the middle piece
    // being ignored.
    for (int i = 0; i <= kept.length(); ++i)
    {
        if (i == kept.length() || kept[i] == '-')
        {
            pieces.add (kept.substring (from, i));
            from = i + 1;
        }
    }

    // Long digit runs would overflow an int; any of them lies far past the range anyway.
    const auto read = [] (const juce::String& piece) {
        return piece.isEmpty() ? 0 : piece.length() > 6 ? 1000000 : piece.getIntValue();
    };
    return std::make_pair (read (pieces[0]), read (pieces[pieces.size() - 1]));
}

ShortcutKey getBuiltInKeyOf (int commandId)
{
    // Built once, on the first call, from a default context; later calls search the same table.
    static const CommandTable builtIn = [] {
        CommandTable table;
        table.build (CommandTableContext {});
        return table;
    }();

    const auto* row = builtIn.findRow (commandId);
    return row != nullptr ? row->defaultKey : ShortcutKey {};
}

} // namespace kaloret
