/*
 * Builds standalone and plug-in documents, compares the menus they hand out with the expected
 * rows, then runs commands and watches what they cause. MenuDocument ties a document to a command
 * manager, and rowsOf and textsOf turn a popup into plain values that can be compared.
 * RecordingTabHost and RecordingLauncher take the place of the tab panel and the browser and
 * record each request. Close and quit are posted work: the command returns first, and the tab host
 * hears of it once the message loop runs. Recorders are attached by raw pointer, so each must
 * outlive the document or be detached first.
 */
#include "CanvasModelSupport.h"

#include "commands/ShortcutsPanel.h"
#include "model/EditModel.h"
#include "model/SelectionCommands.h"
#include "panels/SettingsPanel.h"
#include "platform/BrowserLauncher.h"
#include "support/RecordingHostTrack.h"
#include "view/DocumentTabHost.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using namespace viewtest;

/** One row of a menu as the user sees it. */
struct Row
{
    // For items that run a command this is also the command ID, so tests can pass it to
    // invokeDirectly or containsMapping.
    int id = 0;
    juce::String text;
    bool enabled = false, ticked = false, separator = false, subMenu = false;
    juce::String keyText;
};

/** The top-level rows of a menu, separators included. */
std::vector<Row> rowsOf (const juce::PopupMenu& menu)
{
    std::vector<Row> rows;
    // The iterator stays on the top level, so the contents of a submenu are not listed; the row
    // only says that it has one.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // The values must follow the order of Row's fields: four bools stand side by side, and
        // swapping two would still compile.
        rows.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked, item.isSeparator, item.subMenu != nullptr,
                          item.shortcutKeyDescription });
    }
    return rows;
}

/** The texts of a menu's rows, "-" for a separator. */
juce::StringArray textsOf (const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    for (const auto& row : rowsOf (menu))
        texts.add (row.separator ? "-" : row.text);
    return texts;
}

// Gives the first row with this text, or null. The pointer leads into the vector passed in, so
// with a temporary rowsOf result it must be used within the same expression.
const Row* findRow (const std::vector<Row>& rows, const juce::String& text)
{
    for (const auto& row : rows)
        if (row.text == text)
            return &row;
    return nullptr;
}

/** A tab panel that records what the document asks of it. */
struct RecordingTabHost : DocumentTabHost
{
    // Notes the request before running the hook, so a second close arriving while the hook runs
    // the message loop would show up as another entry. Returning false plays a cancelled prompt.
    bool closeProject (MainComponent& document, bool quitWhenLast) override
    {
        closes.push_back (quitWhenLast);
        if (onClose)
            onClose (document);
        return false;
    }
    void addRecentFile (const juce::String&) override {}
    void updateProjectTitles() override {}
    void selectDocument (MainComponent&) override {}
    // The position of a path in this list decides its menu ID, so tests fill it in a deliberate
    // order.
    juce::StringArray getRecentFilePaths() const override { return recent; }
    void openProject (const juce::String& path) override { opened.add (path); }
    void requestQuit() override
    {
        ++quits;
        if (onQuit)
            onQuit();
    }

    juce::StringArray recent, opened;
    // Holds one entry per closeProject call, so its size counts the requests.
    std::vector<bool> closes;
    int quits = 0;
    std::function<void (MainComponent&)> onClose;
    std::function<void()> onQuit;
};

/** A document of either kind with the command manager its owner gives it. */
struct MenuDocument
{
    // The document gets the manager's address in its setup and then becomes the first command
    // target, which is how invokeDirectly finds it.
    explicit MenuDocument (bool standalone)
    {
        MainComponent::Setup setup;
        setup.standalone = standalone;
        setup.commandManager = &commands;
        document = std::make_unique<MainComponent> (setup);
        commands.setFirstCommandTarget (document.get());
    }

    // The manager keeps a plain pointer to its target, so the target is cleared before the
    // document is destroyed. This also holds when a test has already reset the document.
    ~MenuDocument()
    {
        commands.setFirstCommandTarget (nullptr);
    }

    // Builds the menu anew on each call, so it shows the document's state at that moment. The
    // index follows the menu bar: 0 is File, 4 is Help.
    juce::PopupMenu menu (int index)   { return document->getMenuForIndex (index, {}); }

    // Declared before the document so that it is destroyed after it; the document holds its
    // address.
    juce::ApplicationCommandManager commands;
    std::unique_ptr<MainComponent> document;
};

