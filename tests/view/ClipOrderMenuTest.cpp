/*
 * Checks the menu that chooses which of two overlapping clips lies in front, from the single row
 * up to the open menu. Highlighting a row previews its clip in front, losing the highlight returns
 * to the order in force, and a click makes the choice last. The tests either call followHighlight
 * themselves, which makes each step immediate, or run the message loop and let the row notice the
 * change. Whether the middle note is hidden serves as the visible result, next to the placement
 * order held by the model.
 */
#include "CanvasModelSupport.h"

#include "model/EditModel.h"
#include "panels/ClipOrderMenuItem.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kaloret
{
namespace
{

using namespace viewtest;

using ItemPointer = juce::ReferenceCountedObjectPtr<ClipOrderMenuItem>;

// Collects the rows in menu order and passes over entries that have no such component. The
// returned pointers share ownership, so a row stays alive after its menu has closed or been
// replaced.
std::vector<ItemPointer> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<ItemPointer> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (auto* item = dynamic_cast<ClipOrderMenuItem*> (it.getItem().customComponent.get()))
            items.emplace_back (item);
    return items;
}

// Builds a single click without a drag, to be passed straight to mouseUp. No real pointer is
// moved, so the result does not depend on where the mouse is.
juce::MouseEvent clickOn (juce::Component& target)
{
    const juce::Point<float> position (5.0f, 5.0f);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                             0.0f, &target, &target, juce::Time (0), position, juce::Time (0), 1, false);
}

/** The editing document with a second placement (6, "Clip 7") of its clip over the middle
    note, which it hides while it is in front. */
struct MenuOverlappingClips : EditingDocument
{
    MenuOverlappingClips()
    {
        // The new placement covers frames 400 to 600 of the clip, at the same times as placement 3
        // plays them, so each hides the other there when it is in front.
        addPlacement (1, 6, 1.0 + 400 * secondsPerFrame, 400 * secondsPerFrame, 200 * secondsPerFrame);
        model.rebuildClipOverlaps();
        // Placement 3 is put in front, so each test starts with the middle note visible. The boxes
        // are rebuilt last because their hidden bits depend on the overlaps and the order set just
        // before.
        model.refreshClip (3, true);
        panel.rebuildNoteBoxes();
    }

    ~MenuOverlappingClips()
    {
        // Closing a menu finishes through the message loop, so the loop runs here while the
        // document's panel and model still exist.
        juce::PopupMenu::dismissAllActiveMenus();
        runMessageLoop (30);
    }

    // Bit 1 belongs to the middle note. The size check makes the answer false when there are fewer
    // than two boxes.
    bool middleNoteHidden() const   { return panel.boxHiddenBits.size() > 1 && panel.boxHiddenBits[1]; }
};

//==============================================================================
TEST (ClipOrderMenuItems, HoveringBringsEachClipToTheFrontAndLeavingRebuilds)
{
    MenuOverlappingClips doc;
    auto menu = doc.panel.buildClipOrderMenu();
    const auto items = itemsOf (menu);
    ASSERT_EQ (items.size(), 2u);
    EXPECT_EQ (items[0]->getText(), "Clip 4");
    EXPECT_EQ (items[1]->getText(), "Clip 7");
    ASSERT_FALSE (doc.middleNoteHidden());

    for (const auto& item : items)
    {
        item->setHighlighted (true);
        // The call reports whether the highlight changed since the last look, so the second call,
        // two lines on, has to return false.
        EXPECT_TRUE (item->followHighlight());
        EXPECT_EQ (doc.model.placementOrder.front(), item->getClipId());
        EXPECT_FALSE (item->followHighlight()) << "no change, nothing done";
        EXPECT_EQ (doc.middleNoteHidden(), item->getClipId() == 6);

        // The order in force changes behind the canvas's back; leaving the item rebuilds
        // the boxes from it.
        doc.model.refreshClip (item->getClipId() == 6 ? 3 : 6, true);
        // The boxes still show the state from the hover. For Clip 7 the note is hidden here
        // although Clip 4 is in front again, and leaving the row has to bring it back; for Clip 4
        // it is the other way round.
        const bool hiddenBefore = doc.middleNoteHidden();
        item->setHighlighted (false);
        EXPECT_TRUE (item->followHighlight());
        EXPECT_NE (doc.middleNoteHidden(), hiddenBefore);
    }
}

