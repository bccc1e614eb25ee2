/*
 * Checks the track panel as part of a whole laid-out document: its zoom, settings, cursors and
 * modes. Canvas builds the document, gives the panel a manual clock and lets the message loop
 * deliver pending values before a test goes on. ChangeCounter counts view change messages, and a
 * repaint counter tells partial repaints from whole ones, which needs a window on screen and a
 * clock that has moved on since the last scroll. ChooserScene adds a project's chooser in an
 * editor window, as a shown chooser changes how the panel follows and repaints.
 */
#include "ViewTestSupport.h"

#include "engine/document/ManagedEditor.h"
#include "engine/document/ProjectIdentifierRegistry.h"
#include "engine/document/TrackChooserRegistry.h"
#include "gui/RepaintCounter.h"
#include "gui/TestDesktopWindow.h"
#include "view/CanvasCoordinates.h"
#include "view/MouseHold.h"
#include "view/ViewConstants.h"
#include "view/ZoomMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kaloret
{
namespace
{

using namespace viewtest;
namespace vc = viewconstants;

/** Counts the change messages a broadcaster delivers. */
struct ChangeCounter : juce::ChangeListener
{
    // The listener stays registered for the counter's whole life, so the broadcaster has to
    // outlive it. In the tests the counter is declared after the canvas and is therefore destroyed
    // first.
    explicit ChangeCounter (juce::ChangeBroadcaster& source) : broadcaster (source)   { broadcaster.addChangeListener (this); }
    ~ChangeCounter() override                                                       { broadcaster.removeChangeListener (this); }
    // Several sends before a delivery arrive as one call, so this counts deliveries and not sends.
    void changeListenerCallback (juce::ChangeBroadcaster*) override                 { ++changes; }

    /** Delivers what is pending and returns the count so far. */
    int deliver()
    {
        // Pending messages are delivered at once, so no message loop has to run between a change
        // and its check.
        broadcaster.dispatchPendingMessages();
        return changes;
    }

    juce::ChangeBroadcaster& broadcaster;
    int changes = 0;
};

/** A laid-out document whose slider start values have arrived, with a clock of its own. */
struct Canvas
{
    // The panel reference is taken from the document in the initialiser list, which works because
    // document is declared before panel.
    explicit Canvas (bool standalone = true, juce::PropertiesFile* settings = nullptr)
        : document (makeDocument (standalone, settings)), panel (document->trackPanel)
    {
        panel.clock = &clock;
        // The last move has to be restated on the new clock's scale, or a time noted under the
        // former clock could be compared with it.
        panel.lastMoveTimeMs = 0.0;
        runMessageLoop (20);
    }

    /** The clock moves on far enough that the canvas did not move just now. */
    void letTimePass()   { clock.now += 1000; }

    std::unique_ptr<MainComponent> document;
    TrackPanel& panel;
    ManualClock clock;
};

//==============================================================================
TEST (CanvasStart, TheZoomSlidersStartByKindOfDocument)
{
    struct Case
    {
        bool standalone;
        double horizontal, vertical;
    };

    // A slider value is not a scale: ZoomMath maps it between the panel's smallest and largest
    // scale, so the expected scales are calculated from both limits.
    for (const auto& c : { Case { true, 450.0, 350.0 }, Case { false, 350.0, 250.0 } })
    {
        Canvas canvas (c.standalone);
        auto& panel = canvas.panel;
        SCOPED_TRACE (c.standalone ? "standalone" : "plug-in");
        EXPECT_DOUBLE_EQ (panel.horizontalZoomSlider.getValue(), c.horizontal);
        EXPECT_DOUBLE_EQ (panel.verticalZoomSlider.getValue(), c.vertical);
        EXPECT_DOUBLE_EQ (panel.amplitudeZoomSlider.getValue(), 500.0);

        // The scales follow the sliders once their start values arrive.
        EXPECT_FLOAT_EQ (panel.pixelsPerSemitone,
                         ZoomMath::pixelsPerSemitoneFor (c.vertical, panel.minPixelsPerSemitone, panel.maxPixelsPerSemitone));
        EXPECT_FLOAT_EQ (panel.pixelsPerSecond,
                         ZoomMath::pixelsPerSecondFor (c.horizontal, panel.minPixelsPerSecond, panel.maxPixelsPerSecond));
        // At the smallest scale a semitone takes 600 / 60 = 10 px. The canvas height is 60
        // semitones at the current scale, rounded to whole pixels.
        EXPECT_FLOAT_EQ (panel.minPixelsPerSemitone, 600.0f / 60.0f);
        EXPECT_EQ (panel.getHeight(), (int) std::lround (60.0 * panel.pixelsPerSemitone));
        EXPECT_TRUE (panel.autoPitchCorrectButton.isVisible());
        EXPECT_FALSE (panel.autoTimeCorrectButton.isVisible());
        EXPECT_FALSE (panel.overtoneMagSlider.isVisible());
        EXPECT_FALSE (panel.crossFaderSlider.isVisible());

        // The periodic Hann window that shades the notes: (1 - cos (2 pi i / 48)) / 2.
        ASSERT_EQ (panel.noteShadingWindow.size(), 48u);
        // At 0, a quarter and half of the period the cosine is 1, 0 and -1, which gives 0, 0.5 and
        // 1.
        EXPECT_NEAR (panel.noteShadingWindow[0], 0.0f, 1.0e-6f);
        EXPECT_NEAR (panel.noteShadingWindow[12], 0.5f, 1.0e-6f);
        EXPECT_NEAR (panel.noteShadingWindow[24], 1.0f, 1.0e-6f);
    }
}

TEST (CanvasStart, ShortVisibleAreasHideTheVerticalSliders)
{
    struct Case
    {
        int visibleHeight, editMode;
        bool verticalZoom, amplitudeZoom;
    };

    // Mode 0 shows the pitch correction button, mode 2 no correction button.
    const Case cases[] = {
        { 300, 2, true, true },  { 250, 2, true, true },  { 249, 2, true, false },
        { 170, 2, true, false }, { 169, 2, false, false },
        { 278, 0, true, true },  { 277, 0, true, false }, { 198, 0, true, false }, { 197, 0, false, false },
    };

    // In mode 2 the amplitude slider needs 250 px and the vertical zoom slider 170 px. The
    // correction button of mode 0 raises both limits by 28 px, to 278 and 198 px. The table holds
    // the heights right at and just below these limits.
    for (const auto& c : cases)
    {
        Canvas canvas;
        // The mode is set before the resize, so that the final layout is made with the right
        // correction button in place.
        canvas.panel.setEditMode (c.editMode, false);
        // The canvas's view is the track viewport less its horizontal scroll bar.
        canvas.document->setSize (1000, 84 + c.visibleHeight + vc::scrollBarThickness);
        // Guards the 84 px used in the size above: if the layout around the canvas changed, the
        // heights in the table would no longer be the ones tested.
        ASSERT_EQ (canvas.panel.getVisibleHeight(), c.visibleHeight);
        SCOPED_TRACE (juce::String (c.visibleHeight) + " px in mode " + juce::String (c.editMode));
        EXPECT_EQ (canvas.panel.verticalZoomSlider.isVisible(), c.verticalZoom);
        EXPECT_EQ (canvas.panel.amplitudeZoomSlider.isVisible(), c.amplitudeZoom);
    }
}

//==============================================================================
TEST (CanvasSettings, TheVerticalAutoZoomKey)
{
    struct Case
    {
        const char* text;
        std::vector<int> on;
    };

    // In the third entry x reads as the number 0 and turns option 0 on, while 9 is past the last
    // option and is dropped. An empty text turns everything off.
    const Case cases[] = { { "3", { 3 } }, { "", {} }, { "3,x,9", { 0, 3 } }, { "0,3,7", { 0, 3, 7 } } };

    for (const auto& c : cases)
    {
        // The settings are declared before the canvas that is built on their file, so they are
        // destroyed after it.
        TemporarySettings settings;
        // Options 0 to 7 start on except 3, so the new text has to work in both directions: for
        // "3" one option comes on and the others go off.
        settings.properties->setValue ("VerticalAutoZoom", "0,1,2,4,5,6,7");
        Canvas canvas (true, settings.properties.get());
        settings.properties->setValue ("VerticalAutoZoom", c.text);
        runMessageLoop (20);   // the settings file tells its listeners asynchronously

        std::vector<int> on;
        for (int i = 0; i < vc::autoZoomOptionCount; ++i)
            if (canvas.panel.autoZoomOptions[(size_t) i]->getToggleState())
                on.push_back (i);
        EXPECT_EQ (on, c.on) << '"' << c.text << '"';
    }

    // "Follow Cursor" alone, by its text.
    TemporarySettings settings;
    settings.properties->setValue ("VerticalAutoZoom", "3");
    Canvas canvas (true, settings.properties.get());
    // Ties the stored number 3 to one button text, so that a reordering of the buttons, which
    // would change the meaning of stored settings, is noticed.
    for (const auto* toggle : canvas.panel.autoZoomOptions)
        EXPECT_EQ (toggle->getToggleState(), toggle->getButtonText() == "Follow Cursor");
}

TEST (CanvasSettings, WithoutTheKeysEveryFlagKeepsItsStartValue)
{
    TemporarySettings settings;
    // The file is there but holds none of the keys, so the flags show their defaults. The one that
    // starts on is the original pitch track in the sine drawing mode.
    Canvas canvas (true, settings.properties.get());
    const auto& panel = canvas.panel;
    EXPECT_FALSE (panel.doubleClickPreviewSound);
    EXPECT_FALSE (panel.timingModeHidePitchTrack);
    EXPECT_FALSE (panel.timingModeNoNoteColors);
    EXPECT_TRUE (panel.drawingSineModeShowOriginalPitchTrack);
    EXPECT_FALSE (panel.followCursorForwardOnly);
    EXPECT_FALSE (panel.zoomToMousePosition);
    EXPECT_EQ (panel.getVerticalAutoZoomOptions(), "");
}

TEST (CanvasSettings, FlagsFollowTheirKeysAndAnUnchangedNoteColourFlagSendsNothing)
{
    TemporarySettings settings;
    auto& file = *settings.properties;
    file.setValue ("DoubleClickPreviewSound", true);
    file.setValue ("DrawingSineModeShowOriginalPitchTrack", false);
    file.setValue ("FollowCursorForwardOnly", true);
    file.setValue ("ZoomToMousePosition", true);
    // An explicit false equals the value the flag has already, so reading the settings again finds
    // no change to report.
    file.setValue ("TimingModeNoNoteColors", false);
    Canvas canvas (true, &file);
    auto& panel = canvas.panel;
    EXPECT_TRUE (panel.doubleClickPreviewSound);
    EXPECT_FALSE (panel.drawingSineModeShowOriginalPitchTrack);
    EXPECT_TRUE (panel.followCursorForwardOnly);
    EXPECT_TRUE (panel.zoomToMousePosition);

    ChangeCounter views (panel.viewChangedBroadcaster);
    // Building the canvas may have set this mark; once it is cleared, a true value further down
    // can come only from reading the settings.
    panel.viewChanged = false;
    panel.readViewSettings();
    EXPECT_EQ (views.deliver(), 0);
    EXPECT_FALSE (panel.viewChanged);

    file.setValue ("TimingModeNoNoteColors", true);
    panel.readViewSettings();
    EXPECT_TRUE (panel.timingModeNoNoteColors);
    EXPECT_TRUE (panel.viewChanged);
    EXPECT_GE (views.deliver(), 1);
}

TEST (CanvasSettings, ClickingAnOptionStoresTheOptionsThatAreOn)
{
    TemporarySettings settings;
    Canvas canvas (true, settings.properties.get());
    auto& options = canvas.panel.autoZoomOptions;
    // The options are clicked as 7 and then 3 but stored as 3,7: the text lists them by number,
    // not in the order of the clicks.
    options[7]->triggerClick();
    options[3]->triggerClick();
    // triggerClick only posts the click to the message queue, so nothing is stored until the loop
    // has run.
    runMessageLoop (20);
    EXPECT_EQ (settings.properties->getValue ("VerticalAutoZoom"), "3,7");
    EXPECT_TRUE (canvas.panel.isAutoZoomOptionOn (3));
    EXPECT_FALSE (canvas.panel.isAutoZoomOptionOn (0));
}

//==============================================================================
TEST (CanvasZoom, TheTimeLineFollowsTheLatestClipEnd)
{
    struct Case
    {
        double end;
        float length;
    };

    // Without clips the line is 60 s long. With clips it runs past the last end, by 5.3 s for 100
    // s and by 2.3 s for 20 s, so it can also be shorter than in an empty document.
    for (const auto& c : { Case { 0.0, 60.0f }, Case { 100.0, 105.3f }, Case { 20.0, 22.3f } })
    {
        Canvas canvas;
        if (c.end > 0.0)
        {
            // The earlier end must not count: for 100 s the placements end at 50 and 100 s, and
            // the later one decides.
            addPlacementEndingAt (*canvas.document, 0, c.end * 0.5);
            addPlacementEndingAt (*canvas.document, 1, c.end);
        }
        ChangeCounter views (canvas.panel.viewChangedBroadcaster);
        canvas.panel.updateTimelineLength();
        EXPECT_NEAR (canvas.panel.timelineLength, c.length, 1.0e-4f) << c.end;
        EXPECT_GE (views.deliver(), 1);
    }
}

TEST (CanvasZoom, SliderZeroFitsTheTimeLineIntoTheViewportLessItsScrollBar)
{
    // The fit has to hold for different lengths: a longer line gets fewer pixels per second, and
    // the canvas width stays the same.
    for (const double end : { 0.0, 20.0, 100.0 })
    {
        Canvas canvas;
        if (end > 0.0)
            addPlacementEndingAt (*canvas.document, 0, end);
        canvas.panel.updateTimelineLength();
        // The synchronous notification runs the zoom inside this call, so the width can be checked
        // right after it.
        canvas.panel.horizontalZoomSlider.setValue (0.0, juce::sendNotificationSync);
        EXPECT_EQ (canvas.panel.getWidth(), canvas.document->trackViewport.getWidth() - vc::scrollBarThickness) << end;
    }
}

TEST (CanvasZoom, ZoomingKeepsTheAnchorInPlace)
{
    for (const bool useMouse : { false, true })
    {
        Canvas canvas;
        auto& panel = canvas.panel;
        // Scrolled away from the top left corner, so that the canvas has room to move when it
        // holds the anchor and is not stopped by its edges.
        panel.setTopLeftPosition (-2000, -600);
        const auto start = panel.getPosition();
        const int visibleWidth = panel.getVisibleWidth(), visibleHeight = panel.getVisibleHeight();

        // The anchor on screen: the centre, or the pointer at 300, 100 within the view.
        const juce::Point<int> anchor = useMouse ? juce::Point<int> (300, 100)
                                                 : juce::Point<int> (visibleWidth / 2, visibleHeight / 2);
        // The panel keeps the pointer in its own coordinates: with the canvas at -2000, -600 the
        // view point 300, 100 becomes 2300, 700.
        panel.lastMousePosition = anchor - start;
        const double timeBefore = CanvasCoordinates::xToTime (anchor.x - panel.getX(), panel.pixelsPerSecond);
        const double pitchBefore = CanvasCoordinates::yToPitch (anchor.y - panel.getY(), panel.pixelsPerSemitone, panel.getHeight());

        // Both sliders change silently, so that neither starts a zoom of its own and the single
        // applyZoom call handles both scales from the same starting position.
        panel.horizontalZoomSlider.setValue (600.0, juce::dontSendNotification);
        panel.verticalZoomSlider.setValue (500.0, juce::dontSendNotification);
        panel.applyZoom (false, useMouse);

        SCOPED_TRACE (useMouse ? "pointer" : "centre");
        const double timeAfter = CanvasCoordinates::xToTime (anchor.x - panel.getX(), panel.pixelsPerSecond);
        const double pitchAfter = CanvasCoordinates::yToPitch (anchor.y - panel.getY(), panel.pixelsPerSemitone, panel.getHeight());
        // The canvas sits at whole pixels, so the anchor may be off by up to one pixel, expressed
        // here as time and then as pitch.
        EXPECT_NEAR (timeAfter, timeBefore, 1.0 / panel.pixelsPerSecond);
        EXPECT_NEAR (pitchAfter, pitchBefore, 1.0 / panel.pixelsPerSemitone);
        // Shows that a zoom took place at all; without one the anchor would hold trivially.
        EXPECT_GT (panel.pixelsPerSecond, ZoomMath::pixelsPerSecondFor (450.0, panel.minPixelsPerSecond, panel.maxPixelsPerSecond));
    }
}

TEST (CanvasZoom, ScalesNeverReachZeroBeforeOrWithoutALayout)
{
    Canvas canvas;
    auto& panel = canvas.panel;
    // A document 4 px wide and without height leaves the canvas no room, and sliders at 0 ask for
    // the smallest scales. Converting pixels divides by the scale, so a zero would give infinite
    // or undefined times and pitches.
    canvas.document->setSize (4, 0);
    panel.horizontalZoomSlider.setValue (0.0, juce::sendNotificationSync);
    panel.verticalZoomSlider.setValue (0.0, juce::sendNotificationSync);

    EXPECT_GT (panel.minPixelsPerSecond, 0.0f);
    EXPECT_GT (panel.minPixelsPerSemitone, 0.0f);
    EXPECT_GT (panel.getWidth(), 0);
    EXPECT_GT (panel.getHeight(), 0);
    const double time = CanvasCoordinates::xToTime (100.0, panel.pixelsPerSecond);
    EXPECT_TRUE (std::isfinite (time));
    EXPECT_TRUE (std::isfinite (CanvasCoordinates::yToPitch (10.0, panel.pixelsPerSemitone, panel.getHeight())));
}

TEST (CanvasZoom, ZoomingToATimeRange)
{
    Canvas canvas;
    auto& panel = canvas.panel;
    panel.zoomToTimeRange (10.0, 20.0);
    // Ten seconds have to fill the visible width. With 900 px in view that would be 90 px per
    // second and a canvas position of -900, which puts 10 s at the left edge.
    EXPECT_NEAR (panel.pixelsPerSecond, panel.getVisibleWidth() / 10.0, 0.05);
    EXPECT_EQ (panel.getX(), -(int) std::lround (10.0 * panel.pixelsPerSecond));

    // At or beyond the end of the time line nothing changes.
    const double slider = panel.horizontalZoomSlider.getValue();
    const auto position = panel.getPosition();
    // An empty document's line ends at 60 s, so the first range starts exactly at the end and the
    // second one past it.
    panel.zoomToTimeRange (60.0, 70.0);
    panel.zoomToTimeRange (80.0, 90.0);
    EXPECT_EQ (panel.horizontalZoomSlider.getValue(), slider);
    EXPECT_EQ (panel.getPosition(), position);
}

TEST (CanvasZoom, AltAndCtrlWheelZoomPitchAndTimeAtOnce)
{
    Canvas canvas;
    auto& panel = canvas.panel;
    const double vertical = panel.verticalZoomSlider.getValue(), horizontal = panel.horizontalZoomSlider.getValue();

    // The braces zero the remaining fields, such as deltaX, which would otherwise be undefined.
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.1f;
    const auto event = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {},
                                         juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::ctrlModifier),
                                         0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &panel, &panel, juce::Time(), {}, juce::Time(), 1, false);
    // With both modifiers held, one wheel event moves both sliders: a delta of 0.1 takes pitch
    // from 350 to 385 and time from 450 to 470.
    panel.mouseWheelMove (event, wheel);

    EXPECT_NEAR (panel.verticalZoomSlider.getValue(), vertical + 35.0, 0.01);
    EXPECT_NEAR (panel.horizontalZoomSlider.getValue(), horizontal + 20.0, 0.001);
    EXPECT_FLOAT_EQ (panel.pixelsPerSemitone, ZoomMath::pixelsPerSemitoneFor (vertical + 35.0, panel.minPixelsPerSemitone,
                                                                              panel.maxPixelsPerSemitone));
}

