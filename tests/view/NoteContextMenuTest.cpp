/*
 * Tests the note menu and the clip order menu without showing them: the tests build a menu,
 * flatten it into plain items, and pass a chosen id to the handler as if the user had picked it.
 * Building the note menu is not passive, as it sets menuBoxIndex and may change the selection.
 * Whether a command took effect is mostly read from the undo position of the model, where -1 means
 * that no step was recorded.
 */
#include "CanvasModelSupport.h"

#include "model/EditModel.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using namespace viewtest;

/** One item of the note menu or of one of its submenus. */
struct Item
{
    // The text of the submenu the item is in, empty for an item of the top level.
    juce::String menu, text;
    int id = 0;
    bool enabled = false, ticked = false;
};

std::vector<Item> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<Item> items;
    // The true makes the iterator go into submenus, so their items arrive in the same list.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();
        // The row that opens a submenu is skipped; only items that can be chosen are kept.
        if (item.isSeparator || item.subMenu != nullptr)
            continue;
        juce::String parent;
        // The iterator doesn't tell which submenu an item came from, so the parent is looked up by
        // id. This goes one level deep and needs ids that are unique in the menu.
        for (juce::PopupMenu::MenuItemIterator top (menu); top.next();)
            if (top.getItem().subMenu != nullptr)
                for (juce::PopupMenu::MenuItemIterator inner (*top.getItem().subMenu); inner.next();)
                    if (inner.getItem().itemID == item.itemID)
                        parent = top.getItem().text;
        items.push_back ({ parent, item.text, item.itemID, item.isEnabled, item.isTicked });
    }
    return items;
}

const Item* find (const std::vector<Item>& items, int id)
{
    for (const auto& item : items)
        if (item.id == id)
            return &item;
    return nullptr;
}

std::vector<int> selectionOf (const TrackPanel& panel)
{
    std::vector<int> boxes (panel.selectedNotes.begin(), panel.selectedNotes.end());
    // Sorted because the selection keeps the order in which boxes were added, and the tests
    // compare sets.
    std::sort (boxes.begin(), boxes.end());
    return boxes;
}

//==============================================================================
TEST (NoteContextMenu, NoMenuWithoutAHoveredNote)
{
    EditingDocument doc;
    doc.panel.hoveredNote = -1;
    EXPECT_EQ (doc.panel.buildNoteContextMenu().getNumItems(), 0);
}

TEST (NoteContextMenu, TheMenuNoteBecomesTheSelectionUnlessItIsSelected)
{
    EditingDocument doc;
    auto& panel = doc.panel;
    panel.selectedNotes.addToSelection (0);
    panel.selectedNotes.addToSelection (2);

    panel.hoveredNote = 2;
    // Box 2 is part of the selection, so both boxes stay. Box 1 further down is not, and replaces
    // them.
    panel.buildNoteContextMenu();
    EXPECT_EQ (selectionOf (panel), (std::vector<int> { 0, 2 }));
    EXPECT_EQ (panel.menuBoxIndex, 2);

    panel.hoveredNote = 1;
    panel.buildNoteContextMenu();
    EXPECT_EQ (selectionOf (panel), (std::vector<int> { 1 }));
    EXPECT_EQ (panel.menuBoxIndex, 1);
}

TEST (NoteContextMenu, ItemsFollowTheDocumentAndTheNotes)
{
    for (const bool standalone : { true, false })
    {
        EditingDocument doc (35.0f, standalone);
        auto& panel = doc.panel;
        panel.hoveredNote = 0;
        auto items = itemsOf (panel.buildNoteContextMenu());

        // Item 202 is there only when the document is not standalone.
        EXPECT_EQ (find (items, 202) != nullptr, ! standalone);
        ASSERT_NE (find (items, 403), nullptr);
        EXPECT_FALSE (find (items, 403)->enabled);
        EXPECT_EQ (find (items, 403)->menu, "Split/Merge");
        EXPECT_EQ (find (items, 501)->text, "Mute/Unmute Note") << "nothing was selected before the menu";
        EXPECT_EQ (find (items, 101)->menu, "Reset");
        EXPECT_EQ (find (items, 306)->menu, "Zoom");
        EXPECT_TRUE (find (items, 601)->ticked);
        EXPECT_FALSE (find (items, 602)->ticked);

        // Two notes with different sibilant settings tick both.
        doc.model.noteModels[1]->notes[1].sibilantMode = -1;
        // The first menu already made note 0 the selection, so this makes two: note 0 with the
        // default ticks 601, note 1 with -1 ticks 603, and merging becomes possible.
        panel.selectedNotes.addToSelection (1);
        items = itemsOf (panel.buildNoteContextMenu());
        EXPECT_TRUE (find (items, 403)->enabled);
        EXPECT_TRUE (find (items, 601)->ticked);
        EXPECT_FALSE (find (items, 602)->ticked);
        EXPECT_TRUE (find (items, 603)->ticked);
    }
}