//==============================================================================
TEST (DocumentMenus, TheFiveMenusHoldTheirItemsForEachKindOfDocument)
{
    MenuDocument standalone (true), plugIn (false);
    EXPECT_EQ (standalone.document->getMenuBarNames(), juce::StringArray ({ "File", "Edit", "Mode", "View", "Help" }));

    EXPECT_EQ (textsOf (standalone.menu (0)),
               juce::StringArray ({ "Open", "Open Recent", "Close", "-", "Save", "Save As", "-", "Audio Export",
                                    "Replace Audio File", "Midi Export", "-", "Settings", "-", "Quit" }));
    EXPECT_EQ (textsOf (plugIn.menu (0)), juce::StringArray ({ "Midi Export", "-", "Settings" }));

    // With nothing to undo the action name is empty, which leaves the space after "Undo" and
    // "Redo" in the text.
    EXPECT_EQ (textsOf (standalone.menu (1)), juce::StringArray ({ "Undo ", "Redo ", "-", "Select All Notes" }));
    EXPECT_EQ (textsOf (plugIn.menu (1)), juce::StringArray ({ "Undo ", "Redo ", "-", "Select All Notes", "Delete Notes" }));

    EXPECT_EQ (textsOf (plugIn.menu (2)), juce::StringArray ({ "Pitch/Amplitude", "Timing", "Pitch Drawing", "Temporary Note",
                                                               "Harmony", "-", "Notes +/-" }));
    EXPECT_EQ (textsOf (plugIn.menu (3)),
               juce::StringArray ({ "Note View", "Pitch Track View", "-", "Show Time", "Show Beats", "-",
                                    "Show Chromatic Scale", "Show Scale", "-", "Show Scale Colors", "Show Formants",
                                    "Show Tooltips", "Show Pitch Lines" }));
    EXPECT_EQ (textsOf (plugIn.menu (4)), juce::StringArray ({ "Download Kaloret Manual", "Keyboard Shortcuts", "About Kaloret" }));

    // Without an audio file the standalone cannot export MIDI or replace the file; a
    // plug-in exports its notes whatever it holds.
    const auto standaloneFile = rowsOf (standalone.menu (0));
    EXPECT_FALSE (findRow (standaloneFile, "Midi Export")->enabled);
    EXPECT_FALSE (findRow (standaloneFile, "Replace Audio File")->enabled);
    EXPECT_TRUE (findRow (rowsOf (plugIn.menu (0)), "Midi Export")->enabled);
    // The path alone decides this. The menu has to be built again, because standaloneFile is a
    // snapshot taken before the path was set.
    standalone.document->audioFilePath = "/takes/voice.wav";
    EXPECT_TRUE (findRow (rowsOf (standalone.menu (0)), "Midi Export")->enabled);

    // Key texts come from the command table, the mode ticks from the canvas.
    EXPECT_EQ (findRow (standaloneFile, "Save")->keyText, standalone.document->getShortcutText (2030));
    // Without this check the comparison above would also pass if both texts were empty.
    EXPECT_TRUE (findRow (standaloneFile, "Save")->keyText.isNotEmpty());
    const auto mode = rowsOf (plugIn.menu (2));
    EXPECT_TRUE (mode[0].ticked);
    EXPECT_FALSE (mode[1].ticked);
    EXPECT_EQ (mode[0].keyText, plugIn.document->getShortcutText (2100));
    // Separators count in the index: the rows before 9 are six items and three separators, so 9 is
    // "Show Scale Colors".
    EXPECT_TRUE (rowsOf (plugIn.menu (3))[9].keyText == plugIn.document->getShortcutText (1320));
}

TEST (DocumentMenus, AHostTrackHasNoDeleteNotesAndNoOpen)
{
    MenuDocument plugIn (false);
    testsignals::RecordingHostTrack host;
    // The host track is declared after the document and so is destroyed first; the pointer is
    // cleared at the end of the test for that reason.
    plugIn.document->hostTrack = &host;

    EXPECT_EQ (textsOf (plugIn.menu (1)), juce::StringArray ({ "Undo ", "Redo ", "-", "Select All Notes" }));
    juce::Array<juce::CommandID> commands;
    plugIn.document->getAllCommands (commands);
    // Leaving an item out of the menu is not enough; the document must not report the command
    // either.
    EXPECT_FALSE (commands.contains (3));
    EXPECT_FALSE (commands.contains (14));
    plugIn.document->hostTrack = nullptr;
}

