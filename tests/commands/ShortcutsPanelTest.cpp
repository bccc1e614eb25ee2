/*
 * Drives the shortcuts panel inside real MainComponent objects. A typical test starts learning on
 * a row, sends a key press, answers the question that may open, and then looks at the command
 * table, the settings or the list. The documents of one test share one settings object and follow
 * each other's keys. Updates between documents, like button clicks, arrive through the message
 * loop, so runMessageLoop comes between such an action and its check. The global trackSwitcherKey
 * is saved and restored around each test.
 */
#include "commands/CustomShortcuts.h"
#include "commands/KeyMappingFile.h"
#include "commands/ShortcutListBoxComponent.h"
#include "commands/ShortcutsPanel.h"
#include "gui/RecordingGraphicsContext.h"
#include "gui/TemporarySettings.h"
#include "support/AudioFileIO.h"
#include "support/ReadOnlyFolder.h"
#include "platform/KeyCodes.h"
#include "view/MainComponent.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

/** Answers the panel's file choosers with a set path, or cancels with an empty one. */
struct AnsweringChooser : PathChooser
{
    // A call notes its title and returns the set answer at once, so a test must set answer before
    // it exports or imports.
    juce::String chooseFile (const juce::String& t, const juce::String&) override          { titles.add (t); return answer; }
    juce::String chooseFolder (const juce::String& t, const juce::File&) override                              { titles.add (t); return answer; }
    juce::String chooseFileToSave (const juce::String& t, const juce::String&, const juce::File& start) override
    {
        titles.add (t);
        started = start;
        return answer;
    }

    juce::String answer;
    juce::StringArray titles;
    juce::File started;
};

