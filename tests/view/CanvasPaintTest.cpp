/*
 * Paints one layer or the whole of a small hand-made canvas and checks the result in one of two
 * ways. Where the finished pixel matters, the canvas is painted into an image and probed inside a
 * note; where the order, place, size or colour of a drawing call matters, the calls are recorded
 * and searched. A canvas test sets the panel's state, adds and places a clip, adds note boxes if
 * notes are to be drawn, then paints or records. Colours and button positions are also checked by
 * calling their functions directly. The GUI scale registry is global, so the test that creates it
 * deletes it again.
 */
#include "CanvasPaintFixture.h"

#include "gui/PixelProbe.h"
#include "look/BrightnessManager.h"
#include "view/CanvasPaintConstants.h"
#include "view/GuiScaleRegistry.h"
#include "view/NoteHandles.h"
#include "view/NoteRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kaloret
{
namespace
{

using namespace viewtest;
using Kind = gui::RecordingGraphicsContext::Kind;
namespace pc = paintconstants;

/** The fills of a recording whose solid colour has the given red, green and blue. */
std::vector<gui::RecordingGraphicsContext::Operation> fillsOfColour (const gui::RecordingGraphicsContext& context,
                                                                    juce::Colour colour)
{
    // The matches keep the order in which they were drawn, which lets a test pick a shape by its
    // index.
    std::vector<gui::RecordingGraphicsContext::Operation> found;
    // Both alphas are forced to 255 before comparing, so a translucent fill matches an opaque
    // colour of the same red, green and blue. Gradients are skipped because they have no single
    // colour to compare.
    for (const auto& op : context.getFills())
        if (! op.isGradient() && op.getColour().withAlpha ((juce::uint8) 255) == colour.withAlpha ((juce::uint8) 255))
            found.push_back (op);
    return found;
}

// The search starts again one character after each hit, not after the whole word, so overlapping
// hits count: "aa" occurs twice in "aaa".
int countOccurrences (const juce::String& text, const juce::String& word)
{
    int count = 0;
    for (int i = text.indexOf (word); i >= 0; i = text.indexOf (i + 1, word))
        ++count;
    return count;
}

//==============================================================================
TEST (NoteColours, FollowTheDistanceFromTheSemitoneOrTheScale)
{
    struct Case
    {
        const char* name;
        float pitch;
        bool scaleColours;
        bool blue;
    };

    // The scale is handed to every canvas, but it decides the colour only when showScaleColors is
    // on. Pitch 60.4 is therefore red by its distance from the semitone and blue by its membership
    // of the scale, while 61.0 is red although it is exactly in tune, since 61 is not in the set.
    const std::set<int> scale { 60, 62, 64 };
    for (const auto& c : { Case { "on the semitone", 60.0f, false, true }, Case { "50 cents off", 60.5f, false, false },
                           Case { "40 cents off", 60.4f, false, false }, Case { "in scale, 40 cents off", 60.4f, true, true },
                           Case { "off scale, on its semitone", 61.0f, true, false } })
    {
        SCOPED_TRACE (c.name);
        PaintCanvas canvas;
        canvas.panel.showScaleColors = c.scaleColours ? 1 : 0;
        canvas.panel.scaleHighlightNotes = scale;
        canvas.addClip (1, 200, c.pitch, 0.3f, { { 20, 180 } });
        canvas.place (0, 1, 0.0);
        const int box = canvas.addBox (0, 0);

        // The image has the size of this box and starts at its corner, so the probe's coordinates
        // are relative to the box and not to the canvas.
        const auto area = canvas.panel.noteBoxes[(size_t) box];
        const auto probe = gui::PixelProbe (canvas.paint (area));
        // Above the centre line, inside the body.
        const auto colour = probe.at (area.getWidth() / 2, area.getHeight() / 2 - 3);
        // Neither the blue nor the red note colour holds any green, so this holds for each case.
        // The factor of 3 below leaves room for shading: the unshaded blue body has 240 blue
        // against 3 * 55 = 165.
        EXPECT_EQ (colour.getGreen(), 0);
        if (c.blue)
            EXPECT_GT ((int) colour.getBlue(), 3 * (int) colour.getRed()) << colour.toDisplayString (true);
        else
            EXPECT_GT ((int) colour.getRed(), (int) colour.getBlue()) << colour.toDisplayString (true);
    }
}

// Calls the colour choice without a canvas, so the exact table values can be compared before any
// shading or blending changes them.
TEST (NoteColours, OnTheSemitoneTheBodyStartsFromTheBlueOfTheTable)
{
    // Without a brightness manager k = 1.25: the body's brightness rises by k^0.65, capped.
    const auto colours = NoteRenderer::chooseColours (60.0f, {}, {}, 1.0f);
    EXPECT_EQ (colours.body, juce::Colour ((juce::uint8) 55, 0, (juce::uint8) 240));
    // 204 of 255 is an opacity of 80 percent, so the body shows through the centre line.
    EXPECT_EQ (colours.line.getAlpha(), (juce::uint8) 204);

    // Half a semitone is the farthest a pitch can lie from its nearest semitone. There the red and
    // blue parts have simply changed places.
    const auto red = NoteRenderer::chooseColours (60.5f, {}, {}, 1.0f);
    EXPECT_EQ (red.body, juce::Colour ((juce::uint8) 240, 0, (juce::uint8) 55));
    EXPECT_FLOAT_EQ (red.shading, 1.9f);
    // The last argument multiplies the shading and is not capped at 1.25: 1.9 * 1.25 = 2.375.
    EXPECT_FLOAT_EQ (NoteRenderer::chooseColours (60.0f, {}, {}, 1.25f).shading, 1.9f * 1.25f);
}

// The covered note is added last but must be drawn first, so the painting order has to come from
// the covered flag and not from the order of the rows.
TEST (NoteColours, CoveredNotesAreFaintAndLieUnderTheOthers)
{
    PaintCanvas canvas;
    canvas.addClip (1, 400, 60.0f, 0.3f, { { 20, 180 }, { 200, 380 } });
    canvas.place (0, 1, 0.0);
    const int front = canvas.addBox (0, 0, false);
    const int covered = canvas.addBox (0, 1, true);

    const auto coveredBox = canvas.panel.noteBoxes[(size_t) covered];
    const auto frontBox = canvas.panel.noteBoxes[(size_t) front];
    const auto layer = [&] (juce::Graphics& g) { canvas.panel.paintNotes (g); };

    // A note reaches the canvas as one finished image, so the recorded drawImage calls give the
    // painting order directly, one call for each note.
    const auto context = canvas.record (canvas.panel.getLocalBounds(), layer);
    const auto images = context->getOperations (Kind::drawImage);
    ASSERT_EQ (images.size(), 2u);
    EXPECT_EQ (images[0].bounds.toNearestInt(), coveredBox);
    EXPECT_EQ (images[1].bounds.toNearestInt(), frontBox);

    const auto coveredProbe = gui::PixelProbe (canvas.paint (coveredBox, layer));
    const auto frontProbe = gui::PixelProbe (canvas.paint (frontBox, layer));
    // One point serves both boxes. The covered note is 180 frames long, about 104 pixels, so half
    // its width is about 52, which still lies inside the front note's 93 pixels. Both have the
    // same height, as their pitch and loudness are equal.
    const juce::Point<int> inBody { coveredBox.getWidth() / 2, coveredBox.getHeight() / 2 - 3 };
    // A covered note is drawn at an opacity of 0.3: 0.3 * 255 = 76.5, with a tolerance for
    // rounding in the image.
    EXPECT_NEAR (coveredProbe.at (inBody.x, inBody.y).getAlpha(), 77, 2);
    EXPECT_EQ (frontProbe.at (inBody.x, inBody.y).getAlpha(), 255);
}

// With a loudness of 0 the curve has no height of its own, so the box must get its height from a
// floor that grows with the amplitude scale.
TEST (NoteBoxes, ASilentNoteStillShowsInItsLeastBox)
{
    for (const float amplitudeScale : { 40.0f, 80.0f, 130.0f })
    {
        SCOPED_TRACE (amplitudeScale);
        PaintCanvas canvas;
        canvas.panel.noteAmplitudeScale = amplitudeScale;
        canvas.addClip (1, 100, 60.0f, 0.0f, { { 10, 90 } });
        canvas.place (0, 1, 0.0);
        const auto box = canvas.panel.noteBoxes[(size_t) canvas.addBox (0, 0)];
        // The floor is 4 percent of the scale, rounded up, plus one pixel: 40 gives 1.6, so 2 + 1
        // = 3; 80 gives 3.2, so 5; 130 gives 5.2, so 7.
        EXPECT_EQ (box.getHeight(), (int) std::ceil (0.04f * amplitudeScale) + 1);
        EXPECT_GE (box.getWidth(), 1);

        // Its centre line and thin body show, inside the box.
        const auto drawn = gui::PixelProbe (canvas.paint (canvas.panel.getLocalBounds(), [&] (juce::Graphics& g)
                                                          { canvas.panel.paintNotes (g); }))
                               .findDrawnArea (juce::Colours::transparentBlack);
        EXPECT_FALSE (drawn.isEmpty());
        // The whole canvas was painted, not just the box, so a stroke that spilled over the box's
        // edge would enlarge the drawn area and fail here.
        EXPECT_TRUE (box.contains (drawn)) << drawn.toString();
        // Up to two pixels of the width may stay empty, which allows for the note's ends being too
        // faint to count as drawn.
        EXPECT_GE (drawn.getWidth(), box.getWidth() - 2);
    }
}

TEST (NoteBoxes, ABoxSmallerThanADevicePixelDrawsNothing)
{
    PaintCanvas canvas;
    const auto& clip = canvas.addClip (1, 100, 60.0f, 0.3f, { { 10, 90 } });
    const auto& placement = canvas.place (0, 1, 0.0);
    // The box is passed by hand with a width of 0 and a height of 5. Clip, placement and note are
    // ordinary, so the box alone is the reason for the empty result, and a caller has to test
    // isValid before it uses the image.
    const auto image = NoteRenderer::renderNoteImage (placement, clip, clip.notes[0], { 10, 90 }, { 0, 0, 0, 5 }, {}, {},
                                                      {}, canvas.panel.getNoteCanvas(), {}, 1.0f);
    EXPECT_FALSE (image.isValid());
}

//==============================================================================
TEST (CanvasLayers, TheStandaloneProgramDrawsNoClipAreasAndNoNameTab)
{
    // The same canvas is painted in both modes. The plug-in pass shows that the searched colours
    // and text do appear when they should, without which the empty results of the standalone pass
    // would prove little.
    for (const bool standalone : { true, false })
    {
        SCOPED_TRACE (standalone ? "standalone" : "plug-in");
        PaintCanvas canvas (standalone);
        canvas.panel.hostTrackName = "Lead Vocal";
        canvas.addClip (1, 200, 60.0f, 0.3f, { { 20, 180 } });
        // Starting at 1 second leaves 100 pixels of empty time before the clip, so there is an
        // outside area to be filled and a clip edge within the canvas.
        canvas.place (0, 1, 1.0);

        const auto context = canvas.record (canvas.panel.getLocalBounds());
        // Recorded fills hold colours after the brightness adjustment, so the constant has to go
        // through the same adjustment or nothing would match.
        const auto outside = fillsOfColour (*context, BrightnessManager::adjust (juce::Colour (pc::outsideClipsColour)));
        const auto edges = fillsOfColour (*context, BrightnessManager::adjust (juce::Colour (pc::clipEdgeColour)));
        EXPECT_EQ (outside.empty(), standalone);
        EXPECT_EQ (edges.empty(), standalone);
        EXPECT_EQ (context->getText().contains ("LeadVocal"), ! standalone);   // spaces draw no glyph
    }
}

TEST (CanvasLayers, PitchTrackFadesOutAtSmallZooms)
{
    struct Case
    {
        float pixelsPerSecond;
        float alpha;
    };

    // The expected values fit (zoom - 10) / 20 held between 0.08 and 1. A zoom of 20 gives 0.5, 10
    // gives 0 and is lifted to 0.08, and 200 is cut to 1. The track thus stays faintly visible at
    // the smallest zooms.
    for (const auto& c : { Case { 5.0f, 0.08f }, Case { 10.0f, 0.08f }, Case { 20.0f, 0.5f }, Case { 30.0f, 1.0f },
                           Case { 200.0f, 1.0f } })
    {
        SCOPED_TRACE (c.pixelsPerSecond);
        PaintCanvas canvas;
        canvas.panel.pixelsPerSecond = c.pixelsPerSecond;
        canvas.addClip (1, 400, 60.0f, 0.3f, { { 20, 380 } });
        canvas.place (0, 1, 0.0);

        const auto context = canvas.record (canvas.panel.getLocalBounds(), [&] (juce::Graphics& g) { canvas.panel.paintPitchTrack (g); });
        const auto fills = context->getFills();
        // Without this check an empty recording would skip the loop below and the test would pass
        // with nothing drawn.
        ASSERT_FALSE (fills.empty());
        for (const auto& fill : fills)
            EXPECT_NEAR (fill.getColour().getFloatAlpha(), c.alpha, 1.0f / 255.0f);
    }
}

TEST (CanvasLayers, ALocalPitchPeakSurvivesThinning)
{
    PaintCanvas canvas;
    canvas.panel.pixelsPerSecond = 10.0f;   // 17 frames to the pixel
    auto& clip = canvas.addClip (1, 400, 60.0f, 0.3f, { { 0, 400 } });
    // A single raised frame among 400: taking one frame for each pixel would most likely step over
    // it, so the thinning has to keep the extremes of the frames it merges.
    clip.pitch[105] = 62.0f;
    canvas.place (0, 1, 0.0);

    const auto context = canvas.record (canvas.panel.getLocalBounds(), [&] (juce::Graphics& g) { canvas.panel.paintPitchTrack (g); });
    // The y axis points down, so the smallest top of all fills is the highest pitch drawn.
    auto top = std::numeric_limits<float>::max();
    for (const auto& fill : context->getFills())
        top = std::min (top, fill.bounds.getY());
    // Pitch 62 lies at y = 275 and the flat rest at 295. The stroke has to reach above 275, but by
    // less than 3 pixels, which is room for its thickness and no more.
    EXPECT_LT (top, pitchY (62.0f));
    EXPECT_GT (top, pitchY (62.0f) - 3.0f);
}

TEST (CanvasLayers, ASmallGuiScaleWidensTheCurves)
{
    struct Case
    {
        const char* name;
        float scale;
        float widening;
    };

    // A scale below 1 widens the stroke by its inverse, 1 / 0.75 = 4/3, so that the line keeps its
    // width on screen. A scale above 1 leaves the width alone.
    for (const auto layer : { 0, 1 })
        for (const auto& c : { Case { "0.75", 0.75f, 4.0f / 3.0f }, Case { "1.5", 1.5f, 1.0f } })
        {
            SCOPED_TRACE (juce::String (layer == 0 ? "pitch " : "formants ") + c.name);
            PaintCanvas canvas;
            canvas.addClip (1, 400, 60.0f, 0.3f, { { 0, 400 } });
            canvas.place (0, 1, 0.0);

            const auto widthAt = [&] (float guiScale)
            {
                GuiScaleRegistry::createInstance (nullptr);
                GuiScaleRegistry::getInstance()->applyScale (guiScale);
                // The area starts at x = 200, near the end of the clip: 400 frames are about 232
                // pixels long, so some 32 pixels of curve fall inside it.
                const auto context = canvas.record ({ 200, 0, 200, 600 }, [&] (juce::Graphics& g)
                                                    {
                                                        if (layer == 0)
                                                            canvas.panel.paintPitchTrack (g);
                                                        else
                                                            canvas.panel.paintFormants (g);
                                                    });
                const auto fills = context->getFills();
                // The pitch is flat, so the height of the first fill is the stroke's thickness. A
                // result of 0 means that nothing was drawn, which the ASSERT_GT below turns into a
                // failure before the division.
                return fills.empty() ? 0.0f : fills.front().bounds.getHeight();
            };

            const float plain = widthAt (1.0f);
            const float scaled = widthAt (c.scale);
            // The instance is deleted before the assertion, because a failed ASSERT leaves the
            // test at once and would otherwise pass the changed scale on to later tests.
            GuiScaleRegistry::deleteInstance();
            ASSERT_GT (plain, 0.0f);
            EXPECT_NEAR (scaled / plain, c.widening, 0.01f);
        }
}

TEST (CanvasLayers, CoveredFramesHideThePitchTrack)
{
    PaintCanvas canvas;
    canvas.addClip (1, 400, 60.0f, 0.3f, { { 0, 400 } });
    auto& placement = canvas.place (0, 1, 0.0);
    placement.coveredFrames = { { 100, 299 } };

    // The recording is limited to the given area, so no fills means that the track has no stroke
    // in that stretch of time.
    const auto strokeOver = [&] (juce::Rectangle<int> area)
    {
        const auto context = canvas.record (area, [&] (juce::Graphics& g) { canvas.panel.paintPitchTrack (g); });
        return ! context->getFills().empty();
    };
    const auto xOf = [] (int frame) { return (int) (frame * 256.0 / 44100.0 * 100.0); };
    // A frame is 256 samples at 44100 Hz, or about 0.58 pixels here. The probed stretches stay 30
    // frames or more away from the covered range of 100 to 299, so the thickness of a stroke that
    // ends at the gap cannot reach into them.
    EXPECT_TRUE (strokeOver ({ xOf (20), 0, xOf (60) - xOf (20), 600 }));
    EXPECT_FALSE (strokeOver ({ xOf (140), 0, xOf (260) - xOf (140), 600 }));
    EXPECT_TRUE (strokeOver ({ xOf (330), 0, xOf (380) - xOf (330), 600 }));
}

TEST (CanvasLayers, InLineModeTheNotesAreGreyAndThePitchTrackCarriesTheColour)
{
    PaintCanvas canvas;
    canvas.panel.lineMode = true;
    // At 60.5 the note would be red outside line mode, so equal red, green and blue below can only
    // come from the mode.
    canvas.addClip (1, 200, 60.5f, 0.3f, { { 20, 180 } });
    canvas.place (0, 1, 0.0);
    const auto box = canvas.panel.noteBoxes[(size_t) canvas.addBox (0, 0)];

    const auto body = gui::PixelProbe (canvas.paint (box, [&] (juce::Graphics& g) { canvas.panel.paintNotes (g); }))
                          .at (box.getWidth() / 2, box.getHeight() / 2 - 3);
    EXPECT_EQ (body.getRed(), body.getGreen());
    EXPECT_EQ (body.getGreen(), body.getBlue());

    const auto context = canvas.record (canvas.panel.getLocalBounds(), [&] (juce::Graphics& g) { canvas.panel.paintPitchTrack (g); });
    const auto fills = context->getFills();
    ASSERT_FALSE (fills.empty());
    // Each piece of the track has to be a gradient, as a solid fill would mean that the pitch
    // colours were left out.
    for (const auto& fill : fills)
        EXPECT_TRUE (fill.isGradient());
}

TEST (CanvasLayers, TheSecondsGridStepFollowsTheZoom)
{
    struct Case
    {
        float pixelsPerSecond;
        double step;
    };

    // The step shrinks as the zoom grows so that the lines stay apart: the five cases give
    // spacings of 174, 60, 75, 62.5 and 50 pixels. The first two lie on either side of the change
    // at 3 pixels per second.
    for (const auto& c : { Case { 2.9f, 60.0 }, Case { 3.0f, 20.0 }, Case { 7.5f, 10.0 }, Case { 12.5f, 5.0 }, Case { 50.0f, 1.0 } })
    {
        SCOPED_TRACE (c.pixelsPerSecond);
        PaintCanvas canvas;
        // The tempo grid has to be off, or lines at beats would mix with those at seconds.
        canvas.panel.showTempoGrid = false;
        canvas.panel.pixelsPerSecond = c.pixelsPerSecond;
        const auto context = canvas.record ({ 0, 0, 1000, 600 }, [&] (juce::Graphics& g) { canvas.panel.paintBackground (g); });

        std::vector<float> xs;
        for (const auto& fill : context->getFills())
            if (fill.bounds.getHeight() >= 599.0f)
                xs.push_back (fill.bounds.getCentreX());
        ASSERT_GE (xs.size(), 2u);
        EXPECT_NEAR (xs[1] - xs[0], c.step * c.pixelsPerSecond, 0.01);
    }
}

TEST (NoteColours, MaskedNotesAreDarkerAndReferencesUseTheirOwnStyle)
{
    NoteRenderer::Style masked;
    masked.masked = true;
    const auto plain = NoteRenderer::chooseColours (60.0f, {}, {}, 1.0f);
    const auto dark = NoteRenderer::chooseColours (60.0f, masked, {}, 1.0f);
    // Masking scales the brightness and keeps the hue: 240 / 255 = 0.94 falls to about 0.38.
    EXPECT_NEAR (dark.body.getBrightness(), plain.body.getBrightness() * 0.4f, 0.01f);
    EXPECT_NEAR (dark.body.getHue(), plain.body.getHue(), 0.01f);

    NoteRenderer::Style reference;
    reference.reference = true;
    const auto behind = NoteRenderer::chooseColours (60.0f, reference, {}, 1.25f);
    // The style is changed after the first result was taken, so the two results differ by inFront
    // alone.
    reference.inFront = true;
    const auto inFront = NoteRenderer::chooseColours (60.0f, reference, {}, 1.25f);
    // The expected alphas are 217 for a body behind and 242 for one in front. The centre line is
    // more opaque than its body in both places, 242 behind and 255 in front.
    EXPECT_EQ (behind.body.getAlpha(), (juce::uint8) std::lround (0.85f * 255));
    EXPECT_EQ (inFront.body.getAlpha(), (juce::uint8) std::lround (0.95f * 255));
    EXPECT_EQ (inFront.line.getAlpha(), 255);
    EXPECT_EQ (behind.line.getAlpha(), (juce::uint8) std::lround (0.95f * 255));
}

//==============================================================================
TEST (ValueLabels, ADragOverSelectedNotesLabelsEveryOne)
{
    struct Case
    {
        const char* name;
        int draggedBox;
        int labels;
    };

    // Boxes 0 to 4 are selected. Dragging box 2 moves the selection, so all five get a label; box
    // 5 is not selected and is labelled alone.
    for (const auto& c : { Case { "a selected note", 2, 5 }, Case { "a note outside the selection", 5, 1 } })
    {
        SCOPED_TRACE (c.name);
        PaintCanvas canvas;
        std::vector<std::pair<int, int>> notes;
        // Notes of 80 frames start every 100 frames, about 58 pixels apart. The bubbles are 64
        // wide and may overlap, so they are counted as recorded fills and not as shapes in an
        // image.
        for (int i = 0; i < 6; ++i)
            notes.push_back ({ 20 + i * 100, 100 + i * 100 });
        canvas.addClip (1, 700, 60.0f, 0.3f, notes);
        canvas.place (0, 1, 0.0);
        for (int i = 0; i < 6; ++i)
            canvas.addBox (0, i);
        for (int i = 0; i < 5; ++i)
            canvas.panel.selectedNotes.addToSelection (i);

        // The drag is set up through the panel's fields alone; no pointer event is needed for the
        // labels to be painted.
        canvas.panel.draggedHandle = 0;
        canvas.panel.draggedBoxIndex = c.draggedBox;
        canvas.panel.valueLabel = "+12 ct";

        const auto context = canvas.record (canvas.panel.getLocalBounds());
        const auto bubbles = fillsOfColour (*context, BrightnessManager::adjust (juce::Colour (pc::valueLabelColour)));
        EXPECT_EQ ((int) bubbles.size(), c.labels);
        // Spaces draw no glyph and so cannot be relied on in the recorded text. They are removed,
        // and the searched word is written without one.
        EXPECT_EQ (countOccurrences (context->getText().removeCharacters (" "), "+12ct"), c.labels);
        for (const auto& bubble : bubbles)
        {
            EXPECT_FLOAT_EQ (bubble.bounds.getWidth(), 64.0f);
            // The bubble starts 30.5 pixels above the note box and is 22 high, which leaves a gap
            // of 8.5. Box 0 can stand for each box, as equal pitch and loudness give them the same
            // top.
            EXPECT_NEAR (bubble.bounds.getBottom(), (float) canvas.panel.noteBoxes[0].getY() - 30.5f + 22.0f, 0.01f);
        }
    }
}

TEST (ValueLabels, ALongTextWidensTheBubbleAndHoverLiftsIt)
{
    PaintCanvas canvas;
    canvas.addClip (1, 200, 60.0f, 0.3f, { { 20, 180 } });
    canvas.place (0, 1, 0.0);
    const auto box = canvas.panel.noteBoxes[(size_t) canvas.addBox (0, 0)];

    const auto bubbleOf = [&] (const juce::String& text, bool hover)
    {
        canvas.panel.valueLabel = text;
        const auto context = canvas.record (canvas.panel.getLocalBounds(), [&] (juce::Graphics& g)
                                            { canvas.panel.paintValueLabel (g, 0, hover); });
        // Using at makes a missing bubble throw, which fails the test instead of reading past the
        // end of an empty vector.
        return fillsOfColour (*context, BrightnessManager::adjust (juce::Colour (pc::valueLabelColour))).at (0).bounds;
    };

    EXPECT_FLOAT_EQ (bubbleOf ("0123456789", false).getWidth(), 64.0f);
    // Ten characters still fit the usual width of 64; the eleventh makes the bubble 18 pixels
    // wider.
    EXPECT_FLOAT_EQ (bubbleOf ("01234567890", false).getWidth(), 82.0f);
    EXPECT_NEAR (bubbleOf ("+3 ct", false).getY(), (float) box.getY() - 30.5f, 0.01f);
    // Hovering lifts the bubble by another 18 pixels, from 30.5 to 48.5 above the box.
    EXPECT_NEAR (bubbleOf ("+3 ct", true).getY(), (float) box.getY() - 48.5f, 0.01f);
}

//==============================================================================
TEST (NoteHandleButtons, DependOnTheHostAndTheKindOfDocument)
{
    struct Case
    {
        const char* name;
        bool limited, standaloneOrHostTrack;
        bool preview;
        float previewOffset;
        bool cycle;
        float cycleOffset;
    };

    // The four cases are all the combinations of the two flags: preview shows unless the host is
    // limited, and cycle shows when standaloneOrHostTrack is set. A lone button is centred at -10,
    // which fits a width of 20; a pair stands at -22 and 2, with a gap of 4 around the centre.
    for (const auto& c : { Case { "standalone", false, true, true, -22.0f, true, 2.0f },
                           Case { "GarageBand on a host track", true, true, false, 0.0f, true, -10.0f },
                           Case { "plug-in without a host track", false, false, true, -10.0f, false, 0.0f },
                           Case { "Logic Pro without a host track", true, false, false, 0.0f, false, 0.0f } })
    {
        SCOPED_TRACE (c.name);
        const auto buttons = NoteHandles::layoutButtons (100.0f, c.limited, c.standaloneOrHostTrack);
        EXPECT_EQ (buttons.previewShown, c.preview);
        EXPECT_EQ (buttons.cycleShown, c.cycle);
        // The position is compared only for a button that is shown, so a hidden button's left edge
        // may hold anything.
        if (c.preview)
            EXPECT_FLOAT_EQ (buttons.previewLeft, 100.0f + c.previewOffset);
        if (c.cycle)
            EXPECT_FLOAT_EQ (buttons.cycleLeft, 100.0f + c.cycleOffset);
    }
}

TEST (NoteHandleButtons, TheCanvasAsksTheDocumentsHost)
{
    struct Case
    {
        const char* name;
        bool standalone;
        HostKind host;
        std::vector<float> buttonLefts;   // relative to the hover area's centre
    };

    for (const auto& c : { Case { "standalone", true, HostKind::unknown, { -22.0f, 2.0f } },
                           Case { "plug-in", false, HostKind::unknown, { -10.0f } },
                           Case { "GarageBand", false, HostKind::garageBand, {} } })
    {
        SCOPED_TRACE (c.name);
        PaintCanvas canvas (c.standalone);
        // The host is set after the canvas was built, so the button choice has to be made from the
        // document at painting time.
        canvas.document->hostKind = c.host;
        canvas.panel.hoverArea = { 100, 200, 120, 60 };
        const auto context = canvas.record (canvas.panel.getLocalBounds(), [&] (juce::Graphics& g)
                                            { canvas.panel.paintHoveredNote (g, {}, true); });

        std::vector<float> lefts;
        for (const auto& fill : fillsOfColour (*context, BrightnessManager::adjust (juce::Colour (pc::handleFillColour))))
            lefts.push_back (fill.bounds.getX() - 160.0f);
        ASSERT_EQ (lefts.size(), c.buttonLefts.size());
        for (size_t i = 0; i < lefts.size(); ++i)
            EXPECT_NEAR (lefts[i], c.buttonLefts[i], 0.01f);
    }
}

TEST (NoteHandleShapes, SixHandlesInTheBandsWithTheHoveredOneLit)
{
    PaintCanvas canvas;
    // A width of 90 makes each third exactly 30 pixels, so the expected edges are whole numbers.
    canvas.panel.hoverArea = { 100, 200, 90, 60 };
    canvas.panel.hoveredHandle = 4;
    const auto context = canvas.record (canvas.panel.getLocalBounds(), [&] (juce::Graphics& g)
                                        { canvas.panel.paintHoveredNote (g, {}, false); });

    const auto plain = fillsOfColour (*context, BrightnessManager::adjust (juce::Colour (pc::handleFillColour)));
    // The hovered fill is looked up without the brightness adjustment that the plain handles get.
    const auto lit = fillsOfColour (*context, juce::Colour (pc::handleHoverFillColour));
    // Five plain handles and the two buttons, and the hovered Vibrato handle.
    ASSERT_EQ (plain.size(), 7u);
    ASSERT_EQ (lit.size(), 1u);
    // Handle 4 lies in the last third, which starts at 100 + 60, and is inset by 10 pixels. Its
    // bottom is the area's own, 200 + 60.
    EXPECT_NEAR (lit[0].bounds.getX(), 100.0f + 60.0f + 10.0f, 0.5f);
    EXPECT_NEAR (lit[0].bounds.getBottom(), 260.0f, 0.5f);
    EXPECT_NEAR (lit[0].bounds.getHeight(), 14.0f, 0.5f);
    // The upper middle handle spans the middle third of the top band.
    EXPECT_NEAR (plain[1].bounds.getX(), 130.0f, 0.01f);
    // Plain fills are recorded in handle order, so index 1 is the second handle, which covers 130
    // to 160.
    EXPECT_NEAR (plain[1].bounds.getWidth(), 30.0f, 0.01f);
}

} // namespace
} // namespace kaloret
