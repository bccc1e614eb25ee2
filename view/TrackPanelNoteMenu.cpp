/*
 * Turns a right click or a shortcut on a note into an edit of the model, and offers the clip order
 * menu. Menus run asynchronously, so box indices are turned into note addresses before the menu
 * opens and back into indices when the answer arrives. Menu answers end in applyNoteCommand, which
 * edits the model through a selection map and then rebuilds the boxes where notes may have
 * changed. The code relies on boxPlacementIds, boxClipIds and boxNoteIndices being parallel
 * arrays, with one entry per note box.
 */
#include "view/TrackPanel.h"

#include "model/EditModel.h"
#include "model/SelectionCommands.h"
#include "panels/ClipOrderMenuItem.h"
#include "view/MainComponent.h"
#include "view/NoteMenuConstants.h"

namespace kaloret
{

using nm = NoteMenuConstants;

namespace
{
    /** One item with its command's key text. */
    void addCommandMenuItem (juce::PopupMenu& menu, const MainComponent& document, const nm::Item& item,
                             const juce::String& text, bool enabled, bool ticked)
    {
        // The item ID is the command number itself, so the menu's result can be handed to
        // applyNoteCommand unchanged. A command must therefore not be 0, which JUCE returns for a
        // dismissed menu.
        juce::PopupMenu::Item row (text);
        row.setID (item.command).setEnabled (enabled).setTicked (ticked);
        row.shortcutKeyDescription = document.getCommandTable().getKeyTextForNoteCommand (item.command, document.areShortcutsLocalized());
        menu.addItem (std::move (row));
    }

