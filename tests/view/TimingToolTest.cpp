#include "CanvasModelSupport.h"
#include "SyntheticMouse.h"

#include "model/ClipPlacement.h"
#include "model/EditModel.h"
#include "model/UndoActionType.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kaloret
{
namespace
{

using namespace viewtest;

// Frame steps of 256 samples at 44100 Hz may fall to 32 and rise to 1024: the 200 frames of
// the first note give 224 or 768 samples each, the 300 frames of the first and the gap up to
// the second note's end 224 each.
constexpr float firstNoteShrink = 224.0f * 200.0f / 44100.0f;
constexpr float firstNoteGrow = 768.0f * 200.0f / 44100.0f;
constexpr float secondSpanShrink = 224.0f * 300.0f / 44100.0f;

/** The EditingDocument in the Timing mode, with the first note's end boundary (index 1)
    under the pointer. */
struct TimingDocument : EditingDocument
{
    explicit TimingDocument (bool ripple = false)
    {
        panel.setEditMode (1, false);
        panel.editControlBar.timingLeft.setToggleState (! ripple, juce::dontSendNotification);
        panel.editControlBar.timingRight.setToggleState (ripple, juce::dontSendNotification);
    }

    float boundaryX (int b) const   { return panel.boundaryTimes[(size_t) b] * panel.pixelsPerSecond; }
    float boundaryTime (int b) const { return panel.boundaryTimes[(size_t) b]; }

    /** Hovers boundary b at the height of the notes. */
    juce::Point<float> hoverBoundary (int b)
    {
        const juce::Point<float> at { boundaryX (b), centreOf (0).y };
        mouse.move (at.x, at.y, 0);
        return at;
    }

    /** Presses on boundary b, drags it by seconds in steps and releases there. */
    void dragBoundary (int b, float seconds, int steps = 4)
    {
        const auto from = hoverBoundary (b);
        const float dx = seconds * panel.pixelsPerSecond;
        mouse.press (from.x, from.y, 100);
        for (int i = 1; i <= steps; ++i)
            mouse.drag (from.x + dx * (float) i / (float) steps, from.y, 100 + 20 * i);
        mouse.release (from.x + dx, from.y, 200 + 20 * steps);
    }

    int timingSteps() const
    {
        int count = 0;
        for (const auto& step : model.undoSteps)
            if (! step.records.empty() && step.records.front().type == timingChange)
                ++count;
        return count;
    }

    SyntheticMouse mouse { panel };
};

//==============================================================================
TEST (TimingTool, ABoundaryStopsAtItsLimitsInBothStretchModes)
{
    struct Case
    {
        const char* what;
        bool ripple;
        float drag, expected;
    };

    for (const auto& c : { Case { "local, within", false, 0.5f, 0.5f },
                           Case { "local, right: the next note squeezes", false, 2.0f, secondSpanShrink },
                           Case { "local, left: the note squeezes", false, -2.0f, -firstNoteShrink },
                           Case { "ripple, within", true, 2.0f, 2.0f },
                           Case { "ripple, right: the note stretches", true, 5.0f, firstNoteGrow },
                           Case { "ripple, left: the note squeezes", true, -2.0f, -firstNoteShrink } })
    {
        SCOPED_TRACE (c.what);
        TimingDocument doc (c.ripple);
        const float before = doc.boundaryTime (1);
        const float nextBefore = doc.boundaryTime (2);

        doc.dragBoundary (1, c.drag);

        EXPECT_NEAR (doc.boundaryTime (1) - before, c.expected, 2.0e-4f);
        // The local drag keeps the next note's end, the ripple drag carries it along.
        EXPECT_NEAR (doc.boundaryTime (2) - nextBefore, c.ripple ? c.expected : 0.0f, 2.0e-4f);
        EXPECT_EQ (doc.timingSteps(), 1);
        EXPECT_EQ (doc.model.undoSteps.back().placementId, 3);
    }
}

TEST (TimingTool, EachReleaseRecordsOneTimingChangeAndOnlyAMovedOne)
{
    TimingDocument doc;
    const float before = doc.boundaryTime (1);
    const auto from = doc.hoverBoundary (1);

    doc.mouse.press (from.x, from.y, 100);
    for (int i = 1; i <= 6; ++i)
    {
        doc.mouse.drag (from.x + 10.0f * (float) i, from.y, 100 + 20 * i);
        // Live steps show the move and record nothing.
        EXPECT_NEAR (doc.boundaryTime (1) - before, 10.0f * (float) i / 300.0f, 2.0e-4f);
        EXPECT_EQ (doc.timingSteps(), 0);
    }
    doc.mouse.release (from.x + 60.0f, from.y, 300);
    EXPECT_EQ (doc.timingSteps(), 1);
    EXPECT_NEAR (doc.boundaryTime (1) - before, 0.2f, 2.0e-4f);

    // A drag that comes back to its start records nothing and leaves no live change behind.
    const auto& clip = doc.clip();
    const auto committed = clip.committedFrameTimes;
    const auto again = doc.hoverBoundary (1);
    doc.mouse.press (again.x, again.y, 400);
    doc.mouse.drag (again.x + 40.0f, again.y, 420);
    doc.mouse.drag (again.x + 0.2f, again.y, 440);
    doc.mouse.release (again.x + 0.2f, again.y, 460);
    EXPECT_EQ (doc.timingSteps(), 1);
    EXPECT_EQ (clip.frameTimes, committed);
    EXPECT_NEAR (doc.boundaryTime (1) - before, 0.2f, 2.0e-4f);

    // A click on a boundary records nothing.
    doc.mouse.press (again.x, again.y, 500);
    doc.mouse.release (again.x, again.y, 520);
    EXPECT_EQ (doc.timingSteps(), 1);
}

TEST (TimingTool, ADoubleClickSnapsTheBoundaryToTheNearestGridLineUnlessTheLocalModeMustLimitIt)
{
    struct Case
    {
        const char* what;
        bool ripple;
        double tempo;
        int gridType;
        float expectedShift; // NAN: nothing changes
    };

    const float none = std::nanf ("");
    // The boundary lies at 1 + 300 * 256 / 44100 = 2.7415 s.
    const float boundary = 1.0f + 300.0f * 256.0f / 44100.0f;
    for (const auto& c : { Case { "beats: 2.5 s is near", false, 120.0, 1, 2.5f - boundary },
                           Case { "beats, ripple", true, 120.0, 1, 2.5f - boundary },
                           // Bars of 8 s: the nearest line is 0 s, further than the note can shrink.
                           Case { "bars, local: limited, so nothing", false, 30.0, 20, none },
                           Case { "bars, ripple: moves to its limit", true, 30.0, 20, -firstNoteShrink } })
    {
        SCOPED_TRACE (c.what);
        TimingDocument doc (c.ripple);
        doc.panel.tempo = c.tempo;
        doc.panel.gridType = c.gridType;
        const float before = doc.boundaryTime (1);
        ASSERT_NEAR (before, boundary, 1.0e-4f);
        const auto frameTimes = doc.clip().frameTimes;

        const auto at = doc.hoverBoundary (1);
        doc.mouse.doubleClick (at.x, at.y, 100);

        if (std::isnan (c.expectedShift))
        {
            EXPECT_EQ (doc.timingSteps(), 0);
            EXPECT_EQ (doc.clip().frameTimes, frameTimes);
            EXPECT_FLOAT_EQ (doc.boundaryTime (1), before);
        }
        else
        {
            EXPECT_EQ (doc.timingSteps(), 1);
            EXPECT_NEAR (doc.boundaryTime (1) - before, c.expectedShift, 2.0e-4f);
        }
    }
}

TEST (TimingTool, ADoubleClickPastTheGridTakesItsLastPositionAndWithoutPositionsAimsAtZero)
{
    struct Case
    {
        const char* what;
        bool ripple;
        int gridType;
        float expectedShift; // NAN: nothing changes
    };

    const float none = std::nanf ("");
    const float boundary = 1.0f + 300.0f * 256.0f / 44100.0f;
    // A time line of 0.5 s at 120 BPM: beats up to 2.5 s, half beats up to 2.25 s, so the
    // boundary at 2.74 s lies past the half-beat grid, whose nearest line would be 2.75 s.
    for (const auto& c : { Case { "past the grid: its last position", false, 2, 2.25f - boundary },
                           // No grid: 0 s, further than the note can shrink.
                           Case { "no positions, local: limited, so nothing", false, 0, none },
                           Case { "no positions, ripple: towards 0 up to its limit", true, 0, -firstNoteShrink } })
    {
        SCOPED_TRACE (c.what);
        TimingDocument doc (c.ripple);
        doc.panel.tempo = 120.0;
        doc.panel.gridType = c.gridType;
        doc.panel.timelineLength = 0.5f;
        const auto grid = doc.panel.buildTimeGrid();
        if (c.gridType == 0)
            ASSERT_TRUE (grid.gridTimes.empty());
        else
            ASSERT_LT (grid.gridTimes.back(), boundary);
        const float before = doc.boundaryTime (1);
        ASSERT_NEAR (before, boundary, 1.0e-4f);
        const auto frameTimes = doc.clip().frameTimes;

        const auto at = doc.hoverBoundary (1);
        doc.mouse.doubleClick (at.x, at.y, 100);

        if (std::isnan (c.expectedShift))
        {
            EXPECT_EQ (doc.timingSteps(), 0);
            EXPECT_EQ (doc.clip().frameTimes, frameTimes);
            EXPECT_FLOAT_EQ (doc.boundaryTime (1), before);
        }
        else
        {
            EXPECT_EQ (doc.timingSteps(), 1);
            EXPECT_NEAR (doc.boundaryTime (1) - before, c.expectedShift, 2.0e-4f);
        }
    }
}

TEST (TimingTool, MovingAPlacementsStartMovesItInEveryPlacementOfTheClip)
{
    for (const bool ripple : { false, true })
    {
        SCOPED_TRACE (ripple ? "ripple" : "local");
        TimingDocument doc (ripple);
        doc.addPlacement (1, 5, 14.0, 0.0, 11.0);
        doc.panel.rebuildNoteBoxes();

        std::vector<int> starts;
        for (size_t b = 0; b < doc.panel.boundaryTimes.size(); ++b)
            if (doc.panel.boundaryNoteIndices[b] == -1)
                starts.push_back ((int) b);
        ASSERT_EQ (starts.size(), 2u);
        const float first = doc.boundaryTime (starts[0]), second = doc.boundaryTime (starts[1]);
        ASSERT_FLOAT_EQ (first, 1.0f);
        ASSERT_FLOAT_EQ (second, 14.0f);

        doc.dragBoundary (starts[0], 0.2f);

        EXPECT_EQ (doc.timingSteps(), 1);
        EXPECT_NEAR (doc.clip().timeOffset, 0.2f, 1.0e-5f);
        EXPECT_NEAR (doc.boundaryTime (starts[0]) - first, 0.2f, 1.0e-4f);
        EXPECT_NEAR (doc.boundaryTime (starts[1]) - second, 0.2f, 1.0e-4f);
    }
}

TEST (TimingTool, TheClipStartCannotMoveBeforeTheClipsOwnStart)
{
    TimingDocument doc;
    doc.dragBoundary (0, -0.5f);

    EXPECT_NEAR (doc.clip().timeOffset, 0.0f, 1.0e-6f);
    EXPECT_FLOAT_EQ (doc.boundaryTime (0), 1.0f);
}

TEST (TimingTool, AClickOnANoteTogglesItAndALassoEndingOnANoteKeepsItsChoice)
{
    TimingDocument doc;
    const auto centre = doc.centreOf (1);

    doc.mouse.move (centre.x, centre.y, 0);
    ASSERT_EQ (doc.panel.hoveredBoundary, -1);
    doc.mouse.press (centre.x, centre.y, 100);
    doc.mouse.release (centre.x, centre.y, 150);
    EXPECT_TRUE (doc.panel.selectedNotes.isSelected (1));

    doc.mouse.press (centre.x, centre.y, 300, false, true);
    doc.mouse.release (centre.x, centre.y, 350, true);
    EXPECT_FALSE (doc.panel.selectedNotes.isSelected (1));

    // A small lasso inside the note selects it; its release is no click that toggles.
    doc.mouse.move (centre.x - 20.0f, centre.y, 400);
    doc.mouse.press (centre.x - 20.0f, centre.y, 420);
    doc.mouse.drag (centre.x + 20.0f, centre.y + 2.0f, 460);
    doc.mouse.release (centre.x + 20.0f, centre.y + 2.0f, 480);
    EXPECT_TRUE (doc.panel.selectedNotes.isSelected (1));

    // A lasso from before the first note to the middle of the second selects both.
    const auto start = doc.centreOf (0).translated (-120.0f, -40.0f);
    doc.mouse.move (start.x, start.y, 500);
    doc.mouse.press (start.x, start.y, 520);
    doc.mouse.drag (centre.x, centre.y, 560);
    doc.mouse.release (centre.x, centre.y, 580);
    EXPECT_TRUE (doc.panel.selectedNotes.isSelected (0));
    EXPECT_TRUE (doc.panel.selectedNotes.isSelected (1));
    EXPECT_EQ (doc.timingSteps(), 0);
}

TEST (TimingTool, APressOnABoundaryPreviewsTheNotesItsDragChanges)
{
    struct Case
    {
        const char* what;
        bool ripple;
        std::vector<int> selected;
        int first, last;
    };

    for (const auto& c : { Case { "local: both neighbours", false, {}, 0, 1 },
                           Case { "ripple: the note before", true, {}, 0, 0 },
                           Case { "local, with the run after", false, { 1, 2 }, 0, 2 },
                           Case { "ripple ignores the run after", true, { 1, 2 }, 0, 0 } })
    {
        SCOPED_TRACE (c.what);
        TimingDocument doc (c.ripple);
        doc.panel.previewEditingSound = true;
        // The previews play the notes alone, without neighbours around them.
        doc.document->previewRangeSettings.editingPreviewMode = 0;
        for (const int box : c.selected)
            doc.panel.selectedNotes.addToSelection (box);

        const auto at = doc.hoverBoundary (1);
        doc.mouse.press (at.x, at.y, 100);

        EXPECT_EQ (doc.panel.previewPlacementId, 3);
        EXPECT_EQ (doc.panel.previewFirstBox, c.first);
        EXPECT_EQ (doc.panel.previewLastBox, c.last);
        doc.mouse.release (at.x, at.y, 150);
    }

    // The delayed starts, cancelled by the releases, run out.
    runMessageLoop (400);
}

} // namespace
} // namespace kaloret
