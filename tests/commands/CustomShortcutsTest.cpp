/*
 * Checks the text form of learnt keys and of the Quick Help set against real command tables. Most
 * tests build a table, change keys through a row or through applyCustomShortcuts, and read back
 * the difference from the built-in keys with getCustomShortcutsString. An entry is id, key code,
 * modifiers, text character and layout character, the last two in hexadecimal; semicolons part the
 * entries. Applying can also move the global trackSwitcherKey, which outlives a table, so the
 * fixture saves and restores it.
 */
#include "CommandTableContexts.h"

#include "commands/CustomShortcuts.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

namespace cs = CustomShortcuts;

class CustomShortcutsTest : public ::testing::Test
{
protected:
    CustomShortcutsTest()
    {
        table.build (testcontexts::standalone());
        savedTrackSwitcherKey = trackSwitcherKey;
    }

    ~CustomShortcutsTest() override { trackSwitcherKey = savedTrackSwitcherKey; }

    CommandEntry& row (int id)
    {
        auto* found = table.findRow (id);
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }

    CommandTable table;
    ShortcutKey savedTrackSwitcherKey;
};

TEST_F (CustomShortcutsTest, OnlyDifferencesFromTheBuiltInKeysAreWritten)
{
    EXPECT_EQ (cs::getCustomShortcutsString (table), "");

    // F5 learnt for "Preview Sound", the key of "Bypass on/off" removed.
    row (1020).currentKey = ShortcutKey (65652);
    // An emptied row still needs an entry, 1600,0,0,0,0: without one, reading back would leave the
    // built-in key in place.
    row (1600).currentKey = {};
    EXPECT_EQ (cs::getCustomShortcutsString (table), "1020,65652,0,0,0;1600,0,0,0,0");

    CommandTable fresh;
    fresh.build (testcontexts::standalone());
    cs::applyCustomShortcuts (fresh, "1020,65652,0,0,0;1600,0,0,0,0");
    EXPECT_EQ (cs::getCustomShortcutsString (fresh), "1020,65652,0,0,0;1600,0,0,0,0");
    ASSERT_EQ (fresh.getRows().size(), table.getRows().size());
    // Compared row by row, so that rows the text does not name are shown to have kept their
    // defaults too.
    for (size_t i = 0; i < fresh.getRows().size(); ++i)
        EXPECT_EQ (fresh.getRows()[i].currentKey, table.getRows()[i].currentKey) << fresh.getRows()[i].id;
}

TEST_F (CustomShortcutsTest, ALayoutCharacterIsWrittenBackEvenOnTheBuiltInKey)
{
    auto& preview = row (1020);
    preview.currentKey = preview.defaultKey;
    // Key equality ignores the layout character, so comparing currentKey with defaultKey alone
    // would lose this change. The character 0x73 is written as 73, while the same value as a key
    // code is written in decimal, as 115.
    preview.currentKey.layoutCharacter = 0x73;
    EXPECT_TRUE (cs::getCustomShortcutsString (table).startsWith ("1020,115,0,"));
    EXPECT_TRUE (cs::getCustomShortcutsString (table).endsWith (",73"));
}

TEST_F (CustomShortcutsTest, AnAppliedKeyIsTakenFromTheRowThatHeldIt)
{
    const struct { const char* text; juce::juce_wchar layout; } cases[] = {
        { "1600,115,0,0,0", 0 },       // s, as "Preview Sound" holds it
        { "1600,83,0,0,0", 0 },        // S: keys below 256 compare without case
        { "1600,115,0,73,0", 0x73 },   // no layout character: the text character stands in
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // Each case needs the built-in keys again, with 115 on row 1020, or the key would already
        // have gone from there.
        table.build (testcontexts::standalone());
        cs::applyCustomShortcuts (table, c.text);

        EXPECT_TRUE (row (1020).currentKey.isEmpty());
        EXPECT_EQ (row (1600).currentKey.layoutCharacter, c.layout);
        // The loser comes first because entries follow the table's order, not the order in which
        // rows changed.
        EXPECT_TRUE (cs::getCustomShortcutsString (table).startsWith ("1020,0,0,0,0;1600,"));
    }

    table.build (testcontexts::standalone());
    cs::applyCustomShortcuts (table, "1600,115,0,0,0");
    EXPECT_EQ (cs::getCustomShortcutsString (table), "1020,0,0,0,0;1600,115,0,0,0");
}