TEST (DocumentMenus, AnOverlayDisablesEveryItem)
{
    MenuDocument standalone (true);
    RecordingTabHost tabs;
    // With a tab host attached, a disabled row cannot be put down to a missing host.
    standalone.document->tabHost = &tabs;
    standalone.document->overlayOpen = true;

    // Covers the five menus, 0 to 4. Separators are skipped because their enabled state says
    // nothing.
    for (int index = 0; index < 5; ++index)
        for (const auto& row : rowsOf (standalone.menu (index)))
            if (! row.separator)
                EXPECT_FALSE (row.enabled) << index << " " << row.text;
    standalone.document->tabHost = nullptr;
}

TEST (DocumentMenus, RecentFilesSkipTheGoneOnesAndKeepTheirPositions)
{
    // The temporary files choose unused names but create nothing, hence the create calls; both are
    // deleted when the test ends.
    juce::TemporaryFile first (".wav"), second (".vpf");
    ASSERT_TRUE (first.getFile().create());
    ASSERT_TRUE (second.getFile().create());
    const auto gone = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kaloret-no-such-take.wav");

    MenuDocument standalone (true);
    RecordingTabHost tabs;
    // The missing file sits in the middle, at position 1, so dropping it would shift the last
    // entry if IDs were counted by visible row.
    tabs.recent = { first.getFile().getFullPathName(), gone.getFullPathName(), second.getFile().getFullPathName() };
    standalone.document->tabHost = &tabs;

    const auto file = rowsOf (standalone.menu (0));
    ASSERT_TRUE (file[1].subMenu);
    EXPECT_TRUE (file[1].enabled);
    // The submenu is built directly because rowsOf does not descend into it.
    const auto recentMenu = standalone.document->buildRecentFilesMenu();
    const auto items = rowsOf (recentMenu);
    ASSERT_EQ (items.size(), 2u);
    EXPECT_EQ (items[0].id, 1000);
    EXPECT_EQ (items[0].text, first.getFile().getFileName());
    // The ID is 1000 plus the position in the full list: position 2 gives 1002, although this is
    // the second visible row.
    EXPECT_EQ (items[1].id, 1002);
    EXPECT_EQ (items[1].text, second.getFile().getFileName());

    // The second argument is the menu index, 0 for File. The ID leads back to position 2 of the
    // list, the second existing file.
    standalone.document->menuItemSelected (1002, 0);
    EXPECT_EQ (tabs.opened, juce::StringArray (second.getFile().getFullPathName()));
    // Only the File menu's recent items open files; a plug-in opens none.
    standalone.document->menuItemSelected (1000, 1);
    EXPECT_EQ (tabs.opened.size(), 1);
    standalone.document->tabHost = nullptr;
}

TEST (DocumentMenus, UnconfirmedStrokesNameTheDrawingInTheUndoItem)
{
    MenuDocument plugIn (false);
    auto& document = *plugIn.document;
    addVoicedClip (document, 1, 0, 0.0, 1000);
    NoteDocument::setNotes (*document.editModel.noteModels[1], { { 100, 300, 57.0f } });
    // Muting leaves a record on the model's undo stack, which gives the undo item a name to show.
    toggleMuteOfSelection (document.editModel, { { 1, { 0 } } }, 0);

    const auto modelName = document.editModel.getUndoActionName ((int) document.editModel.peekUndoRecord().type, false);
    EXPECT_EQ (rowsOf (plugIn.menu (1))[0].text, "Undo " + modelName);
    // Row 1 is Redo, disabled because nothing has been undone yet.
    EXPECT_FALSE (rowsOf (plugIn.menu (1))[1].enabled);

    document.controlBar.setEditMode (2);
    // A drawing history filled by hand, with its index on entry 0. In edit mode 2 it names the
    // undo item ahead of the mute record that is still on the model's stack.
    document.trackPanel.drawingHistory = { { { 1.0f, 2.0f } } };
    document.trackPanel.drawingHistoryIndex = 0;
    EXPECT_EQ (rowsOf (plugIn.menu (1))[0].text, "Undo Pitch Drawing");
    EXPECT_TRUE (rowsOf (plugIn.menu (1))[0].enabled);
}

