/*
 * Checks what CommandTable::build puts into the table: the rows and their order, the flags, the
 * names and the availability in each kind of host. Each test fills a context, builds a table from
 * it and reads the rows through findRow, findCategory or indexOf. Several tests change the context
 * or a row after a build to show that the table is a snapshot, renewed as a whole by the next
 * build. The last ones compare the constant lists beside the table with its rows and with the key
 * layer.
 */
#include "CommandTableContexts.h"

#include "commands/CommandTable.h"
#include "commands/CommandTableConstants.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace kaloret
{

namespace
{
    using namespace testcontexts;

    // Building into a fresh table and returning it by value keeps the tests apart.
    CommandTable builtFor (const CommandTableContext& context)
    {
        CommandTable table;
        table.build (context);
        return table;
    }

    const CommandEntry* findCategory (const CommandTable& table, const juce::String& name)
    {
        // Commands may carry a category's name, as 2120 does with "Pitch Drawing Mode", hence the
        // isCategory test.
        for (const auto& row : table.getRows())
            if (row.isCategory && row.name == name)
                return &row;

        return nullptr;
    }

    // A position, unlike findRow's pointer, lets a test look at the neighbouring rows; -1 means
    // not found.
    int indexOf (const CommandTable& table, int id)
    {
        const auto& rows = table.getRows();

        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].id == id)
                return (int) i;

        return -1;
    }
}

//==============================================================================
TEST (CommandTable, HoldsItsRowsInDisplayOrder)
{
    const auto table = builtFor (standalone());
    const auto& rows = table.getRows();
    // 126 rows are 19 category headers and 107 commands, counted apart below. The assertion stops
    // the test, since later lines index into the rows.
    ASSERT_EQ (rows.size(), 126u);

    int headers = 0;
    std::set<int> ids;

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);

        // Headers all share the id -1 and skip the uniqueness check, which would otherwise fail at
        // the second one.
        if (row.isCategory)
        {
            ++headers;
            EXPECT_EQ (row.id, -1);
            EXPECT_TRUE (row.currentKey.isEmpty());
            EXPECT_FALSE (row.isEditable);
            continue;
        }

        EXPECT_NE (row.id, -1);
        EXPECT_TRUE (ids.insert (row.id).second) << "id " << row.id << " twice";
    }

    EXPECT_EQ (headers, 19);
    EXPECT_EQ (ids.size(), 107u);

    // Ids do not follow the table order.
    const auto afterReference = indexOf (table, 1110);
    // Without this guard a missing row would give -1, and (size_t) -1 + 1 wraps to 0, so the
    // checks below would read the first row.
    ASSERT_GE (afterReference, 0);
    // 1110 ends its category; the next one starts with 1051, a lower id.
    EXPECT_TRUE (rows[(size_t) afterReference + 1].isCategory);
    EXPECT_EQ (rows[(size_t) afterReference + 1].name, "Auto Pitch/Time Correct");
    EXPECT_EQ (rows[(size_t) afterReference + 2].id, 1051);
    EXPECT_EQ (rows.front().name, "Transport");
    EXPECT_EQ (rows.back().id, 2050);
    EXPECT_EQ (rows.back().name, "Quit");

    // Two names stand twice.
    EXPECT_EQ (table.findRow (1470)->name, "Select All Notes");
    EXPECT_EQ (table.findRow (2080)->name, "Select All Notes");
    EXPECT_EQ (table.findRow (2120)->name, "Pitch Drawing Mode");
    EXPECT_NE (findCategory (table, "Pitch Drawing Mode"), nullptr);
}

