/*
 * Checks the track panel's layout, time ranges and painting by setting its members directly and
 * calling one method, without mouse events. The handle test builds a new document for each host
 * and compares the rectangles the panel lays out. The range tests share a document of two notes,
 * whose helper writes the preview settings and then asks the panel for the widened frames. The
 * remaining tests read the beat grid as numbers and the highlight as pixels of an image. Frames
 * are whole steps, so widened or snapped preview ranges are compared within one frame.
 */
#include "CanvasModelSupport.h"

#include "model/EditModel.h"
#include "platform/HostKind.h"
#include "support/RecordingHostTrack.h"
#include "view/ViewConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kaloret
{
namespace
{

using namespace viewtest;
namespace vc = viewconstants;

// Holds a host kind for one scope. The destructor clears it even when a failed ASSERT leaves the
// test early, so no later case or test runs under this host.
struct HostKindOverride
{
    explicit HostKindOverride (HostKind kind)   { setHostKindForTesting (kind); }
    ~HostKindOverride()                         { clearHostKindForTesting(); }
};

TEST (NoteHandles, ButtonsByHostAndKindOfDocument)
{
    struct Case
    {
        const char* what;
        bool standalone, ara;
        HostKind host;
        float previewOffset, cycleOffset; // from the area's centre; NAN: left out
    };

    const float none = std::nanf ("");
    // The buttons are 20 px wide: a lone one starts 10 px left of the centre, and a pair at -22
    // and +2 leaves 4 px between them.
    for (const auto& c : { Case { "standalone", true, false, HostKind::unknown, -22.0f, 2.0f },
                           Case { "plug-in", false, false, HostKind::unknown, -10.0f, none },
                           Case { "plug-in with ARA", false, true, HostKind::unknown, -22.0f, 2.0f },
                           Case { "GarageBand", false, false, HostKind::garageBand, none, none },
                           Case { "GarageBand with ARA", false, true, HostKind::garageBand, none, -10.0f },
                           Case { "Logic", false, false, HostKind::logic, none, none },
                           Case { "Logic with ARA", false, true, HostKind::logic, -22.0f, 2.0f } })
    {
        SCOPED_TRACE (c.what);
        HostKindOverride host (c.host);
        NoteDocument doc (c.standalone);
        testsignals::RecordingHostTrack track;
        // The host track is all that separates an ARA case from its plain twin. The standalone
        // case has none and still gets the cycle button.
        if (c.ara)
            doc.document->hostTrack = &track;

        auto& panel = doc.panel;
        // The area spans x 100 to 190 and y 200 to 250, which gives the centre 145 and the bottom
        // 250 used below.
        panel.hoverArea = { 100, 200, 90, 50 };
        panel.layoutNoteHandles (false);

        const bool hasCycle = ! std::isnan (c.cycleOffset);
        // A missing cycle button shortens the list to 9, while a missing preview button leaves an
        // empty rectangle at index 8. The cycle button therefore keeps index 9, which may be read
        // only if hasCycle is true.
        ASSERT_EQ (panel.handleRects.size(), hasCycle ? 10u : 9u);
        EXPECT_TRUE (panel.handleRects[0].isEmpty());
        EXPECT_EQ (panel.handleRects[1], juce::Rectangle<float> (130.0f, 200.0f, 30.0f, 14.0f));
        EXPECT_EQ (panel.handleRects[2], juce::Rectangle<float> (100.0f, 200.0f, 20.0f, 14.0f));
        EXPECT_EQ (panel.handleRects[3], juce::Rectangle<float> (170.0f, 200.0f, 20.0f, 14.0f));
        EXPECT_EQ (panel.handleRects[4], juce::Rectangle<float> (130.0f, 236.0f, 30.0f, 14.0f));
        EXPECT_EQ (panel.handleRects[7], juce::Rectangle<float> (100.0f, 200.0f, 90.0f, 50.0f));

        const float cx = 145.0f, buttonTop = 250.0f + 8.0f;
        if (std::isnan (c.previewOffset))
            EXPECT_TRUE (panel.handleRects[8].isEmpty());
        else
            EXPECT_EQ (panel.handleRects[8], juce::Rectangle<float> (cx + c.previewOffset, buttonTop, 20.0f, 20.0f));
        if (hasCycle)
            EXPECT_EQ (panel.handleRects[9], juce::Rectangle<float> (cx + c.cycleOffset, buttonTop, 20.0f, 20.0f));

        // The compact layout keeps only the buttons, 6 px above the area's bottom.
        panel.layoutNoteHandles (true);
        for (size_t i = 0; i < 8; ++i)
            EXPECT_TRUE (panel.handleRects[i].isEmpty());
        // The full layout puts the buttons at 258, below the area; here they start at 244 and
        // overlap it.
        if (hasCycle)
            EXPECT_FLOAT_EQ (panel.handleRects[9].getY(), 250.0f - 6.0f);
        // The track is declared after the document and so is destroyed before it; the pointer is
        // taken back while both still exist.
        doc.document->hostTrack = nullptr;
    }
}

/** A document with notes at 4 .. 4.6 s and 6 .. 6.6 s of a 17 s clip placed at placementStart. */
struct PreviewDocument : NoteDocument
{
    explicit PreviewDocument (double placementStart = 0.0)
    {
        // Rounding to the nearest frame puts a note up to half a frame off its nominal second,
        // which the tolerances of the tests allow for.
        const int first = (int) std::lround (4.0 / secondsPerFrame), second = (int) std::lround (6.0 / secondsPerFrame);
        const int length = (int) std::lround (0.6 / secondsPerFrame);
        addClip (1, 0, placementStart, 3000, { { first, first + length, 60.0f }, { second, second + length, 62.0f } });
        panel.rebuildNoteBoxes();
    }

    // Widens the range of a single box, passed as both first and last. The mode and count stay in
    // the document's settings after the call, so each call sets both anew.
    PreviewRange extend (int mode, int count, int box)
    {
        auto& settings = document->previewRangeSettings;
        settings.previewMode = mode;
        settings.firstCount = count;
        const auto frames = panel.boxFrameRanges[(size_t) box];
        return panel.extendPreviewRange (box, box, frames.first, frames.second, 0, true);
    }

    float timeOf (int frame) const   { return model.placements.at (0)->frameToTime (frame); }
};

TEST (PreviewRange, NegativeCountsWidenByTime)
{
    struct Case
    {
        int count;
        float margin;
    };

    // Each further step doubles the margin, from a quarter of a second at -1 to 2 s at -4.
    for (const auto& c : { Case { -1, 0.25f }, Case { -2, 0.5f }, Case { -3, 1.0f }, Case { -4, 2.0f } })
    {
        SCOPED_TRACE (c.count);
        PreviewDocument doc;
        const auto frames = doc.panel.boxFrameRanges[0];
        const auto range = doc.extend (1, c.count, 0);
        EXPECT_NEAR (doc.timeOf (range.startFrame), doc.timeOf (frames.first) - c.margin, secondsPerFrame);
        EXPECT_NEAR (doc.timeOf (range.endFrame), doc.timeOf (frames.second) + c.margin, secondsPerFrame);
        // The widened start lies between boxes; two seconds reach the second note's box.
        EXPECT_EQ (range.firstBox, -1);
        // The first note ends at 4.6 s: with -3 the range ends at 5.6 s, before the second note at
        // 6 s, and with -4 at 6.6 s, inside its box. An end in the gap keeps the note's own box,
        // unlike a start in the gap, which gives -1.
        EXPECT_EQ (range.lastBox, c.count == -4 ? 1 : 0);
    }
}

TEST (PreviewRange, ModesZeroAndPositiveCounts)
{
    PreviewDocument doc;
    // Mode 0 ignores the count of 1 and returns the note's own frames.
    const auto plain = doc.extend (0, 1, 1);
    EXPECT_EQ (plain.firstBox, 1);
    EXPECT_EQ (plain.startFrame, doc.panel.boxFrameRanges[1].first);
    EXPECT_EQ (plain.endFrame, doc.panel.boxFrameRanges[1].second);

    // One neighbour on each side, within the placement.
    const auto widened = doc.extend (1, 1, 1);
    EXPECT_EQ (widened.firstBox, 0);
    EXPECT_EQ (widened.lastBox, 1);
    // Voiced all through: no silence to trim, the range runs over both boxes.
    EXPECT_EQ (widened.startFrame, doc.panel.boxFrameRanges[0].first);
    // No note follows the second one, so the end stays where it was.
    EXPECT_EQ (widened.endFrame, doc.panel.boxFrameRanges[1].second);
}

TEST (PreviewRange, SilenceBeforeTheNoteTrimsTheStart)
{
    PreviewDocument doc;
    auto& clip = *doc.model.noteModels.at (1);
    const int noteStart = doc.panel.boxFrameRanges[1].first;
    // Silence from 4.6 s to the second note.
    for (int f = doc.panel.boxFrameRanges[0].second; f < noteStart; ++f)
    {
        // The end of a box range is exclusive, so the silence begins at the first note's end frame
        // and stops just before the second note.
        clip.voicedFlags[(size_t) f] = false;
        clip.amplitude[(size_t) f] = 0.0f;
    }

    const auto range = doc.extend (1, 1, 1);
    // The neighbour is still reported as the first box although its frames are trimmed away; one
    // silent frame remains before the note.
    EXPECT_EQ (range.firstBox, 0);
    EXPECT_EQ (range.startFrame, noteStart - 1);
}

TEST (PreviewRange, APlacementStartingLaterBoundsTheWidenedStart)
{
    PreviewDocument doc (0.5);
    // The placement shifts the first note to 4.5 s. Two seconds earlier is 2.5 s, still after the
    // placement's start at 0.5 s, so nothing is cut here.
    const auto range = doc.extend (1, -4, 0);
    EXPECT_NEAR (doc.timeOf (range.startFrame), doc.timeOf (doc.panel.boxFrameRanges[0].first) - 2.0f, secondsPerFrame);

    // A margin reaching before the placement's start begins at its first frame.
    const auto far = doc.extend (1, -12, 0); // 10 s
    // 4.5 s less 10 s would be -5.5 s, so the start is held at the placement's first frame.
    EXPECT_EQ (far.startFrame, doc.model.placements.at (0)->startFrame);
    EXPECT_EQ (far.firstBox, -1); // the first frame lies between boxes
}

TEST (PreviewRange, GridModesSnapOutward)
{
    PreviewDocument doc;
    doc.panel.gridType = 1; // every beat: 0.5 s at 120 bpm
    // The note from 4 to 4.6 s already starts on a beat; only its end moves, to the beat at 5 s.
    const auto beats = doc.extend (3, 0, 0);
    EXPECT_NEAR (doc.timeOf (beats.startFrame), 4.0f, secondsPerFrame);
    EXPECT_NEAR (doc.timeOf (beats.endFrame), 5.0f, secondsPerFrame);

    const auto bars = doc.extend (4, 0, 0); // bars of 2 s
    EXPECT_NEAR (doc.timeOf (bars.startFrame), 4.0f, secondsPerFrame);
    EXPECT_NEAR (doc.timeOf (bars.endFrame), 6.0f, secondsPerFrame);
}

TEST (AutoCycleRange, FollowsTheHoveredOrSelectedNotes)
{
    PreviewDocument doc;
    auto& panel = doc.panel;
    // The largest float as the start means that there is no range to cycle.
    const float none = std::numeric_limits<float>::max();
    doc.document->previewRangeSettings.autoCycleMode = 0;

    EXPECT_EQ (panel.computeAutoCycleRange().first, none);

    panel.hoveredNote = 0;
    auto range = panel.computeAutoCycleRange();
    EXPECT_FLOAT_EQ (range.first, doc.timeOf (panel.boxFrameRanges[0].first));
    EXPECT_FLOAT_EQ (range.second, doc.timeOf (panel.boxFrameRanges[0].second));

    // A hovered selected note takes the whole selection.
    panel.selectedNotes.addToSelection (0);
    panel.selectedNotes.addToSelection (1);
    range = panel.computeAutoCycleRange();
    EXPECT_FLOAT_EQ (range.second, doc.timeOf (panel.boxFrameRanges[1].second));

    doc.document->previewRangeSettings.autoCycleMode = 4;
    range = panel.computeAutoCycleRange();
    // The selection runs from 4 to 6.6 s; with bars of 2 s the end moves out to 8 s.
    EXPECT_FLOAT_EQ (range.first, 4.0f);
    EXPECT_FLOAT_EQ (range.second, 8.0f);

    // The switch overrides the hovered note and the selection, which are both still set.
    doc.document->previewRangeSettings.cycleEnabled = false;
    EXPECT_EQ (panel.computeAutoCycleRange().first, none);
}

TEST (PanelGrid, BeatLookupAndSnapping)
{
    NoteDocument doc;
    auto& panel = doc.panel;
    panel.timelineLength = 60.0f;
    EXPECT_EQ (panel.findBeatIndex (1, 1), std::make_pair (0, 1));
    // Beats count from 1 and the bar has four, so a fifth beat is not found and its index is -1.
    EXPECT_EQ (panel.findBeatIndex (1, 5), std::make_pair (-1, 4));

    const auto grid = panel.buildTimeGrid();
    // The grid runs one bar of 2 s past the timeline: lines from 0 to 62 s, 0.5 s apart, make 125.
    EXPECT_EQ (grid.beatTimes.size(), 125u);
    EXPECT_EQ (grid.gridTimes.size(), 125u); // grid type 1: every beat

    panel.gridType = 20;
    EXPECT_EQ (panel.snapRangeToGrid (2.1f, 2.2f, false), std::make_pair (2.0f, 4.0f));
    EXPECT_EQ (panel.snapRangeToGrid (2.1f, 2.2f, true), std::make_pair (2.0f, 4.0f));
    // Both times lie past the grid's last line at 62 s, which yields an empty range at zero.
    EXPECT_EQ (panel.snapRangeToGrid (70.0f, 71.0f, true), std::make_pair (0.0f, 0.0f));

    // The side bar's text is clamped before the grid is built.
    panel.beatsPerBar = 99999999;
    panel.beatUnit = 4096;
    // Since the grid extends a bar past the timeline, an unclamped bar of this many beats would
    // push the last line far beyond 63 s.
    EXPECT_LT (panel.buildTimeGrid().beatTimes.back(), 60.0f + 3.0f);
}

TEST (TimeHighlight, ShadesOutsideTheRange)
{
    NoteDocument doc;
    auto& panel = doc.panel;
    panel.setSize (400, 100);
    panel.pixelsPerSecond = 100.0f;
    // At 100 px per second the range covers x 100 to 200. The probes at 50 and 250 lie outside it,
    // the one at 150 inside.
    panel.hoverRange = { 1.0f, 2.0f };

    juce::Image image (juce::Image::ARGB, 400, 100, true);
    {
        juce::Graphics g (image);
        panel.paintTimeHighlight (g);
    }
    EXPECT_GT (image.getPixelAt (50, 50).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (150, 50).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (250, 50).getAlpha(), 0);
    EXPECT_NEAR (image.getPixelAt (50, 50).getAlpha(), 92, 1);

    // A hover time takes precedence over the range, which is still set: the shading at x 50
    // disappears and a line stands at 1.5 s, x 150.
    panel.hoverTime = 1.5f;
    juce::Image line (juce::Image::ARGB, 400, 100, true);
    {
        juce::Graphics g (line);
        panel.paintTimeHighlight (g);
    }
    EXPECT_EQ (line.getPixelAt (50, 50).getAlpha(), 0);
    EXPECT_GT (line.getPixelAt (150, 50).getAlpha(), 0);
}

} // namespace
} // namespace kaloret
