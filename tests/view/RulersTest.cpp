/*
 * Checks the rulers and the overtone view at three levels: the pure functions of RulerMath, what
 * the components draw, and how they follow or scroll the canvas. Drawing is examined either as a
 * list of recorded operations, which gives text, fonts and colours, or as pixels through a probe.
 * Component tests mostly change public fields of a whole document and paint again, so each
 * recording shows the state at the moment it was made.
 */
#include "ViewTestSupport.h"

#include "gui/PixelProbe.h"
#include "gui/RecordingGraphicsContext.h"
#include "gui/TestDesktopWindow.h"
#include "view/RulerMath.h"
#include "view/ViewConstants.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kaloret
{
namespace
{

using namespace viewtest;
namespace vc = viewconstants;
using Kind = gui::RecordingGraphicsContext::Kind;

/** Paints a component into a recording context over its own area. */
struct Recording
{
    // All painting happens in the constructor, so a Recording is a snapshot: later changes to the
    // component need a new one.
    explicit Recording (juce::Component& component) : context (component.getLocalBounds())
    {
        juce::Graphics g (context);
        component.paintEntireComponent (g, false);
    }

    std::vector<gui::RecordingGraphicsContext::Operation> glyphs() const   { return context.getOperations (Kind::drawGlyph); }

    gui::RecordingGraphicsContext context;
};

//==============================================================================
TEST (RulerScales, LabelStepsFollowTheScale)
{
    // The cases sit on both sides of the limits: 3, 7.5 and 50 pixels already belong to the finer
    // step. At 7.5 pixels per second a label every 10 seconds leaves 75 pixels between labels.
    struct Case { double pixels; int seconds; };
    for (const auto& c : { Case { 2.9, 60 }, Case { 3.0, 20 }, Case { 7.4, 20 }, Case { 7.5, 10 }, Case { 12.5, 5 },
                           Case { 30.0, 5 }, Case { 49.9, 5 }, Case { 50.0, 1 } })
        EXPECT_EQ (RulerMath::timeLabelStep (c.pixels), c.seconds) << c.pixels;

    // The interval doubles until the labels are at least 40 pixels apart: 4.9 * 8 = 39.2 is too
    // close and gives 16, while 5.0 * 8 = 40 is enough. A single bar keeps interval 1 however
    // narrow it is.
    struct BarCase { double pixels; int bars, every; };
    for (const auto& c : { BarCase { 4.9, 10, 16 }, BarCase { 5.0, 10, 8 }, BarCase { 19.9, 10, 4 }, BarCase { 39.9, 10, 2 },
                           BarCase { 40.0, 10, 1 }, BarCase { 1.0, 1, 1 } })
        EXPECT_EQ (RulerMath::barLabelInterval (c.pixels, c.bars), c.every) << c.pixels;

    EXPECT_EQ (RulerMath::timeLabel (0), "00:00");
    EXPECT_EQ (RulerMath::timeLabel (65), "01:05");
    EXPECT_EQ (RulerMath::timeLabel (600), "10:00");
}

TEST (RulerScales, PitchNamesFollowTheLabelOptions)
{
    using Options = RulerMath::PitchLabelOptions;
    // The names are indexed from pitch 30, the last argument of pitchName, so 61 entries reach
    // pitch 90 and pitch 70 is entry 40. The asterisk tells a name taken from this list from the
    // ordinary letters.
    std::vector<juce::String> scaleNames (61);
    scaleNames[70 - 30] = "A#4*";

    struct Case { int pitch; Options options; bool scale; const char* name; };
    // The first option picks sharps or flats without a scale, the second takes its place when the
    // scale flag is set, and the third gives syllables without an octave. So { 2, 0, false } names
    // pitch 70 Bb4 without a scale but A#4 with one.
    const Case cases[] = {
        { 69, {}, false, "A4" },
        { 69, { 0, 0, true }, false, "La" },
        { 70, {}, false, "A#4" },
        { 70, { 2, 0, false }, false, "Bb4" },
        { 70, { 2, 0, true }, false, "Sib" },
        { 60, {}, false, "C4" },
        { 61, { 2, 0, false }, false, "Db4" },
        { 30, {}, false, "F#1" },
        // With a highlighted scale its own setting counts.
        { 70, { 2, 0, false }, true, "A#4" },
        { 70, { 0, 3, false }, true, "Bb4" },
        { 70, { 0, 1, false }, true, "A#4*" },
        { 70, { 0, 1, false }, false, "A#4" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (RulerMath::pitchName (c.pitch, c.options, c.scale, scaleNames, 30), juce::String (c.name)) << c.pitch;

    // Without scale names (no scale highlighted) the letters stand in.
    EXPECT_EQ (RulerMath::pitchName (70, { 0, 1, false }, true, {}, 30), "A#4");
}

TEST (RulerScales, OverviewFrameStepAndNoteColours)
{
    EXPECT_EQ (RulerMath::overviewFrameStep (60.0, 600), 17);
    EXPECT_EQ (RulerMath::overviewFrameStep (60.0, 20000), 1);
    // A width of zero still gives a step of 1, so a loop advancing by it moves on.
    EXPECT_EQ (RulerMath::overviewFrameStep (60.0, 0), 1);

    // Without a scale the result is twice the distance to the nearest semitone: 59.75 is 0.25 away
    // and gives 0.5. With a scale that rule no longer holds: 60.4 gives 0.1 instead of 0.8, and
    // 61.0 gives 0.9 although it is exactly on a semitone.
    EXPECT_FLOAT_EQ (RulerMath::noteDeviation (60.0f, false, {}), 0.0f);
    EXPECT_FLOAT_EQ (RulerMath::noteDeviation (60.5f, false, {}), 1.0f);
    EXPECT_FLOAT_EQ (RulerMath::noteDeviation (59.75f, false, {}), 0.5f);
    EXPECT_FLOAT_EQ (RulerMath::noteDeviation (60.4f, true, { 60 }), 0.1f);
    EXPECT_FLOAT_EQ (RulerMath::noteDeviation (61.0f, true, { 60 }), 0.9f);

    const auto inTune = RulerMath::overviewNoteColour (0.0f, 1.0f);
    const auto off = RulerMath::overviewNoteColour (1.0f, 1.0f);
    EXPECT_EQ (inTune.getGreen(), 0);
    EXPECT_GT (inTune.getBlue(), 230);
    EXPECT_LT (inTune.getRed(), 60);
    EXPECT_GT (off.getRed(), 230);
    EXPECT_LT (off.getBlue(), 60);
}

//==============================================================================
struct NoteBarFixture : ::testing::Test
{
    void SetUp() override   { layOut (16.0f); }

    // Scale and height must change together, because glyphsOfRow finds a row from both.
    void layOut (float pixelsPerSemitone)
    {
        document->trackPanel.pixelsPerSemitone = pixelsPerSemitone;
        bar.setBounds (0, 0, vc::rulerWidth, (int) (vc::pitchSpan * pixelsPerSemitone));
    }

    /** The colour and font height of the glyphs drawn in pitch's row. */
    std::vector<std::pair<juce::Colour, float>> glyphsOfRow (const Recording& recording, int pitch) const
    {
        const auto ppst = document->trackPanel.pixelsPerSemitone;
        // Rows count upwards from the bottom edge. At 16 pixels the lowest pitch takes glyph
        // origins from height - 16.5, exclusive, to height - 0.5, inclusive, so an origin on a
        // border belongs to one row only.
        const auto top = (float) bar.getHeight() - ppst - 0.5f - (float) (pitch - vc::minPitch) * ppst;
        std::vector<std::pair<juce::Colour, float>> found;
        for (const auto& glyph : recording.glyphs())
            if (glyph.glyphOrigin.y > top && glyph.glyphOrigin.y <= top + ppst)
                found.emplace_back (glyph.getColour(), glyph.font.getHeight());
        return found;
    }

    // Declared before bar, whose initialiser dereferences it.
    std::unique_ptr<MainComponent> document = makeDocument (true, nullptr);
    NoteBar& bar = document->noteBar;
};

TEST_F (NoteBarFixture, NamesEveryRowAndSizesTheFontByTheRowHeight)
{
    Recording small (bar);
    const auto text = small.context.getText();
    EXPECT_TRUE (text.startsWith ("F#1G1G#1A1")) << "from the lowest row up: " << text;
    EXPECT_TRUE (text.contains ("G#4A4A#4")) << text;
    EXPECT_TRUE (text.endsWith ("E6F6")) << text;
    // Without this check the loop below would pass on a row with no glyphs at all.
    ASSERT_FALSE (glyphsOfRow (small, 69).empty());
    for (const auto& [colour, height] : glyphsOfRow (small, 69))
        EXPECT_FLOAT_EQ (height, 11.0f);

    layOut (21.0f);
    Recording large (bar);
    for (const auto& [colour, height] : glyphsOfRow (large, 69))
        EXPECT_FLOAT_EQ (height, 13.0f);

    // Exactly 20 pixels still gets the small font; the larger one needs more than that.
    layOut (20.0f);
    Recording edge (bar);
    for (const auto& [colour, height] : glyphsOfRow (edge, 69))
        EXPECT_FLOAT_EQ (height, 11.0f);
}

TEST_F (NoteBarFixture, NamesOutsideAHighlightedScaleAreGrey)
{
    const auto white = juce::Colour (vc::noteBarLabelColour), grey = juce::Colour (vc::noteBarOutOfScaleColour);
    // Each call paints afresh and so sees the current highlight. Comparing with a set of one
    // colour demands that all glyphs of the row share it, and an empty row fails too.
    const auto coloursOf = [this] (int pitch)
    {
        Recording recording (bar);
        std::set<juce::uint32> colours;
        for (const auto& [colour, height] : glyphsOfRow (recording, pitch))
            colours.insert (colour.getARGB());
        return colours;
    };

    EXPECT_EQ (coloursOf (61), std::set<juce::uint32> { white.getARGB() }) << "no highlight: every name is light";

    document->trackPanel.scaleHighlightNotes = { 60, 62, 64, 65, 67, 69, 71 };
    EXPECT_EQ (coloursOf (61), std::set<juce::uint32> { grey.getARGB() });
    EXPECT_EQ (coloursOf (60), std::set<juce::uint32> { white.getARGB() });
}

TEST_F (NoteBarFixture, StaysThirtySixWideAndFollowsTheCanvasVertically)
{
    juce::Component canvas;
    // The x and width differ from the expected result on purpose: only y and height may be taken
    // over.
    canvas.setBounds (-300, -120, 4000, 2100);
    bar.componentMovedOrResized (canvas, true, true);
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (0, -120, 36, 2100));

    // In the document it follows the canvas whatever the layout gives its viewport.
    document->noteBarViewport.setBounds (0, 0, 120, 300);
    document->trackPanel.setTopLeftPosition (document->trackPanel.getX(), -50);
    EXPECT_EQ (bar.getWidth(), 36);
    EXPECT_EQ (bar.getY(), document->trackPanel.getY());
    EXPECT_EQ (bar.getHeight(), document->trackPanel.getHeight());
}

TEST_F (NoteBarFixture, TheWheelScrollsOnlyThePitches)
{
    auto& viewport = document->trackViewport;
    // Starts away from the left and top edges, so an unwanted sideways scroll would have room to
    // show.
    viewport.setViewPosition (100, 400);
    juce::MouseWheelDetails wheel {};
    wheel.deltaX = 0.5f;
    // A negative deltaY moves the view down, which raises its y position; deltaX is set as well to
    // show that it is ignored.
    wheel.deltaY = -0.5f;
    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), { 10.0f, 10.0f }, {}, 0.0f, 0.0f, 0.0f,
                              0.0f, 0.0f, &bar, &bar, juce::Time (1000), { 10.0f, 10.0f }, juce::Time (1000), 1, false);
    bar.mouseWheelMove (e, wheel);
    EXPECT_EQ (viewport.getViewPositionX(), 100);
    EXPECT_GT (viewport.getViewPositionY(), 400);
}

TEST_F (NoteBarFixture, TheDraggedRowIsMarked)
{
    document->trackPanel.dragPitchRow = 69;
    const auto probe = gui::PixelProbe::ofPainting (bar);
    // The same row arithmetic as glyphsOfRow in whole pixels, for the 16 pixel rows SetUp lays
    // out.
    const auto top = bar.getHeight() - 16 - (69 - vc::minPitch) * 16;
    // The mark fills the row's middle behind the name, at its right end.
    EXPECT_LE (gui::PixelProbe::difference (probe.at (30, top + 8), probe.at (30, top + 8 + 16)), 40);
    // The second probe lies one row lower, at the same height within the row of pitch 68.
    EXPECT_GT (gui::PixelProbe::difference (probe.at (31, top + 8), probe.at (31, top + 24)), 8);
}

//==============================================================================
TEST (FrequencyBar, OneLabelPerWholeKilohertzAndNoneWithoutASpan)
{
    auto document = makeDocument (true, nullptr);
    auto& panel = document->overtonePanel;
    auto& bar = document->frequencyBar;
    bar.setBounds (0, 0, vc::rulerWidth, vc::overtonePanelHeight);

    EXPECT_GT (panel.frequencySpan, 0.0f) << "defined from the start";
    EXPECT_TRUE (Recording (bar).context.getText().startsWith ("1kHz2kHz3kHz"));

    // The view now covers 500 to 4500 Hz, which holds the whole kilohertz 1 to 4.
    panel.lowestFrequency = 500.0f;
    panel.frequencySpan = 4000.0f;
    EXPECT_EQ (Recording (bar).context.getText(), "1kHz2kHz3kHz4kHz") << "spaces draw no glyph";

    // NaN is included because every ordered comparison with it is false, so a test for span <= 0
    // alone would let it through.
    for (const auto span : { 0.0f, -100.0f, std::nanf ("") })
    {
        panel.frequencySpan = span;
        EXPECT_TRUE (Recording (bar).glyphs().empty()) << span;
    }

    // A span of more kHz than pixels draws at most one line per pixel.
    panel.lowestFrequency = 0.0f;
    // This span holds about 1e27 whole kilohertz, far more than an int can count or a loop can
    // visit. The limit below leaves eight operations per pixel row and ten to spare.
    panel.frequencySpan = 1.0e30f;
    EXPECT_LE (Recording (bar).context.getOperations().size(), (size_t) (8 * vc::overtonePanelHeight + 10));

    // It follows the overtone view's y and height.
    juce::Component watched;
    watched.setBounds (-10, 30, 900, 250);
    // This bar is outside any layout, so its bounds come from the callback alone.
    FrequencyBar unplaced (&panel);
    unplaced.componentMovedOrResized (watched, true, true);
    EXPECT_EQ (unplaced.getBounds(), juce::Rectangle<int> (0, 30, 36, 250));
}

//==============================================================================
TEST (OvertonePanel, FollowsTheCanvasSidewaysAndScrollsIt)
{
    auto document = makeDocument (true, nullptr);
    auto& canvas = document->trackPanel;
    auto& panel = document->overtonePanel;

    canvas.setBounds (-200, -40, 5000, 2100);
    EXPECT_EQ (panel.getX(), -200);
    EXPECT_EQ (panel.getWidth(), 5000);
    EXPECT_EQ (panel.getHeight(), 400);

    document->showOvertonePanel = true;
    document->resized();
    // Taken after resized(), so that changes made by the layout are not mistaken for effects of
    // the scroll.
    const auto canvasBefore = canvas.getBounds();
    document->overtoneViewport.setViewPosition (300, 0);
    // A view position of 300 puts the canvas at x -300, since scrolling right moves the content
    // left.
    EXPECT_EQ (canvas.getX(), -300);
    EXPECT_EQ (canvas.getY(), canvasBefore.getY());
    EXPECT_EQ (canvas.getWidth(), canvasBefore.getWidth());
    EXPECT_EQ (canvas.getHeight(), canvasBefore.getHeight());
}

TEST (OvertonePanel, PaintsItsImageAloneAndNothingWithout)
{
    auto document = makeDocument (true, nullptr);
    auto& panel = document->overtonePanel;
    panel.setBounds (0, 0, 300, 400);

    EXPECT_TRUE (Recording (panel).context.getOperations().empty());

    // Smaller than the panel, so the drawn area shows that the image is neither stretched nor
    // moved from the top left corner.
    juce::Image image (juce::Image::ARGB, 20, 10, true);
    image.clear (image.getBounds(), juce::Colours::red);
    {
        // The image is replaced under its lock, and the scope releases the lock before the panel
        // paints.
        const juce::ScopedLock locked (panel.imageLock);
        panel.overtoneImage = image;
    }
    const auto probe = gui::PixelProbe::ofPainting (panel);
    EXPECT_EQ (probe.findDrawnArea (juce::Colours::transparentBlack), juce::Rectangle<int> (0, 0, 20, 10));
    EXPECT_EQ (probe.at (5, 5), juce::Colours::red);
}

/** An overtone view whose worker works until it is told to stop. */
struct BusyOvertonePanel : OvertonePanel
{
    using OvertonePanel::OvertonePanel;

    // Looping until the stop request keeps isThreadRunning() from depending on how fast a real
    // calculation finishes. The short wait keeps the loop from spinning.
    void run() override
    {
        while (! threadShouldExit())
            wait (2);
    }
};

TEST (OvertonePanel, TheWorkerRunsOnlyAfterAResizeWhileShowing)
{
    auto document = makeDocument (true, nullptr);
    BusyOvertonePanel panel (&document->trackPanel);

    panel.setSize (400, 400);
    EXPECT_FALSE (panel.isThreadRunning()) << "a view that does not show starts no worker";

    {
        // The panel counts as showing only while this window exists; the end of the scope takes
        // that away again.
        gui::TestDesktopWindow window (panel, { 0, 0, 400, 400 });
        ASSERT_TRUE (panel.isShowing());
        panel.setSize (500, 400);
        EXPECT_TRUE (panel.isThreadRunning());
        // Each resize stops the worker and starts one again: one at a time.
        panel.setSize (600, 400);
        EXPECT_TRUE (panel.isThreadRunning());
        // Waits without a time limit for the worker to end, so the check after the last resize
        // cannot see a leftover one.
        panel.stopThread (-1);
    }

    panel.setSize (700, 400);
    EXPECT_FALSE (panel.isThreadRunning());
}

} // namespace
} // namespace kaloret
