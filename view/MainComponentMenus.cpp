/*
 * Builds the document's menus, answers JUCE's command calls for them and runs single undo and redo
 * steps. A table of rows gives the commands their names, categories, registration and shortcut
 * rows, while view commands are passed to the side bar. Chosen items and keys arrive in perform
 * through the command manager; recent files carry item ids instead and come back as a menu result.
 * Undo names and enabled states look at pending canvas edits before the model's history. Close and
 * quit are posted to the message loop, so the document is not deleted inside its own command.
 */
#include "view/MainComponent.h"

#include "commands/MenuCommandConstants.h"
#include "commands/OnlineManual.h"
#include "commands/ShortcutsPanel.h"
#include "model/NoteModel.h"
#include "model/UndoActionType.h"
#include "view/DocumentTabHost.h"

namespace kaloret
{

using mc = MenuCommandConstants;

namespace
{
    // Null means that the command has no row, which the callers test for.
    const mc::Row* findMenuRow (int command)
    {
        for (const auto& row : mc::rows)
            if (row.id == command)
                return &row;
        return nullptr;
    }

    /** True while edit mode 5 holds overtone magnitudes of the current placement's clip
        that differ from their committed copies: undoing them is the next step. */
    bool hasPendingNoteCopies (const EditModel& model, int placementId)
    {
        // The placement or its clip may be missing; either counts as nothing pending.
        const auto* placement = model.findPlacement (placementId);
        const auto* clip = placement != nullptr ? model.findNoteModel (placement->clipId) : nullptr;
        return clip != nullptr && clip->overtoneMagnitudes != clip->committedOvertoneMagnitudes;
    }
}

//==============================================================================
void MainComponent::wireKeysAndMenus()
{
    // The desktop and the command manager keep plain pointers to this document, so
    // unwireKeysAndMenus has to run before it is destroyed.
    controlBar.hooks.showMainMenu = [this] { showMenuButtonPopup(); };
    menuCommandHooks.exportMidi = [this] { exportMidi(); };
    menuCommandHooks.replaceAudioFile = [this] { replaceAudioFile(); };
    juce::Desktop::getInstance().addFocusChangeListener (this);
    // The pointer entering any panel counts as entering the document.
    addMouseListener (this, true);

    if (commandManager != nullptr)
    {
        // Registration calls getCommandInfo for the commands, which reads the shortcut table. The
        // panels must therefore be attached before this.
        commandManager->registerAllCommandsForTarget (this);
        // Menu commands reach the document through the mappings only, so a key does one thing.
        addKeyListener (commandManager->getKeyMappings());
    }
}

void MainComponent::unwireKeysAndMenus()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    removeMouseListener (this);

    if (commandManager != nullptr)
    {
        removeKeyListener (commandManager->getKeyMappings());
        // The manager must not keep a pointer to a document that is going away. When another
        // document is the first target, it stays so.
        if (commandManager->getFirstCommandTarget (mc::undoCommand) == this)
            commandManager->setFirstCommandTarget (nullptr);
    }
}

//==============================================================================
juce::StringArray MainComponent::getMenuBarNames()
{
    juce::StringArray names;
    for (const auto* name : mc::menuNames)
        names.add (name);
    return names;
}

juce::String MainComponent::getShortcutText (int tableRow) const
{
    return shortcutsPanel->getShortcutText (tableRow);
}

