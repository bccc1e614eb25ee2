/*
 * Renders the overview strip of a document on screen and checks its picture, its visible-range
 * frame and its play head. The tests change the model or the canvas and then let the overview
 * render, either by a direct call or through the canvas's change broadcaster. Times are turned
 * into image columns by their share of the timeline length, and most checks read colours from
 * those columns. The remaining ones look at component positions, or drag and click on the strip.
 */
#include "SyntheticMouse.h"
#include "ViewTestSupport.h"

#include "gui/PixelProbe.h"
#include "gui/TestDesktopWindow.h"
#include "view/RulerMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace kaloret
{
namespace
{

using namespace viewtest;

/** A standalone document on screen with its overview and one voiced clip of 1000 frames
    (5.8 s) from 0, whose notes the test sets. */
struct OverviewFixture : ::testing::Test
{
    OverviewFixture()
    {
        document->setShowOverview (true);
        addVoicedClip (*document, 0, 0, 0.0, 1000);
        setNotes ({ { 0, 1000, 60.0f } });
    }

    struct NoteSpan { int start, end; float pitch; };

    /** Replaces the clip's notes, rebuilds the canvas's boxes, then renders. */
    void setNotes (std::initializer_list<NoteSpan> spans)
    {
        // The steps build on each other: bounds and amplitude come from the new notes, the boxes
        // from both the notes and the timeline length, and the picture is rendered last.
        auto& model = *document->editModel.noteModels.at (0);
        model.notes.clear();
        for (const auto& span : spans)
        {
            Note note;
            note.start = span.start;
            note.end = span.end;
            note.pitch = span.pitch;
            model.notes.push_back (note);
        }
        model.buildNoteBounds();
        document->editModel.updateMaxAmplitude();
        auto& panel = document->trackPanel;
        panel.updateTimelineLength();
        panel.rebuildNoteBoxes();
        // A mismatch leaves the function here, so no picture is rendered from boxes that do not
        // fit the notes.
        ASSERT_EQ (panel.boxClipIds.size(), model.notes.size());
        overview.renderOverview();
    }

    /** The image column at a time: the colour at its vertical middle and the rows that hold
        note colour (blue or red above the envelope's grey). */
    struct Column { juce::Colour middle; int top = -1, bottom = -1; };

    // A grey has equal red and blue, so a difference above 60 singles out the notes. If no row
    // qualifies, top and bottom both stay -1.
    Column columnAt (double seconds) const
    {
        const auto& image = overview.image;
        // The image's width is used, not the component's; the image has twice as many pixels each
        // way.
        const auto x = (int) (seconds / document->trackPanel.timelineLength * image.getWidth());
        Column column;
        column.middle = image.getPixelAt (x, image.getHeight() / 2);
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto c = image.getPixelAt (x, y);
            if (std::abs ((int) c.getRed() - (int) c.getBlue()) > 60)
            {
                if (column.top < 0)
                    column.top = y;
                column.bottom = y;
            }
        }
        return column;
    }

    // The order of these members matters: the window and the reference both need the document, and
    // the window is destroyed before it.
    std::unique_ptr<MainComponent> document = makeDocument (true, nullptr);
    gui::TestDesktopWindow window { *document, { 0, 0, 1000, 600 } };
    OverviewPanel& overview = document->overviewPanel;
};

//==============================================================================
TEST_F (OverviewFixture, NotesAreBlueInTuneAndRedHalfASemitoneOff)
{
    ASSERT_TRUE (overview.isShowing());
    ASSERT_EQ (overview.image.getWidth(), 2 * overview.getWidth());
    ASSERT_EQ (overview.image.getHeight(), 2 * overview.getHeight());

    const auto inTune = columnAt (2.0).middle;
    EXPECT_EQ (inTune.getGreen(), 0);
    EXPECT_GT (inTune.getBlue(), 200);
    EXPECT_LT (inTune.getRed(), 80);

    // Half a semitone is the furthest a pitch can be from its nearest semitone, so the colour
    // should have turned fully from blue to red.
    setNotes ({ { 0, 1000, 60.5f } });
    const auto off = columnAt (2.0).middle;
    EXPECT_GT (off.getRed(), 200);
    EXPECT_LT (off.getBlue(), 80);
}

TEST_F (OverviewFixture, NotesAnOpenCorrectionLeavesAloneAreDimmed)
{
    struct Case
    {
        bool lineView;
        float brightness;
    };

    auto& panel = document->trackPanel;
    auto& dialog = panel.autoPitchCorrectPanel;
    // 0.3 semitones off (60 %), which the 40 - 100 % filter takes, and 0.05 off (10 %).
    auto& clip = *document->editModel.noteModels.at (0);
    // All three curves get the same values, so that no earlier pitch remains in any of them.
    // Frames 0 to 499 are 0.3 off and the rest 0.05 off.
    for (int f = 0; f < 1000; ++f)
        clip.pitch[(size_t) f] = clip.committedPitch[(size_t) f] = clip.analysedPitch[(size_t) f] = f < 500 ? 60.3f : 60.05f;
    setNotes ({ { 0, 500, 60.3f }, { 500, 1000, 60.05f } });

    // The brightness is the factor expected for the dimmed note: 0.3 in the normal view and 0.2 in
    // the line view.
    for (const auto& c : { Case { false, 0.3f }, Case { true, 0.2f } })
    {
        SCOPED_TRACE (c.lineView);
        panel.setDisplayOption (c.lineView, true);
        runMessageLoop (30);
        // Finds the note by brightness, as the line view has no blue or red to search for. On a
        // tie the topmost row wins.
        const auto centreRow = [this] (double seconds)
        {
            const auto& image = overview.image;
            const auto x = (int) (seconds / document->trackPanel.timelineLength * image.getWidth());
            // The note's row: the brightest pixel of the column.
            int row = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                if (image.getPixelAt (x, y).getBrightness() > image.getPixelAt (x, row).getBrightness())
                    row = y;
            return juce::Point<int> (x, row);
        };
        // The notes meet at frame 500, about 2.9 s, so 1.5 s falls in the first and 4.4 s in the
        // second.
        const auto corrected = centreRow (1.5), leftAlone = centreRow (4.4);
        // Measured before the dialog opens, and the same pixels are read again afterwards, so each
        // note is compared with itself.
        const auto before = overview.image.getPixelAt (leftAlone.x, leftAlone.y).getBrightness();
        const auto correctedBefore = overview.image.getPixelAt (corrected.x, corrected.y).getBrightness();

        panel.showAutoPitchCorrectPanel();
        dialog.rangeSlider.setMinAndMaxValues (40.0, 100.0, juce::sendNotificationSync);
        dialog.maskToggle.setToggleState (true, juce::sendNotificationSync);
        runMessageLoop (30);
        // The mask names the note that is left alone, index 1, not the one to be corrected.
        ASSERT_EQ (panel.correctionMask, std::set<int> { 1 });

        EXPECT_NEAR (overview.image.getPixelAt (leftAlone.x, leftAlone.y).getBrightness(), before * c.brightness, 0.03f);
        EXPECT_NEAR (overview.image.getPixelAt (corrected.x, corrected.y).getBrightness(), correctedBefore, 0.03f);
        // Cancelling ends the correction, so the next case measures undimmed notes first.
        dialog.cancel();
        runMessageLoop (30);
    }
}

TEST_F (OverviewFixture, NotesSitAtTheirRelativePitchOrOnTheCentreLine)
{
    const auto middle = overview.image.getHeight() / 2;
    const auto centreOf = [] (const Column& c) { return (c.top + c.bottom) / 2; };

    // Two equal pitches span no range to be spread over, so both notes belong on the centre line.
    setNotes ({ { 0, 500, 62.0f }, { 500, 1000, 62.0f } });
    for (const auto t : { 1.0, 4.0 })
    {
        const auto column = columnAt (t);
        // Without a coloured row the centre would be computed from -1, so this has to hold first.
        ASSERT_GE (column.top, 0) << t;
        EXPECT_NEAR (centreOf (column), middle, 1) << t;
    }

    // Apart, the lowest note sits 18 px above the image's bottom, the highest 18 px below its top.
    setNotes ({ { 0, 500, 60.0f }, { 500, 1000, 64.0f } });
    // The time picks the note: 1.0 s lies in the lower one at 60 and 4.0 s in the higher one at
    // 64.
    EXPECT_NEAR (centreOf (columnAt (1.0)), overview.image.getHeight() - 18, 1);
    EXPECT_NEAR (centreOf (columnAt (4.0)), 18, 1);
}

TEST_F (OverviewFixture, DraggingTheFrameScrollsAndAClickOutsideCentresIt)
{
    auto& panel = document->trackPanel;
    panel.zoomToTimeRange (0.0, 1.0);
    document->trackViewport.setViewPosition (0, document->trackViewport.getViewPositionY());
    const auto w = (float) overview.getWidth();
    const auto panelWidth = panel.getWidth();
    // These two checks make the scene fit for the mouse: there is room to scroll, and the frame is
    // narrow enough that 0.7 of the width stays outside it even after the drag.
    ASSERT_GT (panelWidth, 4 * document->trackViewport.getViewWidth());
    ASSERT_LT (overview.frameRight, 0.3f * w);

    SyntheticMouse mouse (overview);
    const auto inside = (overview.frameLeft + overview.frameRight) / 2;
    mouse.move (inside, 20.0f, 1000);
    mouse.press (inside, 20.0f, 1010);
    mouse.drag (inside + 0.1f * w, 20.0f, 1050);
    mouse.release (inside + 0.1f * w, 20.0f, 1060);
    // A drag over a tenth of the overview scrolls by a tenth of the whole canvas, not by a tenth
    // of the visible part.
    EXPECT_NEAR (document->trackViewport.getViewPositionX(), 0.1 * panelWidth, 2.0);
    EXPECT_EQ (panel.getX(), -document->trackViewport.getViewPositionX());

    mouse.press (0.7f * w, 20.0f, 2000);
    EXPECT_NEAR ((overview.frameLeft + overview.frameRight) / 2, 0.7f * w, 1.5f) << "centred at once, on the press";
    mouse.release (0.7f * w, 20.0f, 2010);
}

TEST_F (OverviewFixture, ThePlayCursorMovesOnlyThePlayHead)
{
    auto& panel = document->trackPanel;
    // Messages left over from the setup are delivered first, or they could render during the check
    // below.
    panel.viewChangedBroadcaster.dispatchPendingMessages();
    // Comparing two juce::Image objects asks whether they share the same pixel data, not whether
    // they look alike. Holding on to the old one therefore reveals any new picture, even an
    // identical one.
    const auto rendered = overview.image;

    panel.setPlayCursor (3.0f);
    panel.viewChangedBroadcaster.dispatchPendingMessages();
    EXPECT_TRUE (overview.image == rendered) << "no new picture for a play-cursor move";
    EXPECT_TRUE (overview.playHead.isVisible());
    EXPECT_EQ (overview.playHead.getX(), RulerMath::nearest (3.0 / panel.timelineLength * overview.getWidth()));
    EXPECT_EQ (overview.playHead.getHeight(), overview.getHeight() - 2);

    // A change of the view renders again.
    panel.updateTimelineLength();
    panel.viewChangedBroadcaster.dispatchPendingMessages();
    EXPECT_FALSE (overview.image == rendered);

    // NaN stands for no play cursor. The field is written directly, so the play head has to be
    // placed by hand.
    panel.playCursorTime = std::nanf ("");
    overview.placePlayHead();
    EXPECT_FALSE (overview.playHead.isVisible()) << "no play head without a play cursor";
}

TEST_F (OverviewFixture, LineModeDrawsTheNotesGreyAndTheHarmonyModeItsRanges)
{
    auto& panel = document->trackPanel;
    panel.lineMode = true;
    overview.renderOverview();
    const auto grey = columnAt (2.0).middle;
    EXPECT_EQ (grey.getRed(), grey.getBlue());
    EXPECT_GT (grey.getRed(), 150);

    panel.lineMode = false;
    panel.editMode = 6;
    panel.harmonyRow = 0;
    // One row with a single range from 1 to 2 s: the column at 1.5 s must be painted and the one
    // at 3 s left transparent.
    document->editModel.harmonyRows = { { { 1.0f, 2.0f } } };
    overview.renderOverview();
    const auto x = [this] (double t) { return (int) (t / document->trackPanel.timelineLength * overview.image.getWidth()); };
    EXPECT_GT (overview.image.getPixelAt (x (1.5), 8).getAlpha(), 60);
    EXPECT_EQ (overview.image.getPixelAt (x (3.0), 8).getAlpha(), 0);
}

TEST_F (OverviewFixture, ShowingTheDocumentRendersAgain)
{
    // Emptied first, so that a valid image afterwards can only come from a new rendering.
    overview.image = {};
    document->setVisible (false);
    document->setVisible (true);
    EXPECT_TRUE (overview.image.isValid());
}

TEST_F (OverviewFixture, TheFrameOutlinesTheVisibleRange)
{
    auto& panel = document->trackPanel;
    panel.zoomToTimeRange (1.0, 2.0);
    const auto probe = gui::PixelProbe::ofPainting (overview);
    const auto left = (int) std::lround (overview.frameLeft);
    const auto right = (int) std::lround (overview.frameRight);
    EXPECT_NEAR (overview.frameLeft, 1.0 / panel.timelineLength * overview.getWidth(), 1.0);
    // A quarter of the way down is clear of the note, which lies on the centre line, so the
    // brightness comes from the frame's edges. The dark pixel between them shows that the frame is
    // not filled.
    EXPECT_GT (probe.at (left + 1, overview.getHeight() / 4).getBrightness(), 0.7f);
    EXPECT_GT (probe.at (right - 1, overview.getHeight() / 4).getBrightness(), 0.7f);
    EXPECT_LT (probe.at ((left + right) / 2, 4).getBrightness(), 0.3f);
}

} // namespace
} // namespace kaloret
