/*
 * Checks how a CommandTable leads from keys to commands and back. builtFor makes a table for a
 * standalone or plug-in context, and commandFor reduces a lookup to an id that the case lists can
 * compare. The first tests use built-in keys and JUCE presses, the next one changes keys and flags
 * in the rows, and the last two ask for the press or text of a given command.
 */
#include "CommandTableContexts.h"

#include "commands/CommandTable.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

namespace kaloret
{

namespace
{
    using namespace testcontexts;
    using M = juce::ModifierKeys;

    constexpr int shift = KeyCodes::shiftModifier;
    constexpr int ctrl = KeyCodes::ctrlModifier;
    constexpr int alt = KeyCodes::altModifier;

    // Returned by value, so each test changes rows in a table of its own.
    CommandTable builtFor (const CommandTableContext& context)
    {
        CommandTable table;
        table.build (context);
        return table;
    }

    /** The id of the command a key finds, 0 for none. */
    int commandFor (const CommandTable& table, const ShortcutKey& key)
    {
        const auto* row = table.findCommandForKey (key);
        return row != nullptr ? row->id : 0;
    }

    // Here the table translates the JUCE press itself, while the overload above hands it a
    // finished ShortcutKey.
    int commandFor (const CommandTable& table, const juce::KeyPress& press)
    {
        const auto* row = table.findCommandForKeyPress (press);
        return row != nullptr ? row->id : 0;
    }
}

TEST (CommandLookup, KeysFindTheFirstAvailableCommand)
{
    const auto standaloneTable = builtFor (standalone());
    const auto plugInTable = builtFor (plugIn (HostKind::reaper, false));
    const auto araTable = builtFor (plugIn (HostKind::reaper, true));

    // Each key is code, modifiers and typed text. With ctrl held the text is a control character:
    // 'S' is 0x53, less 0x40 gives 0x13. Ctrl + m likewise gives 13, the code of Return, yet must
    // not find Return's command. In the last two cases the code is 0, which gesture rows and
    // keyless rows also hold, so a plain comparison of fields would find them.
    const struct { const CommandTable* table; ShortcutKey key; int command; const char* what; } cases[] = {
        { &standaloneTable, ShortcutKey (13, 0, 13),             2153, "Return goes to the pitch drawing, never to the sharing OK" },
        { &standaloneTable, ShortcutKey (27, 0, 27),             2154, "Escape likewise" },
        { &standaloneTable, ShortcutKey ('S', ctrl | shift, 0x13), 2040, "capital S of ctrl + shift finds ctrl + shift + s" },
        { &standaloneTable, ShortcutKey ('s', ctrl, 0x13),       2030, "" },
        { &standaloneTable, ShortcutKey ('m', ctrl, 13),         0,    "ctrl + m is no command" },
        { &standaloneTable, ShortcutKey ('m', 0, 'm'),           1100, "" },
        { &standaloneTable, ShortcutKey ('s', 0, 's'),           1020, "a built-in key without text matches any text" },
        { &standaloneTable, ShortcutKey (' ', 0, ' '),           1000, "" },
        { &plugInTable,     ShortcutKey (' ', 0, ' '),           0,    "Play/Pause exists only in the standalone program" },
        { &standaloneTable, ShortcutKey ('r', 0, 'r'),           0,    "Reference To Front exists only in plug-ins" },
        { &plugInTable,     ShortcutKey ('r', 0, 'r'),           1110, "" },
        { &plugInTable,     ShortcutKey (KeyCodes::deleteKey),   2090, "" },
        { &araTable,        ShortcutKey (KeyCodes::deleteKey),   0,    "Delete Notes is not there with ARA" },
        { &standaloneTable, ShortcutKey (KeyCodes::leftKey),     1120, "" },
        { &standaloneTable, ShortcutKey ('+', ctrl | alt, '+'),  1270, "" },
        { &standaloneTable, ShortcutKey ('+', ctrl, '+'),        1230, "" },
        { &standaloneTable, ShortcutKey ('5', 0, '5'),           2140, "" },
        { &standaloneTable, ShortcutKey ('5', shift, '%'),       0,    "modifiers must match" },
        { &standaloneTable, ShortcutKey (0, shift, 0),           0,    "a held modifier is no command" },
        { &plugInTable,     ShortcutKey(),                       0,    "the empty key finds no row without a key" },
    };

    for (const auto& c : cases)
    {
        // Some descriptions are empty, so the expected id is traced as well.
        SCOPED_TRACE (c.what);
        SCOPED_TRACE (c.command);
        EXPECT_EQ (commandFor (*c.table, c.key), c.command);
    }
}

TEST (CommandLookup, JuceKeyPressesCrossTheKeyLayerIntoTheTable)
{
    // Commands 2090 and 1140 are available only in plug-ins, so a standalone table would give 0
    // for them.
    const auto plugInTable = builtFor (plugIn (HostKind::reaper, false));

    const struct { juce::KeyPress press; int command; } cases[] = {
        { juce::KeyPress (juce::KeyPress::leftKey), 1120 },
        { juce::KeyPress (juce::KeyPress::rightKey), 1121 },
        { juce::KeyPress (juce::KeyPress::upKey), 1130 },
        { juce::KeyPress (juce::KeyPress::downKey), 1131 },
        { juce::KeyPress (juce::KeyPress::deleteKey), 2090 },
        { juce::KeyPress (juce::KeyPress::numberPadDelete), 2090 },
        { juce::KeyPress (juce::KeyPress::returnKey, M(), '\r'), 2153 },
        { juce::KeyPress ('Z', M (M::ctrlModifier | M::shiftModifier), 0x1a), 2070 },
        { juce::KeyPress ('t', M(), 't'), 1140 },
        { juce::KeyPress (juce::KeyPress::F5Key), 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.press.getTextDescription());
        EXPECT_EQ (commandFor (plugInTable, c.press), c.command);
    }
}

TEST (CommandLookup, KeysTheLayerCannotNameFindNoCommand)
{
    // A plug-in table, where the keyless overlay rows and the shift gestures are available.
    const auto table = builtFor (plugIn (HostKind::reaper, false));
    // Were these rows unavailable, the lookup would pass them over anyway and the test would prove
    // nothing.
    ASSERT_TRUE (table.findRow (1610)->isAvailable);
    ASSERT_TRUE (table.findRow (1160)->isAvailable);

    const juce::KeyPress cases[] = {
        juce::KeyPress (0x10000067),                                // the Menu key under X
        juce::KeyPress (0x10000067, M (M::shiftModifier), 0),
        juce::KeyPress (0xff67, M(), 0),                            // a raw key symbol
        juce::KeyPress (0x10400, M(), 0x10400),
    };

    for (const auto& press : cases)
    {
        SCOPED_TRACE (press.getKeyCode());
        // An unknown press becomes key code 0, and with shift held that equals the stored key of
        // gesture row 1160; the lookup must still return null.
        EXPECT_EQ (ShortcutKey::fromKeyPress (press).keyCode, 0);
        EXPECT_EQ (table.findCommandForKeyPress (press), nullptr);
    }
}

// One table runs through all steps, so each sees the keys and flags the earlier ones changed; keep
// the order.
TEST (CommandLookup, KeysInForceDecideAndTextCharactersMustAgree)
{
    auto table = builtFor (standalone());

    // A learnt key with a text character matches only that text, or a press without one.
    table.findRow (1610)->currentKey = ShortcutKey ('k', 0, 'k');
    // Text is compared only when both sides have one: 'k' against 'k' agrees, 0 matches, 'x' does
    // not.
    EXPECT_EQ (commandFor (table, ShortcutKey ('k', 0, 'k')), 1610);
    EXPECT_EQ (commandFor (table, ShortcutKey ('k', 0, 0)), 1610);
    EXPECT_EQ (commandFor (table, ShortcutKey ('k', 0, 'x')), 0);

    // Two rows with one key: the earlier row wins.
    table.findRow (1620)->currentKey = ShortcutKey ('b');
    EXPECT_EQ (commandFor (table, ShortcutKey ('b', 0, 'b')), 1600);

    // A removed key no longer finds its command; Return then finds no sharing row either.
    table.findRow (2153)->currentKey = ShortcutKey();
    EXPECT_EQ (commandFor (table, ShortcutKey (13, 0, 13)), 0);

    // A row made unavailable never fires.
    table.findRow (1600)->isAvailable = false;
    // 1620 still holds 'b' from above and now takes over from 1600.
    EXPECT_EQ (commandFor (table, ShortcutKey ('b', 0, 'b')), 1620);
}

TEST (CommandLookup, KeyPressesForTheCommandManager)
{
    auto table = builtFor (standalone());

    // 1610 has no key, 9999 is no command and -1 is the id category rows carry; all three give an
    // empty press.
    const struct { int id; juce::KeyPress expected; } cases[] = {
        { 2040, juce::KeyPress ('s', M (M::ctrlModifier | M::shiftModifier), 0) },
        { 2160, juce::KeyPress (',', M (M::ctrlModifier), 0) },
        { 1120, juce::KeyPress (juce::KeyPress::leftKey) },
        { 1000, juce::KeyPress (juce::KeyPress::spaceKey) },
        { 1610, juce::KeyPress() },
        { 9999, juce::KeyPress() },
        { -1, juce::KeyPress() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        const auto press = table.getKeyPressForCommand (c.id, true);
        EXPECT_EQ (press.getKeyCode(), c.expected.getKeyCode());
        EXPECT_EQ (press.getModifiers(), c.expected.getModifiers());
        EXPECT_EQ (press.getTextCharacter(), 0u);
    }

    // Built-in keys have no text, so the loop cannot show what the flag does. A learnt key with
    // text can: false keeps 'k', true drops it.
    table.findRow (1600)->currentKey = ShortcutKey ('k', 0, 'k');
    EXPECT_EQ (table.getKeyPressForCommand (1600, false).getTextCharacter(), (juce::juce_wchar) 'k');
    EXPECT_EQ (table.getKeyPressForCommand (1600, true).getTextCharacter(), 0u);
}

TEST (CommandLookup, KeyTextsOfCommandsAndNoteCommands)
{
    auto table = builtFor (standalone());

    // Letters are shown as capitals, and the last plus of "ctrl + alt + +" is the key itself.
    // Gesture row 1160 gives an empty text here, as its "shift" stands in the row's keyText.
    const struct { int id; const char* text; } commands[] = {
        { 2040, "ctrl + shift + S" }, { 1000, "spacebar" }, { 1120, "cursor left" }, { 1270, "ctrl + alt + +" },
        { 2090, "delete" }, { 1220, "0" }, { 2160, "ctrl + ," }, { 1160, "" }, { 1610, "" }, { 9999, "" },
    };

    for (const auto& c : commands)
    {
        SCOPED_TRACE (c.id);
        EXPECT_EQ (table.getKeyTextForCommand (c.id, false), juce::String (c.text));
    }

    // Rows 1540 and 1420 are note commands 501 and 101. 246 is 0xf6, the letter ö; 0xd6 is Ö,
    // which is c3 96 in UTF-8.
    table.findRow (1540)->currentKey = ShortcutKey ('u', ctrl, 0);
    table.findRow (1420)->currentKey = ShortcutKey (246, ctrl | shift, 0xd6, 0xf6);
    EXPECT_EQ (table.getKeyTextForNoteCommand (501, false), "ctrl + U");
    EXPECT_EQ (table.getKeyTextForNoteCommand (101, true), juce::String (juce::CharPointer_UTF8 ("ctrl + shift + \xc3\x96")));
    EXPECT_EQ (table.getKeyTextForNoteCommand (102, false), "");
    // 999 lies beyond the highest note id, 603, and gives an empty text instead of failing.
    EXPECT_EQ (table.getKeyTextForNoteCommand (999, false), "");
}

} // namespace kaloret
