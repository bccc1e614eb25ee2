/*
 * Runs the shortcuts panel: it owns the command table and the quick-help set, shows them as a
 * filtered list and carries each change to the settings, the command manager and the track panel.
 * buildCommandTable must run before there is anything to list. Most edits change the table or the
 * set and end in saveShortcuts, which stores, re-registers the commands and refreshes both
 * displays. A change in the settings comes back through changeListenerCallback to loadShortcuts,
 * which applies only what differs. Learning a key runs from selectEntry over keyPressed to
 * assignKeyPress, which may put a question first.
 */
#include "commands/ShortcutsPanel.h"

#include "commands/CustomShortcuts.h"
#include "commands/KeyMappingFile.h"
#include "commands/ShortcutListBoxComponent.h"
#include "commands/ShortcutsPanelConstants.h"
#include "engine/document/TrackChooserRegistry.h"
#include "look/BrightnessManager.h"
#include "look/LookFonts.h"
#include "platform/KeyCodes.h"
#include "platform/WrapperKind.h"
#include "view/MainComponent.h"

namespace kaloret
{

namespace sc = shortcutspanelconstants;

namespace
{

juce::Colour adjusted (unsigned int colour)
{
    return BrightnessManager::adjust (juce::Colour (colour));
}

} // namespace

// The settings pointer may be null: the panel then works on its table alone and neither loads nor
// stores. The table stays unbuilt here, so the list is empty until buildCommandTable runs.
ShortcutsPanel::ShortcutsPanel (MainComponent& doc, juce::PropertiesFile* settingsFile)
    : OverlayPanel (doc),
      quickHelpCommands (makeDefaultQuickHelpCommands()),
      pathChooser (&getSystemPathChooser()),
      document (doc),
      settings (settingsFile),
      dropShadow (juce::DropShadow (juce::Colour (sc::shadowColour), sc::shadowRadius, {}))
{
    dropShadow.setOwner (this);

    bubbleLook.setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (sc::bubbleBackgroundColour));
    bubbleLook.setColour (juce::BubbleComponent::outlineColourId, juce::Colour (sc::bubbleOutlineColour));
    bubbleLook.setColour (juce::TooltipWindow::textColourId, juce::Colour (sc::bubbleTextColour));

    title.setText ("Keyboard Shortcuts", juce::dontSendNotification);
    title.setFont (LookFonts::arial (sc::titleFontHeight).withExtraKerningFactor (sc::kerning));
    title.setColour (juce::Label::textColourId, juce::Colour (sc::textColour));
    title.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (title);

    searchLabel.setText ("Search", juce::dontSendNotification);
    searchLabel.setFont (LookFonts::arialWithoutKerning (sc::searchFontHeight));
    searchLabel.setColour (juce::Label::textColourId, juce::Colour (sc::textColour));
    searchLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (searchLabel);

