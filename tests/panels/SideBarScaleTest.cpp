/*
 * Covers the side bar's key and scale boxes, the label toggles that go with them, and the
 * highlight on the track panel that they control. Choosing from a popup switches to scale labels,
 * while hovering only previews: followHighlights compares the items' highlights and shows or
 * restores the scale without changing the selection. The tests set highlights and call
 * followHighlights and popupFinished themselves, so they need no open menu. Other tests hold items
 * to surviving their document, painting their states and giving up a snap target that no longer
 * applies.
 */
#include "SideBarSectionFixture.h"

#include "panels/ScaleComboBox.h"
#include "panels/ScaleMenuItem.h"
#include "view/TrackPanel.h"

namespace kaloret::paneltest
{
namespace
{

using SideBarScale = SideBarSectionTest;

// Each entry becomes its id and its text, so one comparison covers ids, names and order.
juce::StringArray itemsOf (const juce::ComboBox& box)
{
    juce::StringArray items;
    for (int i = 0; i < box.getNumItems(); ++i)
        items.add (juce::String (box.getItemId (i)) + " " + box.getItemText (i));
    return items;
}

TEST_F (SideBarScale, TheKeyBoxListsSharpsWithTheirFlatsBehind)
{
    // A flat's id is that of the sharp on the same key plus 100, such as 3 for C# and 103 for Db,
    // so the two spellings stay distinct.
    const juce::StringArray letters { "1 -",    "2 C",    "3 C#",   "103 Db", "4 D",    "5 D#",   "105 Eb",
                                      "6 E",    "7 F",    "8 F#",   "108 Gb", "9 G",    "10 G#",  "110 Ab",
                                      "11 A",   "12 A#",  "112 Bb", "13 B" };
    EXPECT_EQ (itemsOf (bar().keyBox), letters);

    const auto scales = itemsOf (bar().scaleBox);
    ASSERT_EQ (scales.size(), 24);
    EXPECT_EQ (scales[0], "1 -");
    EXPECT_EQ (scales[1], "2 Major");
    EXPECT_EQ (scales[23], "24 Locrian");

    bar().keyBox.setSelectedId (105, juce::dontSendNotification);
    bar().scaleBox.setSelectedId (3, juce::dontSendNotification);
    // Both numbers are two below the ids set above: 105 gives 103 and 3 gives 1. The hundred
    // survives and keeps the flat spelling apart from the sharp one.
    EXPECT_EQ (bar().getSelectedScale(), std::make_pair (103, 1)) << "Eb minor, spelled with flats";

    bar().scaleBox.setSelectedId (1, juce::dontSendNotification);
    // The key is still Eb here, but one box at "-" is enough to leave no scale at all.
    EXPECT_EQ (bar().getSelectedScale(), std::make_pair (-1, -1));
}

TEST_F (SideBarScale, LatinNamesKeepTheChosenKey)
{
    bar().keyBox.setSelectedId (8, juce::dontSendNotification);
    document->pitchLabelOptions.latin = true;
    // Refilling replaces the item texts, so the selection has to be carried over by id: 8 was F#
    // and is now Fa#.
    bar().fillScaleComboBox();

    EXPECT_EQ (bar().keyBox.getSelectedId(), 8);
    EXPECT_EQ (bar().keyBox.getText(), "Fa#");
    EXPECT_EQ (bar().keyBox.getItemText (0), "-");
    EXPECT_EQ (bar().keyBox.getItemText (1), "Do");
    // This is an index, not an id: the list has 18 entries, so 17 is the last.
    EXPECT_EQ (bar().keyBox.getItemText (17), "Si");
}

TEST_F (SideBarScale, ChoosingAKeyAndAScaleSwitchesToScaleLabels)
{
    auto& canvas = document->trackPanel;
    ASSERT_TRUE (bar().chromaticToggle.getToggleState());
    EXPECT_FALSE (bar().showScaleColorsToggle.isEnabled());
    EXPECT_EQ (bar().showScaleColorsToggle.getTooltip(), "Set Scale to Enable");

    bar().keyBox.setSelectedId (2, juce::dontSendNotification);
    bar().keyBox.popupFinished (2);
    // The scale box was never set by hand, so its selected id of 2 checked below comes from
    // popupFinished itself.
    bar().scaleBox.popupFinished (2);

    EXPECT_TRUE (bar().scaleToggle.getToggleState());
    EXPECT_FALSE (bar().chromaticToggle.getToggleState());
    EXPECT_EQ (bar().scaleBox.getSelectedId(), 2);
    EXPECT_EQ (canvas.scaleHighlightNotes.count (60), 1u) << "C";
    EXPECT_EQ (canvas.scaleHighlightNotes.count (61), 0u) << "C# lies outside C major";
    EXPECT_TRUE (bar().showScaleColorsToggle.isEnabled());
    EXPECT_TRUE (bar().showScaleColorsToggle.getTooltip().isEmpty());

    bar().chromaticToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (canvas.scaleHighlightNotes.empty());
    EXPECT_FALSE (bar().showScaleColorsToggle.isEnabled());
    EXPECT_EQ (bar().showScaleColorsToggle.getComponentID(), "alwaysToolTip");

    // "-" leaves the labels as they are and clears the highlight.
    bar().scaleToggle.setToggleState (true, juce::sendNotificationSync);
    bar().scaleBox.popupFinished (1);
    EXPECT_TRUE (bar().scaleToggle.getToggleState());
    EXPECT_TRUE (canvas.scaleHighlightNotes.empty());
    EXPECT_EQ (bar().getSelectedScale(), std::make_pair (-1, -1));
}

TEST_F (SideBarScale, HoveringAnItemPreviewsItAndLeavingRestores)
{
    auto& canvas = document->trackPanel;
    bar().keyBox.setSelectedId (4, juce::dontSendNotification); // D
    bar().scaleBox.setSelectedId (2, juce::dontSendNotification);
    bar().scaleToggle.setToggleState (true, juce::sendNotificationSync);
    // Colours must be off beforehand, so that the 1 seen during the preview comes from the preview
    // and the 0 afterwards is a real restore.
    ASSERT_EQ (canvas.showScaleColors, 0);

    auto* dorian = bar().scaleBox.findScaleItem (19);
    auto* minor = bar().scaleBox.findScaleItem (3);
    ASSERT_NE (dorian, nullptr);
    ASSERT_EQ (dorian->getText(), "Dorian");

    dorian->setHighlighted (true);
    bar().scaleBox.followHighlights();
    EXPECT_EQ (canvas.showScaleColors, 1) << "colours while previewing";
    // B tells the two previews apart: D Dorian has B (71), while D minor has Bb (70) in its place.
    EXPECT_EQ (canvas.scaleHighlightNotes.count (71), 1u) << "B lies in D Dorian";
    EXPECT_EQ (bar().scaleBox.getSelectedId(), 2) << "nothing is chosen";

    // A keyboard move: one item goes off as the next comes on; no restore between them.
    dorian->setHighlighted (false);
    minor->setHighlighted (true);
    bar().scaleBox.followHighlights();
    EXPECT_EQ (canvas.showScaleColors, 1);
    EXPECT_EQ (canvas.scaleHighlightNotes.count (70), 1u) << "D minor has Bb";
    EXPECT_EQ (canvas.scaleHighlightNotes.count (71), 0u);

    minor->setHighlighted (false);
    bar().scaleBox.followHighlights();
    EXPECT_EQ (canvas.showScaleColors, 0);
    EXPECT_EQ (canvas.scaleHighlightNotes.count (70), 0u);
    // 66 is F#, which D major has but D Dorian and D minor do not, so the chosen scale is back.
    EXPECT_EQ (canvas.scaleHighlightNotes.count (66), 1u) << "D major again";
}

TEST_F (SideBarScale, APopupThatClosesWhilePreviewingRestores)
{
    auto& canvas = document->trackPanel;
    // A key item is previewed with the scale already chosen. Id 9 is G and scale 2 is Major, so G
    // major shows even though the labels are chromatic.
    auto* key = bar().keyBox.findScaleItem (9);
    ASSERT_NE (key, nullptr);
    bar().scaleBox.setSelectedId (2, juce::dontSendNotification);
    key->setHighlighted (true);
    bar().keyBox.followHighlights();
    EXPECT_FALSE (canvas.scaleHighlightNotes.empty()) << "G major previewed";

    // 0 is the result of a popup closed without a choice. It must undo the preview and also forget
    // the item's highlight, so that the next popup starts afresh.
    bar().keyBox.popupFinished (0);
    EXPECT_TRUE (canvas.scaleHighlightNotes.empty()) << "chromatic labels show no scale";
    EXPECT_EQ (canvas.showScaleColors, 0);
    EXPECT_FALSE (key->wasHighlighted());
}

TEST_F (SideBarScale, AnItemOfAClosedDocumentDoesNothing)
{
    // The counted reference keeps the item alive after the box that listed it is gone.
    juce::ReferenceCountedObjectPtr<ScaleMenuItem> item (bar().keyBox.findScaleItem (5));
    ASSERT_NE (item, nullptr);
    document.reset();

    item->setHighlighted (true);
    EXPECT_TRUE (item->followHighlight());
    // Neither call may reach for the side bar or the track panel, which went with the document.
    item->preview();
    item->restore();
}

TEST_F (SideBarScale, ShowingThePopupMarksTheCurrentItemAndClearsHighlights)
{
    bar().scaleBox.setSelectedId (5, juce::dontSendNotification);
    auto* current = bar().scaleBox.findScaleItem (5);
    auto* other = bar().scaleBox.findScaleItem (6);
    // Leaves behind a highlight that has already been followed, as an earlier popup might, for
    // showPopup to clear.
    other->setHighlighted (true);
    bar().scaleBox.followHighlights();

    bar().scaleBox.showPopup();
    EXPECT_TRUE (current->isCurrent());
    EXPECT_FALSE (other->isCurrent());
    EXPECT_FALSE (other->isItemHighlighted());
    EXPECT_FALSE (other->wasHighlighted());
    // The menu closes by way of messages, so the loop must run before the box can report it as
    // gone.
    juce::PopupMenu::dismissAllActiveMenus();
    runMessageLoop (50);
    EXPECT_FALSE (bar().scaleBox.isPopupActive());
}

TEST_F (SideBarScale, AnItemPaintsItsHighlightAndItsTick)
{
    // The item is made without an owner, so painting must manage without one.
    ScaleMenuItem item (nullptr, 5, "D#", true);
    item.setLookAndFeel (&bar().popupMenuLookAndFeel);
    int width = 0, height = 0;
    item.getIdealSize (width, height);
    EXPECT_GT (width, 0);
    EXPECT_GE (height, ScaleMenuItem::standardItemHeight);
    item.setSize (juce::jmax (width, 100), height);

    const auto paint = [&item]
    {
        // The image starts out cleared, so pixels the item does not paint are equal in all
        // pictures and do not count as differences.
        juce::Image image (juce::Image::ARGB, item.getWidth(), item.getHeight(), true);
        juce::Graphics g (image);
        item.paintEntireComponent (g, false);
        return image;
    };
    const auto differ = [] (const juce::Image& a, const juce::Image& b)
    {
        // Counts the pixels that differ. Both images must have the same size, which holds because
        // the item is not resized between paints.
        int count = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return count;
    };

    const auto plain = paint();
    item.setHighlighted (true);
    const auto highlighted = paint();
    // The highlight goes off before the tick comes on, so the tick alone accounts for any
    // difference from the plain picture.
    item.setHighlighted (false);
    item.setCurrent (true);
    const auto ticked = paint();

    // More differing pixels than the item is wide means that the change covers more than a single
    // line of them.
    EXPECT_GT (differ (plain, highlighted), item.getWidth()) << "the highlight fills the row";
    EXPECT_GT (differ (plain, ticked), 0) << "the current item is ticked";
    // The item only borrows the bar's look and feel, so it lets go of it before it is destroyed.
    item.setLookAndFeel (nullptr);
}

TEST_F (SideBarScale, TheDoubleClickSnapFallsBackWhenItsTargetGoes)
{
    auto& snap = bar().doubleClickSnapBox;
    EXPECT_EQ (itemsOf (snap), juce::StringArray ({ "1 Pitch Center", "2 Scale", "3 Midi Ref." }));
    EXPECT_FALSE (snap.isItemEnabled (2));
    EXPECT_FALSE (snap.isItemEnabled (3));

    // Item 2 depends on the scale labels being on; no key or scale has been chosen in this test.
    bar().scaleToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (snap.isItemEnabled (2));
    snap.setSelectedId (2, juce::dontSendNotification);
    bar().applyScale (false, false);
    EXPECT_EQ (bar().getDoubleClickSnapId(), 2) << "kept while it applies";

    bar().chromaticToggle.setToggleState (true, juce::sendNotificationSync);
    // Chromatic labels take away the "Scale" target, so the choice falls back to 1, the pitch
    // centre, instead of staying on a disabled item.
    EXPECT_EQ (bar().getDoubleClickSnapId(), 1);
}

} // namespace
} // namespace kaloret::paneltest
