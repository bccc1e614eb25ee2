/*
 * Turns the constant command rows into the rows of one document and answers lookups on them by id
 * and by key. A build copies every constant row and settles its availability, name and key text
 * from the context. After that the searches run over the same vector, front to back, and stop at
 * the first match. Callers can change keys in place between lookups; the next build puts the
 * built-in ones back.
 */
#include "commands/CommandTable.h"

#include "commands/CommandTableConstants.h"

namespace kaloret
{

// The built-in key of 1140 until a table applies the user's shortcuts.
ShortcutKey trackSwitcherKey { 't' };

namespace
{
    bool isAvailableIn (CommandAvailability availability, const CommandTableContext& context)
    {
        switch (availability)
        {
            case CommandAvailability::always:            return true;
            case CommandAvailability::standalone:        return context.standalone;
            case CommandAvailability::plugIn:            return ! context.standalone;
            case CommandAvailability::ara:               return context.araTrack;
            case CommandAvailability::standaloneOrAra:   return context.standalone || context.araTrack;
            case CommandAvailability::plugInWithoutAra:  return ! context.standalone && ! context.araTrack;
            // The limitation text doubles as a flag: empty means that no limitation applies.
            case CommandAvailability::previewAllowed:    return context.getHostLimitationText().isEmpty();
            case CommandAvailability::dawZoom:           return context.canFollowHostZoom();
        }

        return false;
    }

    bool isOptionOn (NamePrefixOption option, const CommandTableContext& context)
    {
        switch (option)
        {
            case NamePrefixOption::none:              return false;
            case NamePrefixOption::snapToSemitones:   return context.snapToSemitonesOn;
            case NamePrefixOption::snapCycle:         return context.snapCycleOn;
            case NamePrefixOption::sibilantsEditing:  return context.sibilantsEditingOn;
        }

        return false;
    }

    CommandEntry makeEntry (const BuiltInCommandRow& builtIn, const CommandTableContext& context)
    {
        CommandEntry entry;
        entry.id = builtIn.id;
        entry.name = builtIn.name;

        // The option has to be read here, as the entry keeps only the finished name: with Snap
        // Cycle on, row 1170 becomes "No Snap Cycle".
        if (isOptionOn (builtIn.namePrefix, context))
            entry.name = switchedOffNamePrefix + entry.name;

        entry.shortName = builtIn.shortName;
        entry.defaultKey = ShortcutKey (builtIn.keyCode, builtIn.modifiers, 0, 0);
        entry.currentKey = entry.defaultKey;
        entry.isCategory = builtIn.kind == CommandRowKind::category;
        entry.isModifierGesture = builtIn.kind == CommandRowKind::modifierGesture;
        entry.isEditable = builtIn.kind == CommandRowKind::command || builtIn.kind == CommandRowKind::sharedKey;
        entry.isAvailable = isAvailableIn (builtIn.availability, context);
        entry.sharesKey = builtIn.kind == CommandRowKind::sharedKey;
        entry.keyText = builtIn.kind == CommandRowKind::trackSwitchList ? context.trackSwitchShortcutText
                                                                     : juce::String (builtIn.keyText);
        entry.comment = builtIn.comment;
        return entry;
    }
}

void CommandTable::build (const CommandTableContext& context)
{
    // Clearing ends the life of the old rows, so a pointer or reference to a row must not be kept
    // across a build. The user's keys in them go too and have to be applied again.
    rows.clear();
    rows.reserve (commandRows.size());

    for (const auto& builtIn : commandRows)
        rows.push_back (makeEntry (builtIn, context));
}

CommandEntry* CommandTable::findRow (int commandId) noexcept
{
    for (auto& row : rows)
        if (row.id == commandId)
            return &row;

    return nullptr;
}

const CommandEntry* CommandTable::findRow (int commandId) const noexcept
{
    // The cast only reuses the search of the other overload, which writes to nothing; the result
    // is const again for the caller.
    return const_cast<CommandTable*> (this)->findRow (commandId);
}

juce::KeyPress CommandTable::getKeyPressForCommand (int commandId, bool withoutTextCharacter) const
{
    if (const auto* row = findRow (commandId))
        return row->currentKey.toKeyPress (withoutTextCharacter);

    return {};
}

juce::String CommandTable::getKeyTextForCommand (int commandId, bool localized) const
{
    if (const auto* row = findRow (commandId))
        return describeKeyPress (row->currentKey, localized);

    return {};
}

juce::String CommandTable::getKeyTextForNoteCommand (int noteCommandId, bool localized) const
{
    // The map runs from table id to note id, so the reverse lookup walks its values: 306 is found
    // at 1535, whose key text is returned.
    for (const auto& [tableId, noteId] : noteCommandIds)
        if (noteId == noteCommandId)
            return getKeyTextForCommand (tableId, localized);

    return {};
}

const CommandEntry* CommandTable::findCommandForKey (const ShortcutKey& pressed) const noexcept
{
    // A press our numbers cannot name has key code 0; so has every row without a key
    // (headers, commands without one, modifier gestures). None of them is a key to dispatch.
    if (pressed.keyCode == 0)
        return nullptr;

    // Each test keeps a different row out: one that does not exist in this context, one whose key
    // is shared, one without a key. With the built-in keys Return, 13, passes over 1285 because it
    // shares its key and reaches 2153.
    for (const auto& row : rows)
        if (row.isAvailable && ! row.sharesKey && row.currentKey.keyCode != 0 && row.currentKey == pressed)
            return &row;

    return nullptr;
}

const CommandEntry* CommandTable::findCommandForKeyPress (const juce::KeyPress& press) const noexcept
{
    return findCommandForKey (ShortcutKey::fromKeyPress (press));
}

std::set<int> makeDefaultQuickHelpCommands()
{
    return defaultQuickHelpCommandIds;
}

} // namespace kaloret