// Builds the menu afresh on each call, so names, ticks and enabled states are those of the moment.
// Commands not registered for this kind of document are left out, and an unknown index gives an
// empty menu.
juce::PopupMenu MainComponent::getMenuForIndex (int menuIndex, const juce::String&)
{
    juce::Array<juce::CommandID> registered;
    getAllCommands (registered);

    juce::PopupMenu menu;
    const auto addCommand = [&] (int command)
    {
        juce::ApplicationCommandInfo info (command);
        juce::String keyText;

        if (mc::isViewCommand (command))
        {
            sideBar.getCommandInfo (command, info);
            // The first four view commands have no entry in the key rows: firstViewCommand + 4
            // maps to index 0. An index outside the array leaves the key text empty.
            const int index = command - mc::firstViewCommand - 4;
            if (index >= 0 && index < (int) mc::viewMenuKeyRows.size())
                keyText = getShortcutText (mc::viewMenuKeyRows[(size_t) index]);
        }
        else
        {
            // The layouts are shared between kinds of document, so an entry this one does not
            // register is dropped here.
            if (! registered.contains (command))
                return;
            getCommandInfo (command, info);
            if (const auto* row = findMenuRow (command); row != nullptr && row->tableRow != 0)
                keyText = getShortcutText (row->tableRow);
        }

        juce::PopupMenu::Item item (info.shortName);
        item.setID (command)
            .setEnabled ((info.flags & juce::ApplicationCommandInfo::isDisabled) == 0)
            .setTicked ((info.flags & juce::ApplicationCommandInfo::isTicked) != 0);
        // Chosen items run through the command manager, as their keys do.
        item.commandManager = commandManager;
        item.shortcutKeyDescription = keyText;
        menu.addItem (std::move (item));
    };

    const auto addAll = [&] (const auto& layout)
    {
        for (const int entry : layout)
        {
            // The separator and the recent files marker are not commands and must be caught before
            // addCommand.
            if (entry == mc::separator)
                menu.addSeparator();
            else if (entry == mc::recentFilesSubMenu)
                menu.addSubMenu (mc::recentFilesMenuText, buildRecentFilesMenu(), ! overlayOpen);
            else
                addCommand (entry);
        }
    };

    switch (menuIndex)
    {
        case mc::fileMenu:
            if (standalone)
                addAll (mc::standaloneFileMenu);
            else
                addAll (mc::plugInFileMenu);
            break;
        case mc::editMenu: addAll (mc::editMenuItems); break;
        case mc::modeMenu: addAll (mc::modeMenuItems); break;
        case mc::viewMenu: addAll (mc::viewMenuItems); break;
        case mc::helpMenu: addAll (mc::helpMenuItems); break;
        default: break;
    }

    return menu;
}

juce::PopupMenu MainComponent::buildRecentFilesMenu() const
{
    juce::PopupMenu recent;
    if (tabHost == nullptr)
        return recent;

    // A file that has gone is left out; the ones after it keep their positions.
    const auto paths = tabHost->getRecentFilePaths();
    // The item id carries the position in the full list: with three paths and the second one gone,
    // the items get offsets 0 and 2. menuItemSelected relies on this to find the path.
    for (int i = 0; i < paths.size(); ++i)
    {
        const juce::File file (paths[i]);
        if (file.existsAsFile())
            recent.addItem (mc::firstRecentFileItem + i, file.getFileName());
    }
    return recent;
}

// Handles recent files only, as command items have already run through the command manager.
void MainComponent::menuItemSelected (int itemId, int menuIndex)
{
    if (menuIndex != mc::fileMenu || itemId < mc::firstRecentFileItem || ! standalone || tabHost == nullptr)
        return;

    const auto paths = tabHost->getRecentFilePaths();
    const int position = itemId - mc::firstRecentFileItem;
    // The list is fetched again and may have become shorter since the menu was built, so the
    // position is checked.
    if (position < paths.size())
        tabHost->openProject (paths[position]);
}

//==============================================================================
juce::ApplicationCommandTarget* MainComponent::getNextCommandTarget()
{
    // Commands that this target does not handle are offered to the side bar next.
    return &sideBar;
}

void MainComponent::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    for (const auto& row : mc::rows)
    {
        bool registered = true;
        // The kind of document decides: a plug-in without a host track drops only the rows marked
        // standalone, and one with a host track keeps only those marked always.
        switch (row.registration)
        {
            case mc::Registration::always:                  break;
            case mc::Registration::unlessHostTrack:         registered = ! hasAraTrack(); break;
            case mc::Registration::standalone:              registered = standalone; break;
            case mc::Registration::plugInWithoutHostTrack:  registered = ! standalone && ! hasAraTrack(); break;
        }
        if (registered)
            commands.add (row.id);
    }

    // The side bar's view commands are registered with the document's, so that every
    // rebuild of the mappings keeps them.
    sideBar.getAllCommands (commands);
}