TEST (ClipOrderMenuItems, AClickClosesTheMenuWithTheClipIdPlusOne)
{
    MenuOverlappingClips doc;
    auto menu = doc.panel.buildClipOrderMenu();
    const auto items = itemsOf (menu);
    ASSERT_EQ (items.size(), 2u);

    // Starts at -1, since a menu closed without a choice reports 0 and the two must not be
    // confused. For the same reason the rows return their id plus one: an id of 0 would look like
    // no choice.
    int result = -1;
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&doc.panel.clipOrderButton),
                        [&result] (int chosen) { result = chosen; });
    ASSERT_NE (items[1]->getParentComponent(), nullptr) << "the item sits in the open menu";
    items[1]->mouseUp (clickOn (*items[1]));
    // The result arrives through a posted message, so it is not there until the loop has run.
    runMessageLoop (30);
    EXPECT_EQ (result, 7);
    EXPECT_EQ (items[1]->getParentComponent(), nullptr) << "the menu closed";
}

TEST (ClipOrderMenuItems, TheCanvasMenuFrontsTheChosenClip)
{
    MenuOverlappingClips doc;
    doc.panel.showClipOrderMenu();
    // The panel keeps the menu it opened, and the rows are read from it so that the test works on
    // the components on screen.
    const auto items = itemsOf (doc.panel.clipOrderMenu);
    ASSERT_EQ (items.size(), 2u);

    // The arrow keys move the framework's highlight over the items.
    auto* window = items[0]->getTopLevelComponent();
    ASSERT_NE (window, nullptr);
    window->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    // The first press highlights the first row and the second moves on to the next one.
    window->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_TRUE (items[1]->isItemHighlighted());
    EXPECT_FALSE (items[0]->isItemHighlighted());

    items[1]->mouseUp (clickOn (*items[1]));
    runMessageLoop (50);
    // The choice outlasts the menu: the order in the model has changed, and the boxes have been
    // rebuilt from it.
    EXPECT_EQ (doc.model.placementOrder.front(), 6);
    EXPECT_TRUE (doc.middleNoteHidden());
}

TEST (ClipOrderMenuItems, EscapeAfterHoveringKeepsTheOrderInForce)
{
    MenuOverlappingClips doc;
    doc.panel.showClipOrderMenu();
    const auto items = itemsOf (doc.panel.clipOrderMenu);
    ASSERT_EQ (items.size(), 2u);
    auto* window = items[0]->getTopLevelComponent();
    ASSERT_NE (window, nullptr);

    items[1]->setHighlighted (true);
    // Looking by hand makes sure that the preview is in effect before Escape is pressed, whatever
    // the timing of the row's own checks.
    ASSERT_TRUE (items[1]->followHighlight());
    ASSERT_TRUE (doc.middleNoteHidden()) << "the hovered row shows its clip in front";

    window->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    // The row is still highlighted when the menu closes, so closing has to end the preview itself;
    // no loss of highlight comes first.
    runMessageLoop (80);
    EXPECT_FALSE (doc.middleNoteHidden());
    EXPECT_EQ (doc.model.placementOrder.front(), 3) << "a later refresh keeps Clip 4 in front";
    // The covered frames have to agree with the order: the front clip has none, and the one behind
    // has some.
    EXPECT_TRUE (doc.model.placements.at (3)->coveredFrames.empty());
    EXPECT_FALSE (doc.model.placements.at (6)->coveredFrames.empty());
}

TEST (ClipOrderMenuItems, TheRowThatTookTheHighlightKeepsItsClipInFront)
{
    MenuOverlappingClips doc;
    auto menu = doc.panel.buildClipOrderMenu();
    const auto items = itemsOf (menu);
    ASSERT_EQ (items.size(), 2u);
    // The holder stands in for the menu window, so the rows have a parent and no real menu changes
    // their highlight.
    juce::Component holder;
    for (const auto& item : items)
        holder.addAndMakeVisible (*item);
    items[0]->setHighlighted (true);
    items[0]->followHighlight();

    // The arrow key moves the highlight; the new row happens to look first.
    items[0]->setHighlighted (false);
    items[1]->setHighlighted (true);
    EXPECT_TRUE (items[1]->followHighlight());
    // The old row notices its loss only after the new one has set its preview. It returns true, as
    // its highlight did change, but must not put the order in force back over the other row's
    // clip.
    EXPECT_TRUE (items[0]->followHighlight());
    EXPECT_TRUE (doc.middleNoteHidden()) << "Clip 7 stays in front while its row is highlighted";

    items[1]->setHighlighted (false);
    EXPECT_TRUE (items[1]->followHighlight());
    EXPECT_FALSE (doc.middleNoteHidden()) << "with no row highlighted the order in force shows";
    // The holder does not own the rows, so they are taken out before it goes out of scope.
    for (const auto& item : items)
        holder.removeChildComponent (item.get());
}