TEST (CommandTable, RowFlagsFollowTheirKind)
{
    auto context = plugIn (HostKind::unknown, false);
    context.trackSwitchShortcutText = "shift + F1-F12";
    const auto table = builtFor (context);

    const std::set<int> modifierGestures { 1160, 1170, 1180, 1190, 1191, 1192 };
    const std::set<int> sharedKeys { 1285, 1286 };

    for (const auto& row : table.getRows())
    {
        SCOPED_TRACE (row.name);
        EXPECT_EQ (row.isModifierGesture, modifierGestures.count (row.id) != 0);
        EXPECT_EQ (row.sharesKey, sharedKeys.count (row.id) != 0);
        // Headers have id -1, which is in neither set, so they are no gestures and only isCategory
        // makes them fixed. Row 1150 is fixed too, as its key is configured in the TrackSwitcher.
        EXPECT_EQ (row.isEditable, ! row.isCategory && row.id != 1150 && modifierGestures.count (row.id) == 0);
        EXPECT_FALSE (row.isLearning);
        EXPECT_TRUE (row.nameSuffix.isEmpty());

        // Built-in keys type no character; the key in force starts as the built-in one.
        EXPECT_EQ (row.defaultKey.textCharacter, 0u);
        EXPECT_EQ (row.defaultKey.layoutCharacter, 0u);
        EXPECT_EQ (row.currentKey.keyCode, row.defaultKey.keyCode);
        EXPECT_EQ (row.currentKey.modifiers, row.defaultKey.modifiers);

        // A gesture is a held modifier without a key: code 0 with a modifier set, which no key
        // lookup may match.
        if (row.isModifierGesture)
        {
            EXPECT_EQ (row.defaultKey.keyCode, 0);
            EXPECT_NE (row.defaultKey.modifiers, 0);
        }
    }

    // 1190 to 1192 combine scrolling with a modifier, which no key code could express; 1140 has a
    // real key, so its keyText stays empty.
    const struct { int id; const char* keyText; } keyTexts[] = {
        { 1150, "shift + F1-F12" }, { 1160, "shift" }, { 1170, "shift" }, { 1180, "shift" },
        { 1190, "scroll + shift" }, { 1191, "scroll + ctrl" }, { 1192, "scroll + alt" }, { 1140, "" },
    };

    for (const auto& c : keyTexts)
    {
        SCOPED_TRACE (c.id);
        EXPECT_EQ (table.findRow (c.id)->keyText, juce::String (c.keyText));
    }

    EXPECT_EQ (table.findRow (1150)->comment, "Can be configured in the TrackSwitcher.");
    EXPECT_EQ (table.findRow (1610)->shortName, "BP Pitch Overlay: Notes");
    EXPECT_TRUE (table.findRow (1600)->shortName.isEmpty());
}

//==============================================================================
TEST (CommandTable, AvailabilityFollowsWhereTheDocumentRuns)
{
    // These values index contexts, contextNames and the columns of the cases, so a new context
    // needs the same position in all of them. contextCount comes last and so equals 8, their
    // number.
    enum { standaloneProgram, plugInOnly, araTrack, logic, logicAra, garageBand, aaxAra, lunaAra, contextCount };

    const std::array<CommandTableContext, contextCount> contexts {
        standalone(),
        plugIn (HostKind::reaper, false),
        plugIn (HostKind::cubaseGeneric, true),
        plugIn (HostKind::logic, false),
        plugIn (HostKind::logic, true),
        plugIn (HostKind::garageBand, false),
        plugIn (HostKind::proTools, true, true),
        plugIn (HostKind::luna, true),
    };

    struct Case
    {
        int id;                 // -1: the category named
        const char* category;
        std::array<bool, contextCount> available;
    };

    constexpr bool o = true, _ = false;

    // The columns show the rules: 1030 needs the standalone program or ARA, 1350 needs ARA, 2090 a
    // plug-in without it. 1020 is missing only in Logic without ARA and in GarageBand, the hosts
    // with a limitation text, and 1360 appears only where the host's zoom can be followed.
    const Case cases[] = {
        //                                      stand  plug  ara   logic logicA gBand aaxA  lunaA
        { -1,   "Transport",                  { o,     _,    _,    _,    _,     _,    _,    _ } },
        { 1000, "",                           { o,     _,    _,    _,    _,     _,    _,    _ } },
        { 1010, "",                           { o,     _,    _,    _,    _,     _,    _,    _ } },
        { -1,   "Application",                { o,     _,    _,    _,    _,     _,    _,    _ } },
        { 2160, "",                           { o,     _,    _,    _,    _,     _,    _,    _ } },
        { 2050, "",                           { o,     _,    _,    _,    _,     _,    _,    _ } },
        { 2010, "",                           { o,     _,    _,    _,    _,     _,    _,    _ } },
        { 2020, "",                           { o,     _,    _,    _,    _,     _,    _,    _ } },
        { 2030, "",                           { o,     _,    _,    _,    _,     _,    _,    _ } },
        { 2040, "",                           { o,     _,    _,    _,    _,     _,    _,    _ } },
        { 2041, "",                           { o,     _,    _,    _,    _,     _,    _,    _ } },
        { 2042, "",                           { o,     _,    _,    _,    _,     _,    _,    _ } },
        { 2043, "",                           { o,     o,    o,    o,    o,     o,    o,    o } },
        { -1,   "Multi-Track Editing",        { _,     o,    o,    o,    o,     o,    o,    o } },
        { 1110, "",                           { _,     o,    o,    o,    o,     o,    o,    o } },
        { 1140, "",                           { _,     o,    o,    o,    o,     o,    o,    o } },
        { 1150, "",                           { _,     o,    o,    o,    o,     o,    o,    o } },
        { 1370, "",                           { _,     o,    o,    o,    o,     o,    o,    o } },
        { 1400, "",                           { _,     o,    o,    o,    o,     o,    o,    o } },
        { 1480, "",                           { _,     o,    o,    o,    o,     o,    o,    o } },
        { 1030, "",                           { o,     _,    o,    _,    o,     _,    o,    o } },
        { 1170, "",                           { o,     _,    o,    _,    o,     _,    o,    o } },
        { 1300, "",                           { o,     _,    o,    _,    o,     _,    o,    o } },
        { 1350, "",                           { _,     _,    o,    _,    o,     _,    o,    o } },
        { 2090, "",                           { _,     o,    _,    o,    _,     o,    _,    _ } },
        { 1020, "",                           { o,     o,    o,    _,    o,     _,    o,    o } },
        { 1080, "",                           { o,     o,    o,    _,    o,     _,    o,    o } },
        { 1360, "",                           { _,     _,    _,    _,    _,     _,    o,    o } },
        { 1040, "",                           { o,     o,    o,    o,    o,     o,    o,    o } },
        { -1,   "General",                    { o,     o,    o,    o,    o,     o,    o,    o } },
    };

    const char* contextNames[] = { "standalone", "plug-in", "ARA track", "Logic", "Logic with ARA",
                                   "GarageBand", "AAX with ARA", "LUNA with ARA" };

    for (int c = 0; c < contextCount; ++c)
    {
        SCOPED_TRACE (contextNames[c]);
        const auto table = builtFor (contexts[(size_t) c]);

        for (const auto& row : cases)
        {
            SCOPED_TRACE (row.id == -1 ? juce::String (row.category) : juce::String (row.id));
            const auto* entry = row.id == -1 ? findCategory (table, row.category) : table.findRow (row.id);
            // A row that is not available still stands in the table with its flag off, so null is
            // an error in every context.
            ASSERT_NE (entry, nullptr);
            EXPECT_EQ (entry->isAvailable, row.available[(size_t) c]);
        }
    }
}

