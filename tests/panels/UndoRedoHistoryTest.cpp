/*
 * Tests the undo history popup through a whole document: opening it from its button, pointing at
 * and clicking the lines between rows, keys, the footer and the ways it closes. A boundary b lies
 * above row b, and the current row is the boundary between undone steps above and steps in force
 * below. Clicking another boundary undoes or redoes everything in between. The tests add steps to
 * the model before they open the popup, then compare the list, the model and the document's
 * volume.
 */
#include "FloatingPopupTestSupport.h"

#include "gui/RecordingGraphicsContext.h"
#include "model/UndoActionType.h"
#include "panels/UndoRedoHistory.h"

#include <gtest/gtest.h>

namespace kaloret
{
/** Rows in failure messages. */
inline void PrintTo (const UndoHistoryEntry& entry, std::ostream* out)
{
    *out << "{ \"" << entry.name << "\", \"" << entry.timeText << "\" }";
}
}

namespace kaloret::controlbartest
{

namespace
{
    /** A document with the real history popup, which the history button opens. */
    struct HistoryDocument
    {
        HistoryDocument()
        {
            // The cast gives null if the bar holds another kind of popup. The first test checks
            // this, and the others rely on it.
            popup = dynamic_cast<UndoRedoHistory*> (bar().getHistoryPopup());
            // Times as minutes and seconds unless a test asks for the beats view.
            shown.document->sideBar.timeToggle.setToggleState (true, juce::sendNotificationSync);
        }

        ControlBar& bar()   { return shown.document->controlBar; }
        MainComponent& document()   { return *shown.document; }
        EditModel& model()   { return shown.document->editModel; }
        UndoRedoHistoryComponent& list()   { return popup->list; }

        /** Steps of the main volume from 10 to 10 * (count + 1), each without a time. */
        void addVolumeSteps (int count)
        {
            // With a count of 5 the steps run 10 to 20 up to 50 to 60. The volume is set by hand
            // each time, so the document matches its newest step and undoing or redoing gives a
            // known value.
            for (int i = 1; i <= count; ++i)
            {
                EditRecord record;
                record.type = mainVolume;
                record.clipId = -1;
                record.auxBefore = 10.0f * (float) i;
                record.auxAfter = 10.0f * (float) (i + 1);
                model().addUndoStep ({ record }, -1);
                document().mainVolume = record.auxAfter;
            }
        }

        void open()
        {
            shown.click (bar().historyButton);
        }

        bool isOpen()
        {
            // Both halves must agree: the popup sits in the document and its button is lit.
            return popup->getParentComponent() == shown.document.get() && bar().historyButton.getToggleState();
        }

        juce::MouseEvent listEvent (float y, int clicks = 1)
        {
            const juce::Point<float> at (20.0f, y);
            const auto time = juce::Time (shown.now);
            return { juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                     &list(), &list(), time, at, time, clicks, false };
        }

        /** Points at the boundary b (above row b). */
        void hover (int boundary)   { list().mouseMove (listEvent (2.0f + 20.0f * (float) boundary)); }
        // The list has a margin of 2 pixels above rows of 20, so boundary 3 is at y = 62, between
        // the third and the fourth row.
        void clickAt (int boundary, int clicks = 1)   { list().mouseUp (listEvent (2.0f + 20.0f * (float) boundary, clicks)); }

        /** The colours the rows' texts are drawn in, top row first. */
        std::vector<juce::Colour> rowColours()
        {
            gui::RecordingGraphicsContext context (list().getLocalBounds());
            juce::Graphics g (context);
            list().paint (g);

            // A row without any glyph keeps the default transparent colour and so fails the
            // comparison with the expected ones.
            std::vector<juce::Colour> colours ((size_t) list().getNumRows());
            for (const auto& glyph : context.getOperations (gui::RecordingGraphicsContext::Kind::drawGlyph))
            {
                // Undoes the row layout: a glyph at y = 57 gives (57 - 2) / 20, cut to row 2. If a
                // row used several colours, the glyph drawn last would decide.
                const int row = (int) ((glyph.glyphOrigin.y - 2.0f) / 20.0f);
                if (row >= 0 && row < (int) colours.size())
                    colours[(size_t) row] = glyph.getColour();
            }
            return colours;
        }

        ShownDocument shown;
        // Not owned here: it points at the popup held by the control bar inside shown.
        UndoRedoHistory* popup = nullptr;
    };