TEST (ClipOrderMenuItems, AClipChosenOverAPendingEditEndsIt)
{
    struct Case
    {
        int mode;
        const char* what;
    };

    // Each mode leaves a different unfinished edit: mode 2 drawn points and a changed pitch, mode
    // 3 a temporary note. The choice of a clip has to end both.
    for (const auto& c : { Case { 2, "pitch drawing" }, Case { 3, "temporary note" } })
    {
        SCOPED_TRACE (c.what);
        MenuOverlappingClips doc;
        auto& panel = doc.panel;
        auto& clip = *doc.model.noteModels.at (1);
        panel.editControlBar.penTool.setToggleState (false, juce::dontSendNotification);
        panel.editControlBar.sineTool.setToggleState (true, juce::dontSendNotification);
        panel.setEditMode (c.mode, false);

        // An edit on placement 3 inside the middle note, which Clip 7 covers from the front.
        const auto x = [&doc] (int frame) { return doc.model.placements.at (3)->frameToTime (frame) * doc.panel.pixelsPerSecond; };
        // The frames used below, 450 to 550, lie within the covered range of 400 to 600, so the
        // edit sits on notes that the choice will hide.
        const float y = 300.0f;
        if (c.mode == 2)
        {
            doc.pointer.press ({ x (450), y }, 0);
            doc.pointer.release ({ x (450), y }, 20);
            // The pointer moves away between the two clicks, so that they are two separate points
            // and not one double click.
            doc.pointer.move ({ 10.0f, 10.0f }, 30);
            doc.pointer.press ({ x (550), y }, 40);
            doc.pointer.release ({ x (550), y }, 60);
            ASSERT_FALSE (panel.drawingPoints.empty());
            // The drawing is so far only in the working pitch; the committed pitch is still the
            // old one. This difference is what has to vanish after the choice.
            ASSERT_NE (clip.pitch, clip.committedPitch);
        }
        else
        {
            doc.pointer.move ({ x (450), y }, 0);
            doc.pointer.press ({ x (450), y }, 0);
            doc.pointer.drag ({ x (500), y }, 20);
            doc.pointer.release ({ x (550), y }, 40);
            // The drag from frame 450 to 550 leaves a temporary note that stays active after the
            // release.
            ASSERT_TRUE (panel.temporaryNoteActive);
        }
        // The edit has to belong to placement 3, the clip about to be covered, or its end would
        // prove nothing.
        ASSERT_EQ (panel.currentPlacement, 3);

        panel.showClipOrderMenu();
        const auto items = itemsOf (panel.clipOrderMenu);
        ASSERT_EQ (items.size(), 2u);
        items[1]->mouseUp (clickOn (*items[1]));
        runMessageLoop (50);
        ASSERT_TRUE (doc.middleNoteHidden());

        EXPECT_TRUE (panel.drawingPoints.empty());
        // Equal again because the working pitch went back to the committed one, so the drawn
        // change was dropped.
        EXPECT_EQ (clip.pitch, clip.committedPitch) << "the covered frames keep their pitch";
        EXPECT_FALSE (panel.temporaryNoteActive);
        // An empty segment has its end equal to its start. The panel's flag and the model's
        // segment are separate state and both have to be cleared.
        EXPECT_EQ (clip.tempNote.end, clip.tempNote.start) << "the note model's temporary segment goes too";
    }
}

TEST (ClipOrderMenuItems, AnItemInAMenuFollowsTheHighlightOnItsOwn)
{
    MenuOverlappingClips doc;
    auto menu = doc.panel.buildClipOrderMenu();
    const auto items = itemsOf (menu);
    ASSERT_EQ (items.size(), 2u);

    // The framework changes the highlight without telling the item (keys move it too).
    juce::Component holder;
    // The row looks at its highlight repeatedly while it has a parent, so the holder is enough to
    // start it without an open menu.
    holder.addAndMakeVisible (*items[1]);
    items[1]->setHighlighted (true);
    // No call to followHighlight here: 80 ms is time enough for the row's own check to come round.
    runMessageLoop (80);
    EXPECT_EQ (doc.model.placementOrder.front(), 6);
    EXPECT_TRUE (doc.middleNoteHidden());

    doc.model.refreshClip (3, false);
    items[1]->setHighlighted (false);
    runMessageLoop (80);
    EXPECT_FALSE (doc.middleNoteHidden()) << "leaving rebuilt the boxes";

    // Out of the menu it no longer looks.
    holder.removeChildComponent (items[1].get());
    items[1]->setHighlighted (true);
    runMessageLoop (80);
    // Clip 4 stays in front although the row of Clip 7 is highlighted, which shows that the checks
    // ended when the row lost its parent.
    EXPECT_EQ (doc.model.placementOrder.front(), 3);
}