TEST (DocumentMenus, PendingOvertoneCopiesNameTheUndoItemInEditModeFive)
{
    MenuDocument plugIn (false);
    auto& document = *plugIn.document;
    addVoicedClip (document, 1, 0, 0.0, 1000);
    auto& clip = *document.editModel.noteModels[1];
    // The working and committed copies start out equal, so no edit is pending. The row has 1000
    // values, one for each frame of the clip.
    clip.overtoneMagnitudes = clip.committedOvertoneMagnitudes = { std::vector<float> (1000, 0.5f) };

    document.trackPanel.setEditMode (5, false);
    // Placement 0 plays clip 1, the one whose magnitudes are changed below.
    document.trackPanel.currentPlacement = 0;
    EXPECT_EQ (rowsOf (plugIn.menu (1))[0].text, "Undo ");
    EXPECT_FALSE (rowsOf (plugIn.menu (1))[0].enabled);

    // An edited magnitude not yet committed is the step to undo; there is none to redo.
    clip.overtoneMagnitudes[0][10] = 0.7f;
    const auto edit = rowsOf (plugIn.menu (1));
    // The first check ties the name to action type 22, the second pins the wording the user reads.
    EXPECT_EQ (edit[0].text, "Undo " + document.editModel.getUndoActionName (22, false));
    EXPECT_EQ (edit[0].text, "Undo Overtone Magnitude");
    EXPECT_TRUE (edit[0].enabled);
    EXPECT_FALSE (edit[1].enabled);

    // In another mode the copies name nothing.
    document.trackPanel.setEditMode (0, false);
    // The copies still differ, 0.7 against 0.5, but the model has no record of its own, so the
    // item falls back to the bare prefix.
    EXPECT_EQ (rowsOf (plugIn.menu (1))[0].text, "Undo ");
}

TEST (DocumentMenus, ChosenItemsRunThroughTheCommandManager)
{
    MenuDocument plugIn (false);
    auto& document = *plugIn.document;

    const auto modeMenu = plugIn.menu (2);
    // Walks the menu itself because Row does not keep the item's command manager, which is what
    // makes a chosen item run as a command.
    for (juce::PopupMenu::MenuItemIterator it (modeMenu); it.next();)
        if (! it.getItem().isSeparator)
            EXPECT_EQ (it.getItem().commandManager, &plugIn.commands) << it.getItem().text;

    struct Case { int command, mode; };
    // Mode 0 comes last because a new document already starts in it; tested first, it would pass
    // without the command doing anything.
    for (const auto& c : { Case { 16, 1 }, Case { 17, 2 }, Case { 19, 6 }, Case { 15, 0 } })
    {
        // The false asks for a synchronous call, so the mode can be read on the next line.
        EXPECT_TRUE (plugIn.commands.invokeDirectly (c.command, false));
        EXPECT_EQ (document.trackPanel.editMode, c.mode) << c.command;
    }

}

/** A browser launcher that keeps the addresses it is asked to open. */
struct RecordingLauncher : BrowserLauncher
{
    // Reports success without starting a browser.
    bool openAddress (const juce::String& address) override
    {
        addresses.add (address);
        return true;
    }
    juce::StringArray addresses;
};

TEST (DocumentMenus, TheManualOpensInTheBrowserAsOneAddress)
{
    // Declared before the document, so the pointer stays valid for the document's whole life and
    // needs no detaching.
    RecordingLauncher launcher;

    MenuDocument plugIn (false);
    plugIn.document->browserLauncher = &launcher;
    EXPECT_TRUE (plugIn.commands.invokeDirectly (57, false));
    ASSERT_EQ (launcher.addresses.size(), 1);
    EXPECT_TRUE (launcher.addresses[0].startsWith ("https://"));
}

TEST (DocumentMenus, TheManualIsThePageTheBuildNames)
{
    RecordingLauncher launcher;

    MenuDocument standalone (true);
    standalone.document->browserLauncher = &launcher;
    const auto help = rowsOf (standalone.menu (4));
    ASSERT_EQ (help[0].text, "Download Kaloret Manual");
    // Takes the ID from the menu row, so the check covers the link from the item to its command as
    // well. Comparing the whole list afterwards also rules out a second opening.
    EXPECT_TRUE (standalone.commands.invokeDirectly (help[0].id, false));
    EXPECT_EQ (launcher.addresses, juce::StringArray (KALORET_MANUAL_ADDRESS));
}