    searchField.setLookAndFeel (&searchLook);
    searchField.setColour (juce::TextEditor::textColourId, juce::Colour (sc::textColour));
    searchField.setColour (juce::CaretComponent::caretColourId, juce::Colour (sc::textColour));
    searchField.setColour (juce::TextEditor::backgroundColourId, juce::Colour (sc::searchBackgroundColour));
    searchField.setColour (juce::TextEditor::outlineColourId, juce::Colour (sc::searchOutlineColour));
    searchField.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (sc::searchFocusedOutlineColour));
    searchField.setColour (juce::TextEditor::highlightColourId, juce::Colour (sc::searchHighlightColour));
    // Learning ends before the filter changes, so a key press cannot go to a row that the new
    // filter hides.
    searchField.onTextChange = [this] {
        selectEntry (-1);
        setFilterText (searchField.getText());
    };
    searchField.onReturnKey = [this] { grabKeyboardFocus(); };
    // Passing true makes the field report the change, so onTextChange lifts the filter as well.
    // The focus then returns to the panel, whose keyPressed handles the next key.
    searchField.onEscapeKey = [this] {
        searchField.setText ({}, true);
        grabKeyboardFocus();
    };
    addAndMakeVisible (searchField);

    // The toggles, like the list and the buttons below, refuse the keyboard focus so that a click
    // on them does not take key presses away from the panel while it learns a key.
    for (auto* toggle : { &quickHelpToggle, &localizedToggle })
    {
        toggle->setColour (juce::ToggleButton::textColourId, juce::Colour (sc::toggleTextColour));
        toggle->setWantsKeyboardFocus (false);
        toggle->setMouseClickGrabsKeyboardFocus (false);
        addAndMakeVisible (*toggle);
    }
    quickHelpToggle.setLookAndFeel (&checkBoxLook);
    localizedToggle.setLookAndFeel (&localizedToggleLook);
    // Localized texts are on until the settings say otherwise.
    localizedToggle.setToggleState (true, juce::dontSendNotification);
    quickHelpToggle.onClick = [this] { quickHelpToggled (true); };
    localizedToggle.onClick = [this] { localizedShortcutsToggled (true); };

    list.setModel (this);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setWantsKeyboardFocus (false);
    list.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId,
                                           juce::Colour (sc::thumbColour).withAlpha (sc::thumbAlpha));
    list.getViewport()->setScrollBarThickness (sc::scrollBarThickness);
    addAndMakeVisible (list);

    const std::pair<LabelButton*, const char*> buttons[] = {
        { &closeButton, "Close" }, { &exportButton, "Export" }, { &importButton, "Import" },
        { &restoreDefaultsButton, "Restore Defaults" }, { &removeAllButton, "Remove All" }
    };
    for (const auto& [button, text] : buttons)
    {
        button->setButtonText (text);
        button->setWantsKeyboardFocus (false);
        addAndMakeVisible (*button);
    }
    closeButton.onClick = [this] { close(); };
    exportButton.onClick = [this] { exportShortcuts(); };
    importButton.onClick = [this] { importShortcuts(); };
    restoreDefaultsButton.onClick = [this] { askRestoreAllShortcuts(); };
    removeAllButton.onClick = [this] { askRemoveAllShortcuts(); };

    if (settings != nullptr)
        settings->addChangeListener (this);

    setWantsKeyboardFocus (true);
    setSize (sc::initialWidth, sc::initialHeight);
}

ShortcutsPanel::~ShortcutsPanel()
{
    if (settings != nullptr)
        settings->removeChangeListener (this);

    // The questions go first because their answer callbacks capture this panel.
    for (auto& question : questions)
        question.reset();

    // The panel is the list's model, so the list must not be left pointing at it during
    // destruction. The looks below are detached for a similar reason: they belong to the panel.
    list.setModel (nullptr);
    searchField.setLookAndFeel (nullptr);
    quickHelpToggle.setLookAndFeel (nullptr);
    localizedToggle.setLookAndFeel (nullptr);
}

//==============================================================================
void ShortcutsPanel::buildCommandTable()
{
    // The table depends on the state of the document, the host and the track panel at this moment;
    // a later change to them shows only after another build. The order matters: stored keys need
    // rows to land in, and displayedRows holds indices into the table, so the filter has to be
    // worked out again after the build.
    CommandTableContext context;
    context.standalone = document.standalone;
    context.araTrack = document.hasAraTrack();
    context.hostKind = document.hostKind;
    context.aaxWrapper = getWrapperKind() == WrapperKind::aax;
    context.snapToSemitonesOn = document.trackPanel.snapToSemitones;
    context.snapCycleOn = document.trackPanel.snapCycle;
    context.sibilantsEditingOn = document.trackPanel.sibilantsEditing;
    context.trackSwitchShortcutText = getChooserShortcutSchemeName (document.getProjectIdentifier());
    commandTable.build (context);

    loadShortcuts();

    // Saving without storing rebuilds the mappings and the quick help too.
    setFilterText ({});
    saveShortcuts (false);
    // The filter was already reset above, so the field is emptied without reporting a change.
    searchField.setText ({}, false);
}

juce::String ShortcutsPanel::getShortcutText (int commandId) const
{
    return commandTable.getKeyTextForCommand (commandId, localizedToggle.getToggleState());
}

//==============================================================================
juce::String ShortcutsPanel::getCustomShortcutsString() const
{
    return CustomShortcuts::getCustomShortcutsString (commandTable);
}