TEST (ClipOrderMenuItems, TwoClipsOfOneNameActOnTheirOwnIds)
{
    MenuOverlappingClips doc;
    // The name is changed before the menu is built, so that both rows take the same text.
    doc.model.placements[6]->name = "Clip 4";
    auto menu = doc.panel.buildClipOrderMenu();
    const auto items = itemsOf (menu);
    ASSERT_EQ (items.size(), 2u);
    ASSERT_EQ (items[0]->getText(), items[1]->getText());

    items[1]->setHighlighted (true);
    items[1]->followHighlight();
    EXPECT_EQ (doc.model.placementOrder.front(), 6);
    items[1]->setHighlighted (false);
    items[1]->followHighlight();
    items[0]->setHighlighted (true);
    items[0]->followHighlight();
    // Each row moved its own placement to the front, so the rows carry ids and do not look clips
    // up by name.
    EXPECT_EQ (doc.model.placementOrder.front(), 3);

    int result = -1;
    menu.showMenuAsync (juce::PopupMenu::Options(), [&result] (int chosen) { result = chosen; });
    items[1]->mouseUp (clickOn (*items[1]));
    runMessageLoop (30);
    // The second row still returns 6 + 1, although its text equals that of the first.
    EXPECT_EQ (result, 7);
}

TEST (ClipOrderMenuItems, AnItemOutlivingItsDocumentOrItsClipDoesNothing)
{
    // Menu and rows are declared outside the inner block, so they are still alive when the
    // document is destroyed at its end.
    juce::PopupMenu menu;
    std::vector<ItemPointer> items;
    {
        MenuOverlappingClips doc;
        menu = doc.panel.buildClipOrderMenu();
        items = itemsOf (menu);
        ASSERT_EQ (items.size(), 2u);

        // A clip removed while the menu is open is not put back into the order.
        doc.model.placements.erase (6);
        // The placement is gone from the map, so its id has to leave the order as well, or the
        // order would name a clip that does not exist.
        doc.model.placementOrder.erase (std::remove (doc.model.placementOrder.begin(), doc.model.placementOrder.end(), 6),
                                        doc.model.placementOrder.end());
        items[1]->setHighlighted (true);
        // True reports only that the highlight changed; the count below shows that nothing was
        // done with the missing clip.
        EXPECT_TRUE (items[1]->followHighlight());
        EXPECT_EQ (std::count (doc.model.placementOrder.begin(), doc.model.placementOrder.end(), 6), 0);
        items[1]->setHighlighted (false);
        items[1]->followHighlight();
    }

    items[0]->setHighlighted (true);
    // The panel that built this row no longer exists. The row still tracks its highlight and has
    // to find out that there is nothing left to act on.
    EXPECT_TRUE (items[0]->followHighlight());
    items[0]->setHighlighted (false);
    EXPECT_TRUE (items[0]->followHighlight());
}

TEST (ClipOrderMenuItems, TheHighlightedRowIsFilledAndItsTextDark)
{
    // No canvas is passed, so measuring and painting a row must work without one.
    ClipOrderMenuItem item (nullptr, 2, "Clip 3");
    int width = 0, height = 0;
    item.getIdealSize (width, height);
    EXPECT_GE (height, 18);
    EXPECT_GT (width, 0);
    item.setSize (120, 18);

    const auto paint = [&item] {
        // The image starts fully transparent, so an alpha of 0 below means that the row painted
        // nothing there.
        juce::Image image (juce::Image::ARGB, 120, 18, true);
        juce::Graphics g (image);
        item.paint (g);
        return image;
    };

    const auto plain = paint();
    EXPECT_EQ (plain.getPixelAt (3, 3).getAlpha(), 0) << "no fill";
    item.setHighlighted (true);
    const auto lit = paint();
    // 0xbff0f0f0, within the rounding of a premultiplied image.
    const auto fill = lit.getPixelAt (3, 3);
    EXPECT_EQ (fill.getAlpha(), 0xbf);
    EXPECT_NEAR (fill.getRed(), 0xf0, 3);
    EXPECT_NEAR (fill.getBlue(), 0xf0, 3);
    EXPECT_EQ (lit.getPixelAt (0, 0).getAlpha(), 0) << "a pixel's margin is left";

    // The text, centred: light on nothing, dark on the fill.
    int light = 0, dark = 0;
    for (int y = 0; y < 18; ++y)
        for (int x = 30; x < 90; ++x)
        {
            // The alpha limit of 200 lies above the fill's 0xbf, which is 191, so only nearly
            // opaque text pixels count and the fill and faint glyph edges do not. The columns 30
            // to 89 are the middle half of the row, where centred text must fall.
            light += plain.getPixelAt (x, y).getBrightness() > 0.7f && plain.getPixelAt (x, y).getAlpha() > 200 ? 1 : 0;
            dark += lit.getPixelAt (x, y).getBrightness() < 0.3f && lit.getPixelAt (x, y).getAlpha() > 200 ? 1 : 0;
        }
    EXPECT_GT (light, 10);
    EXPECT_GT (dark, 10);
}

} // namespace
} // namespace kaloret