    void addCommandMenuItem (juce::PopupMenu& menu, const MainComponent& document, const nm::Item& item)
    {
        addCommandMenuItem (menu, document, item, item.text, true, false);
    }
}

//==============================================================================
TrackPanel::NoteAddress TrackPanel::getNoteAddress (int box) const
{
    // The range is tested against boxClipIds alone, so the other two arrays must be at least as
    // long. An index outside it gives a default address.
    if (box < 0 || box >= (int) boxClipIds.size())
        return {};

    return { boxPlacementIds[(size_t) box], boxClipIds[(size_t) box], boxNoteIndices[(size_t) box] };
}

// Looks the note up among the present boxes and returns -1 when it has none. An exact placement
// match wins; otherwise the first box of the same clip and note is taken. With clip 7 placed as
// placements 1 and 2, the address (2, 7, 3) finds the box in placement 2, but falls back to the
// one in placement 1 once placement 2 has gone.
int TrackPanel::findBoxOfNote (const NoteAddress& note) const
{
    // A new analysis can leave a clip with fewer notes than when the address was taken, so the
    // index is checked against the model before the boxes are searched.
    const auto* clip = editModel->findNoteModel (note.clipId);
    if (clip == nullptr || note.noteIndex < 0 || note.noteIndex >= (int) clip->notes.size())
        return -1;

    int found = -1;
    for (size_t i = 0; i < boxClipIds.size(); ++i)
    {
        if (boxClipIds[i] != note.clipId || boxNoteIndices[i] != note.noteIndex)
            continue;
        if (boxPlacementIds[i] == note.placementId)
            return (int) i;
        if (found < 0)
            found = (int) i;
    }
    return found;
}

//==============================================================================
juce::PopupMenu TrackPanel::buildNoteContextMenu()
{
    juce::PopupMenu menu;
    // An empty menu stands for "no note here", and showNoteContextMenu tests for it before it
    // opens anything.
    if (hoveredNote < 0 || hoveredNote >= (int) noteBoxes.size())
        return menu;

    menuBoxIndex = hoveredNote;

    // The menu shows the selection as it was before the click, with the menu note.
    std::set<int> menuNotes (selectedNotes.begin(), selectedNotes.end());
    // The set adds the clicked note without touching selectedNotes, whose count is still needed
    // below. It also removes the duplicate when the clicked note is already selected.
    menuNotes.insert (menuBoxIndex);
    // Holds the distinct modes of these notes, so a mixed selection ticks several entries: notes
    // with modes 0, 0 and 2 give the set {0, 2} and two ticks.
    std::set<int> sibilantModes;
    for (const int box : menuNotes)
        if (const auto* clip = editModel->findNoteModel (boxClipIds[(size_t) box]))
            if (const int index = boxNoteIndices[(size_t) box]; index >= 0 && index < (int) clip->notes.size())
                sibilantModes.insert (clip->notes[(size_t) index].sibilantMode);

    menu.setLookAndFeel (&popupMenuLookAndFeel);
    const auto& owner = *document;

    juce::PopupMenu reset;
    for (size_t i = 0; i < nm::resetItems.size(); ++i)
    {
        // The last reset item is set apart by its position, so an item appended to nm::resetItems
        // takes over that place.
        if (i + 1 == nm::resetItems.size())
            reset.addSeparator();
        addCommandMenuItem (reset, owner, nm::resetItems[i]);
    }
    menu.addSubMenu (nm::resetMenu, reset);

    juce::PopupMenu select;
    addCommandMenuItem (select, owner, nm::selectAllItem);
    // This check affects the menu entry alone; applyNoteCommand handles command 202 whether
    // standalone or not.
    if (! owner.standalone)
        addCommandMenuItem (select, owner, nm::selectClipItem);
    addCommandMenuItem (select, owner, nm::selectSemitoneItem);
    menu.addSubMenu (nm::selectMenu, select);

    juce::PopupMenu splitMerge;
    // Merging is offered from two selected notes up. The count is read before the selection is
    // changed at the end of this method, so the loop has to stay above that step.
    for (const auto& item : nm::splitMergeItems)
        addCommandMenuItem (splitMerge, owner, item, item.text,
                            item.command != nm::mergeCommand || selectedNotes.getNumSelected() > 1, false);
    menu.addSubMenu (nm::splitMergeMenu, splitMerge);

    juce::PopupMenu zoom;
    for (size_t i = 0; i < nm::zoomItems.size(); ++i)
    {
        // The separator falls between the third and fourth entries, which ties it to the order of
        // nm::zoomItems.
        if (i == 3)
            zoom.addSeparator();
        addCommandMenuItem (zoom, owner, nm::zoomItems[i]);
    }
    menu.addSubMenu (nm::zoomMenu, zoom);

    menu.addSeparator();
    const juce::String muteText = juce::String (nm::muteText) + (selectedNotes.getNumSelected() > 0 ? nm::muteNotesText
                                                                                                      : nm::muteNoteText);
    // The temporary item only carries the command number for the ID and the shortcut text; its
    // empty label is ignored in favour of muteText.
    addCommandMenuItem (menu, owner, { nm::muteCommand, "" }, muteText, true, false);
    menu.addSeparator();

    juce::PopupMenu sibilants;
    // nm::sibilantItems and nm::sibilantModes are matched by index, so both must keep the same
    // order and length.
    for (size_t i = 0; i < nm::sibilantItems.size(); ++i)
        addCommandMenuItem (sibilants, owner, nm::sibilantItems[i], nm::sibilantItems[i].text, true,
                            sibilantModes.count (nm::sibilantModes[i]) > 0);
    menu.addSubMenu (nm::sibilantsMenu, sibilants);

    // A click on a selected note keeps the selection, and a click elsewhere replaces it: with {2,
    // 3} selected, clicking 3 leaves both, clicking 7 leaves {7}. This comes last because the
    // merge and mute entries above depend on the earlier selection.
    if (! selectedNotes.isSelected (menuBoxIndex))
    {
        selectedNotes.deselectAll();
        selectedNotes.addToSelection (menuBoxIndex);
    }
    return menu;
}

void TrackPanel::showNoteContextMenu()
{
    auto menu = buildNoteContextMenu();
    if (menu.getNumItems() == 0)
        return;

    // The answer comes later, when analyses or the host may have rebuilt the boxes: the
    // notes are found again by their clips and indices then.
    const auto note = getNoteAddress (menuBoxIndex);
    // Both the addresses and the clicked note are captured by value, since the callback runs after
    // this method and its locals have gone.
    std::vector<NoteAddress> selection;
    for (const int box : selectedNotes)
        selection.push_back (getNoteAddress (box));

    // One pixel at the pointer: the menu opens beside it.
    const auto pointer = localPointToGlobal (lastMousePosition);
    // The SafePointer turns null if the panel is deleted while the menu is open, and the callback
    // then does nothing.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea (
                            juce::Rectangle<int> (pointer.x, pointer.y, 1, 1)),
                        [safe = juce::Component::SafePointer<TrackPanel> (this), note, selection] (int result)
                        {
                            if (auto* panel = safe.getComponent())
                                panel->handleNoteContextMenuResult (result, note, selection);
                        });
}