// The store flag is false when the text came from the settings, so that loading does not write
// back, and true for a change made by the user.
void ShortcutsPanel::applyCustomShortcuts (const juce::String& text, bool store)
{
    CustomShortcuts::applyCustomShortcuts (commandTable, text);
    saveShortcuts (store);
}

juce::String ShortcutsPanel::getQuickHelpEntriesString() const
{
    return CustomShortcuts::getQuickHelpEntriesString (quickHelpCommands);
}

void ShortcutsPanel::setQuickHelpEntries (const juce::String& text)
{
    // The whole set is replaced, not merged. Nothing is stored here, so a caller with new entries
    // has to save them itself, as importShortcuts does.
    quickHelpCommands = CustomShortcuts::parseQuickHelpEntries (text);
    updateQuickHelp();
    repaint();
}

void ShortcutsPanel::loadShortcuts()
{
    // Each value is compared with the panel's state before it is applied. The panel also hears its
    // own writes to the settings, and the comparison keeps these from rebuilding everything a
    // second time. Nothing on this path stores.
    if (settings == nullptr)
        return;

    if (settings->containsKey (sc::quickHelpKey) && settings->getBoolValue (sc::quickHelpKey) != quickHelpToggle.getToggleState())
    {
        // dontSendNotification keeps onClick from running, which would store the value just read.
        quickHelpToggle.setToggleState (settings->getBoolValue (sc::quickHelpKey), juce::dontSendNotification);
        refreshList();
        updateQuickHelp();
    }

    if (settings->containsKey (sc::quickHelpEntriesKey))
    {
        const auto stored = settings->getValue (sc::quickHelpEntriesKey);
        if (stored != getQuickHelpEntriesString())
            setQuickHelpEntries (stored);
    }

    if (settings->containsKey (sc::customShortcutsKey))
    {
        const auto stored = settings->getValue (sc::customShortcutsKey);
        if (stored != getCustomShortcutsString())
        {
            // The stored text lists differences from the built-in keys: applied on top of
            // other keys it would keep a key another document has restored.
            CustomShortcuts::restoreDefaultKeys (commandTable);
            applyCustomShortcuts (stored, false);
        }
    }

    // The containsKey test matters here: a missing value would read as false and switch off a
    // toggle that starts on.
    if (settings->containsKey (sc::localizedKey) && settings->getBoolValue (sc::localizedKey) != localizedToggle.getToggleState())
    {
        localizedToggle.setToggleState (settings->getBoolValue (sc::localizedKey), juce::dontSendNotification);
        refreshList();
        updateQuickHelp();
    }
}

// Common last step after a change to the keys. Even without storing, it brings the command
// manager, the list and the quick help into line with the table. The two toggles are not stored
// here but in their own click handlers.
void ShortcutsPanel::saveShortcuts (bool store)
{
    if (store && settings != nullptr)
    {
        settings->setValue (sc::customShortcutsKey, getCustomShortcutsString());
        settings->setValue (sc::quickHelpEntriesKey, getQuickHelpEntriesString());
    }

    rebuildCommandMappings();
    refreshList();
    updateQuickHelp();
}

void ShortcutsPanel::rebuildCommandMappings()
{
    auto* manager = document.commandManager;
    if (manager == nullptr)
        return;

    // JUCE gives a command its default keys only when it is registered for the first time. Without
    // clearing, registering again would update the command's info but leave the old key in the
    // mappings.
    manager->clearCommands();
    if (auto* target = dynamic_cast<juce::ApplicationCommandTarget*> (&document))
        manager->registerAllCommandsForTarget (target);
}

void ShortcutsPanel::quickHelpToggled (bool store)
{
    if (store && settings != nullptr)
        settings->setValue (sc::quickHelpKey, quickHelpToggle.getToggleState());
    refreshList();
    updateQuickHelp();
}

void ShortcutsPanel::localizedShortcutsToggled (bool store)
{
    if (store && settings != nullptr)
        settings->setValue (sc::localizedKey, localizedToggle.getToggleState());
    // Only the wording of the keys changes, not the keys, so the command mappings can stay as they
    // are.
    refreshList();
    updateQuickHelp();
}