TEST (NoteContextMenu, ARightClickShowsTheSelectionAsItWasBeforeTheClick)
{
    struct Case
    {
        std::vector<int> selected;
        const char* muteText;
        bool mergeEnabled, offTicked;
    };

    // In the second case notes 0 and 2 are selected and note 1 is clicked. The plural text, the
    // merge item and the tick of 603 can only come from the old selection, since note 1 alone
    // gives none of them.
    for (const auto& c : { Case { {}, "Mute/Unmute Note", false, false },
                           Case { { 0, 2 }, "Mute/Unmute Notes", true, true } })
    {
        SCOPED_TRACE (c.muteText);
        EditingDocument doc;
        auto& panel = doc.panel;
        // Note 0 plays its sibilants unshifted; the clicked note 1 keeps the default.
        doc.model.noteModels[1]->notes[0].sibilantMode = -1;
        for (const int box : c.selected)
            panel.selectedNotes.addToSelection (box);

        std::vector<Item> items;
        std::vector<int> selectionBehindMenu;
        // Takes the place of showing the menu. The selection is read after the menu is built,
        // because building it is what may change the selection.
        panel.onNoteContextMenu = [&] (juce::Point<int>)
        {
            items = itemsOf (panel.buildNoteContextMenu());
            selectionBehindMenu = selectionOf (panel);
        };
        // The move comes first so that the note is hovered when the button goes down.
        doc.pointer.move (doc.centreOf (1));
        doc.pointer.press (doc.centreOf (1), 0, Pointer::right);
        doc.pointer.release (doc.centreOf (1), 40, Pointer::right);

        ASSERT_FALSE (items.empty()) << "the right click opened the menu";
        EXPECT_EQ (find (items, 501)->text, c.muteText);
        EXPECT_EQ (find (items, 403)->enabled, c.mergeEnabled);
        EXPECT_TRUE (find (items, 601)->ticked);
        EXPECT_EQ (find (items, 603)->ticked, c.offTicked);
        EXPECT_EQ (selectionBehindMenu, (std::vector<int> { 1 })) << "then the clicked note alone is selected";
    }
}

TEST (NoteContextMenu, CommandsWaitOutsideTheirModesAndWhileAPanelIsOpen)
{
    EditingDocument doc;
    auto& panel = doc.panel;

    panel.editMode = 6;
    panel.applyNoteCommand (501, 0, false);
    EXPECT_EQ (doc.model.currentStep, -1);

    panel.editMode = 0;
    panel.correctionPanelVisible = true;
    panel.applyNoteCommand (501, 0, false);
    EXPECT_EQ (doc.model.currentStep, -1);

    panel.correctionPanelVisible = false;
    // The same command with both obstacles gone records a step, so the two calls above were held
    // back by the state and not by the command.
    panel.applyNoteCommand (501, 0, false);
    EXPECT_EQ (doc.model.currentStep, 0);
}

