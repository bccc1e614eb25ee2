/*
 * Drives the popup that lists detected scales, from the side bar's button through hovering, keys
 * and clicks to the key and scale that end up chosen. The fixture fills the side bar with three
 * candidates and gives it a hand-moved clock, because the button ignores clicks for a while after
 * the popup closes. A highlighted row is previewed on the canvas, so many tests read the canvas's
 * pitch classes to tell a preview from a restored scale. The last test sends candidates through a
 * stream into other documents.
 */
#include "SideBarSectionFixture.h"

#include "look/BrightnessManager.h"
#include "panels/DetectedScalesChooser.h"
#include "view/TrackPanel.h"

#include <set>

namespace kaloret::paneltest
{
namespace
{

/** A clock the test moves by hand. */
struct ManualClock : MillisecondClock
{
    int64_t getMilliseconds() override   { return now; }
    int64_t now = 5'000'000;
};

/** A laid-out document whose side bar holds three candidates and reads the test's clock. */
class DetectedScales : public SideBarSectionTest
{
protected:
    void SetUp() override
    {
        SideBarSectionTest::SetUp();
        document->setSize (1200, 900);
        bar().setSize (bar().getWidth(), 1400);
        bar().popupClock = &clock;
        // A close one second ago lies beyond the 300 ms in which the button refuses to reopen the
        // popup, so the first click of a test opens it.
        bar().detectedScalesClosedMs = clock.now - 1000;
        // Eb minor, G major, A minor.
        bar().detectedScales = { { 103, 1, 0.875f }, { 7, 0, 0.5f }, { 9, 1, 0.05f } };
        bar().showDetectedScalesButton.setEnabled (true);

        // The side bar's own choice: C major, scale labels on.
        bar().keyBox.setSelectedId (2, juce::dontSendNotification);
        // Item ids lie two above the stored numbers: key 0 (C) and scale 0 (major) both have id 2,
        // and key 103 has id 105.
        bar().scaleBox.setSelectedId (2, juce::dontSendNotification);
        bar().scaleToggle.setToggleState (true, juce::dontSendNotification);
        // The boxes and the toggle were set silently, so the canvas gets its C major highlight
        // from this call.
        bar().applyScale (false, false);
    }

    void TearDown() override
    {
        // A test may end with the popup still open and modal, so it is closed while the document
        // it sits in still exists.
        chooser().close (false);
        SideBarSectionTest::TearDown();
    }

    DetectedScalesChooser& chooser()              { return bar().detectedScalesChooser; }
    DetectedScalesChooserComponent& list()        { return chooser().getList(); }
    // Calls the handler itself, so neither the modal popup nor a disabled button can hold the
    // click back; what a click does is then up to the handler and the clock.
    void clickButton()                            { bar().showDetectedScalesButton.onClick(); }
    // Being visible is not enough: the popup must also be a child of this side bar.
    bool isOpen()                                 { return chooser().getParentComponent() == &bar() && chooser().isVisible(); }

    /** The pitch classes the canvas highlights. */
    std::set<int> highlightedPitchClasses()
    {
        // Octaves fold together, so notes 60 and 72 both count as 0 and the result does not depend
        // on how many octaves the canvas covers.
        std::set<int> classes;
        for (const int note : document->trackPanel.scaleHighlightNotes)
            classes.insert (note % 12);
        return classes;
    }

    // Rows are stacked vertically, so only y matters to the tests and x stays at 20, inside the
    // list. The event names the list as its own origin, which makes the position local to it.
    static juce::MouseEvent eventAt (juce::Component& target, float y)
    {
        const juce::Point<float> position (20.0f, y);
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &target, &target, juce::Time (0), position, juce::Time (0), 1, false);
    }