void runMessageLoop (int milliseconds = 30)
{
    // Dispatches posted messages for about the given time, then returns; a check made before this
    // would see the state from before a posted click.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

juce::KeyPress key (int code, int modifiers = 0)
{
    // The text character is 0, which matches any other in a key comparison, so the tests need not
    // give one.
    return juce::KeyPress (code, juce::ModifierKeys (modifiers), 0);
}

class ShortcutsPanelTest : public ::testing::Test
{
protected:
    // Read before the first document exists, because changing keys in a document can set the
    // global.
    ShortcutsPanelTest() { savedTrackSwitcherKey = trackSwitcherKey; }
    ~ShortcutsPanelTest() override
    {
        // The documents go first, so that none is left to change the global after it has been put
        // back.
        documents.clear();
        trackSwitcherKey = savedTrackSwitcherKey;
    }

    MainComponent& makeDocument (bool standalone = true)
    {
        MainComponent::Setup setup;
        setup.standalone = standalone;
        // A raw pointer to the fixture's settings: two documents made in one test see the same
        // stored values.
        setup.settings = settings.properties.get();
        // Held by unique_ptr, so a reference handed out earlier stays valid when the vector grows
        // for a second document.
        documents.push_back (std::make_unique<MainComponent> (setup));
        auto& document = *documents.back();
        // A list makes components only for rows around its visible area, so shownRows needs a
        // document with a size.
        document.setSize (900, 700);
        // Exports and imports get their path from the fixture's chooser, so no dialog waits for a
        // user.
        document.shortcutsPanel->pathChooser = &chooser;
        return document;
    }

    static ShortcutsPanel& panelOf (MainComponent& document) { return *document.shortcutsPanel; }

    static const ShortcutKey& keyOf (MainComponent& document, int id)
    {
        // The id must belong to a row of the table. Each document has a table of its own, so the
        // same id can be compared between two.
        return panelOf (document).commandTable.findRow (id)->currentKey;
    }

    /** The rows the list shows now, as the list made them. */
    static std::vector<ShortcutListBoxComponent*> shownRows (ShortcutsPanel& panel)
    {
        std::vector<ShortcutListBoxComponent*> rows;
        // A row without a component gives null and is passed over, so the panel must be open and
        // laid out first. The pointers may go stale when the list next updates its rows; fetch
        // them again after that.
        for (int i = 0; i < panel.getNumRows(); ++i)
            if (auto* row = dynamic_cast<ShortcutListBoxComponent*> (panel.getList().getComponentForRowNumber (i)))
                rows.push_back (row);
        return rows;
    }

    static std::vector<juce::String> shownNames (ShortcutsPanel& panel)
    {
        std::vector<juce::String> names;
        // The first value is an index into the table's rows, the second tells whether the row is
        // striped. No components are needed, so this works on a closed panel too.
        for (const auto& [index, stripe] : panel.displayedRows)
            names.push_back (panel.commandTable.getRows()[(size_t) index].name);
        return names;
    }

    gui::TemporarySettings settings;
    AnsweringChooser chooser;
    // Declared after settings and chooser, whose addresses the documents hold, so that it is
    // destroyed before them.
    std::vector<std::unique_ptr<MainComponent>> documents;
    ShortcutKey savedTrackSwitcherKey;
};

//==============================================================================
TEST_F (ShortcutsPanelTest, AKeyLearntInOneDocumentAndRestoredInAnotherEndsAlikeInBoth)
{
    auto& first = makeDocument();
    // The second document has to exist before the key is learnt, or it could pick the key up while
    // being built and show nothing about following.
    auto& second = makeDocument();

    panelOf (first).selectEntry (1600);
    panelOf (first).keyPressed (key (juce::KeyPress::F5Key));
    // Brings the change to the second document; the first has its key as soon as keyPressed
    // returns.
    runMessageLoop();
    EXPECT_EQ (keyOf (first, 1600), ShortcutKey (65652));
    EXPECT_EQ (keyOf (second, 1600), ShortcutKey (65652));

    // Restored in the second document: the first follows, and nothing writes F5 back.
    panelOf (second).assignKeyPress (1600, panelOf (second).commandTable.findRow (1600)->defaultKey);
    runMessageLoop();
    EXPECT_EQ (keyOf (first, 1600), ShortcutKey (98));
    EXPECT_EQ (keyOf (second, 1600), ShortcutKey (98));
    // 98 is the built-in key of row 1600, so no difference is left to store.
    EXPECT_EQ (settings.properties->getValue ("CustomShortcuts"), "");
}

TEST_F (ShortcutsPanelTest, AKeyLearntForASharedRowTakesNothingAfterARebuild)
{
    auto& document = makeDocument();
    auto& panel = panelOf (document);

    panel.selectEntry (1285);
    // Plain m belongs to row 1100, but row 1285 may share its key, so no question opens and both
    // hold m. Building the table again below must give the same result.
    panel.keyPressed (key ('m'));
    EXPECT_EQ (panel.getOpenQuestion(), nullptr);
    EXPECT_EQ (keyOf (document, 1285), ShortcutKey ('m'));

    panel.buildCommandTable();
    runMessageLoop();
    EXPECT_EQ (keyOf (document, 1285), ShortcutKey ('m'));
    EXPECT_EQ (keyOf (document, 1100), ShortcutKey ('m'));
}

TEST_F (ShortcutsPanelTest, LearningAskedThroughTheConflictQuestion)
{
    auto& document = makeDocument();
    auto& panel = panelOf (document);

    // ctrl + m is no conflict with the plain m of "Midi Notes To Front".
    panel.selectEntry (1060);
    panel.keyPressed (key ('m', juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (panel.getOpenQuestion(), nullptr);
    EXPECT_EQ (keyOf (document, 1060), ShortcutKey ('m', 2, 0));

    // Plain m asks; "No" keeps learning and m where it was.
    panel.selectEntry (1060);
    panel.keyPressed (key ('m'));
    auto* question = panel.getOpenQuestion();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getTitleLabel().getText(), "Shortcut Already Assigned");
    EXPECT_EQ (question->getMessageField().getText(),
               "Shortcut \"M\" is already assigned to the function \"Midi Notes To Front\". Do you want to remove it from there?");
    question->cancelAction();
    // Refusing leaves the row learning, so the next press needs no selectEntry.
    EXPECT_TRUE (panel.commandTable.findRow (1060)->isLearning);
    EXPECT_EQ (keyOf (document, 1100), ShortcutKey ('m'));

    // "Yes" moves it.
    panel.keyPressed (key ('m'));
    ASSERT_NE (panel.getOpenQuestion(), nullptr);
    panel.getOpenQuestion()->acceptAction();
    EXPECT_EQ (keyOf (document, 1060), ShortcutKey ('m'));
    EXPECT_TRUE (keyOf (document, 1100).isEmpty());
    EXPECT_FALSE (panel.commandTable.findRow (1060)->isLearning);
    // -1 means that no command waits for an answer any more.
    EXPECT_EQ (panel.pendingCommandId, -1);
}

TEST_F (ShortcutsPanelTest, AKeyOfACommandThisDocumentLacksIsTakenSilently)
{
    auto& plugIn = makeDocument (false);
    auto& panel = panelOf (plugIn);

    panel.selectEntry (1600);
    // ctrl + o sits on row 2010, which is in the plug-in's table although the command is not
    // available there. The key is still taken from that row, so that it does not end up with two
    // holders.
    panel.keyPressed (key ('o', juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (panel.getOpenQuestion(), nullptr);
    EXPECT_EQ (keyOf (plugIn, 1600), ShortcutKey ('o', 2, 0));
    EXPECT_TRUE (keyOf (plugIn, 2010).isEmpty());
}

TEST_F (ShortcutsPanelTest, ReturnAndEscapeEndLearningUnlessAModifierIsHeld)
{
    auto& document = makeDocument();
    auto& panel = panelOf (document);
    document.showShortcutsPanel();
    ASSERT_TRUE (panel.isOpen());

    // Without a modifier both keys only stop learning: row 1600 keeps 98, and this Escape does not
    // close the panel. With shift held, Return is learnt like another key, with 1 as its
    // modifiers.
    for (const auto code : { juce::KeyPress::returnKey, juce::KeyPress::escapeKey })
    {
        panel.selectEntry (1600);
        panel.keyPressed (key (code));
        EXPECT_FALSE (panel.commandTable.findRow (1600)->isLearning);
        EXPECT_EQ (keyOf (document, 1600), ShortcutKey (98));
        EXPECT_TRUE (panel.isOpen());
    }

    panel.selectEntry (1600);
    panel.keyPressed (key (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (keyOf (document, 1600), ShortcutKey (KeyCodes::returnKey, 1, 0));

    // With no row learning, Escape closes.
    panel.keyPressed (key (juce::KeyPress::escapeKey));
    EXPECT_FALSE (panel.isOpen());
}

TEST_F (ShortcutsPanelTest, RemovingAndRestoringOneKey)
{
    auto& document = makeDocument();
    auto& panel = panelOf (document);

    // A row without a built-in key loses its key at once.
    auto* noDefault = [&]() -> CommandEntry* {
        // Picks the first command that can be edited and has no default, so the test depends on no
        // id. Row 1600, which has a default, gets a question below instead of losing its key at
        // once.
        for (auto& row : panel.commandTable.getRows())
            if (! row.isCategory && row.isEditable && row.defaultKey.keyCode == 0)
                return &row;
        return nullptr;
    }();
    ASSERT_NE (noDefault, nullptr);
    panel.assignKeyPress (noDefault->id, ShortcutKey ('y'));
    panel.removeOrRestoreShortcut (noDefault->id);
    EXPECT_EQ (panel.getOpenQuestion(), nullptr);
    EXPECT_TRUE (panel.commandTable.findRow (noDefault->id)->currentKey.isEmpty());

    // "Delete" and "Restore"; a default now held elsewhere asks again, and "Yes" moves it back.
    panel.removeOrRestoreShortcut (1600);
    ASSERT_NE (panel.getOpenQuestion(), nullptr);
    EXPECT_EQ (panel.getOpenQuestion()->getMessageField().getText(),
               "Do you want to the remove the shortcut or restore to the default shortcut?");
    // -1 answers with "Delete"; acceptAction further down is "Restore".
    panel.getOpenQuestion()->finish (-1);
    EXPECT_TRUE (keyOf (document, 1600).isEmpty());

    // Sets up the conflict: 98, the default of row 1600, is now on row 1020 while row 1600 has no
    // key.
    panel.assignKeyPress (1020, ShortcutKey (98));
    panel.removeOrRestoreShortcut (1600);
    panel.getOpenQuestion()->acceptAction();
    // Fetched again, because accepting "Restore" opens a second question in place of the first.
    auto* conflict = panel.getOpenQuestion();
    ASSERT_NE (conflict, nullptr);
    EXPECT_EQ (conflict->getTitleLabel().getText(), "Shortcut Already Assigned");
    conflict->acceptAction();
    EXPECT_EQ (keyOf (document, 1600), ShortcutKey (98));
    EXPECT_TRUE (keyOf (document, 1020).isEmpty());
}

TEST_F (ShortcutsPanelTest, RemoveAllAndRestoreAll)
{
    auto& document = makeDocument();
    auto& panel = panelOf (document);

    panel.askRemoveAllShortcuts();
    ASSERT_NE (panel.getOpenQuestion(), nullptr);
    EXPECT_EQ (panel.getOpenQuestion()->getBounds().getWidth(), 300);
    EXPECT_EQ (panel.getOpenQuestion()->getBounds().getHeight(), 130);
    panel.getOpenQuestion()->acceptAction();
    // No row is left out, so commands that cannot be edited must lose their keys too. The loss on
    // the track switcher's row shows in the global below.
    for (const auto& row : panel.commandTable.getRows())
        EXPECT_TRUE (row.currentKey.isEmpty()) << row.id;
    EXPECT_TRUE (panel.quickHelpCommands.empty());
    EXPECT_TRUE (trackSwitcherKey.isEmpty());

    panel.askRestoreAllShortcuts();
    panel.getOpenQuestion()->acceptAction();
    EXPECT_EQ (settings.properties->getValue ("CustomShortcuts"), "");
    EXPECT_EQ (panel.quickHelpCommands, makeDefaultQuickHelpCommands());
    EXPECT_EQ (trackSwitcherKey, ShortcutKey ('t'));
}

//==============================================================================
TEST_F (ShortcutsPanelTest, TheSearchShowsMatchingRowsWithTheirCategories)
{
    auto& panel = panelOf (makeDocument());

    panel.setFilterText ("zoom in");
    // "User Interface" does not contain the search text; it is shown because commands under it do.
    EXPECT_EQ (shownNames (panel), (std::vector<juce::String> { "User Interface", "Horizontal Zoom In", "Vertical Zoom In", "Zoom In" }));
    // Commands after a category are striped alternately, the first one striped.
    EXPECT_FALSE (panel.displayedRows[0].second);
    EXPECT_TRUE (panel.displayedRows[1].second);
    EXPECT_FALSE (panel.displayedRows[2].second);

    panel.setFilterText ("note context");
    int categories = 0;
    for (const auto& [index, stripe] : panel.displayedRows)
        categories += panel.commandTable.getRows()[(size_t) index].isCategory ? 1 : 0;
    EXPECT_EQ (categories, 5);

    // Typing into the field filters too, and ends learning.
    panel.selectEntry (1600);
    panel.getSearchField().setText ("bypass on", true);
    runMessageLoop();
    EXPECT_FALSE (panel.commandTable.findRow (1600)->isLearning);
    // The two rows are the matching command and its category.
    EXPECT_EQ (shownNames (panel).size(), 2u);
}

TEST_F (ShortcutsPanelTest, RowsShowWhatTheirCommandAllows)
{
    auto& document = makeDocument (false);
    auto& panel = panelOf (document);
    document.showShortcutsPanel();
    panel.setFilterText ("switch tracks");
    runMessageLoop();

    auto rows = shownRows (panel);
    ASSERT_EQ (rows.size(), 2u);
    EXPECT_TRUE (rows[0]->getRow().isCategory);
    EXPECT_FALSE (rows[0]->getKeyLabel().isVisible());
    auto& switchTracks = *rows[1];
    EXPECT_TRUE (switchTracks.getHelpButton().isVisible());
    EXPECT_FALSE (switchTracks.getLearnButton().isVisible());
    EXPECT_FALSE (switchTracks.getRemoveButton().isVisible());
    // keyText, where a row has one, is shown in place of the description of its key.
    EXPECT_EQ (switchTracks.getKeyLabel().getText(), switchTracks.getRow().keyText.isNotEmpty()
                                                       ? switchTracks.getRow().keyText
                                                       : describeKeyPress (switchTracks.getRow().currentKey, true));

    // With "Quick Help" off the boxes are disabled and still ticked.
    EXPECT_FALSE (panel.getQuickHelpToggle().getToggleState());
    EXPECT_FALSE (switchTracks.getQuickHelpBox().isEnabled());
    EXPECT_TRUE (switchTracks.getQuickHelpBox().getToggleState());
}

TEST_F (ShortcutsPanelTest, TheSearchLabelTheKeysAndTheHelpBubbleHaveNoExtraKerning)
{
    auto& document = makeDocument (false);
    auto& panel = panelOf (document);
    document.showShortcutsPanel();
    panel.setFilterText ("switch tracks");
    runMessageLoop();

    const auto childOf = [] (juce::Component& parent, auto predicate) -> juce::Component*
    {
        for (auto* child : parent.getChildren())
            if (predicate (*child))
                return child;
        return nullptr;
    };
    auto* search = dynamic_cast<juce::Label*> (childOf (panel, [] (juce::Component& c) {
        auto* label = dynamic_cast<juce::Label*> (&c);
        return label != nullptr && label->getText() == "Search";
    }));
    ASSERT_NE (search, nullptr);
    auto rows = shownRows (panel);
    ASSERT_EQ (rows.size(), 2u);

    rows[1]->getHelpButton().triggerClick();
    runMessageLoop();
    auto* bubble = childOf (panel, [] (juce::Component& c) {
        return dynamic_cast<juce::BubbleMessageComponent*> (&c) != nullptr && c.isVisible();
    });
    ASSERT_NE (bubble, nullptr);
    // Its drop shadow would paint it into an image; the text is what is looked at.
    bubble->setComponentEffect (nullptr);
    gui::RecordingGraphicsContext context (bubble->getLocalBounds());
    {
        juce::Graphics g (context);
        bubble->paintEntireComponent (g, false);
    }
    // The bubble's font is read from the first glyph recorded while it painted, so an empty
    // recording has to stop the test before front() is called below.
    const auto glyphs = context.getOperations (gui::RecordingGraphicsContext::Kind::drawGlyph);
    ASSERT_FALSE (glyphs.empty());

    struct Case { const char* text; juce::Font font; float height; };
    // The key label is looked up again, since the message loop has run since rows was filled.
    const Case cases[] { { "search label", search->getFont(), 13.0f },
                         { "key label", shownRows (panel)[1]->getKeyLabel().getFont(), 13.0f },
                         { "help bubble", glyphs.front().font, 13.5f } };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (c.font.getHeight(), c.height) << c.text;
        EXPECT_EQ (c.font.getExtraKerningFactor(), 0.0f) << c.text;
    }
}

TEST_F (ShortcutsPanelTest, ARowsButtonActsAfterItsClickAndTheRowIsMadeAnew)
{
    auto& document = makeDocument();
    auto& panel = panelOf (document);
    document.showShortcutsPanel();
    panel.setFilterText ("bypass on");
    runMessageLoop();

    auto rows = shownRows (panel);
    ASSERT_EQ (rows.size(), 2u);
    // triggerClick only posts the click, so the row is not learning until the loop has run.
    rows[1]->getLearnButton().triggerClick();
    runMessageLoop();
    EXPECT_TRUE (panel.commandTable.findRow (1600)->isLearning);

    // The click made the row anew, so the old pointers must not be used from here on.
    rows = shownRows (panel);
    ASSERT_EQ (rows.size(), 2u);
    EXPECT_TRUE (rows[1]->getLearnButton().isAccent());

    // A second click on the same button stops learning.
    rows[1]->getLearnButton().triggerClick();
    runMessageLoop();
    EXPECT_FALSE (panel.commandTable.findRow (1600)->isLearning);
}

TEST_F (ShortcutsPanelTest, TheQuickHelpFollowsItsToggleAndItsBoxes)
{
    auto& document = makeDocument();
    auto& panel = panelOf (document);
    EXPECT_TRUE (document.trackPanel.quickHelpRows.empty());

    // The button is set silently and its handler called directly, so that the change is handled
    // once.
    panel.getQuickHelpToggle().setToggleState (true, juce::dontSendNotification);
    panel.quickHelpToggled (true);
    EXPECT_FALSE (document.trackPanel.quickHelpRows.empty());
    EXPECT_TRUE (settings.properties->getBoolValue ("ShortcutsQuickHelp"));

    // The fallback "absent" tells a value not yet stored from one stored as empty text.
    const auto before = settings.properties->getValue ("ShortcutsQuickHelpEntries", "absent");
    panel.toggleQuickHelpEntry (1020);
    EXPECT_NE (settings.properties->getValue ("ShortcutsQuickHelpEntries"), before);
    // 1020 is in the default set: the first toggle took it out and this one puts it back, so the
    // stored list equals the default one again.
    panel.toggleQuickHelpEntry (1020);
    EXPECT_EQ (settings.properties->getValue ("ShortcutsQuickHelpEntries"), CustomShortcuts::getQuickHelpEntriesString (makeDefaultQuickHelpCommands()));
}

//==============================================================================
TEST_F (ShortcutsPanelTest, ExportAndImport)
{
    auto& document = makeDocument();
    auto& panel = panelOf (document);
    testsignals::ScratchDirectory folder;
    const auto file = folder.getFile ("Mine.kaloretKeys");

    // Leaves one difference from the built-in keys, so the exported text has a single entry.
    panel.assignKeyPress (1600, ShortcutKey (65656));
    chooser.answer = file.getFullPathName();
    panel.exportShortcuts();
    EXPECT_EQ (chooser.titles[0], "Export Shortcuts...");
    EXPECT_EQ (chooser.started.getFileName(), "Shortcuts.kaloretKeys");
    EXPECT_EQ (file.loadFileAsString(), KeyMappingFile::makeText ("1600,65656,0,0,0", panel.getQuickHelpEntriesString()));

    // A valid file starts from the defaults; the toggles stay as they are.
    panel.getLocalizedToggle().setToggleState (false, juce::dontSendNotification);
    // The file written next has no entry for this row. After the import it is back at 115, which
    // shows that an import replaces the present keys and does not merge with them.
    panel.assignKeyPress (1020, ShortcutKey (65657));
    ASSERT_TRUE (file.replaceWithText (KeyMappingFile::makeText ("1600,65656,0,0,0", "1020")));
    panel.importShortcuts();
    EXPECT_EQ (keyOf (document, 1600), ShortcutKey (65656));
    EXPECT_EQ (keyOf (document, 1020), ShortcutKey (115));
    EXPECT_EQ (panel.quickHelpCommands, (std::set<int> { 1020 }));
    EXPECT_FALSE (panel.getLocalizedToggle().getToggleState());

    // Another root changes nothing.
    ASSERT_TRUE (file.replaceWithText ("<Other><CustomShortcuts values=\"1600,0,0,0,0\"/></Other>"));
    // The chooser still answers with the same path. Had the root been ignored, the all-zero entry
    // would have emptied row 1600.
    panel.importShortcuts();
    EXPECT_EQ (keyOf (document, 1600), ShortcutKey (65656));
}

TEST_F (ShortcutsPanelTest, AFailedExportKeepsTheOldFileAndShowsError)
{
    auto& panel = panelOf (makeDocument());
    testsignals::ScratchDirectory folder;
    const auto file = folder.getFile ("Mine.kaloretKeys");
    // The contents need not be a key mapping; they only have to come through the failed export
    // unchanged.
    ASSERT_TRUE (file.replaceWithText ("old"));

    testsignals::ReadOnlyFolder readOnly (folder.getDirectory());
    if (! readOnly.isReadOnly())
        GTEST_SKIP() << "the folder stays writable for this user";

    chooser.answer = file.getFullPathName();
    panel.exportShortcuts();
    EXPECT_EQ (file.loadFileAsString(), "old");
    // An error is shown through the same component as the questions, so getOpenQuestion finds it
    // and the title tells them apart.
    ASSERT_NE (panel.getOpenQuestion(), nullptr);
    EXPECT_EQ (panel.getOpenQuestion()->getTitleLabel().getText(), "Error");
}

} // namespace
} // namespace kaloret