void ShortcutsPanel::toggleQuickHelpEntry (int commandId)
{
    // erase returns how many ids it removed. With id 13 in the set it returns 1 and the id stays
    // out; on the next click it returns 0 and the id goes back in.
    if (quickHelpCommands.erase (commandId) == 0)
        quickHelpCommands.insert (commandId);

    if (settings != nullptr)
        settings->setValue (sc::quickHelpEntriesKey, getQuickHelpEntriesString());
    updateQuickHelp();
    refreshList();
}

void ShortcutsPanel::updateQuickHelp()
{
    // The track panel gets finished rows, not a link to the table, so this has to run after each
    // change to the keys, the quick-help set or either toggle.
    document.trackPanel.quickHelpRows = CustomShortcuts::buildQuickHelpRows (commandTable, quickHelpCommands,
                                                                           quickHelpToggle.getToggleState(),
                                                                           localizedToggle.getToggleState());
    document.trackPanel.repaint();
}

//==============================================================================
void ShortcutsPanel::exportShortcuts()
{
    selectEntry (-1);

    const auto start = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (KeyMappingFile::defaultName);
    const auto path = pathChooser->chooseFileToSave ("Export Shortcuts...", KeyMappingFile::pattern, start);
    // An empty path means no file was chosen.
    if (path.isEmpty())
        return;

    // The file receives the panel's current state, not what the settings hold. Only a failure is
    // reported to the user.
    const auto result = KeyMappingFile::write (juce::File (path), getCustomShortcutsString(), getQuickHelpEntriesString());
    if (result.failed())
        ask (Question::exportError, 0, "Error", result.getErrorMessage(), InfoWindow::getSizeFor (0, {}), nullptr);
}

void ShortcutsPanel::importShortcuts()
{
    selectEntry (-1);

    const auto path = pathChooser->chooseFile ("Import Shortcuts...", KeyMappingFile::pattern);
    if (path.isEmpty())
        return;

    if (const auto contents = KeyMappingFile::read (juce::File (path)))
    {
        // The defaults come first because the custom text lists only differences from them;
        // applied to the present keys, it would leave earlier changes standing. A part missing
        // from the file therefore ends up at its default. A file that cannot be read skips this
        // block and the present shortcuts stay.
        restoreDefaultShortcuts();
        if (contents->customShortcuts)
            applyCustomShortcuts (*contents->customShortcuts, true);
        if (contents->quickHelp)
            setQuickHelpEntries (*contents->quickHelp);
    }

    // setQuickHelpEntries does not store, so the imported entries reach the settings only through
    // this call.
    saveShortcuts (true);
}

void ShortcutsPanel::restoreDefaultShortcuts()
{
    CustomShortcuts::restoreDefaultKeys (commandTable);
    quickHelpCommands = makeDefaultQuickHelpCommands();
    saveShortcuts (true);
}

//==============================================================================
void ShortcutsPanel::setFilterText (const juce::String& text)
{
    // The text is split at spaces and hyphens, and a name must contain each word, in any order and
    // case: "view note" finds "Note View". Empty text gives no words, so availability alone
    // decides.
    juce::StringArray words;
    words.addTokens (text, " -", "");

    const auto& rows = commandTable.getRows();
    // Entries are only ever set to true, so a row shown because of its category stays shown when
    // its own name fails the test later.
    std::vector<bool> shown (rows.size(), false);
    int lastCategory = -1;

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        if (row.isCategory)
            lastCategory = (int) i;

        bool passes = row.isAvailable;
        for (const auto& word : words)
            passes = passes && row.name.containsIgnoreCase (word);
        if (! passes)
            continue;

        shown[i] = true;
        if (row.isCategory)
        {
            // A matching category brings along its whole group, up to the next category.
            for (size_t j = i + 1; j < rows.size() && ! rows[j].isCategory; ++j)
                shown[j] = true;
        }
        else if (lastCategory >= 0)
        {
            // A matching command brings along its category, so it does not appear under the wrong
            // heading.
            shown[(size_t) lastCategory] = true;
        }
    }

    // The table itself is not filtered or reordered: each displayed row holds its index in the
    // table and its stripe flag. Stripes start afresh below each category, so a group of three
    // commands reads striped, plain, striped.
    displayedRows.clear();
    bool stripe = true;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        if (! shown[i])
            continue;

        if (rows[i].isCategory)
        {
            displayedRows.emplace_back ((int) i, false);
            stripe = true;
        }
        else
        {
            displayedRows.emplace_back ((int) i, stripe);
            stripe = ! stripe;
        }
    }

    refreshList();
}

