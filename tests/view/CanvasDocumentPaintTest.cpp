/*
 * Checks what the canvas paints for small synthetic clips. Most tests set up a PaintCanvas, record
 * one paint method or the whole panel, and compare the number, order, bounds and colours of the
 * recorded operations; others probe pixels of a rendered image. Expected positions follow from the
 * fixture's 100 px per second and 10 px per semitone. The panel's state has to be set before
 * recording, since the operations reflect it as it was during that call. The last test compares a
 * whole scene with a stored image.
 */
#include "CanvasPaintFixture.h"

#include "gui/GoldenImage.h"
#include "gui/PixelProbe.h"
#include "look/BrightnessManager.h"
#include "view/CanvasPaintConstants.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kaloret
{
namespace
{

using namespace viewtest;
using Kind = gui::RecordingGraphicsContext::Kind;

// Matches the exact colour, so callers pass it with the brightness adjustment already applied.
// Gradient fills are skipped, and the matches keep their drawing order.
std::vector<gui::RecordingGraphicsContext::Operation> fillsOf (const gui::RecordingGraphicsContext& context, juce::Colour colour)
{
    std::vector<gui::RecordingGraphicsContext::Operation> found;
    for (const auto& op : context.getFills())
        if (! op.isGradient() && op.getColour() == colour)
            found.push_back (op);
    return found;
}

/** Two clips whose placements overlap from 1.0 s to about 1.74 s (the later one in front),
    the first clip's second note edited up by 30 cents with a swell; the note-box table
    built by the canvas. */
struct OverlappingClips
{
    OverlappingClips()
    {
        auto& first = canvas.addClip (1, 300, 60.0f, 0.25f, { { 20, 120 }, { 130, 280 } });
        auto& second = canvas.addClip (2, 300, 64.0f, 0.3f, { { 10, 140 }, { 150, 290 } });
        // The loudness rises from 0.15 at frame 130 to 0.35 at frame 205 and falls back, while the
        // pitch wobbles between 60.1 and 60.5. The analysed pitch and notes were copied in addClip
        // and stay at 60, which is what makes this an edit.
        for (int f = 130; f < 280; ++f)
        {
            first.pitch[(size_t) f] = 60.3f + 0.2f * std::sin ((float) f * 0.3f);
            first.loudness[(size_t) f] = 0.15f + 0.2f * std::sin ((float) (f - 130) / 150.0f * 3.14159f);
        }
        first.notes[1].pitch = 60.3f;
        for (int f = 0; f < 300; ++f)
            second.pitch[(size_t) f] = 64.0f - 0.1f * std::cos ((float) f * 0.05f);

        canvas.place (0, 1, 0.0);
        canvas.place (1, 2, 1.0);
        auto& model = canvas.document->editModel;
        // place() only stores a placement, so the overlaps and then the note boxes are derived
        // once both clips are in the model. The covered flags that the tests read come out of this
        // step.
        model.rebuildClipOverlaps();
        model.refreshPlacements (false);
        canvas.panel.rebuildNoteBoxes();
    }

    PaintCanvas canvas;
};

//==============================================================================
TEST (CanvasOnADocument, AClipInTwoPlacementsIsDrawnTwice)
{
    PaintCanvas canvas;
    canvas.addClip (1, 200, 60.0f, 0.3f, { { 20, 90 }, { 100, 180 } });
    canvas.place (0, 1, 0.0);
    canvas.place (1, 1, 2.0);
    canvas.panel.rebuildNoteBoxes();
    ASSERT_EQ (canvas.panel.noteBoxes.size(), 4u);

    const auto context = canvas.record (canvas.panel.getLocalBounds(), [&] (juce::Graphics& g) { canvas.panel.paintNotes (g); });
    const auto images = context->getOperations (Kind::drawImage);
    ASSERT_EQ (images.size(), 4u);
    // Two notes in two placements give four images, those of the first placement leading. Images 0
    // and 2 show the same note, 2 s apart, which is 200 px.
    EXPECT_NEAR (images[2].bounds.getX() - images[0].bounds.getX(), 200.0f, 1.0f);
}

TEST (CanvasOnADocument, NotesUnderAClipInFrontAreFaintAndDrawnFirst)
{
    OverlappingClips scene;
    auto& panel = scene.canvas.panel;
    // The flags are in box order but the images come in drawing order, so only the number of
    // covered boxes carries over to the comparison below.
    const auto covered = std::count (panel.boxHiddenBits.begin(), panel.boxHiddenBits.end(), true);
    ASSERT_GT (covered, 0);

    const auto context = scene.canvas.record (panel.getLocalBounds(), [&] (juce::Graphics& g) { panel.paintNotes (g); });
    const auto images = context->getOperations (Kind::drawImage);
    ASSERT_EQ (images.size(), panel.noteBoxes.size());
    for (size_t i = 0; i < images.size(); ++i)
    {
        // A note counts as drawn faintly when none of its image's pixels has an alpha above 200.
        const bool drawnCovered = gui::PixelProbe (images[i].image).count (images[i].image.getBounds(), [] (juce::Colour c)
                                                                            { return c.getAlpha() > 200; })
                               == 0;
        // With two covered boxes, for example, images 0 and 1 must be faint and every later one
        // must have a nearly opaque pixel.
        EXPECT_EQ (drawnCovered, (long) i < covered) << i;
    }
}

TEST (CanvasOnADocument, TheBackgroundFollowsTheKeysOrTheScale)
{
    struct Case
    {
        const char* name;
        std::set<int> scale;
        int row;
        bool light;
    };

    // An empty scale leaves the rows to the piano keys. Once a scale is set it alone decides, so C
    // sharp turns light and C turns dark.
    for (const auto& c : { Case { "C, a white key", {}, 60, true }, Case { "C sharp, a black key", {}, 61, false },
                           Case { "C sharp in the scale", { 61 }, 61, true }, Case { "C out of the scale", { 61 }, 60, false } })
    {
        SCOPED_TRACE (c.name);
        PaintCanvas canvas;
        // The grid is off so that no line can fall on the probed column.
        canvas.panel.showTempoGrid = false;
        canvas.panel.scaleHighlightNotes = c.scale;
        const auto y = (int) pitchY ((float) c.row);
        const auto colour = gui::PixelProbe (canvas.paint ({ 0, 0, 200, 600 }, [&] (juce::Graphics& g)
                                                           { canvas.panel.paintBackground (g); }))
                                .at (23, y);
        const auto expected = BrightnessManager::adjust (juce::Colour (c.light ? paintconstants::lightRowColour
                                                                               : paintconstants::darkRowColour));
        EXPECT_LE (gui::PixelProbe::difference (colour, expected), 1) << colour.toDisplayString (true);
    }
}

TEST (CanvasOnADocument, TheTempoGridDrawsBarsWiderThanBeats)
{
    PaintCanvas canvas;
    canvas.panel.showTempoGrid = true;
    canvas.panel.tempo = 120.0;
    const auto context = canvas.record ({ 0, 0, 420, 600 }, [&] (juce::Graphics& g) { canvas.panel.paintBackground (g); });

    // At 100 px per second a beat is 50 px and a bar 200 px.
    std::map<int, float> lines;
    // Only fills of the full canvas height count as grid lines. Several can share a column, where
    // a bar falls on a beat, so the widest one is kept. A column without a line reads as width 0
    // and fails the checks below.
    for (const auto& fill : context->getFills())
        if (fill.bounds.getHeight() >= 599.0f)
            lines[(int) std::lround (fill.bounds.getCentreX())] = std::max (lines[(int) std::lround (fill.bounds.getCentreX())],
                                                                            fill.bounds.getWidth());
    for (const int x : { 50, 100, 150, 250 })
        EXPECT_NEAR (lines[x], 1.0f, 0.05f) << x;
    for (const int x : { 0, 200, 400 })
        EXPECT_NEAR (lines[x], 1.8f, 0.05f) << x;
}

TEST (CanvasOnADocument, APlayCursorThatIsNotANumberIsNotDrawn)
{
    const auto cursors = [] (float time)
    {
        PaintCanvas canvas;
        canvas.panel.playCursorTime = time;
        const auto context = canvas.record (canvas.panel.getLocalBounds());
        int count = 0;
        // A cursor at 1.5 s starts at pixel 150, so a line one pixel wide has its centre at 150.5.
        for (const auto& fill : context->getFills())
            if (! fill.isGradient() && fill.getColour() == juce::Colour (paintconstants::playCursorColour)
                && std::abs (fill.bounds.getCentreX() - 150.5f) < 0.6f)
                ++count;
        return count;
    };

    EXPECT_EQ (cursors (1.5f), 1);
    EXPECT_EQ (cursors (std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST (CanvasOnADocument, QuickHelpOfSpacersAloneStillDrawsItsPanel)
{
    PaintCanvas canvas;
    canvas.panel.quickHelpRows = { { "", "" }, { "", "" } };
    const auto context = canvas.record (canvas.panel.getLocalBounds(), [&] (juce::Graphics& g) { canvas.panel.paintQuickHelp (g); });
    const auto fills = context->getFills();
    ASSERT_FALSE (fills.empty());
    EXPECT_TRUE (fills.front().isGradient());
    // Each spacer row adds 9 px between margins of 6 px, which makes 30 px without any text.
    EXPECT_NEAR (fills.front().bounds.getHeight(), 6 + 9 + 9 + 6, 0.5f);
    EXPECT_TRUE (context->getText().isEmpty());
}

TEST (CanvasOnADocument, TheRecordingEnvelopeReadsOnlyWhatTheRecorderPublished)
{
    PaintCanvas canvas;
    const std::vector<float> levels (200, 0.2f);
    // The panel gets a bare pointer to these values, so the vector has to stay alive while the
    // canvas is recorded.
    canvas.panel.recordingLevels.values = levels.data();

    // Returns -1 when no envelope was filled, which keeps that case apart from an envelope of
    // width 0.
    const auto envelopeWidth = [&] (int published)
    {
        canvas.panel.recordingLevels.publishedCount = published;
        const auto context = canvas.record (canvas.panel.getLocalBounds());
        const auto fills = fillsOf (*context, BrightnessManager::adjust (juce::Colour (paintconstants::recordingEnvelopeFillColour)));
        return fills.empty() ? -1.0f : fills.front().bounds.getWidth();
    };

    const float hop = (float) (256.0 / 44100.0 * 100.0);
    EXPECT_EQ (envelopeWidth (0), -1.0f);
    // 40 published levels are 40 points with 39 hops between them, about 22.6 px, although the
    // buffer holds 200.
    EXPECT_NEAR (envelopeWidth (40), 39 * hop, 0.5f);
    EXPECT_NEAR (envelopeWidth (200), 199 * hop, 0.5f);
}

TEST (CanvasOnADocument, APreviewCursorReachingAboveTheCanvasIsNotDrawn)
{
    for (const float pitch : { 60.0f, 89.6f })
    {
        SCOPED_TRACE (pitch);
        PaintCanvas canvas;
        canvas.addClip (1, 200, pitch, 0.3f, { { 0, 200 } });
        canvas.place (0, 1, 0.0);
        canvas.addBox (0, 0);
        canvas.panel.previewFirstBox = canvas.panel.previewLastBox = 0;
        canvas.panel.previewCursorTime = 0.5f;

        const auto context = canvas.record (canvas.panel.getLocalBounds(), [&] (juce::Graphics& g) { canvas.panel.paintPreviewCursor (g); });
        const auto fills = context->getFills();
        // The cursor reaches loudness times noteAmplitudeScale to either side of the pitch, here
        // 0.3 * 40 = 12 px. If its upper end would lie above y = 0, no fill is expected at all,
        // not a shortened one.
        const bool fits = pitchY (pitch) - 0.3f * 40.0f >= 0.0f;
        ASSERT_EQ (fills.size(), fits ? 1u : 0u);
        if (fits)
        {
            EXPECT_TRUE (fills[0].isGradient());
            EXPECT_NEAR (fills[0].bounds.getCentreX(), 50.0f, 1.0f);
            EXPECT_NEAR (fills[0].bounds.getHeight(), 2 * 0.3f * 40.0f, 1.5f);
        }
    }
}

TEST (CanvasOnADocument, AHostTrackWithoutAColourGivesTheTabItsGrey)
{
    PaintCanvas canvas (false);
    canvas.panel.hostTrackName = "Lead";
    const auto context = canvas.record (canvas.panel.getLocalBounds(), [&] (juce::Graphics& g) { canvas.panel.paintTrackNameTab (g); });
    const auto fills = context->getFills();
    ASSERT_FALSE (fills.empty());
    ASSERT_TRUE (fills.front().isGradient());
    // The first colour of the gradient is the default grey after the brightness adjustment, at
    // alpha 0xcc, which is 204 of 255.
    EXPECT_EQ (fills.front().fill.gradient->getColour (0),
               BrightnessManager::adjust (juce::Colour (paintconstants::trackNameDefaultColour)).withAlpha ((juce::uint8) 0xcc));
    EXPECT_EQ (context->getText(), "Lead");

    // The same canvas is recorded again, so an empty name has to remove a tab that was there
    // before.
    canvas.panel.hostTrackName = {};
    EXPECT_TRUE (canvas.record (canvas.panel.getLocalBounds(), [&] (juce::Graphics& g) { canvas.panel.paintTrackNameTab (g); })
                     ->getOperations()
                     .empty());
}

TEST (CanvasOnADocument, TheAmplitudeHandleHighlightsTheHoveredNotesSibilantsAndPaintingKeepsTheSelection)
{
    PaintCanvas canvas;
    auto& clip = canvas.addClip (1, 300, 60.0f, 0.3f, { { 10, 140 }, { 150, 290 } });
    // The first segment lies in note 0 (frames 10 to 140), the second in note 1 (150 to 290). Only
    // note 0 is hovered, so a single highlight is expected although note 1 is the selected one.
    clip.unvoicedSegments = { { 50, 70 }, { 200, 210 } };
    canvas.place (0, 1, 0.0);
    canvas.addBox (0, 0);
    canvas.addBox (0, 1);
    canvas.panel.selectedNotes.addToSelection (1);
    canvas.panel.hoveredNote = 0;
    canvas.panel.hoveredHandle = 3;

    const auto context = canvas.record (canvas.panel.getLocalBounds(), [&] (juce::Graphics& g) { canvas.panel.paintAmplitudeEnvelope (g); });
    const float k = BrightnessManager::getMultiplier();
    const auto highlight = BrightnessManager::adjustWith (juce::Colour (0xff191919).withAlpha (0.85f), k - 0.45f);
    const auto fills = fillsOf (*context, highlight);
    ASSERT_EQ (fills.size(), 1u);
    const float frameWidth = (float) (256.0 / 44100.0 * 100.0);
    EXPECT_NEAR (fills[0].bounds.getX(), 50 * frameWidth, 1.0f);
    // The last frame of a segment belongs to it: frames 50 to 70 reach up to the start of frame
    // 71, about 41.2 px.
    EXPECT_NEAR (fills[0].bounds.getRight(), 71 * frameWidth, 1.0f);

    EXPECT_EQ (canvas.panel.selectedNotes.getNumSelected(), 1);
    EXPECT_TRUE (canvas.panel.selectedNotes.isSelected (1));
}

//==============================================================================
TEST (CanvasGolden, OverlappingPlacementsAnEditedNoteAndTheGrid)
{
    OverlappingClips scene;
    auto& panel = scene.canvas.panel;
    panel.showTempoGrid = true;
    panel.tempo = 120.0;
    panel.selectedNotes.addToSelection (1);

    // 320 px show the first 3.2 s, which takes in both clips, as the second ends near 2.74 s.
    const auto image = scene.canvas.paint ({ 0, 200, 320, 140 });
    const auto result = gui::GoldenImage::gallery().compare ("canvas-overlapping-clips", image, { 8, 60 });
    EXPECT_TRUE (result.passed) << result.message;
}

} // namespace
} // namespace kaloret