TEST (CanvasZoom, TheKeyboardZoomTakesTenSteps)
{
    Canvas canvas;
    auto& panel = canvas.panel;
    const double horizontal = panel.horizontalZoomSlider.getValue(), vertical = panel.verticalZoomSlider.getValue();
    // Ten timer ticks multiply the slider value by 1.015 each, so 450 ends near 522.2. The loop
    // runs 300 ms to give them time, and a tick count of 0 shows that the animation is over.
    panel.startZoomAnimation (true, true, false);
    runMessageLoop (300);
    EXPECT_EQ (panel.zoomAnimationTicks, 0);
    EXPECT_NEAR (panel.horizontalZoomSlider.getValue(), horizontal * std::pow (1.015, 10), 0.05);
    EXPECT_DOUBLE_EQ (panel.verticalZoomSlider.getValue(), vertical);
}

//==============================================================================
TEST (CanvasAutoZoom, TheVisiblePitchesFillTheHeightAndSitInTheMiddle)
{
    Canvas canvas;
    auto& panel = canvas.panel;
    addVoicedClip (*canvas.document, 0, 0, 0.0, 400, 220.0f);   // pitch 57
    addVoicedClip (*canvas.document, 1, 1, 0.0, 400, 440.0f);   // pitch 69
    // At the left edge both clips are in view, as they start at time 0.
    panel.setTopLeftPosition (0, panel.getY());

    const auto [lowest, highest] = panel.getVisiblePitchRange();
    EXPECT_NEAR (lowest, 57.0f, 0.01f);
    EXPECT_NEAR (highest, 69.0f, 0.01f);

    panel.autoZoomVertically();
    // The range gets a margin of 1.6 semitones above and 0.8 below: from 70.6 down to 56.2 is 14.4
    // semitones with the middle at 63.4, so a view 576 px high would give 40 px per semitone.
    const double top = 69.0 + 1.6, bottom = 57.0 - 0.8;
    EXPECT_NEAR (panel.pixelsPerSemitone, panel.getVisibleHeight() / (top - bottom), 0.01);
    EXPECT_EQ (panel.getY(), ZoomMath::positionCentringPitch ((top + bottom) / 2.0, panel.pixelsPerSemitone,
                                                              panel.getVisibleHeight()));

    // Nothing voiced in view: nothing changes.
    panel.setTopLeftPosition (-panel.getWidth() + panel.getVisibleWidth(), panel.getY());
    // The view now shows the last stretch of the time line, well past the 400 frames of the two
    // clips.
    const double slider = panel.verticalZoomSlider.getValue();
    panel.autoZoomVertically();
    EXPECT_DOUBLE_EQ (panel.verticalZoomSlider.getValue(), slider);
}