void ShortcutsPanel::selectEntry (int commandId)
{
    // An id of -1 ends learning everywhere. Naming the row that is already learning also ends it,
    // because the last test reads the old flag, so a second click on Learn cancels. Any other row
    // loses its flag.
    for (auto& row : commandTable.getRows())
        row.isLearning = commandId >= 0 && row.id == commandId && ! row.isCategory && ! row.isLearning;

    rebuildCommandMappings();
    refreshList();
    updateQuickHelp();
}

// The pointer leads into the table and holds only until the table is built again. It is null when
// no row is learning.
CommandEntry* ShortcutsPanel::learningRow()
{
    for (auto& row : commandTable.getRows())
        if (row.isLearning)
            return &row;
    return nullptr;
}

// Gives a command a key, or asks first when another available command holds it. In that case it
// returns with the table unchanged, and reassignAnswered continues from the pending members. An
// unknown id or a category is ignored.
void ShortcutsPanel::assignKeyPress (int commandId, const ShortcutKey& key)
{
    auto* target = commandTable.findRow (commandId);
    if (target == nullptr || target->isCategory)
        return;

    // Two empty keys compare equal, so an empty key would find an unassigned row as its holder.
    // The callers avoid this: keyPressed drops key code 0 and a default is restored only when its
    // code is not 0. Rows that share keys or cannot be edited never count as holders.
    CommandEntry* holder = nullptr;
    for (auto& row : commandTable.getRows())
        if (! row.isCategory && row.isEditable && ! row.sharesKey && row.currentKey == key)
        {
            holder = &row;
            break;
        }

    if (! target->sharesKey && holder != nullptr && holder != target)
    {
        // A holder that is not available in this document loses the key without a question.
        if (! holder->isAvailable)
        {
            holder->currentKey = {};
        }
        else
        {
            conflictingCommandId = holder->id;
            pendingCommandId = target->id;
            pendingKey = key;
            askReassignShortcut();
            return;
        }
    }

    // Reached when the key is free, the target already holds it, the target may share keys, or an
    // unavailable holder has just been cleared.
    target->currentKey = key;
    target->isLearning = false;
    if (commandId == CustomShortcuts::trackSwitcherCommand)
        trackSwitcherKey = key;
    saveShortcuts (true);
}

void ShortcutsPanel::removeOrRestoreShortcut (int commandId)
{
    // Learning is ended before the id is noted for removeOrRestoreAnswered, which reads it when
    // the question is answered.
    selectEntry (-1);
    pendingCommandId = commandId;

    auto* row = commandTable.findRow (commandId);
    if (row == nullptr)
        return;

    // Without a default key there is nothing to restore, so the key is removed at once instead of
    // asking.
    if (row->defaultKey.keyCode != 0)
    {
        askRemoveOrRestoreShortcut();
        return;
    }

    row->currentKey = {};
    saveShortcuts (true);
}

//==============================================================================
void ShortcutsPanel::ask (Question question, int layout, const juce::String& titleText, const juce::String& message,
                          juce::Point<int> size, std::function<void (int)> answered)
{
    // Each kind of question has one slot. Asking again takes the old window out of the panel
    // before the assignment below destroys it, while questions of other kinds are left alone.
    auto& slot = questions[(size_t) question];
    if (slot != nullptr)
    {
        slot->exitModalState (0);
        removeChildComponent (slot.get());
    }

    // The callback is copied into the window, so it outlives this call. It may be null for a plain
    // message, as with the export error.
    slot = std::make_unique<InfoWindow> (nullptr, [answered] (int result, InfoWindow&) {
        if (answered != nullptr)
            answered (result);
    }, this, false);
    slot->setMessage (layout, titleText, message);
    slot->setSize (size.x, size.y);
    slot->setCentrePosition (getWidth() / 2, getHeight() / 2);
    addAndMakeVisible (*slot);
    slot->enterModalState (true);
    lastQuestion = slot.get();
}

InfoWindow* ShortcutsPanel::getOpenQuestion() const
{
    // Being a child of the panel is what counts as open: a slot keeps its window after the answer,
    // until the same kind of question is asked again.
    return lastQuestion != nullptr && lastQuestion->getParentComponent() == this ? lastQuestion : nullptr;
}