TEST (NoteContextMenu, TheAnswerFindsItsNoteByClipAndIndex)
{
    EditingDocument doc;
    auto& panel = doc.panel;
    panel.hoveredNote = 2;
    panel.buildNoteContextMenu();
    // Kept as placement, clip and note index, because a box position holds only until the next
    // rebuild.
    const auto note = panel.getNoteAddress (panel.menuBoxIndex);

    // Another clip placed before it moves the boxes on before the answer comes.
    doc.addClip (2, 0, 0.0, 100, { { 10, 40, 50.0f }, { 50, 90, 50.0f } });
    panel.rebuildNoteBoxes();
    ASSERT_NE (panel.findBoxOfNote (note), 2);

    panel.handleNoteContextMenuResult (501, note, { note });
    ASSERT_EQ (doc.model.currentStep, 0);
    const auto record = doc.model.peekUndoRecord();
    EXPECT_EQ (record.clipId, 1);
    // The record starts after note 1 ends and no later than note 2 starts, so the command went to
    // note 2 of clip 1 and not to whatever now sits at box 2.
    EXPECT_GT (record.startFrame, doc.clip().notes[1].end);
    EXPECT_LE (record.startFrame, doc.clip().notes[2].start);
    // The selection the menu was opened with is found again too.
    EXPECT_EQ (selectionOf (panel), (std::vector<int> { panel.findBoxOfNote (note) }));

    // A dismissed menu, a note that is gone and a clip that is gone do nothing.
    panel.handleNoteContextMenuResult (0, note, { note });
    panel.handleNoteContextMenuResult (501, { note.placementId, 1, 7 }, {});
    panel.handleNoteContextMenuResult (501, { note.placementId, 9, 0 }, {});
    // Still the one step from before: none of the three calls recorded anything.
    EXPECT_EQ (doc.model.currentStep, 0);
}

TEST (NoteContextMenu, ClipNoteZoomKeysUseTheClipUnderTheMouse)
{
    EditingDocument doc;
    auto& panel = doc.panel;
    panel.setBounds (0, 0, 6000, panel.getHeight());
    panel.hoveredNote = -1;
    const auto before = panel.pixelsPerSecond;

    // Off every clip nothing is found to zoom to.
    panel.lastMousePosition = { 10, 100 };
    // Box -1 names no note, so the clip has to come from the mouse position.
    panel.applyNoteCommand (304, -1, true);
    EXPECT_FLOAT_EQ (panel.pixelsPerSecond, before);

    // The pixel at 2 s, which lies on the clip.
    panel.lastMousePosition = { (int) (2.0f * panel.pixelsPerSecond), 100 };
    panel.applyNoteCommand (304, -1, true);
    EXPECT_NE (panel.pixelsPerSecond, before);
}

TEST (NoteContextMenu, SelectCommandsOfTheMenu)
{
    EditingDocument doc (35.0f, false);
    auto& panel = doc.panel;
    doc.model.noteModels[1]->notes[2].pitch = 57.6f;
    // A second clip far to the right, whose note must stay out of a selection made within the
    // first clip.
    doc.addClip (2, 0, 20.0, 1000, { { 10, 40, 57.0f } });
    panel.rebuildNoteBoxes();
    const int other = panel.findBoxOfNote ({ 0, 2, 0 });
    ASSERT_GE (other, 0);

    const int first = panel.findBoxOfNote ({ 3, 1, 0 });
    panel.applyNoteCommand (203, first, false);
    EXPECT_EQ (selectionOf (panel).size(), 2u);

    // Cleared first, so the count below comes from command 202 alone.
    panel.selectedNotes.deselectAll();
    panel.applyNoteCommand (202, first, false);
    EXPECT_EQ (selectionOf (panel).size(), 3u);
    EXPECT_FALSE (panel.selectedNotes.isSelected (other));
}

//==============================================================================
TEST (ClipOrderMenu, ARowPerPlacementAndTheAnswerFrontsItsClip)
{
    EditingDocument doc;
    auto& panel = doc.panel;
    doc.addPlacement (1, 5, 1.5, 0.0, 3.0);

    const auto menu = panel.buildClipOrderMenu();
    std::vector<std::pair<int, juce::String>> rows;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        rows.emplace_back (it.getItem().itemID, it.getItem().text);
    // Ids and names are the placement id plus one, so placements 3 and 5 give 4 and 6. That leaves
    // 0 free, which JUCE returns for a dismissed menu.
    EXPECT_EQ (rows, (std::vector<std::pair<int, juce::String>> { { 4, "Clip 4" }, { 6, "Clip 6" } }));

    panel.handleClipOrderResult (6);
    ASSERT_FALSE (doc.model.placementOrder.empty());
    EXPECT_EQ (doc.model.placementOrder.front(), 5);
    panel.handleClipOrderResult (4);
    EXPECT_EQ (doc.model.placementOrder.front(), 3);

    // A placement that went while the menu was open is left alone.
    panel.handleClipOrderResult (9);
    EXPECT_EQ (doc.model.placementOrder.front(), 3);
}

} // namespace
} // namespace kaloret