    // Red marks steps a click would undo and blue those it would redo. White steps are in force
    // and grey ones are undone.
    const juce::Colour red (0xffdc5064), blue (0xff6464f0), grey (0xff787878), white (0xfff0f0f0);
}

TEST (UndoRedoHistory, TheBarOwnsTheRealPopupAndItsButtonOpensIt)
{
    HistoryDocument h;
    ASSERT_NE (h.popup, nullptr);
    h.open();
    EXPECT_TRUE (h.isOpen());
    EXPECT_TRUE (h.popup->hasKeyboardFocus (true));
    EXPECT_EQ (h.popup->getY(), h.bar().historyButton.getBottom());
}

TEST (UndoRedoHistory, WithFiveStepsInForceTheBoundaryUnderTheThirdRowUndoesThree)
{
    HistoryDocument h;
    h.addVolumeSteps (5);
    h.open();
    EXPECT_EQ (h.list().currentRow, 0);
    // Nothing is undone, so the line is above the top row and all five rows are white.
    EXPECT_EQ (h.rowColours(), std::vector<juce::Colour> (5, white));

    h.hover (3);
    EXPECT_EQ (h.list().hoverRow, 3);
    EXPECT_TRUE (h.popup->undoHighlight);
    EXPECT_FALSE (h.popup->redoHighlight);
    EXPECT_EQ (h.rowColours(), (std::vector<juce::Colour> { red, red, red, white, white }));

    h.clickAt (3);
    // currentStep is the zero-based index of the newest step in force. Undoing three of five moves
    // it from 4 to 1, the step that ended at a volume of 30.
    EXPECT_EQ (h.model().currentStep, 1);
    EXPECT_FLOAT_EQ (h.document().mainVolume, 30.0f);
    EXPECT_EQ (h.list().currentRow, 3);
    EXPECT_TRUE (h.isOpen());
}

TEST (UndoRedoHistory, WithAllStepsUndoneTheTopBoundaryRedoesThemAll)
{
    HistoryDocument h;
    h.addVolumeSteps (5);
    h.document().undoSteps (5);
    // -1 means that no step is in force, which puts the line below the last row, at boundary 5.
    ASSERT_EQ (h.model().currentStep, -1);
    ASSERT_FLOAT_EQ (h.document().mainVolume, 10.0f);

    h.open();
    EXPECT_EQ (h.list().currentRow, 5);
    EXPECT_EQ (h.rowColours(), std::vector<juce::Colour> (5, grey));

    h.hover (0);
    EXPECT_TRUE (h.popup->redoHighlight);
    EXPECT_EQ (h.rowColours(), std::vector<juce::Colour> (5, blue));

    h.clickAt (0);
    EXPECT_EQ (h.model().currentStep, 4);
    EXPECT_FLOAT_EQ (h.document().mainVolume, 60.0f);
    EXPECT_EQ (h.list().currentRow, 0);

    // The boundary that already is the line changes nothing; a double click closes.
    h.clickAt (0);
    EXPECT_EQ (h.model().currentStep, 4);
    h.clickAt (0, 2);
    EXPECT_FALSE (h.isOpen());
}

TEST (UndoRedoHistory, RowsShowTheirTimesOrADash)
{
    HistoryDocument h;
    auto& canvas = h.document().trackPanel;
    canvas.timelineLength = 60.0f;
    h.addVolumeSteps (1);

    EditRecord timeline;
    timeline.type = harmonyTimeline;
    timeline.clipId = -1;
    timeline.auxBefore = 14.0f;
    timeline.auxAfter = 16.0f;
    h.model().addUndoStep ({ timeline }, -1);
    // The time shown is the middle of before and after: 14 and 16 give 00:15. Equal values give
    // their own time, and 66.5 s is cut to 01:06.
    timeline.auxBefore = timeline.auxAfter = 66.5f;
    h.model().addUndoStep ({ timeline }, -1);

    h.open();
    // Entries are kept oldest first, while the rows are painted with the newest on top, so the
    // last entry here is row 0.
    EXPECT_EQ (h.list().entries, (std::vector<UndoHistoryEntry> { { "Main Volume", "-" },
                                                                  { "Harmony Timeline", "00:15" },
                                                                  { "Harmony Timeline", "01:06" } }));
    h.bar().closeHistoryPopup (false);

    // The beats view names bar and beat; with 12 beats to the bar the beat has two digits.
    h.document().sideBar.beatsToggle.setToggleState (true, juce::sendNotificationSync);
    canvas.beatsPerBar = 12;
    canvas.tempo = 120.0;
    h.open();
    ASSERT_EQ (h.list().entries.size(), 3u);
    EXPECT_EQ (h.list().entries[0].timeText, "-");
    // 15 s at 120 beats a minute are 30 beats. With 12 to the bar that is two full bars and 6
    // beats, so the time falls on beat 7 of bar 3.
    EXPECT_EQ (h.list().entries[1].timeText, "3.07");
}

TEST (UndoRedoHistory, MemoryIsShownInBytesKilobytesMegabytesAndGigabytes)
{
    struct Case
    {
        juce::int64 bytes;
        const char* text;
    };

    // A unit is left only above 1024 of it, so 1048576 bytes still read 1024.0 kB and one byte
    // more reads 1.0 MB. The LL keeps 3 << 30 from overflowing an int.
    for (const auto& c : { Case { 0, "0 byte" }, Case { 1024, "1024 byte" }, Case { 1025, "1.0 kB" },
                           Case { 1048576, "1024.0 kB" }, Case { 1048577, "1.0 MB" },
                           Case { 1073741825, "1.0 GB" }, Case { 3LL << 30, "3.0 GB" } })
        EXPECT_EQ (UndoRedoHistory::formatMemoryUsage (c.bytes), c.text) << c.bytes;

    // The footer shows the history's own size: one record of 36 bytes (glyphs, no spaces).
    HistoryDocument h;
    h.addVolumeSteps (1);
    h.open();
    EXPECT_EQ (h.popup->memoryUsage, 36);
    gui::RecordingGraphicsContext context (h.popup->getLocalBounds());
    juce::Graphics g (context);
    h.popup->paint (g);
    EXPECT_TRUE (context.getText().contains ("MemoryUsage:36byte")) << context.getText();
}

TEST (UndoRedoHistory, ALongHistoryIsCutTo324PixelsAndMadeWiderForItsScrollBar)
{
    HistoryDocument shortList;
    shortList.addVolumeSteps (2);
    shortList.open();
    const int shortWidth = shortList.popup->getWidth();
    // Two rows of 20 plus 84 pixels of fixed parts give 124.
    EXPECT_EQ (shortList.popup->getHeight(), 2 * 20 + 6 + 27 + 50 + 1);
    EXPECT_FALSE (shortList.popup->viewport.getVerticalScrollBar().isVisible());

    HistoryDocument longList;
    longList.addVolumeSteps (30);
    longList.open();
    // 30 rows would need 600 + 84 = 684 pixels, so the height is cut and the list scrolls.
    EXPECT_EQ (longList.popup->getHeight(), 324);
    // The extra 12 pixels make room for the scroll bar, so it takes no width from the rows.
    EXPECT_EQ (longList.popup->getWidth(), shortWidth + 12);
    EXPECT_TRUE (longList.popup->viewport.getVerticalScrollBar().isVisible());
    EXPECT_EQ (longList.popup->clearButton.getBounds(),
               juce::Rectangle<int> (longList.popup->getWidth() / 2 - 55, 300, 110, 18));

    // Clear History empties the model and the list.
    longList.shown.click (longList.popup->clearButton);
    EXPECT_TRUE (longList.model().undoSteps.empty());
    EXPECT_EQ (longList.list().getNumRows(), 0);
    // An empty list still takes 25 pixels, in place of the rows and their 6 pixels of margin.
    EXPECT_EQ (longList.popup->getHeight(), 25 + 27 + 50 + 1);
}

TEST (UndoRedoHistory, UpDownAndReturnStepAndJumpEscapeCloses)
{
    HistoryDocument h;
    h.addVolumeSteps (5);
    h.open();
    auto& popup = *h.popup;
    // Returns whether the popup used the key.
    const auto key = [&popup] (int code) { return popup.keyPressed (juce::KeyPress (code)); };

    EXPECT_TRUE (key (juce::KeyPress::upKey));
    // The key is used up even though there is nowhere to go, and -1 means that no boundary is
    // pointed at.
    EXPECT_EQ (h.list().hoverRow, -1);   // already at the top
    EXPECT_TRUE (key (juce::KeyPress::downKey));
    EXPECT_TRUE (key (juce::KeyPress::downKey));
    EXPECT_TRUE (key (juce::KeyPress::downKey));
    EXPECT_TRUE (key (juce::KeyPress::upKey));
    // With nothing pointed at, the keys start from the current line: 0, down to 3, then up to 2.
    EXPECT_EQ (h.list().hoverRow, 2);
    EXPECT_TRUE (popup.undoHighlight);

    EXPECT_TRUE (key (juce::KeyPress::returnKey));
    // Return acts like a click on the boundary: two of five steps are undone, so the index goes
    // from 4 to 2. The pointing is cleared afterwards.
    EXPECT_EQ (h.model().currentStep, 2);
    EXPECT_EQ (h.list().currentRow, 2);
    EXPECT_FALSE (popup.undoHighlight);

    // The mouse moving a little after the key does not take the hover at once.
    h.hover (4);
    EXPECT_EQ (h.list().hoverRow, -1);
    // The same event sent again is accepted, so the key holds off one mouse move here and not the
    // mouse as a whole.
    h.hover (4);
    EXPECT_EQ (h.list().hoverRow, 4);

    // An unused key is reported as not handled, so it can go on to other components.
    EXPECT_FALSE (key ('a'));
    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_FALSE (h.isOpen());
    // Closing by key must not set this flag, which is for a press that closed the popup.
    EXPECT_FALSE (h.bar().historyClosedByClick);
}

TEST (UndoRedoHistory, AZoomSliderClickKeepsItOpenANoteClickClosesIt)
{
    HistoryDocument h;
    auto& canvas = h.document().trackPanel;

    addClipWithNote (h.shown);
    h.addVolumeSteps (2);

    h.open();
    const auto sliderCentre = h.shown.window->centreOf (canvas.horizontalZoomSlider).roundToInt();
    // Makes sure that the open popup does not cover the slider, or the click would land on the
    // popup and prove nothing.
    ASSERT_EQ (h.shown.window->getComponentAt (sliderCentre), &canvas.horizontalZoomSlider);
    h.shown.click (canvas.horizontalZoomSlider);
    EXPECT_TRUE (h.isOpen());

    clickFirstNote (h.shown);
    EXPECT_FALSE (h.isOpen());

    // The press that closed it was not on the history button: its next click opens it.
    h.open();
    EXPECT_TRUE (h.isOpen());

    // New analysis results close it too.
    h.document().refreshAfterAnalysis();
    EXPECT_FALSE (h.isOpen());
}

TEST (UndoRedoHistory, PendingStrokesShowAsPitchDrawEditRowsAboveTheSteps)
{
    HistoryDocument h;
    auto& canvas = h.document().trackPanel;
    h.addVolumeSteps (2);
    h.bar().setEditMode (2);

    DrawingPoint first, second;
    first.time = 3.0f;
    first.frame = 10;
    second.time = 75.0f;
    second.frame = 20;
    canvas.drawingHistory = { { first }, { first, second } };
    // Index 0 means that the first stroke is in force and the second is undone, though both stay
    // in the list.
    canvas.drawingHistoryIndex = 0;

    h.open();
    // The second stroke holds points at 3 s and 75 s and is labelled with the later one, 01:15.
    EXPECT_EQ (h.list().entries, (std::vector<UndoHistoryEntry> { { "Main Volume", "-" }, { "Main Volume", "-" },
                                                                  { "Pitch Draw Edit", "00:03" },
                                                                  { "Pitch Draw Edit", "01:15" } }));
    // The second stroke is undone: one row above the line.
    EXPECT_EQ (h.list().currentRow, 1);
    // Two steps of 36 bytes and three stroke points of 24 bytes make 144. The undone stroke's two
    // points count too.
    EXPECT_EQ (h.popup->memoryUsage, 2 * 36 + 3 * 24);

    // Undoing past the strokes takes them back first.
    h.hover (3);
    h.clickAt (3);
    EXPECT_EQ (canvas.drawingHistoryIndex, -1);
    EXPECT_EQ (h.model().currentStep, 0);
}

TEST (UndoRedoHistory, DestroyedWhileOpenItLeavesTheDesktopsListeners)
{
    HistoryDocument h;
    auto& document = h.document();
    // A second popup beside the bar's own, owned by the test so that it can be destroyed at a
    // chosen moment.
    auto popup = std::make_unique<UndoRedoHistory> (h.bar(), h.bar().historyButton, document, document.trackPanel);
    juce::Desktop::getInstance().addGlobalMouseListener (popup.get());
    document.addAndMakeVisible (*popup);
    // Destroyed without being closed first, so the destructor alone has to remove it from the
    // desktop's listeners.
    popup.reset();

    // A press after it went must reach no listener that is gone.
    h.shown.click (h.bar().noteViewButton);
    EXPECT_TRUE (h.bar().noteViewButton.getToggleState());
}

} // namespace kaloret::controlbartest