//==============================================================================
TEST (CanvasCursor, ItsOwnValueOrNoNumberRepaintsAndSendsNothing)
{
    Canvas canvas;
    auto& panel = canvas.panel;
    // A repaint reaches the screen only for a component that is showing, so the document needs a
    // desktop window.
    gui::TestDesktopWindow window (*canvas.document, { 0, 0, 1000, 600 });
    panel.setPlayCursor (2.0f);
    // Without this pause the canvas would count as just moved, and the cursor would repaint it
    // whole instead of in part.
    canvas.letTimePass();

    ChangeCounter views (panel.viewChangedBroadcaster);
    // Takes out the messages left from the set-up, so that the count starts at 0 for the calls
    // under test.
    views.deliver();
    views.changes = 0;
    gui::RepaintCounter repaints (panel);

    panel.setPlayCursor (2.0f);
    // NaN differs from every number, itself included, so a comparison with the old value does not
    // stop it; it has to be turned away separately.
    panel.setPlayCursor (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (views.deliver(), 0);
    EXPECT_EQ (repaints.getWholeRepaints() + repaints.getPartialRepaints(), 0);
    EXPECT_FLOAT_EQ (panel.playCursorTime, 2.0f);

    // A real move repaints the strip it crossed and tells the listeners.
    panel.setPlayCursor (2.1f);
    EXPECT_EQ (views.deliver(), 1);
    EXPECT_EQ (repaints.getWholeRepaints(), 0);
    EXPECT_EQ (repaints.getPartialRepaints(), 1);

    // Just after the canvas moved, it repaints whole.
    panel.setTopLeftPosition (panel.getX() - 10, panel.getY());
    panel.setPlayCursor (2.2f);
    // At least one, since the scroll itself may add a whole repaint to that of the cursor.
    EXPECT_GE (repaints.getWholeRepaints(), 1);
}

TEST (CanvasCursor, FollowingTheCursor)
{
    struct Case
    {
        bool forwardOnly;
        float from, to;
        bool follows;
    };

    const Case cases[] = {
        { true, 5.0f, 1.0f, false },   // forward only ignores a jump backwards out of view
        { false, 5.0f, 1.0f, true },
        { true, 5.0f, 0.0f, false },
        { false, 5.0f, 6.0f, false },  // still in view
    };

    // The view starts at 4 s, so 1 s and 0 s lie to its left and 6 s lies inside it. A canvas that
    // follows puts the new time at its left edge, with the position cut to whole pixels.
    for (const auto& c : cases)
    {
        Canvas canvas;
        auto& panel = canvas.panel;
        panel.followCursor = true;
        panel.followCursorForwardOnly = c.forwardOnly;
        panel.setTopLeftPosition (-(int) (4.0f * panel.pixelsPerSecond), panel.getY());   // 4 s at the left edge
        // Set directly, because setPlayCursor could already make the canvas follow and spoil the
        // position chosen above.
        panel.playCursorTime = c.from;
        const int x = panel.getX();

        panel.setPlayCursor (c.to);
        SCOPED_TRACE (juce::String (c.from) + " -> " + juce::String (c.to) + (c.forwardOnly ? " forward only" : ""));
        if (c.follows)
            EXPECT_EQ (panel.getX(), -(int) std::trunc (panel.pixelsPerSecond * c.to));
        else
            EXPECT_EQ (panel.getX(), x);
    }

    // Crossing the right edge puts the cursor at the left edge.
    for (const bool forwardOnly : { false, true })
    {
        Canvas canvas;
        auto& panel = canvas.panel;
        panel.followCursor = true;
        panel.followCursorForwardOnly = forwardOnly;
        panel.setTopLeftPosition (0, panel.getY());
        // With the canvas at x 0, the time at the right edge is the parent's width divided by the
        // scale. Starting 0.05 s before it and ending 0.05 s after it crosses the edge in one
        // step.
        const double right = panel.getParentWidth() / (double) panel.pixelsPerSecond;
        panel.playCursorTime = (float) (right - 0.05);
        panel.setPlayCursor ((float) (right + 0.05));
        EXPECT_EQ (panel.getX(), -(int) std::trunc (panel.pixelsPerSecond * (float) (right + 0.05)));
    }
}

TEST (CanvasCursor, AHeldButtonStopsFollowingAndAutoZoom)
{
    Canvas canvas;
    auto& panel = canvas.panel;
    // The clips are long, so that there is still pitch in view at 21 s, where the auto zoom is
    // expected to act.
    addVoicedClip (*canvas.document, 0, 0, 0.0, 4000, 220.0f);
    addVoicedClip (*canvas.document, 1, 1, 0.0, 4000, 440.0f);
    gui::TestDesktopWindow window (*canvas.document, { 0, 0, 1000, 600 });
    panel.followCursor = true;
    panel.applyVerticalAutoZoomOptions ("3");
    panel.setTopLeftPosition (0, panel.getY());
    const double slider = panel.verticalZoomSlider.getValue();

    const auto inCanvas = window.centreOf (canvas.document->trackViewport);
    window.press (inCanvas, 100);
    // Makes sure that a failure below is about following and not about a press that missed the
    // canvas.
    ASSERT_TRUE (isMouseButtonHeldOver (panel));

    panel.setPlayCursor (20.0f);
    // The time 20 s is out of view, so without the held button the canvas would scroll, as it does
    // for 21 s after the release.
    EXPECT_EQ (panel.getX(), 0);
    panel.autoZoomVertically();
    EXPECT_DOUBLE_EQ (panel.verticalZoomSlider.getValue(), slider);

    window.release (inCanvas, 200);
    panel.setPlayCursor (21.0f);
    EXPECT_EQ (panel.getX(), -(int) std::trunc (panel.pixelsPerSecond * 21.0f));
    EXPECT_NE (panel.verticalZoomSlider.getValue(), slider);   // "Follow Cursor" zoomed after following
}

TEST (CanvasCursor, ThePreviewCursorRepaintsTheNotesItTouches)
{
    Canvas canvas;
    auto& panel = canvas.panel;
    gui::TestDesktopWindow window (*canvas.document, { 0, 0, 1000, 600 });
    // The boxes are placed by hand and span 100 to 150 px and 300 to 350 px; the first and last
    // index mark both as previewed.
    panel.noteBoxes = { { 100, 200, 50, 20 }, { 300, 200, 50, 20 } };
    panel.previewFirstBox = 0;
    panel.previewLastBox = 1;
    panel.setPreviewCursor (110.0f / panel.pixelsPerSecond);
    canvas.letTimePass();

    gui::RepaintCounter repaints (panel);
    // Both ends of this move, 110 and 120 px, lie in the first box, so repainting that note is
    // enough.
    panel.setPreviewCursor (120.0f / panel.pixelsPerSecond);
    EXPECT_EQ (repaints.getPartialRepaints(), 1);
    EXPECT_EQ (repaints.getWholeRepaints(), 0);

    // Off every previewed note: the whole canvas.
    panel.setPreviewCursor (200.0f / panel.pixelsPerSecond);
    // Both ends, 200 and 250 px, lie in the gap between the boxes. The step before it began at 120
    // px, inside the first box, and adds no whole repaint, which leaves exactly one.
    panel.setPreviewCursor (250.0f / panel.pixelsPerSecond);
    EXPECT_EQ (repaints.getWholeRepaints(), 1);
}

//==============================================================================
/** A plug-in editor window as the chooser sees it: it holds the document below and may
    hold the shown chooser over it. */
struct ChooserEditor : juce::Component, ManagedEditor
{
    void resized() override
    {
        // Only the document is stretched over the editor; a shown chooser is a child too, but it
        // keeps the bounds it gave itself.
        for (auto* child : getChildren())
            if (dynamic_cast<MainComponent*> (child) != nullptr)
                child->setBounds (getLocalBounds());
    }
};

/** The project's chooser on screen, over the editor it is shown in. */
struct ShownChooser : juce::Component, TrackChooserView
{
    bool handleShortcutKey (ManagedEditor&, int, int, bool) override   { return false; }
    void show (ManagedEditor& target, bool) override
    {
        // The pointer is borrowed: the editor belongs to the caller, and close clears it again.
        editor = &target;
        // A ManagedEditor is not a component by itself, so the cast finds the window to appear in.
        // An editor that is no component is merely remembered.
        if (auto* window = dynamic_cast<juce::Component*> (&target))
        {
            window->addAndMakeVisible (this);
            setBounds (100, 100, 400, 300);
        }
    }
    void close (ManagedEditor*) override
    {
        editor = nullptr;
        // The parent is null for a chooser that is not on screen, so closing one that was not
        // shown does nothing more; the scene's destructor relies on this.
        if (auto* parent = getParentComponent())
            parent->removeChildComponent (this);
    }
    void layoutInEditor() override {}
    ManagedEditor* getEditor() const override   { return editor; }
    bool isShownViaButton() const override      { return false; }

    ManagedEditor* editor = nullptr;
};

/** A plug-in canvas in an editor window, with its project's chooser that shows over it or
    over another editor. */
struct ChooserScene
{
    explicit ChooserScene (const char* projectName) : canvas (false)
    {
        // The document gets its project first, because the chooser is registered under that
        // identifier.
        canvas.document->projectIdentifier = ProjectIdentifierRegistry::findOrCreate (projectName);
        canvas.document->projectIdentifierChanged();
        auto owned = std::make_unique<ShownChooser>();
        // Ownership moves to the registry in the next step, so the raw pointer is taken before
        // that. It stays valid until the view is replaced.
        chooser = owned.get();
        TrackChooserRegistry::createForProject (canvas.document->getProjectIdentifier(), false).setView (std::move (owned));
        editor.addAndMakeVisible (*canvas.document);
        window = std::make_unique<gui::TestDesktopWindow> (editor, juce::Rectangle<int> (0, 0, 1000, 600));
    }

    ~ChooserScene()
    {
        // The scene is taken apart in order: the chooser leaves its editor, the window goes, the
        // document leaves the editor, and only then is the view cleared, which ends the chooser's
        // life. Clearing it first would leave this call with a dangling pointer.
        chooser->close (nullptr);
        window.reset();
        editor.removeChildComponent (canvas.document.get());
        TrackChooserRegistry::find (canvas.document->getProjectIdentifier())->setView (nullptr);
    }

    Canvas canvas;
    // The second editor gets no window; it only gives the chooser another place to be shown.
    ChooserEditor editor, otherEditor;
    ShownChooser* chooser = nullptr;
    std::unique_ptr<gui::TestDesktopWindow> window;
};

TEST (CanvasCursor, AButtonHeldOnTheShownChooserStopsFollowing)
{
    ChooserScene scene ("canvas-cursor-held-chooser");
    auto& panel = scene.canvas.panel;
    panel.followCursor = true;
    panel.setTopLeftPosition (0, panel.getY());
    scene.chooser->show (scene.editor, false);

    // The chooser spans 100 to 500 px across and 100 to 400 px down, so this point is its centre.
    const juce::Point<float> onChooser (300.0f, 250.0f);
    scene.window->press (onChooser, 100);
    ASSERT_TRUE (isMouseButtonHeldOver (*scene.chooser));
    // If the document counted as pressed too, its own check would stop the following and the one
    // for the chooser would go untested.
    ASSERT_FALSE (isMouseButtonHeldOver (*scene.canvas.document));
    panel.setPlayCursor (20.0f);
    EXPECT_EQ (panel.getX(), 0);

    scene.window->release (onChooser, 200);
    panel.setPlayCursor (21.0f);
    EXPECT_EQ (panel.getX(), -(int) std::trunc (panel.pixelsPerSecond * 21.0f));
}

TEST (CanvasCursor, TheCanvasUnderTheShownChooserRepaintsWhole)
{
    enum class Shown { hidden, overThisEditor, overAnotherEditor };
    struct Case { const char* name; Shown shown; bool whole; };
    const Case cases[] {
        { "hidden", Shown::hidden, false },
        { "over the canvas's editor", Shown::overThisEditor, true },
        { "over another editor", Shown::overAnotherEditor, false },
    };

    for (const auto& c : cases)
    {
        ChooserScene scene ("canvas-cursor-repaint-chooser");
        auto& panel = scene.canvas.panel;
        if (c.shown == Shown::overThisEditor)
            scene.chooser->show (scene.editor, false);
        else if (c.shown == Shown::overAnotherEditor)
            scene.chooser->show (scene.otherEditor, false);

        // A previewed box from 100 to 150 px holds both preview cursor positions, 110 and 120 px,
        // so that a partial repaint is possible when nothing covers the canvas.
        panel.noteBoxes = { { 100, 200, 50, 20 } };
        panel.previewFirstBox = 0;
        panel.previewLastBox = 0;
        panel.setPlayCursor (2.0f);
        panel.setPreviewCursor (110.0f / panel.pixelsPerSecond);
        scene.canvas.letTimePass();

        gui::RepaintCounter repaints (panel);
        panel.setPlayCursor (2.1f);
        panel.setPreviewCursor (120.0f / panel.pixelsPerSecond);
        // The play cursor and the preview cursor each move once, so one of the two counts has to
        // be 2 and the other 0.
        EXPECT_EQ (repaints.getWholeRepaints(), c.whole ? 2 : 0) << c.name;
        EXPECT_EQ (repaints.getPartialRepaints(), c.whole ? 0 : 2) << c.name;
    }
}

//==============================================================================
TEST (CanvasModes, SomeModesEmptyTheSelectionOthersKeepIt)
{
    struct Case
    {
        int mode;
        bool keeps;
    };

    for (const auto& c : { Case { 0, true }, Case { 1, true }, Case { 4, true },
                           Case { 2, false }, Case { 3, false }, Case { 6, false } })
    {
        Canvas canvas;
        auto& panel = canvas.panel;
        // The document has no notes; the selection and the hover state are put in directly to see
        // what the mode change resets.
        panel.selectedNotes.addToSelection (3);
        panel.selectedNotes.addToSelection (5);
        panel.hoveredNote = 3;
        panel.hoverRange = { 1.0f, 2.0f };

        panel.setEditMode (c.mode, false);
        SCOPED_TRACE (c.mode);
        EXPECT_EQ (panel.selectedNotes.getNumSelected(), c.keeps ? 2 : 0);
        EXPECT_EQ (panel.editMode, c.mode);
        EXPECT_EQ (panel.hoveredNote, -1);
        // The hover is dropped in all the listed modes, even in those that keep the selection; -1
        // at both ends means no range.
        EXPECT_EQ (panel.hoverRange, std::make_pair (-1.0f, -1.0f));
        EXPECT_EQ (panel.autoPitchCorrectButton.isVisible(), c.mode == 0);
        EXPECT_EQ (panel.autoTimeCorrectButton.isVisible(), c.mode == 1);
    }

    Canvas canvas;
    canvas.panel.setEditMode (5, false);
    EXPECT_TRUE (canvas.panel.overtoneMagSlider.isVisible());
    EXPECT_TRUE (canvas.panel.magSwitchButton.isVisible());
    // The switch must sit outside the canvas, as a child of it would scroll away with it.
    EXPECT_FALSE (canvas.panel.magSwitchButton.getParentComponent() == &canvas.panel);
}

TEST (CanvasModes, TheDisplayOptionRecolorsTheNotesAndTellsTheOverview)
{
    Canvas canvas;
    auto& panel = canvas.panel;
    addVoicedClip (*canvas.document, 0, 0, 0.0, 200);
    ChangeCounter views (panel.viewChangedBroadcaster);
    views.deliver();
    views.changes = 0;

    // The first argument turns line mode on, the second turns colours relative to the note off,
    // and the edit model has to learn of the second one too.
    panel.setDisplayOption (true, false);
    EXPECT_TRUE (panel.lineMode);
    EXPECT_FALSE (panel.colourRelativeToNote);
    EXPECT_FALSE (canvas.document->editModel.colorRelativeToNote);
    EXPECT_TRUE (panel.viewChanged);
    EXPECT_EQ (views.deliver(), 1);
}

TEST (CanvasModes, AutoZoomRunsOnlyForAnOptionThatIsOn)
{
    Canvas canvas;
    auto& panel = canvas.panel;
    addVoicedClip (*canvas.document, 0, 0, 0.0, 400, 220.0f);
    addVoicedClip (*canvas.document, 1, 1, 0.0, 400, 440.0f);
    // Brings the clips at time 0 into view, so that there is something to zoom to and an unchanged
    // slider can come only from the option being off.
    panel.setTopLeftPosition (0, panel.getY());
    const double slider = panel.verticalZoomSlider.getValue();

    panel.autoZoomIfToggled (0);
    EXPECT_DOUBLE_EQ (panel.verticalZoomSlider.getValue(), slider);

    panel.applyVerticalAutoZoomOptions ("0");
    panel.autoZoomIfToggled (0);
    EXPECT_NE (panel.verticalZoomSlider.getValue(), slider);
}

} // namespace
} // namespace kaloret