TEST (CommandTable, HostLimitationAndHostZoomOfTheContext)
{
    // Logic is limited only without ARA, GarageBand with or without it.
    EXPECT_EQ (plugIn (HostKind::logic, false).getHostLimitationText(), "Logic Pro without ARA");
    EXPECT_EQ (plugIn (HostKind::logic, true).getHostLimitationText(), "");
    EXPECT_EQ (plugIn (HostKind::garageBand, false).getHostLimitationText(), "GarageBand");
    EXPECT_EQ (plugIn (HostKind::garageBand, true).getHostLimitationText(), "GarageBand");
    EXPECT_EQ (plugIn (HostKind::reaper, false).getHostLimitationText(), "");

    // Both an ARA track and a fitting host are needed: LUNA without ARA fails, and so does Cubase
    // with it.
    EXPECT_TRUE (plugIn (HostKind::luna, true).canFollowHostZoom());
    EXPECT_TRUE (plugIn (HostKind::proTools, true, true).canFollowHostZoom());
    EXPECT_FALSE (plugIn (HostKind::luna, false).canFollowHostZoom());
    EXPECT_FALSE (plugIn (HostKind::proTools, false, true).canFollowHostZoom());
    EXPECT_FALSE (plugIn (HostKind::cubaseGeneric, true).canFollowHostZoom());
}