TEST (DocumentMenus, AMenuItemsKeyIsItsRowsKeyEvenWhereTheTableDoesNotListTheRow)
{
    // "Settings" (row 2160) is a standalone row of the table; the plug-in's menu shows its key.
    MenuDocument plugIn (false);
    auto& document = *plugIn.document;
    const auto* row = document.getCommandTable().findRow (2160);
    ASSERT_NE (row, nullptr);
    // The premise of the test: the row exists in the plug-in's table but is marked unavailable
    // there.
    ASSERT_FALSE (row->isAvailable);
    const auto key = row->currentKey.toKeyPress (true);

    const auto file = rowsOf (plugIn.menu (0));
    const auto* settingsRow = findRow (file, "Settings");
    ASSERT_NE (settingsRow, nullptr);
    EXPECT_EQ (settingsRow->keyText, document.getShortcutText (2160));
    EXPECT_TRUE (settingsRow->keyText.isNotEmpty());
    // The key mapping goes by the item's command ID, whereas the table is searched by row number
    // 2160.
    EXPECT_TRUE (plugIn.commands.getKeyMappings()->containsMapping (settingsRow->id, key));

    // The key does what the menu says.
    EXPECT_TRUE (plugIn.commands.getKeyMappings()->keyPressed (key, &document));
    // The loop runs first, so a panel opened by a posted message is seen too.
    runMessageLoop (30);
    EXPECT_TRUE (document.settingsPanel->isVisible());
}

TEST (DocumentMenus, ThePlugInMenuButtonGathersTheMenus)
{
    MenuDocument plugIn (false);
    // The File, Edit and Help items stand in the popup itself, while Mode and View appear as one
    // row each.
    EXPECT_EQ (textsOf (plugIn.document->buildMenuButtonPopup()),
               juce::StringArray ({ "Midi Export", "-", "Settings", "-", "Undo ", "Redo ", "-", "Select All Notes",
                                    "Delete Notes", "-", "Mode", "View", "-", "Download Kaloret Manual",
                                    "Keyboard Shortcuts", "About Kaloret", "-" }));
}

//==============================================================================
TEST (PostedClose, TwoPressesCloseOnceAndAGoneDocumentIsLeftAlone)
{
    // Lives outside the inner block so that it outlasts the document and can still count calls
    // that arrive after the document is gone.
    RecordingTabHost tabs;
    {
        MenuDocument standalone (true);
        standalone.document->tabHost = &tabs;
        // The prompt's own message loop runs while the first close asks.
        tabs.onClose = [] (MainComponent&) { runMessageLoop (20); };

        EXPECT_TRUE (standalone.commands.invokeDirectly (4, false));
        EXPECT_TRUE (standalone.commands.invokeDirectly (4, false));
        // Both presses were accepted, yet nothing has reached the tab host, because the close
        // waits for the message loop.
        EXPECT_TRUE (tabs.closes.empty());
        runMessageLoop (50);
        // One entry for two presses: the second did not get through, even while the first was
        // running its own loop. The entry is the quitWhenLast flag.
        EXPECT_EQ (tabs.closes, std::vector<bool> { true });

        // After a cancelled prompt another Close asks again.
        standalone.commands.invokeDirectly (4, false);
        runMessageLoop (50);
        EXPECT_EQ (tabs.closes.size(), 2u);

        // A Quit while a close prompt runs does nothing.
        tabs.onClose = [&standalone] (MainComponent&)
        {
            // Runs inside closeProject, as if the user chose Quit while the prompt is open; the
            // loop after it gives a posted quit the chance to arrive.
            standalone.commands.invokeDirectly (10, false);
            runMessageLoop (20);
        };
        standalone.commands.invokeDirectly (4, false);
        runMessageLoop (50);
        EXPECT_EQ (tabs.quits, 0);

        // The document goes before its posted calls run.
        tabs.onClose = nullptr;
        standalone.commands.invokeDirectly (4, false);
        standalone.commands.invokeDirectly (10, false);
        // The target is cleared before the document is destroyed, since the manager would
        // otherwise keep a dangling pointer.
        standalone.commands.setFirstCommandTarget (nullptr);
        standalone.document.reset();
    }
    runMessageLoop (50);
    // The three are the doubled press, the close after the cancelled prompt and the close with a
    // Quit inside it. The fourth, posted just before the document was destroyed, never arrived.
    EXPECT_EQ (tabs.closes.size(), 3u);
    EXPECT_EQ (tabs.quits, 0);
}

TEST (PostedClose, QuitIsAskedOnceOnALaterMessage)
{
    RecordingTabHost tabs;
    MenuDocument standalone (true);
    standalone.document->tabHost = &tabs;
    // The loop nested in the first quit would deliver a second posted quit, so the count of 1
    // shows that the two requests became one.
    tabs.onQuit = [] { runMessageLoop (20); };

    standalone.commands.invokeDirectly (10, false);
    standalone.commands.invokeDirectly (10, false);
    EXPECT_EQ (tabs.quits, 0);
    runMessageLoop (50);
    EXPECT_EQ (tabs.quits, 1);
    standalone.document->tabHost = nullptr;
}

} // namespace
} // namespace kaloret