void TrackPanel::handleNoteContextMenuResult (int result, const NoteAddress& note, const std::vector<NoteAddress>& selection)
{
    if (result <= 0)
        return;

    // If the clicked note can't be found any more, the whole command is dropped, even where other
    // notes of the selection still exist.
    const int box = findBoxOfNote (note);
    if (box < 0)
        return;

    // The selection is rebuilt with the present indices. Notes that have vanished drop out
    // quietly, and the command goes on with the rest.
    selectedNotes.deselectAll();
    for (const auto& selected : selection)
        if (const int found = findBoxOfNote (selected); found >= 0)
            selectedNotes.addToSelection (found);

    menuBoxIndex = box;
    applyNoteCommand (result, box, false);
}

//==============================================================================
void TrackPanel::applyNoteCommand (int command, int note, bool fromShortcut)
{
    // Commands run in edit modes 0 and 1 alone, and not while a drag, lasso, recording or
    // correction panel is active, because a structural command renumbers the boxes those would be
    // using. The callback is tested before it is called, so it may be left unset.
    if ((editMode != 0 && editMode != 1) || correctionPanelVisible || (isRecordingTransfer && isRecordingTransfer())
        || buttonDown || editGestureActive || lassoActive)
        return;

    const int boxCount = (int) noteBoxes.size();
    const auto isBox = [boxCount] (int box) { return box >= 0 && box < boxCount; };

    std::set<int> targets;
    for (const int box : selectedNotes)
        if (isBox (box))
            targets.insert (box);

    // A shortcut with nothing selected falls back to the hovered note, or, for the commands that
    // work on a whole clip, to the clip at the pointer's time.
    if (fromShortcut && targets.empty())
    {
        static const std::set<int> hoveredCommands { 101, 102, 103, 104, 105, 201, 202, 203, 304, 305, 306, 401, 402, 501 };
        static const std::set<int> clipCommands { 202, 304, 305, 306 };

        if (hoveredCommands.count (command) > 0 && isBox (hoveredNote))
        {
            targets.insert (hoveredNote);
        }
        else if (clipCommands.count (command) > 0 && pixelsPerSecond > 0.0f)
        {
            // Pixels become seconds here: x = 300 at 100 pixels per second is 3.0 s. The first box
            // of that placement is enough, because these commands use just the clip and placement
            // ids of their targets.
            const int placement = editModel->getPlacementAtTime ((float) lastMousePosition.x / pixelsPerSecond);
            for (int box = 0; box < boxCount && placement >= 0; ++box)
                if (boxPlacementIds[(size_t) box] == placement)
                {
                    targets.insert (box);
                    break;
                }
        }
    }

    // The reference note supplies the clip and placement the edit starts from. A valid note
    // argument wins; otherwise it is the lowest target index, as std::set is sorted: targets {3,
    // 8} give 3, but 8 when note is 8.
    int reference = -1;
    if (isBox (note))
    {
        targets.insert (note);
        reference = note;
    }
    else if (! targets.empty())
    {
        reference = *targets.begin();
    }
    if (reference < 0)
        return;

    // The ids are read before any edit, because rebuildNoteBoxes renumbers the boxes and the
    // reference index may then mean another note.
    const int referenceClip = boxClipIds[(size_t) reference];
    const int referencePlacement = boxPlacementIds[(size_t) reference];
    const auto selection = buildSelectionMap (targets);
    std::set<int> targetClips, targetPlacements;
    for (const int box : targets)
    {
        targetClips.insert (boxClipIds[(size_t) box]);
        targetPlacements.insert (boxPlacementIds[(size_t) box]);
    }

    // Stays true for the commands of the first switch, which change the notes and need the full
    // refresh below. Selection, zoom and sibilant commands clear it and end with a plain repaint.
    bool structural = true;
    switch (command)
    {
        case 101: editModel->resetPitchOfSelection (selection, referencePlacement); break;
        case 102: editModel->resetAmplitudeOfSelection (selection, referencePlacement); break;
        case 103: editModel->resetFormantsOfSelection (selection, referencePlacement); break;
        case 104: editModel->resetTimingOfSelection (selection, referencePlacement); break;
        case 105: editModel->resetAllChangesOfSelection (selection, referencePlacement); break;
        // Splitting and merging change the number of notes, so the selected indices would point at
        // other notes after the rebuild; the selection is emptied instead.
        case 401: editModel->splitTrillsOfSelection (selection, referencePlacement); selectedNotes.deselectAll(); break;
        case 402: editModel->splitNotesOfSelection (selection, referencePlacement); selectedNotes.deselectAll(); break;
        case 403: editModel->mergeNotesOfSelection (selection, referencePlacement); selectedNotes.deselectAll(); break;
        case 501: toggleMuteOfSelection (*editModel, selection, referencePlacement); break;
        default: structural = false; break;
    }

    switch (command)
    {
        case 201: selectAllNotes(); break;
        case 202: selectClipNotes (targetClips); break;
        case 203: selectNotesInSemitoneRange (reference, referenceClip); break;
        case 301: zoomToNotes (false, true, true, {}); break;
        case 302: zoomToNotes (false, true, false, {}); break;
        case 303: zoomToNotes (false, false, true, {}); break;
        case 304: zoomToNotes (true, true, true, targetPlacements); break;
        case 305: zoomToNotes (true, true, false, targetPlacements); break;
        case 306: zoomToNotes (true, false, true, targetPlacements); break;
        default:
            // Structural commands reach this branch too, so getSibilantModeOfCommand must give no
            // mode for them.
            if (const auto mode = getSibilantModeOfCommand (command))
                setSibilantModeOfSelection (*editModel, selection, referencePlacement, *mode);
            break;
    }

    if (structural)
    {
        // These indices refer to the old boxes and are cleared before the rebuild. The order below
        // matters as well: overlapRanges is rebuilt before the clip order button reads it, and the
        // model is refreshed before the boxes are made from it.
        hoveredNote = menuBoxIndex = draggedNote = draggedBoxIndex = -1;
        document->updateClipPlacementEngine (referencePlacement);
        editModel->rebuildClipOverlaps();
        editModel->refreshClip (referencePlacement, true);
        document->refreshAllEditors();
        clipOrderButton.setVisible (! editModel->overlapRanges.empty());
        updateTimelineLength();
        updateSize();
        rebuildNoteBoxes();
        setTooltip ({});
        layoutOverlayControls();
        setMouseCursor (juce::MouseCursor::NormalCursor);
    }

    repaint();
}