// The refused texts have no fields, a field too few or too many, an id no row has, a number beyond
// int, a modifier value of 8, or characters outside Unicode: 110000 lies one above the last code
// point, d800 is a surrogate, and fffffffff needs more than 32 bits.
TEST_F (CustomShortcutsTest, EntriesNoKeyCanHaveChangeNothing)
{
    for (const auto* text : { "", ";;", "1600,115,0,0", "1600,115,0,0,0,0", "9999,115,0,0,0", "-1,115,0,0,0",
                              "1600,99999999999,0,0,0", "99999999999,115,0,0,0", "1600,115,8,0,0", "1600,115,0,110000,0",
                              "1600,115,0,d800,0", "1600,115,0,0,fffffffff" })
    {
        SCOPED_TRACE (text);
        table.build (testcontexts::standalone());
        cs::applyCustomShortcuts (table, text);
        EXPECT_EQ (cs::getCustomShortcutsString (table), "");
    }

    // Non-numeric fields read as 0: a row without a key. Without a key code the characters
    // go too, so that such a key takes no other row's empty key with it.
    cs::applyCustomShortcuts (table, "1600,x,y,z,q");
    EXPECT_EQ (cs::getCustomShortcutsString (table), "1600,0,0,0,0");
    cs::applyCustomShortcuts (table, "1600,0,0,20,20");
    EXPECT_EQ (cs::getCustomShortcutsString (table), "1600,0,0,0,0");
}

// Stored text must be a fixed point: applied to a fresh table and written again, it gives the same
// text. The second case names 1600 before 1020, and the third gives two rows a modifier with no
// key code, which compare as equal keys.
TEST_F (CustomShortcutsTest, WhatIsStoredReadsBackTheSameInTableOrder)
{
    // Found by the fuzz run: keys without a key code took each other's place in another order.
    for (const auto* text : { "1140\"1029,&6,0,0\x12,5;1000,0,,20,;030,152,0,0,,;1200,",
                              "1600,115,0,0,0;1020,98,0,0,0;1285,98,0,0,0", "2010,0,2,0,0;1600,0,2,0,0" })
    {
        SCOPED_TRACE (text);
        table.build (testcontexts::standalone());
        cs::applyCustomShortcuts (table, text);
        const auto stored = cs::getCustomShortcutsString (table);

        CommandTable fresh;
        fresh.build (testcontexts::standalone());
        cs::applyCustomShortcuts (fresh, stored);
        EXPECT_EQ (cs::getCustomShortcutsString (fresh), stored);
    }
}

// Row 1285 is such a row: its built-in key is Return, 13, and giving it m, 109, leaves row 1100
// with m as well. Treated like row 1600, it would have emptied row 1100.
TEST_F (CustomShortcutsTest, RowsThatShareTheirKeyNeverTakeOrLoseOne)
{
    // m learnt for "Auto Correct - OK" leaves "Midi Notes To Front" its m ...
    cs::applyCustomShortcuts (table, "1285,109,0,0,0");
    EXPECT_EQ (row (1285).currentKey, ShortcutKey (109));
    EXPECT_EQ (row (1100).currentKey, ShortcutKey (109));

    // ... and applying the whole text again, as the next document does, changes nothing.
    const auto stored = cs::getCustomShortcutsString (table);
    cs::applyCustomShortcuts (table, stored);
    EXPECT_EQ (row (1100).currentKey, ShortcutKey (109));
    EXPECT_EQ (cs::getCustomShortcutsString (table), stored);

    // Return learnt elsewhere leaves the shared row its Return.
    table.build (testcontexts::standalone());
    cs::applyCustomShortcuts (table, "1600,13,0,0,0");
    EXPECT_EQ (row (1285).currentKey, ShortcutKey (13));
    EXPECT_EQ (row (1600).currentKey, ShortcutKey (13));
}