//==============================================================================
TEST (CommandTable, NamesOfModifierRowsFollowTheirOptionAtTheNextBuild)
{
    // Each case holds a pointer to a context option, so one loop can switch them by turns. An
    // option that is on gives the "No" form of the name.
    const struct { bool CommandTableContext::* option; int id; const char* on; const char* off; } cases[] = {
        { &CommandTableContext::snapToSemitonesOn, 1160, "No Snap To Semitones", "Snap To Semitones" },
        { &CommandTableContext::snapCycleOn, 1170, "No Snap Cycle", "Snap Cycle" },
        { &CommandTableContext::sibilantsEditingOn, 1180, "No Sibilants Editing", "Sibilants Editing" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto context = standalone();
        CommandTable table;
        table.build (context);

        context.*(c.option) = true;
        EXPECT_EQ (table.findRow (c.id)->name, c.off) << "the name is a snapshot of the last build";

        table.build (context);

        // All three rows are checked, so an option that renamed another option's row would show
        // up.
        for (const auto& other : cases)
            EXPECT_EQ (table.findRow (other.id)->name, other.id == c.id ? other.on : other.off);
    }
}

TEST (CommandTable, TheTrackSwitchTextIsASnapshotOfTheBuild)
{
    auto context = plugIn (HostKind::reaper, false);
    context.trackSwitchShortcutText = "F1 - F12";
    CommandTable table;
    table.build (context);

    context.trackSwitchShortcutText = "alt + 1-9";
    EXPECT_EQ (table.findRow (1150)->keyText, "F1 - F12");

    table.build (context);
    EXPECT_EQ (table.findRow (1150)->keyText, "alt + 1-9");
}

TEST (CommandTable, ABuildReplacesEveryRow)
{
    CommandTable table;
    table.build (standalone());
    table.findRow (1600)->currentKey = ShortcutKey ('k');
    table.findRow (1600)->isLearning = true;

    // The second build discards the key 'k' and the learning flag set above, and 1600 is back at
    // its built-in 'b'. Keys a caller wants to keep have to be set again after a build.
    table.build (standalone());
    EXPECT_EQ (table.getRows().size(), 126u);
    EXPECT_EQ (table.findRow (1600)->currentKey.keyCode, 'b');
    EXPECT_FALSE (table.findRow (1600)->isLearning);
}

//==============================================================================
TEST (CommandTable, QuickHelpDefaultsAndNoteCommands)
{
    const std::set<int> expected { 1020, 1030, 1040, 1050, 1060, 1070, 1080, 1090, 1140, 1150,
                                   1160, 1170, 1180, 1600, 2100, 2110, 2120, 2130, 2140, 2150 };
    EXPECT_EQ (makeDefaultQuickHelpCommands(), expected);

    const auto table = builtFor (standalone());

    for (const auto id : makeDefaultQuickHelpCommands())
        EXPECT_NE (table.findRow (id), nullptr) << id;

    ASSERT_EQ (noteCommandIds.size(), 21u);

    for (const auto& [tableId, noteId] : noteCommandIds)
    {
        SCOPED_TRACE (tableId);
        const auto index = indexOf (table, tableId);
        ASSERT_GE (index, 0);

        // Each sits under its note context-menu category.
        int header = index;
        // The walk upwards ends at row 0 at the latest, as the table opens with the Transport
        // header; index is known not to be negative.
        while (! table.getRows()[(size_t) header].isCategory)
            --header;

        EXPECT_TRUE (table.getRows()[(size_t) header].name.startsWith ("Note Context Menu - "));
        EXPECT_TRUE (noteId >= 101 && noteId <= 603);
    }

    // The two numberings do not run in step: 1520 is 403, but the later 1530 is 301, so pairs are
    // sampled one by one.
    const struct { int noteId; int tableId; } samples[] = {
        { 101, 1420 }, { 105, 1460 }, { 202, 1480 }, { 301, 1530 }, { 306, 1535 }, { 403, 1520 }, { 501, 1540 }, { 603, 1570 },
    };

    for (const auto& s : samples)
        EXPECT_EQ (noteCommandIds.at (s.tableId), s.noteId);
}

TEST (CommandTable, TheTrackSwitcherKeyStartsAsTheBuiltInKeyAndBuildsLeaveItAlone)
{
    // The key is a global shared by all tests in the process. It is kept here and put back at the
    // end, as a changed key would spoil this test's first check when run again.
    const auto before = trackSwitcherKey;
    EXPECT_EQ (before.keyCode, builtFor (plugIn (HostKind::reaper, false)).findRow (1140)->defaultKey.keyCode);
    EXPECT_EQ (before.modifiers, 0);

    trackSwitcherKey = ShortcutKey ('w', KeyCodes::altModifier, 0);
    // The built table is dropped; only what the build does to the global matters.
    builtFor (plugIn (HostKind::reaper, false));
    EXPECT_EQ (trackSwitcherKey.keyCode, 'w');
    EXPECT_EQ (trackSwitcherKey.modifiers, KeyCodes::altModifier);

    // The checks above are EXPECTs, which carry on after a failure, so a failed one does not skip
    // this line.
    trackSwitcherKey = before;
}

TEST (CommandTable, EveryBuiltInAndNamedKeyCrossesTheKeyLayer)
{
    ASSERT_EQ (namedKeyCodes.size(), 26u);

    for (const auto code : namedKeyCodes)
    {
        SCOPED_TRACE (code);
        // Going to JUCE's code and back must give the same number, so two codes that shared one
        // JUCE code would fail here.
        const auto juceCode = KeyCodes::toJuce (code);
        EXPECT_NE (juceCode, 0);
        EXPECT_EQ (KeyCodes::fromJuce (juceCode), code);
    }

    for (const auto& row : commandRows)
    {
        // Code 0 means the row has no key, so there is nothing to translate.
        if (row.keyCode == 0)
            continue;

        SCOPED_TRACE (row.id);
        EXPECT_EQ (KeyCodes::fromJuce (KeyCodes::toJuce (row.keyCode)), row.keyCode);
    }
}

} // namespace kaloret
