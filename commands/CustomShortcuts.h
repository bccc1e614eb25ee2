#pragma once

#include "commands/CommandTable.h"

#include <set>
#include <utility>
#include <vector>

namespace kaloret
{

/** The user's keys as the settings file and the key-mapping files keep them: only the rows
    whose key differs from the built-in one, as entries "id,keyCode,modifiers,text,layout"
    (the characters in lower-case hexadecimal) joined by ";". Also the quick-help set, as its
    ids in ascending order joined by ",", and the quick-help overlay's rows.
*/
namespace CustomShortcuts
{
    /** The id of the track switcher, whose key every document shares. */
    inline constexpr int trackSwitcherCommand = 1140;

    /** The text of the table's differences from its built-in keys; empty when none. */
    juce::String getCustomShortcutsString (const CommandTable& table);

    /** Gives every row its built-in key again, and the track switcher its built-in key. */
    void restoreDefaultKeys (CommandTable& table);

    /** Applies the entries of a stored text in order: the row of the entry's id takes the
        key, and any other row holding the same key loses it, unless either row shares its
        key. Entries that are not five fields, name no command of the table or hold numbers
        no key can have (digits beyond the int range, characters that are no code point,
        modifiers beyond shift, ctrl and alt) are skipped. */
    void applyCustomShortcuts (CommandTable& table, const juce::String& text);

    /** The quick-help set as stored. */
    juce::String getQuickHelpEntriesString (const std::set<int>& commands);

    /** The quick-help set of a stored text: every field read as a decimal number (a field
        without digits gives 0), fields beyond the int range skipped; the empty text is the
        empty set. */
    std::set<int> parseQuickHelpEntries (const juce::String& text);

    /** The overlay's rows: for each available command of the set in table order its name
        (short name when there is one, then the suffix) and its key text; an empty row before
        the first listed command of every later group. Nothing when quick help is off. */
    std::vector<std::pair<juce::String, juce::String>> buildQuickHelpRows (const CommandTable& table,
                                                                           const std::set<int>& commands,
                                                                           bool quickHelpOn, bool localized);
}

} // namespace kaloret