TEST_F (CustomShortcutsTest, TheTrackSwitcherKeyFollowsItsRowAndTheDefaults)
{
    cs::applyCustomShortcuts (table, "1140,117,0,0,0");
    EXPECT_EQ (trackSwitcherKey, ShortcutKey (117));

    // Changes another row as well, so that restoring has more than row 1140 to put back. The
    // global must move within restoreDefaultKeys, as nothing after it updates the key.
    cs::applyCustomShortcuts (table, "1600,120,0,0,0");
    cs::restoreDefaultKeys (table);
    EXPECT_EQ (trackSwitcherKey, row (1140).defaultKey);
    EXPECT_EQ (cs::getCustomShortcutsString (table), "");
}

//==============================================================================
TEST (QuickHelpEntries, TheSetIsStoredInAscendingOrderAndReadBack)
{
    const auto defaults = makeDefaultQuickHelpCommands();
    EXPECT_EQ (cs::getQuickHelpEntriesString (defaults),
               "1020,1030,1040,1050,1060,1070,1080,1090,1140,1150,1160,1170,1180,1600,2100,2110,2120,2130,2140,2150");
    EXPECT_EQ (cs::parseQuickHelpEntries (cs::getQuickHelpEntriesString (defaults)), defaults);

    // The result is a std::set, so order and repeats in the text are lost. A field that is no
    // number reads as 0 and is kept, while one too large for int is dropped: 1020,99999999999
    // leaves just 1020.
    const struct { const char* text; std::set<int> expected; } cases[] = {
        { "", {} },
        { "1600,1020,1600", { 1020, 1600 } },
        { "1020,x", { 0, 1020 } },
        { "1020,99999999999", { 1020 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (cs::parseQuickHelpEntries (c.text), c.expected) << c.text;

    EXPECT_EQ (cs::getQuickHelpEntriesString ({}), "");
}

TEST (QuickHelpRows, GroupsAreParted)
{
    CommandTable table;
    table.build (testcontexts::standalone());
    EXPECT_TRUE (cs::buildQuickHelpRows (table, makeDefaultQuickHelpCommands(), false, false).empty());

    const auto rows = cs::buildQuickHelpRows (table, makeDefaultQuickHelpCommands(), true, false);
    ASSERT_FALSE (rows.empty());
    EXPECT_FALSE (rows.front().first.isEmpty());
    EXPECT_FALSE (rows.back().first.isEmpty());
    int emptyRows = 0;
    // Starts at 1 because the first row was just shown to have a name. A parting row has both
    // strings empty, and one may not follow another.
    for (size_t i = 1; i < rows.size(); ++i)
    {
        const bool empty = rows[i].first.isEmpty() && rows[i].second.isEmpty();
        emptyRows += empty ? 1 : 0;
        EXPECT_FALSE (empty && rows[i - 1].first.isEmpty()) << "two empty rows at " << (int) i;
    }
    EXPECT_GT (emptyRows, 0);

    // A row pairs a command's name with its key text, here in the unlocalized form because the
    // last argument was false.
    const auto preview = std::find_if (rows.begin(), rows.end(), [] (const auto& r) { return r.first == "Preview Sound"; });
    ASSERT_NE (preview, rows.end());
    EXPECT_EQ (preview->second, describeKeyPress (table.findRow (1020)->currentKey, false));

    // A set within one group has no empty row at all.
    EXPECT_EQ (cs::buildQuickHelpRows (table, { 1020 }, true, false).size(), 1u);
}

} // namespace
} // namespace kaloret