void ShortcutsPanel::askReassignShortcut()
{
    const auto* holder = commandTable.findRow (conflictingCommandId);
    const auto message = "Shortcut \"" + describeKeyPress (pendingKey, localizedToggle.getToggleState())
                         + "\" is already assigned to the function \"" + (holder != nullptr ? holder->name : juce::String())
                         + "\". Do you want to remove it from there?";
    ask (Question::conflict, 5, "Shortcut Already Assigned", message, { sc::questionWidth, sc::questionHeight },
         [this] (int result) { reassignAnswered (result); });
}

void ShortcutsPanel::reassignAnswered (int result)
{
    // The holder's key has to be cleared before assignKeyPress runs again, or the search would
    // find the same holder and repeat the question.
    if (result == 1)
    {
        if (auto* holder = commandTable.findRow (conflictingCommandId))
            holder->currentKey = {};
        saveShortcuts (true);

        const auto command = pendingCommandId;
        const auto key = pendingKey;
        conflictingCommandId = -1;
        assignKeyPress (command, key);
        if (auto* row = commandTable.findRow (command))
            row->isLearning = false;
    }

    // Any answer other than 1 leaves both keys as they were and does not end learning, so the user
    // can press another key.
    pendingCommandId = conflictingCommandId = -1;
    pendingKey = {};
    saveShortcuts (true);
}

void ShortcutsPanel::askRemoveOrRestoreShortcut()
{
    ask (Question::removeOrRestore, 7, "Remove/Restore Shortcut",
         "Do you want to the remove the shortcut or restore to the default shortcut?", { sc::questionWidth, sc::questionHeight },
         [this] (int result) { removeOrRestoreAnswered (result); });
}

void ShortcutsPanel::removeOrRestoreAnswered (int result)
{
    // The pending members are cleared before assignKeyPress and not after it: another command may
    // hold the default key, and the conflict question then fills them anew.
    const auto command = pendingCommandId;
    pendingCommandId = conflictingCommandId = -1;
    pendingKey = {};

    if (auto* row = commandTable.findRow (command))
    {
        // -1 removes the key and 1 restores the default; any other answer changes nothing.
        if (result == -1)
            row->currentKey = {};
        else if (result == 1)
            assignKeyPress (command, row->defaultKey);
    }

    saveShortcuts (true);
}

void ShortcutsPanel::askRemoveAllShortcuts()
{
    selectEntry (-1);
    ask (Question::removeAll, 5, "Remove All Shortcuts", "Do you really want to remove all shortcuts?",
         { sc::smallQuestionWidth, sc::smallQuestionHeight }, [this] (int result) { removeAllAnswered (result); });
}

void ShortcutsPanel::removeAllAnswered (int result)
{
    if (result != 1)
        return;

    // The loop covers rows that the filter hides as well. The quick-help set and the separate copy
    // of the track switcher's key are emptied with the table.
    for (auto& row : commandTable.getRows())
        row.currentKey = {};
    quickHelpCommands.clear();
    trackSwitcherKey = {};
    saveShortcuts (true);
}

void ShortcutsPanel::askRestoreAllShortcuts()
{
    selectEntry (-1);
    ask (Question::restoreAll, 5, "Restore All Shortcuts", "Do you really want to restore all shortcuts to the default?",
         { sc::smallQuestionWidth, sc::smallQuestionHeight }, [this] (int result) { restoreAllAnswered (result); });
}

void ShortcutsPanel::restoreAllAnswered (int result)
{
    if (result == 1)
        restoreDefaultShortcuts();
}

//==============================================================================
int ShortcutsPanel::getNumRows()
{
    return (int) displayedRows.size();
}

juce::Component* ShortcutsPanel::refreshComponentForRow (int rowNumber, bool, juce::Component* existing)
{
    // JUCE hands over the old component and expects it to be reused, or deleted and replaced.
    // Deleting null is harmless, and the list owns the new row.
    delete existing;

    // A list box may ask for rows past the end, and must then get null.
    if (rowNumber < 0 || rowNumber >= (int) displayedRows.size())
        return nullptr;

    // rowNumber counts displayed rows; the table row comes from the stored index.
    const auto [index, stripe] = displayedRows[(size_t) rowNumber];
    const auto& row = commandTable.getRows()[(size_t) index];
    return new ShortcutListBoxComponent (*this, row, stripe, quickHelpToggle.getToggleState(),
                                         quickHelpCommands.count (row.id) > 0, localizedToggle.getToggleState());
}