// Serves both the menus and the registration of the key mappings. An id without a row leaves info
// untouched.
void MainComponent::getCommandInfo (juce::CommandID command, juce::ApplicationCommandInfo& info)
{
    if (mc::isViewCommand (command))
    {
        sideBar.getCommandInfo (command, info);
        return;
    }

    const auto* row = findMenuRow (command);
    if (row == nullptr)
        return;

    juce::String name (row->name);
    // The name of the next step is appended; when there is none the text is empty and the plain
    // name remains.
    if (command == mc::undoCommand || command == mc::redoCommand)
        name << getUndoStepName (command == mc::redoCommand);
    // setInfo overwrites the flags, so it must come before setActive and setTicked.
    info.setInfo (name, {}, row->category, 0);

    bool enabled = true;
    switch (command)
    {
        // A document without its export or replacement road (a bare test document) greys them.
        case mc::audioExportCommand:      enabled = menuCommandHooks.showExportDialog != nullptr; break;
        case mc::replaceAudioFileCommand: enabled = audioFilePath.isNotEmpty() && menuCommandHooks.replaceAudioFile != nullptr; break;
        case mc::midiExportCommand:       enabled = ! standalone || audioFilePath.isNotEmpty(); break;
        case mc::undoCommand:             enabled = canUndoStep (false); break;
        case mc::redoCommand:             enabled = canUndoStep (true); break;
        default: break;
    }
    // An open overlay greys all of the document's own commands. View commands have returned above
    // and keep the state the side bar gives them.
    info.setActive (enabled && ! overlayOpen);

    // The mode commands must have consecutive ids in the order of modeOfCommand: the first one
    // reads entry 0, and the last one must still lie inside the array.
    if (command >= mc::pitchAmplitudeModeCommand && command <= mc::notesPlusMinusModeCommand)
        info.setTicked (trackPanel.editMode == mc::modeOfCommand[(size_t) (command - mc::pitchAmplitudeModeCommand)]);
    else if (command == mc::noteViewCommand)
        info.setTicked (controlBar.noteViewButton.getToggleState());
    else if (command == mc::pitchTrackViewCommand)
        info.setTicked (! controlBar.noteViewButton.getToggleState());

    // The key of the named row, as the menu shows it, also where the table does not list the row.
    if (row->tableRow != 0)
        if (const auto* tableRow = getCommandTable().findRow (row->tableRow);
            tableRow != nullptr && tableRow->currentKey.keyCode != 0)
        {
            // A shortcut that does not convert to a valid key press is not added as a default key.
            const auto key = tableRow->currentKey.toKeyPress (true);
            if (key.isValid())
                info.addDefaultKeypress (key.getKeyCode(), key.getModifiers());
        }
}

// Runs a command from a menu or a key. The document's own commands report true even when nothing
// could be done; for view commands the side bar's answer is returned.
bool MainComponent::perform (const InvocationInfo& info)
{
    // A hook that is not set makes its command do nothing.
    const auto run = [] (const std::function<void()>& action)
    {
        if (action != nullptr)
            action();
    };
    // Ends a preview and closes the history popup before the document is closed, quit or loses
    // notes, so that neither outlives what it shows or plays.
    const auto leaveTransientState = [this]
    {
        resetPreviewState (true, true);
        controlBar.closeHistoryPopup (false);
    };

    const int command = info.commandID;
    if (mc::isViewCommand (command))
        return sideBar.perform (info);

    switch (command)
    {
        case mc::aboutCommand:            showAboutPanel(); break;
        case mc::settingsCommand:         showSettingsPanel(); break;
        case mc::openCommand:             if (standalone && tabHost != nullptr) tabHost->openFileDialog(); break;
        case mc::closeCommand:            leaveTransientState(); postCloseRequest(); break;
        case mc::saveCommand:             saveProject(); break;
        case mc::saveAsCommand:
            saveProjectAs();
            break;
        case mc::audioExportCommand:      run (menuCommandHooks.showExportDialog); break;
        case mc::replaceAudioFileCommand: run (menuCommandHooks.replaceAudioFile); break;
        case mc::midiExportCommand:       run (menuCommandHooks.exportMidi); break;
        case mc::quitCommand:             leaveTransientState(); postQuitRequest(); break;
        case mc::undoCommand:             undoOneStep(); break;
        case mc::redoCommand:             redoOneStep(); break;
        case mc::selectAllNotesCommand:   trackPanel.selectAllNotes(); break;
        case mc::deleteNotesCommand:
            leaveTransientState();
            trackPanel.deleteSelectedNotes();
            refreshAllEditors();
            break;
        case mc::noteViewCommand:         controlBar.noteViewButton.setToggleState (true, juce::sendNotification); break;
        case mc::pitchTrackViewCommand:   controlBar.lineViewButton.setToggleState (true, juce::sendNotification); break;
        case mc::keyboardShortcutsCommand: showShortcutsPanel(); break;
        case mc::manualCommand:           openOnlineManual (browserLauncher); break;
        default:
            if (command >= mc::pitchAmplitudeModeCommand && command <= mc::notesPlusMinusModeCommand)
                controlBar.setEditMode (mc::modeOfCommand[(size_t) (command - mc::pitchAmplitudeModeCommand)]);
            break;
    }

    // Runs after each of the document's own commands, so ticks and enabled states follow what has
    // just changed.
    triggerAsyncRefresh();
    return true;
}

