/*
 * Converts a table's changed keys and the quick-help set to stored text and back, and lays out the
 * quick-help rows. Saving writes the rows that differ from their built-in keys; loading reads each
 * entry through the same five fields and settles conflicts while it puts the keys into the table.
 * Applying starts from the keys in force, so where the stored text alone should count, the table
 * must be newly built or restoreDefaultKeys must run first. The track switcher's key is also kept
 * outside the table, shared by the whole process.
 */
#include "commands/CustomShortcuts.h"

#include <limits>
#include <optional>

namespace kaloret::CustomShortcuts
{

namespace
{

/** The leading decimal digits of a field, 0 without any; nothing when they overflow. */
std::optional<int> readDecimal (const juce::String& field)
{
    // The wide type lets the range check run after the step that exceeds int. A minus sign is no
    // digit, so "-1" gives 0 and no stored id can name a header.
    juce::int64 value = 0;
    for (auto p = field.getCharPointer(); juce::CharacterFunctions::isDigit (*p); ++p)
    {
        value = value * 10 + (*p - '0');
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return (int) value;
}

/** Every hexadecimal digit of a field, other characters skipped; nothing when the value is
    no Unicode code point. */
std::optional<juce::juce_wchar> readCharacter (const juce::String& field)
{
    juce::int64 value = 0;
    for (auto p = field.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const int digit = juce::CharacterFunctions::getHexDigitValue (*p);
        if (digit < 0)
            continue;
        value = value * 16 + digit;
        if (value > 0x10ffff)
            return std::nullopt;
    }
    // This range holds the surrogate halves of UTF-16, which are no characters by themselves.
    if (value >= 0xd800 && value <= 0xdfff)
        return std::nullopt;
    return (juce::juce_wchar) value;
}

struct Entry
{
    int id = 0;
    ShortcutKey key;
};

std::optional<Entry> readEntry (const juce::String& text)
{
    const auto fields = juce::StringArray::fromTokens (text, ",", "");
    if (fields.size() != 5)
        return std::nullopt;

    const auto id = readDecimal (fields[0]);
    const auto keyCode = readDecimal (fields[1]);
    const auto modifiers = readDecimal (fields[2]);
    const auto character = readCharacter (fields[3]);
    const auto layout = readCharacter (fields[4]);
    // One bad field drops the whole entry. The mask lets 0 to 7 through; 8 has a bit beyond shift,
    // ctrl and alt.
    if (! id || ! keyCode || ! modifiers || ! character || ! layout || (*modifiers & ~7) != 0)
        return std::nullopt;

    // Without a key code no press can ever match: such an entry removes the key, whatever
    // characters it names, as its modifier gesture keeps only the modifiers.
    if (*keyCode == 0)
        return Entry { *id, ShortcutKey (0, *modifiers, 0, 0) };

    return Entry { *id, ShortcutKey (*keyCode, *modifiers, *character, *layout) };
}

juce::String hex (juce::juce_wchar character)
{
    return juce::String::toHexString ((juce::int64) character);
}

} // namespace

//==============================================================================
juce::String getCustomShortcutsString (const CommandTable& table)
{
    juce::StringArray entries;
    for (const auto& row : table.getRows())
    {
        // A row that lost its built-in key differs from it and is written too, so the loss
        // survives a reload. Built-in keys have no layout character; a key that carries one is
        // stored even if it compares equal, or the character would be lost.
        if (row.isCategory || (row.currentKey == row.defaultKey && row.currentKey.layoutCharacter == 0))
            continue;

        const auto& key = row.currentKey;
        entries.add (juce::String (row.id) + "," + juce::String (key.keyCode) + "," + juce::String (key.modifiers) + ","
                     + hex (key.textCharacter) + "," + hex (key.layoutCharacter));
    }
    return entries.joinIntoString (";");
}

void restoreDefaultKeys (CommandTable& table)
{
    for (auto& row : table.getRows())
        row.currentKey = row.defaultKey;

    // The loop does not reach the process-wide copy, which is reset here.
    if (const auto* row = table.findRow (trackSwitcherCommand))
        trackSwitcherKey = row->defaultKey;
}

void applyCustomShortcuts (CommandTable& table, const juce::String& text)
{
    for (const auto& part : juce::StringArray::fromTokens (text, ";", ""))
    {
        const auto entry = readEntry (part);
        if (! entry)
            continue;

        // An entry of another version's table must not take keys from this one's rows.
        const auto* target = table.findRow (entry->id);
        if (target == nullptr || target->isCategory)
            continue;

        // Rows that share their key are never in conflict, in either direction.
        const bool shared = target->sharesKey;
        // With "1040,120,0,0,0" row 1040 takes key 120, and 1051, which has it built in, is left
        // without a key. Entries run in order, so 1051 can still get a new key from a later one.
        for (auto& row : table.getRows())
        {
            if (row.id == entry->id && ! row.isCategory)
                row.currentKey = entry->key;
            else if (! shared && ! row.sharesKey && row.currentKey == entry->key)
                row.currentKey = {};
        }

        if (entry->id == trackSwitcherCommand)
            trackSwitcherKey = entry->key;
    }
}

//==============================================================================
juce::String getQuickHelpEntriesString (const std::set<int>& commands)
{
    juce::StringArray ids;
    for (const auto id : commands)
        ids.add (juce::String (id));
    return ids.joinIntoString (",");
}

std::set<int> parseQuickHelpEntries (const juce::String& text)
{
    std::set<int> commands;
    if (text.isEmpty())
        return commands;

    for (const auto& field : juce::StringArray::fromTokens (text, ",", ""))
        if (const auto id = readDecimal (field))
            commands.insert (*id);
    return commands;
}

std::vector<std::pair<juce::String, juce::String>> buildQuickHelpRows (const CommandTable& table, const std::set<int>& commands,
                                                                       bool quickHelpOn, bool localized)
{
    std::vector<std::pair<juce::String, juce::String>> rows;
    if (! quickHelpOn)
        return rows;

    bool groupStarted = false;
    for (const auto& row : table.getRows())
    {
        if (! row.isAvailable)
            continue;

        if (row.isCategory)
        {
            groupStarted = true;
            continue;
        }

        if (commands.count (row.id) == 0)
            continue;

        // The flag waits for a listed command, so headers with nothing to show leave no gap. For
        // 1020 and 1600 one empty row separates the two, although another header lies between
        // them, and none comes before 1020.
        if (groupStarted && ! rows.empty())
            rows.emplace_back();
        groupStarted = false;

        auto name = row.shortName.isNotEmpty() ? row.shortName : row.name;
        if (row.nameSuffix.isNotEmpty())
            name << " " << row.nameSuffix;
        rows.emplace_back (name, row.keyText.isNotEmpty() ? row.keyText : describeKeyPress (row.currentKey, localized));
    }
    return rows;
}

} // namespace kaloret::CustomShortcuts