void ShortcutsPanel::refreshList()
{
    // Every visible row is made anew from the table: a row never shows a stale copy.
    list.updateContent();
    list.repaint();
}

void ShortcutsPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == settings)
        loadShortcuts();
}

//==============================================================================
void ShortcutsPanel::paint (juce::Graphics& g)
{
    g.fillAll (adjusted (sc::backgroundColour));
    g.setColour (adjusted (sc::listColour));
    g.fillRect (list.getBounds());

    g.setColour (adjusted (sc::lineColour));
    // A one-pixel line centred on a half coordinate fills exactly one pixel row. With the list at
    // y = 40 the upper line lies at 39.5 and covers row 39, just outside the list; the lower one
    // covers the first row beneath it.
    const auto top = (float) list.getY() - 0.5f, bottom = (float) list.getBottom() + 0.5f;
    g.drawLine (0.0f, top, (float) getWidth(), top);
    g.drawLine (0.0f, bottom, (float) getWidth(), bottom);
    g.drawRect (getLocalBounds(), 1);
}

void ShortcutsPanel::resized()
{
    const auto w = getWidth(), h = getHeight();

    closeButton.setBounds (10, 9, 52, 22);
    title.setBounds (10, 9, w - 20, 25);
    quickHelpToggle.setBounds (w - 102, 15, 80, 16);
    // The list ends 74 pixels above the bottom, which leaves room for two rows of controls: with h
    // = 500 it covers 40 to 426, the search row starts near 438 and the last row near 469.
    list.setBounds (0, 40, w, h - 114);
    searchLabel.setBounds (8, h - 60, 50, 20);
    searchField.setBounds (58, h - 61, w - 183, 20);
    restoreDefaultsButton.setBounds (w - 116, h - 62, 106, 22);
    localizedToggle.setBounds (9, h - 28, 190, 16);
    removeAllButton.setBounds (w - 116, h - 31, 106, 22);
    importButton.setBounds (w - 181, h - 31, 56, 22);
    exportButton.setBounds (w - 246, h - 31, 56, 22);

    // The close button sits over the title's left end and must take the clicks there.
    closeButton.toFront (false);
}

bool ShortcutsPanel::keyPressed (const juce::KeyPress& key)
{
    const auto pressed = ShortcutKey::fromKeyPress (key);
    const bool plain = pressed.modifiers == 0;

    // Return and escape without modifiers are reserved: they end learning if a row is learning,
    // and close the panel otherwise. With a modifier they can be learnt like other keys.
    if (plain && (pressed.keyCode == KeyCodes::returnKey || pressed.keyCode == KeyCodes::escapeKey))
    {
        if (learningRow() != nullptr)
            selectEntry (-1);
        else
            close();
        return true;
    }

    // A press our key codes cannot name would never fire its command: it is not learnt.
    if (pressed.keyCode != 0)
        if (auto* row = learningRow())
            assignKeyPress (row->id, pressed);

    // The press counts as handled even when nothing was learnt, so JUCE does not offer it to the
    // parent components.
    return true;
}

//==============================================================================
juce::Point<int> ShortcutsPanel::getSizeForDocument (int, int documentHeight) const
{
    return { sc::openWidth, juce::jmin (sc::openMaxHeight, documentHeight - sc::documentMargin) };
}

void ShortcutsPanel::documentResized()
{
    // The height can only shrink here. When the document grows again, the panel keeps its height
    // and is just centred anew.
    setSize (getWidth(), juce::jmin (getHeight(), getDocument().getHeight() - sc::documentMargin));
    centreOnDocument();
}

void ShortcutsPanel::aboutToClose()
{
    // Learning must not survive closing. Clearing the field with a change report lifts the filter
    // too, so the panel next opens with the full list.
    selectEntry (-1);
    searchField.setText ({}, true);
}

} // namespace kaloret