//==============================================================================
juce::String MainComponent::getUndoStepName (bool redo) const
{
    // The first match gives the name: a pending drawing in mode 2, pending overtone magnitudes in
    // mode 5 for undo only, then the model's history. canUndoStep makes the same tests, and a
    // change here must be made there too, or the menu would name a step that it greys.
    const auto& panel = trackPanel;
    if (panel.editMode == 2)
    {
        // The index points at the last applied entry: with three entries, 2 leaves nothing to
        // redo, and -1 leaves nothing to undo but all three to redo.
        const bool drawingSteps = redo ? panel.drawingHistoryIndex + 1 < (int) panel.drawingHistory.size()
                                       : panel.drawingHistoryIndex >= 0;
        if (drawingSteps)
            return editModel.getUndoActionName (mc::pitchDrawingUndoAction, false);
    }
    if (panel.editMode == 5 && ! redo && hasPendingNoteCopies (editModel, panel.currentPlacement))
        return editModel.getUndoActionName (overtoneMagnitude, false);

    const bool hasStep = redo ? editModel.currentStep + 1 < (int) editModel.undoSteps.size() : editModel.currentStep >= 0;
    if (! hasStep)
        return {};

    // Peeked only once a step is known to exist, since an empty history has no record to return.
    const auto record = redo ? editModel.peekRedoRecord() : editModel.peekUndoRecord();
    return editModel.getUndoActionName ((int) record.type, record.temporary);
}

bool MainComponent::canUndoStep (bool redo) const
{
    const auto& panel = trackPanel;
    // In mode 2 without a drawing step in this direction, the answer falls through to the model's
    // history.
    if (panel.editMode == 2)
        if (redo ? panel.drawingHistoryIndex + 1 < (int) panel.drawingHistory.size() : panel.drawingHistoryIndex >= 0)
            return true;
    if (panel.editMode == 5 && ! redo && hasPendingNoteCopies (editModel, panel.currentPlacement))
        return true;

    return redo ? editModel.currentStep + 1 < (int) editModel.undoSteps.size() : editModel.currentStep >= 0;
}

void MainComponent::undoOneStep()
{
    // Nothing is undone while the mouse is editing the canvas, so a step cannot change notes under
    // a running drag.
    if (isCanvasGestureRunning())
        return;

    // A step of the history leaves no pending drawing behind; a drawing step keeps the rest of
    // the drawing, and a temporary note stays, recomputed by the step.
    const bool historyStep = ! (trackPanel.editMode == 2 && trackPanel.drawingHistoryIndex >= 0) && editModel.currentStep >= 0;
    // The kind of step is worked out before this call, because undoing moves both indices that the
    // test reads.
    undoSteps (1);
    if (historyStep && trackPanel.editMode != 3)
        trackPanel.refreshEditState();

    // The popup object can exist while it is closed; without a parent it has no row to update.
    if (auto* history = controlBar.getHistoryPopup(); history != nullptr && history->getParentComponent() != nullptr)
        history->updateCurrentRow();
}

void MainComponent::redoOneStep()
{
    if (isCanvasGestureRunning())
        return;

    // No drawing test is needed here, unlike in undoOneStep: a drawing goes forward only when the
    // model has nothing left to redo.
    const bool historyStep = canRedoModelStep();
    redo (1);
    if (historyStep && trackPanel.editMode != 3)
        trackPanel.refreshEditState();

    if (auto* history = controlBar.getHistoryPopup(); history != nullptr && history->getParentComponent() != nullptr)
        history->updateCurrentRow();
}

