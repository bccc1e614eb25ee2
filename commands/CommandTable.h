#pragma once

#include "commands/CommandEntry.h"
#include "commands/CommandTableContext.h"

#include <set>
#include <vector>

namespace kaloret
{

/** A document's command table: every category and command in display order with its
    built-in key, the key in force and whether it exists where the document runs.

    The table is the one source of the keys in force: the editor finds the command of a key
    press in it, the command manager's mappings, the menus and the note context menu take
    their keys from it. Availability, the "No " prefixes and the track switcher's key text
    are taken from the context when the table is built and change only at the next build.
*/
class CommandTable
{
public:
    /** An empty table; build fills it. */
    CommandTable() = default;

    /** Replaces every row by the built-in rows, their availability and names chosen by the
        context. */
    void build (const CommandTableContext& context);

    /** The rows in display and lookup order. */
    const std::vector<CommandEntry>& getRows() const noexcept    { return rows; }
    std::vector<CommandEntry>& getRows() noexcept                { return rows; }

    /** The first row with this id (-1 finds the first header), or null. */
    CommandEntry* findRow (int commandId) noexcept;
    const CommandEntry* findRow (int commandId) const noexcept;

    /** The key in force of a command as JUCE's key press, without its text character when
        asked; the empty key press for an id that is not in the table. */
    juce::KeyPress getKeyPressForCommand (int commandId, bool withoutTextCharacter) const;

    /** describeKeyPress of a command's key in force; empty text for an id that is not in the
        table. localized is the "Localized Custom Shortcuts" state. */
    juce::String getKeyTextForCommand (int commandId, bool localized) const;

    /** The key text of the row a note context-menu command maps to (noteCommandIds); empty
        text when none does. */
    juce::String getKeyTextForNoteCommand (int noteCommandId, bool localized) const;

    /** The first available command, in table order, whose key in force is the same key as
        the pressed one; rows that share their key and rows without a key never match, and a
        press without a key code finds nothing. Null when none matches. */
    const CommandEntry* findCommandForKey (const ShortcutKey& pressed) const noexcept;

    /** findCommandForKey for a key press from JUCE. */
    const CommandEntry* findCommandForKeyPress (const juce::KeyPress& press) const noexcept;

private:
    std::vector<CommandEntry> rows;
};

/** The current key of command 1140 ("Track Switcher"), shared by every document of the
    process: written whenever a table changes that key, read while the track switcher is
    held. Building a table leaves it alone. Message thread only. */
extern ShortcutKey trackSwitcherKey;

/** The commands the quick-help overlay lists until the user chooses others. */
std::set<int> makeDefaultQuickHelpCommands();

} // namespace kaloret