// Matches by clip and not by placement, so a clip that is placed twice has its notes selected in
// both places.
void TrackPanel::selectClipNotes (const std::set<int>& clipIds)
{
    selectedNotes.deselectAll();
    for (size_t i = 0; i < boxClipIds.size(); ++i)
        if (clipIds.count (boxClipIds[i]) > 0)
            selectedNotes.addToSelection ((int) i);
}

// Selects the notes of one clip whose pitch lies less than 0.5 from the reference note's. For a
// reference of 60.2, a note at 60.6 is selected and one at 60.8 is not.
void TrackPanel::selectNotesInSemitoneRange (int note, int clipId)
{
    const auto pitchOf = [this] (int box) -> std::optional<float>
    {
        const auto* clip = editModel->findNoteModel (boxClipIds[(size_t) box]);
        const int index = boxNoteIndices[(size_t) box];
        if (clip == nullptr || index < 0 || index >= (int) clip->notes.size())
            return std::nullopt;
        return clip->notes[(size_t) index].pitch;
    };

    if (note < 0 || note >= (int) boxClipIds.size())
        return;
    const auto reference = pitchOf (note);

    // From here on a reference whose pitch can't be read leaves nothing selected, while an index
    // out of range has already returned with the selection untouched.
    selectedNotes.deselectAll();
    if (! reference)
        return;

    for (size_t i = 0; i < boxClipIds.size(); ++i)
        if (boxClipIds[i] == clipId)
            if (const auto pitch = pitchOf ((int) i); pitch && std::abs (*pitch - *reference) < 0.5f)
                selectedNotes.addToSelection ((int) i);
}

//==============================================================================
juce::PopupMenu TrackPanel::buildClipOrderMenu()
{
    juce::PopupMenu menu;
    // The IDs are shifted by one because 0 means a dismissed menu: placement 0 gets ID 1, and
    // handleClipOrderResult subtracts the one again.
    for (const auto& [placementId, placement] : editModel->placements)
        if (placement != nullptr)
            menu.addCustomItem (placementId + 1, std::make_unique<ClipOrderMenuItem> (this, placementId, placement->name),
                                nullptr, placement->name);
    return menu;
}

void TrackPanel::showClipOrderMenu()
{
    clipOrderMenu = buildClipOrderMenu();
    clipOrderMenu.setLookAndFeel (&popupMenuLookAndFeel);
    clipOrderMenu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&clipOrderButton)
                                     .withMinimumWidth (clipOrderButton.getWidth()),
                                 [safe = juce::Component::SafePointer<TrackPanel> (this)] (int result)
                                 {
                                     if (auto* panel = safe.getComponent())
                                         panel->handleClipOrderResult (result);
                                 });
}

void TrackPanel::handleClipOrderResult (int result)
{
    if (result <= 0)
    {
        rebuildAllClips();
        return;
    }

    // The placement may have gone while the menu was open.
    if (editModel->findPlacement (result - 1) != nullptr)
        bringClipToFront (result - 1, true);
}

} // namespace kaloret