//==============================================================================
juce::PopupMenu MainComponent::buildMenuButtonPopup()
{
    juce::PopupMenu popup;
    const auto names = getMenuBarNames();

    const auto addInline = [&popup] (const juce::PopupMenu& menu)
    {
        // The iterator does not descend into sub-menus, so Recent Files is copied as one item with
        // its sub-menu. The copies keep their command manager and still run as commands.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            popup.addItem (it.getItem());
    };

    // File and Edit are laid out flat at the top and Help at the bottom, while the menus between
    // them become sub-menus.
    for (int i = 0; i < names.size(); ++i)
    {
        const auto menu = getMenuForIndex (i, names[i]);
        if (i == mc::fileMenu || i == mc::editMenu)
        {
            addInline (menu);
            popup.addSeparator();
        }
        else if (i == mc::helpMenu)
        {
            popup.addSeparator();
            addInline (menu);
            popup.addSeparator();
        }
        else
        {
            popup.addSubMenu (names[i], menu);
        }
    }
    return popup;
}

void MainComponent::showMenuButtonPopup()
{
    // The button stays lit while the popup is open, and handleMenuButtonResult puts it out.
    controlBar.menuButton.setToggleState (true, juce::dontSendNotification);
    auto popup = buildMenuButtonPopup();
    popup.setLookAndFeel (&controlBar.menuLookAndFeel);
    // The call returns before a choice is made and the document may be gone by then, so the
    // callback holds a safe pointer instead of this.
    popup.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&controlBar.menuButton),
                         [safe = getSafePointer()] (int result)
                         {
                             if (auto* document = safe.getComponent())
                                 document->handleMenuButtonResult (result);
                         });
}

void MainComponent::handleMenuButtonResult (int result)
{
    // Lower results, such as 0 for a dismissed menu, need no action here; only the button state is
    // reset.
    if (result >= mc::firstRecentFileItem)
        menuItemSelected (result, mc::fileMenu);

    controlBar.menuButton.setToggleState (false, juce::dontSendNotification);
}

//==============================================================================
void MainComponent::postCloseRequest()
{
    // Without a tab host there is nobody to close the document. closeRequested covers the time
    // from the request to its outcome, while closing marks the call into the tab host and is
    // shared with postQuitRequest.
    if (tabHost == nullptr || closeRequested)
        return;

    closeRequested = true;
    // The document must not go inside its own perform; a second press meanwhile is dropped.
    juce::MessageManager::callAsync ([safe = getSafePointer()]
    {
        auto* document = safe.getComponent();
        if (document == nullptr)
            return;

        // Another close or quit is already running, so this request is withdrawn and its flag
        // cleared, which allows a later one.
        if (document->closing || document->tabHost == nullptr)
        {
            document->closeRequested = false;
            return;
        }

        document->closing = true;
        document->tabHost->closeProject (*document, true);

        // The safe pointer is asked again because closeProject may have deleted the document. If
        // it is still there, the flags are cleared so that it can be closed later.
        if (auto* kept = safe.getComponent())
        {
            kept->closing = false;
            kept->closeRequested = false;
        }
    });
}

// Follows the same steps as postCloseRequest with a flag of its own, so a close and a quit can
// both be waiting; the shared closing flag stops one from starting inside the other.
void MainComponent::postQuitRequest()
{
    if (tabHost == nullptr || quitRequested)
        return;

    quitRequested = true;
    juce::MessageManager::callAsync ([safe = getSafePointer()]
    {
        auto* document = safe.getComponent();
        if (document == nullptr)
            return;

        if (document->closing || document->tabHost == nullptr)
        {
            document->quitRequested = false;
            return;
        }

        document->closing = true;
        document->tabHost->requestQuit();

        // requestQuit may return with the document still open, and it must then accept new
        // requests. The pointer is tested first in case the document has gone.
        if (auto* kept = safe.getComponent())
        {
            kept->closing = false;
            kept->quitRequested = false;
        }
    });
}

} // namespace kaloret