    // The side bar holds this clock's address from SetUp on, so the clock must live as long as the
    // side bar may ask for the time.
    ManualClock clock;
};

const std::set<int> cMajor { 0, 2, 4, 5, 7, 9, 11 };
// The minor steps 0, 2, 3, 5, 7, 8, 10 counted from 3; the last one, 13, wraps to 1.
const std::set<int> ebMinor { 3, 5, 6, 8, 10, 11, 1 };

//==============================================================================
TEST (DetectedScalesNames, KeysAreSpelledAsStoredAndScoresShownInPercent)
{
    // The scale table ends at 22, so 22 still gives Locrian and 23 gives no name. Latin spelling
    // changes the key alone: 103 becomes Mib while "Minor" stays as it is.
    struct Case { int key, scale; bool latin; const char* name; };
    const Case cases[] = {
        { 103, 1, false, "Eb - Minor" },
        { 103, 1, true, "Mib - Minor" },
        { 3, 0, false, "D# - Major" },
        { 11, 22, false, "B - Locrian" },
        { 108, 0, true, "Lab - Major" },
        // Outside the key or scale tables: no name.
        { 12, 0, false, "" },
        { 99, 0, false, "" },
        { 112, 0, false, "" },
        { -1, 0, false, "" },
        { 0, 23, false, "" },
        { 0, -1, false, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (DetectedScalesChooserComponent::nameOf ({ c.key, c.scale, 0.5f }, c.latin), juce::String (c.name))
            << c.key << " " << c.scale << " " << c.latin;

    EXPECT_EQ (DetectedScalesChooserComponent::percentageOf (0.875f), "87.5 %");
    EXPECT_EQ (DetectedScalesChooserComponent::percentageOf (0.05f), "5.0 %");
    EXPECT_EQ (DetectedScalesChooserComponent::percentageOf (1.0f), "100.0 %");
}

TEST_F (DetectedScales, TheListSkipsCandidatesItCannotNameAndSizesItsRows)
{
    // Key 40 and scale 57 have no name. Their rows are left out although they carry the highest
    // scores, and the other two keep their order.
    list().setCandidates ({ { 103, 1, 0.875f }, { 40, 0, 0.9f }, { 2, 57, 0.9f }, { 0, 0, 0.25f } }, false);
    EXPECT_EQ (list().getNames(), juce::StringArray ({ "Eb - Minor", "C - Major" }));
    EXPECT_EQ (list().getPercentages(), juce::StringArray ({ "87.5 %", "25.0 %" }));
    EXPECT_EQ (list().getBounds().getWidth(), 150);
    // Two rows of 18 px with a 5 px margin above and below them, 46 px in all.
    EXPECT_EQ (list().getHeight(), 2 * 18 + 10);

    // Nothing to list: a list 10 px high where nothing can be chosen.
    list().setCandidates ({}, false);
    EXPECT_EQ (list().getHeight(), 10);
    // With a candidate in the list, y 6 would be inside the first row, so this move and release
    // try to choose from a row that does not exist.
    list().mouseMove (eventAt (list(), 6.0f));
    list().mouseUp (eventAt (list(), 6.0f));
    EXPECT_EQ (bar().keyBox.getSelectedId(), 2);
}

TEST_F (DetectedScales, ItOpensBelowItsButtonAsWideAsItAndModal)
{
    clickButton();
    ASSERT_TRUE (isOpen());
    EXPECT_TRUE (chooser().isCurrentlyModal (false));
    EXPECT_TRUE (bar().showDetectedScalesButton.getToggleState());

    const auto button = bar().showDetectedScalesButton.getBounds();
    // The height is three rows of 18, the list's two margins of 5, and a 1 px border at top and
    // bottom: 66 px.
    EXPECT_EQ (chooser().getBounds(), juce::Rectangle<int> (button.getX(), button.getBottom(), button.getWidth(), 3 * 18 + 12));
    EXPECT_EQ (list().getWidth(), button.getWidth());
    EXPECT_EQ (list().getNames()[0], "Eb - Minor");

    // A second click while it is open does nothing.
    clickButton();
    EXPECT_TRUE (isOpen());
}

TEST_F (DetectedScales, ShortOfRoomItEndsAboveTheDocumentsBottomAndScrolls)
{
    const auto button = bar().showDetectedScalesButton.getBounds();
    // The room below the button is measured in the document, so the button's bottom edge is
    // converted from side bar coordinates first.
    const int buttonBottom = document->getLocalPoint (&bar(), button.getBottomLeft()).y;
    document->setSize (1200, buttonBottom + 50);
    bar().setSize (bar().getWidth(), 1400);

    clickButton();
    ASSERT_TRUE (isOpen());
    // The document ends 50 px below the button and the popup stops 18 px short of that, leaving
    // 32. The list keeps its full 64 px and is 10 px narrower than the button; the viewport inside
    // the border shows 30 px of it.
    EXPECT_EQ (chooser().getHeight(), 50 - 18);
    EXPECT_EQ (list().getWidth(), button.getWidth() - 10);
    EXPECT_EQ (list().getHeight(), 3 * 18 + 10);
    EXPECT_EQ (chooser().getViewport().getBounds(), juce::Rectangle<int> (1, 1, button.getWidth() - 2, 50 - 18 - 2));
}

TEST_F (DetectedScales, DownPreviewsTheFirstRowAndEscapeRestoresTheSideBarsScale)
{
    ASSERT_EQ (highlightedPitchClasses(), cMajor);
    clickButton();
    ASSERT_TRUE (isOpen());
    EXPECT_EQ (list().getHoverRow(), -1);

    // The first Down goes to the popup and later keys to the list inside it, since either may
    // receive them and both must act alike.
    EXPECT_TRUE (chooser().keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (list().getHoverRow(), 0);
    EXPECT_EQ (highlightedPitchClasses(), ebMinor);

    // Up at the first row stays there; Down at the last stays there.
    EXPECT_TRUE (list().keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (list().getHoverRow(), 0);
    // Four presses from row 0 would reach row 4 if nothing stopped them at the last row, 2.
    for (int i = 0; i < 4; ++i)
        list().keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (list().getHoverRow(), 2);
    // A key the list has no use for must be reported as not handled, so that it can travel on.
    EXPECT_FALSE (list().keyPressed (juce::KeyPress ('a')));

    EXPECT_TRUE (chooser().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (isOpen());
    EXPECT_FALSE (chooser().isCurrentlyModal (false));
    EXPECT_FALSE (bar().showDetectedScalesButton.getToggleState());
    EXPECT_EQ (highlightedPitchClasses(), cMajor);
    EXPECT_EQ (bar().keyBox.getSelectedId(), 2) << "Escape chooses nothing";
    // Closing stamps the time, and the button's refusal to reopen counts from that stamp.
    EXPECT_EQ (bar().detectedScalesClosedMs, clock.now);
}

TEST_F (DetectedScales, TheHoveredRowIsDrawnOnALightBoxInDarkText)
{
    clickButton();
    // Two presses put the highlight on the middle row, which leaves a plain row on each side to
    // compare with.
    list().keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    list().keyPressed (juce::KeyPress (juce::KeyPress::downKey));

    juce::Image image (juce::Image::ARGB, list().getWidth(), list().getHeight(), true);
    {
        juce::Graphics g (image);
        list().paint (g);
    }
    const auto background = BrightnessManager::adjust (juce::Colour (0xff282828));
    const auto light = juce::Colour (0xffc8c8c8);
    const int w = list().getWidth();
    // Row 1 spans y 23..41, its box 5..w-5 and 23..39.
    EXPECT_EQ (image.getPixelAt (7, 31), light);
    EXPECT_EQ (image.getPixelAt (w - 7, 31), light);
    EXPECT_EQ (image.getPixelAt (2, 31), background) << "left of the box";
    EXPECT_EQ (image.getPixelAt (w - 2, 31), background) << "right of the box";
    EXPECT_EQ (image.getPixelAt (7, 13), background) << "row 0 is not highlighted";
    EXPECT_EQ (image.getPixelAt (7, 49), background) << "row 2 is not highlighted";

    // The hovered row's name is dark on the box, the others light on the background.
    const auto countWhere = [&image] (juce::Rectangle<int> area, auto test) {
        // Text edges are smoothed into what lies behind them, so the checks below count dark or
        // bright pixels in an area and do not expect an exact colour at one point.
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += test (image.getPixelAt (x, y)) ? 1 : 0;
        return count;
    };
    const auto dark = [] (juce::Colour c) { return c.getBrightness() < 0.3f; };
    const auto bright = [] (juce::Colour c) { return c.getBrightness() > 0.7f; };
    // The searched area lies wholly inside the light box, so dark pixels there can come only from
    // the name. The bright searches use row 0, whose background is dark, for the same reason.
    EXPECT_GT (countWhere ({ 10, 23, 60, 16 }, dark), 10);
    EXPECT_GT (countWhere ({ 10, 5, 60, 16 }, bright), 10);
    EXPECT_GT (countWhere ({ w - 46, 5, 40, 16 }, bright), 10) << "the score";
    EXPECT_EQ (countWhere ({ w - 6, 5, 6, 16 }, bright), 0) << "nothing right of the score";
}

TEST_F (DetectedScales, HoverPreviewsEachRowAndLeavingRestores)
{
    clickButton();
    list().mouseMove (eventAt (list(), 2.0f));
    EXPECT_EQ (list().getHoverRow(), 0) << "the margin above the first row belongs to it";
    EXPECT_EQ (highlightedPitchClasses(), ebMinor);

    // y 26 less the 5 px margin is 21, and 21 / 18 gives row 1.
    list().mouseMove (eventAt (list(), 5.0f + 18.0f + 3.0f));
    EXPECT_EQ (list().getHoverRow(), 1);
    // The major steps counted from 7; 12, 14, 16 and 18 wrap to 0, 2, 4 and 6.
    EXPECT_EQ (highlightedPitchClasses(), (std::set<int> { 7, 9, 11, 0, 2, 4, 6 })) << "G major";

    list().mouseExit (eventAt (list(), 200.0f));
    EXPECT_EQ (list().getHoverRow(), -1);
    EXPECT_EQ (highlightedPitchClasses(), cMajor);
}

TEST_F (DetectedScales, AClickChoosesTheRowsKeyAndScaleAndSwitchesToScaleLabels)
{
    // Sent synchronously, so the change of label mode is complete before the next line reads the
    // other toggle.
    bar().chromaticToggle.setToggleState (true, juce::sendNotificationSync);
    ASSERT_FALSE (bar().scaleToggle.getToggleState());
    clickButton();

    // y 50 is the middle of the third row, which spans 41 to 59.
    const auto row = eventAt (list(), 5.0f + 2 * 18.0f + 9.0f);
    list().mouseMove (row);
    list().mouseUp (row);

    // Candidate { 9, 1 } plus the offset of two gives ids 11 and 3.
    EXPECT_EQ (bar().keyBox.getSelectedId(), 11);
    EXPECT_EQ (bar().scaleBox.getSelectedId(), 3);
    EXPECT_TRUE (bar().scaleToggle.getToggleState());
    EXPECT_FALSE (isOpen());
    EXPECT_EQ (highlightedPitchClasses(), (std::set<int> { 9, 11, 0, 2, 4, 5, 7 })) << "A minor";
}

TEST_F (DetectedScales, ReturnChoosesTheRowTheKeysMovedTo)
{
    clickButton();
    list().keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_TRUE (list().keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // The choice keeps the flat spelling: 103 becomes id 105, not the 5 that D# would have.
    EXPECT_EQ (bar().keyBox.getSelectedId(), 105);
    EXPECT_EQ (bar().scaleBox.getSelectedId(), 3);
    EXPECT_FALSE (isOpen());

    // Return with nothing highlighted chooses nothing and keeps the popup.
    clock.now += 1000;
    // The clock has moved a full second since Return closed the popup, so this click is accepted.
    clickButton();
    ASSERT_TRUE (isOpen());
    EXPECT_TRUE (list().keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (isOpen());
}

TEST_F (DetectedScales, TheClickThatClosesItOnItsButtonDoesNotReopenIt)
{
    clickButton();
    ASSERT_TRUE (isOpen());

    // The button's mouse-down reaches the modal popup first, then the button's click.
    chooser().inputAttemptWhenModal();
    EXPECT_FALSE (isOpen());
    // Refused clicks must not restart the wait. Counted from the one close, the three clicks come
    // at 120, 300 and 301 ms, and only the last is late enough; were the stamp renewed at each
    // click, the last would come just 1 ms after it.
    clock.now += 120;
    clickButton();
    EXPECT_FALSE (isOpen());

    clock.now += 180;
    clickButton();
    EXPECT_FALSE (isOpen()) << "300 ms after closing is still too soon";

    clock.now += 1;
    clickButton();
    EXPECT_TRUE (isOpen());
}

TEST_F (DetectedScales, ClosingWhenClosedDoesNothing)
{
    // 17 is far from the clock's time, so a close that stamped the time again would show, and it
    // would also block the button for no reason.
    bar().detectedScalesClosedMs = 17;
    chooser().close (false);
    EXPECT_EQ (bar().detectedScalesClosedMs, 17);
}

TEST_F (DetectedScales, TheSavedBlockDropsCandidatesOutsideTheTables)
{
    // Key 12, scale 99 and key -5 are outside the tables. The two valid entries stand around them,
    // which shows that dropping one does not end the reading.
    bar().detectedScales = { { 103, 1, 0.875f }, { 12, 0, 0.5f }, { 7, 99, 0.4f }, { -5, 0, 0.3f }, { 9, 1, 0.05f } };
    juce::MemoryOutputStream out;
    bar().writeToStream (out);

    auto other = makeDocumentWithSettings();
    auto& reader = other->sideBar;
    // The stream reads the writer's memory without copying it, so the output stream must stay
    // alive until the reading is done.
    juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
    reader.readFromStream (in, 2);

    // Stops here on a wrong count, since the lines below index into the list.
    ASSERT_EQ (reader.detectedScales.size(), 2u);
    EXPECT_EQ (reader.detectedScales[0].keyCode, 103);
    EXPECT_EQ (reader.detectedScales[1].keyCode, 9);
    EXPECT_TRUE (reader.showDetectedScalesButton.isEnabled());

    // None left: the button stays disabled.
    bar().detectedScales = { { 300, 0, 0.5f } };
    juce::MemoryOutputStream onlyBad;
    bar().writeToStream (onlyBad);
    auto third = makeDocumentWithSettings();
    juce::MemoryInputStream badIn (onlyBad.getData(), onlyBad.getDataSize(), false);
    third->sideBar.readFromStream (badIn, 2);
    EXPECT_TRUE (third->sideBar.detectedScales.empty());
    EXPECT_FALSE (third->sideBar.showDetectedScalesButton.isEnabled());
}

} // namespace
} // namespace kaloret::paneltest
